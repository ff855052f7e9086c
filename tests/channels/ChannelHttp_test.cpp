/*
 * Tests the channel HTTP client against a local fake TLS server built from the fixture
 * certificates. Each test builds an address with ChannelHttp::BuildUrl, which puts an XML document
 * into the xml query item of an https base. It then fetches the address with ChannelHttp::Get and
 * checks the Reply's ok, httpStatus, body, tlsRefused and stateText against what the server
 * recorded. The demo authority test changes process-wide trust through an environment variable and
 * the extra authorities, and a scope guard restores it so later tests still trust the fixture
 * authority.
 */
#include "channels/ChannelHttp.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/TestDb.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

class ChannelHttpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        TAVO_REQUIRE_CHANNEL_CERTS();
    }

    // A server whose certificate comes from the trusted authority answers; the request arrives
    // with its document decoded whole, characters that mean something in a query included.
    void trustedServerAnswers()
    {
        FakeChannelServer server(ChannelFixture::Certs());
        QVERIFY(server.IsListening());
        server.SetAnswer(u"/plugins/x.asp"_s, "<ok/>");
        // The document mixes &, =, #, an already escaped %20 and a non-ASCII letter. If any of
        // them were read as query syntax or decoded twice, the xml the server decodes would differ
        // from doc.
        const QString doc = u"<request><password>a&b=c#d%20 é</password></request>"_s;
        const QUrl url = ChannelHttp::BuildUrl(server.BaseUrl() + u"/plugins/"_s, u"/x.asp"_s, doc);
        QVERIFY(url.isValid());
        QStringList steps;
        // The callback receives a step name and two counts. Only the names are kept, so the final
        // step can be compared with kStateReceived.
        const ChannelHttp::Reply r = ChannelHttp::Get(url, 10, [&](const QString& step, qint64, qint64) { steps << step; });
        QVERIFY2(r.ok, qPrintable(r.stateText));
        QCOMPARE(r.httpStatus, 200);
        QCOMPARE(r.body, QByteArray("<ok/>"));
        QCOMPARE(server.Requests().size(), 1);
        QCOMPARE(server.Requests().first().path, u"/plugins/x.asp"_s);
        QCOMPARE(server.Requests().first().xml, doc);
        QCOMPARE(steps.last(), QString::fromLatin1(ChannelHttp::kStateReceived));
    }

    // A server the authorities do not vouch for is refused, and the error text names neither the
    // address nor the password in it.
    void untrustedCertificateRefused()
    {
        // With true as the second argument, the handshake is expected to fail. No request may
        // reach the server, and the error text must leak neither the host nor the password.
        FakeChannelServer server(ChannelFixture::Certs(), true);
        server.SetAnswer(u"/x"_s, "<ok/>");
        const ChannelHttp::Reply r = ChannelHttp::Get(ChannelHttp::BuildUrl(server.BaseUrl(), u"/x"_s, u"<password>geheim</password>"_s), 10);
        QVERIFY(!r.ok);
        QVERIFY(r.tlsRefused);
        QVERIFY(r.body.isEmpty());
        // The refusal text has a fixed "11 ErrorCode: " prefix and leaves out the address.
        QVERIFY(r.stateText.startsWith(u"11 ErrorCode: "_s));
        QVERIFY(!r.stateText.contains(u"geheim"_s));
        QVERIFY(!r.stateText.contains(u"127.0.0.1"_s));
        QVERIFY(server.Requests().isEmpty());
    }

    // A redirect is not followed (the address carries the password); an error page is an answer.
    void redirectRefusedErrorPageRead()
    {
        FakeChannelServer server(ChannelFixture::Certs());
        server.SetHandler([&](const FakeChannelServer::Request& req) {
            if (req.path == u"/moved"_s)
                return FakeChannelServer::Answer{302, {}};
            // Status 0 is expected to leave the path to the server's own 404 page. Get treats that
            // page as an answer: ok is true, the status is 404 and the body is kept.
            return FakeChannelServer::Answer{0, {}};
        });
        // The 302 is not followed, since the password-bearing address would go to the new
        // location. The result has ok false and the status in stateText.
        const ChannelHttp::Reply moved = ChannelHttp::Get(ChannelHttp::BuildUrl(server.BaseUrl(), u"/moved"_s, u"<r/>"_s), 10);
        QVERIFY(!moved.ok);
        QVERIFY(moved.stateText.contains(u"302"_s));
        const ChannelHttp::Reply missing = ChannelHttp::Get(ChannelHttp::BuildUrl(server.BaseUrl(), u"/nothing"_s, u"<r/>"_s), 10);
        QVERIFY(missing.ok);
        QCOMPARE(missing.httpStatus, 404);
        QVERIFY(missing.body.contains("HTTP Error 404"));
    }

    void buildUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("document");
        // An empty expected value means BuildUrl refuses the base. The returned URL then encodes
        // to an empty string and the reason is filled.
        QTest::addColumn<QString>("expected");  // "" when refused
        QTest::newRow("plain") << u"https://chan.example/plugins"_s << u"<a>1</a>"_s << u"https://chan.example/plugins/p.asp?xml=%3Ca%3E1%3C%2Fa%3E"_s;
        // A trailing slash on the base and the leading slash of the path join into a single slash.
        // The space becomes %20.
        QTest::newRow("slash and port") << u"https://chan.example:8443/"_s << u"x y"_s << u"https://chan.example:8443/p.asp?xml=x%20y"_s;
        // &, =, # and ? are all percent-encoded, so "xml=b" cannot become a second item and the
        // fragment cannot start.
        QTest::newRow("query characters stay in the value") << u"https://chan.example"_s << u"a&xml=b#c?d"_s
                                                            << u"https://chan.example/p.asp?xml=a%26xml%3Db%23c%3Fd"_s;
        QTest::newRow("http refused") << u"http://chan.example"_s << u"a"_s << QString();
        QTest::newRow("empty refused") << u"  "_s << u"a"_s << QString();
        // Refused bases include user info, a query already on the base, and any scheme other than
        // https.
        QTest::newRow("user refused") << u"https://u:p@chan.example"_s << u"a"_s << QString();
        QTest::newRow("query in base refused") << u"https://chan.example/?x=1"_s << u"a"_s << QString();
        QTest::newRow("other scheme refused") << u"file:///etc"_s << u"a"_s << QString();
    }
    void buildUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, document);
        QFETCH(QString, expected);
        QString reason;
        const QUrl url = ChannelHttp::BuildUrl(base, u"/p.asp"_s, document, &reason);
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
        // The reason is filled exactly when the URL is refused.
        QCOMPARE(reason.isEmpty(), !expected.isEmpty());
        // Decoding the xml item must give back the document unchanged.
        if (!expected.isEmpty())
            QCOMPARE(QUrlQuery(url).queryItemValue(u"xml"_s, QUrl::FullyDecoded), document);
    }
    // The demo names its authority in TAVO_DEMO_CHANNEL_CA: trusted only when the file is the
    // user's own, nobody else may write it and it holds exactly one authority certificate.
    void demoAuthority_data()
    {
        QTest::addColumn<QByteArray>("pem");
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("trusted");
        const QByteArray ca = ChannelFixture::Certs().Authority().toPem();
        // Read and write for the owner is the baseline. The next two rows add write access for
        // others or for the group.
        const int own = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QTest::newRow("own authority") << ca << own << true;
        QTest::newRow("others may write") << ca << (own | int(QFileDevice::WriteOther | QFileDevice::ReadOther)) << false;
        QTest::newRow("group may write") << ca << (own | int(QFileDevice::WriteGroup)) << false;
        QTest::newRow("no authority") << ChannelFixture::Certs().ServerCertificate().toPem() << own << false;
        // The same authority written twice still counts as two certificates, so it is refused.
        QTest::newRow("two certificates") << ca + ca << own << false;
        QTest::newRow("not set") << QByteArray() << own << false;
    }
    void demoAuthority()
    {
        QFETCH(QByteArray, pem);
        QFETCH(int, permissions);
        QFETCH(bool, trusted);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"ca.pem"_s);
        // For the "not set" row no file is written and the variable stays unset.
        if (!pem.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pem);
            f.close();
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(permissions)));
            qputenv("TAVO_DEMO_CHANNEL_CA", QFile::encodeName(file));
        }
        // Extra authorities are cleared so that only the file named in the variable could make the
        // fixture server trusted.
        ChannelHttp::SetExtraAuthorities({});
        // The guard runs even when a QVERIFY returns early. It unsets the variable and trusts the
        // fixture authority again for the tests that follow.
        const auto restore = qScopeGuard([] {
            qunsetenv("TAVO_DEMO_CHANNEL_CA");
            FakeChannelServer::TrustAuthority(ChannelFixture::Certs());
        });
        FakeChannelServer server(ChannelFixture::Certs());
        server.SetAnswer(u"/x"_s, "<ok />");
        const ChannelHttp::Reply r = ChannelHttp::Get(ChannelHttp::BuildUrl(server.BaseUrl(), u"/x"_s, u"<r/>"_s), 10);
        QCOMPARE(r.ok, trusted);
        QCOMPARE(r.tlsRefused, !trusted);
        // The request reaches the server only when the handshake was accepted.
        QCOMPARE(server.Requests().size(), trusted ? 1 : 0);
    }
};

QTEST_MAIN(ChannelHttpTest)
#include "ChannelHttp_test.moc"
