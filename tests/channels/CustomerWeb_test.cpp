/*
 * Tests CustomerWeb, which keeps the site texts in a local XML file, holds the upload settings and
 * copies files into the hotel site's FTP folder. initTestCase starts one local FtpServer for the
 * upload tests, and site() points the current settings at it with plain FTP allowed. Tests that
 * must read a server's command log start their own server. The cases cover upload pacing by size,
 * the texts file's round trip and older layouts, sealed settings and the page address. They also
 * cover uploads and their failures, the TLS refusal and names that try to leave the site folder.
 */
#include "channels/CustomerWeb.h"
#include "core/app/Globals.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestDb.h"

#include <QSettings>

using namespace Qt::StringLiterals;

class CustomerWebTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FtpServer> m_ftp;

    // Starts from Current() so every other stored setting stays as it is; only the server fields
    // are overridden.
    CustomerWeb::Settings site() const
    {
        CustomerWeb::Settings s = CustomerWeb::Current();
        s.server.host = u"127.0.0.1"_s;
        s.server.port = m_ftp->Port();
        s.server.user = u"web"_s;
        s.server.folder = u"1234567"_s;
        s.server.timeoutSeconds = 20;
        s.allowPlainFtp = true;  // the test server speaks plain FTP on this computer
        return s;
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // One server for the whole class, dropped in cleanupTestCase.
        m_ftp = FtpServer::HotelSite();
        // Output() carries the server's own messages, so a failed start shows why.
        QVERIFY2(m_ftp->Ready(), qPrintable(m_ftp->Output()));
    }
    void cleanupTestCase() { m_ftp.reset(); }

    void pace_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("pauseMs");
        // The rows place the boundary: 300,000 bytes still pauses 500 ms and one byte more pauses
        // 1000 ms, while the maximum stays 30. A million bytes gives 100 and 1000, and an empty
        // file gets the shorter pause.
        QTest::newRow("a million bytes") << qint64(1000000) << 100 << 1000;
        QTest::newRow("300,000 bytes") << qint64(300000) << 30 << 500;
        QTest::newRow("one byte more") << qint64(300001) << 30 << 1000;
        QTest::newRow("empty") << qint64(0) << 30 << 500;
    }
    void pace()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, maximum);
        QFETCH(int, pauseMs);
        const CustomerWeb::Pace p = CustomerWeb::PaceFor(bytes);
        QCOMPARE(p.maximum, maximum);
        QCOMPARE(p.pauseMs, pauseMs);
    }

    // The texts go out on one line in the file's layout, escaped, and come back unchanged; an
    // independent XML reader sees the same layout.
    void textsRoundTrip()
    {
        TestEnv env;
        const QString path = CustomerWeb::TextsPath();
        // The texts file lives at docs/DataEx.xml under gBasePath.
        QCOMPARE(path, QDir(gBasePath).filePath(u"docs/DataEx.xml"_s));
        CustomerWeb::Texts t;
        t.siteNumber = u"1234567"_s;
        // Characters XML must escape, a line break, accents and a control character in the English
        // text exercise both escaping and filtering.
        t.dutch = u"Hond & kat <welkom>\nTweede regel"_s;
        t.french = u"Chiens et chats \"bienvenus\" à l'hôtel"_s;
        t.english = u"Dogs & cats\x01 welcome"_s;
        QString error;
        QVERIFY2(CustomerWeb::WriteTexts(path, t, &error), qPrintable(error));
        const QByteArray bytes = ChannelFixture::ReadFile(path);
        // The file opens with info, then the NL_FR_EN_ element carrying the site number, then the
        // Dutch lang element with its text escaped.
        QVERIFY2(bytes.startsWith("<info><NL_FR_EN_1234567><lang>Hond &amp; kat &lt;welkom&gt;"), bytes.constData());
        QVERIFY(bytes.endsWith("</lang></NL_FR_EN_1234567></info>"));
        // The control character is dropped on writing, so the English text reads back without it.
        QVERIFY(!bytes.contains('\x01'));
        // The fallback number passed here is not used, because the file names its own.
        const CustomerWeb::Texts back = CustomerWeb::ReadTexts(path, u"0000000"_s);
        QCOMPARE(back.siteNumber, t.siteNumber);
        QCOMPARE(back.dutch, t.dutch);
        QCOMPARE(back.french, t.french);
        QCOMPARE(back.english, u"Dogs & cats welcome"_s);

        // python3's ElementTree prints the root tag, the site element's tag, its child count, the
        // child tags joined by '|' and the first line of the Dutch text. This confirms the layout
        // with a reader other than the program's.
        QProcess py;
        py.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import sys,xml.etree.ElementTree as E\n"
                                                   "r=E.parse(sys.argv[1]).getroot();n=r[0]\n"
                                                   "print(r.tag,n.tag,len(n),'|'.join(l.tag for l in n),n[0].text.split(chr(10))[0])"_s,
                                          path});
        // The check needs python3 at /usr/bin, and the wait is capped at ten seconds.
        QVERIFY(py.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), u"info NL_FR_EN_1234567 3 lang|lang|lang Hond & kat <welkom>"_s);

        // A site number with a slash is refused, and the file already there is left byte for byte
        // as it was.
        QVERIFY(!CustomerWeb::WriteTexts(path, {u"12/45"_s, {}, {}, {}}, &error));
        QCOMPARE(ChannelFixture::ReadFile(path), bytes);
    }

    // Files written by older versions: the one-line form with the texts as they were typed, in
    // Latin-1, with line breaks around it; a missing file gives empty texts and the given number.
    void readsOlderFiles()
    {
        TestEnv env;
        const QString path = CustomerWeb::TextsPath();
        // Raw ampersands and tags, Latin-1 bytes and a trailing CRLF. The reader takes the text
        // between lang tags as typed and decodes those bytes as Latin-1.
        ChannelFixture::WriteFile(path, "<info><NL_FR_EN_7654321><lang>Hond & kat <b>welkom</b></lang><lang>Chien \xe9t\xe9</lang><lang>Dog</lang></NL_FR_EN_7654321></info>\r\n");
        CustomerWeb::Texts t = CustomerWeb::ReadTexts(path, u"0000000"_s);
        QCOMPARE(t.siteNumber, u"7654321"_s);
        QCOMPARE(t.dutch, u"Hond & kat <b>welkom</b>"_s);
        QCOMPARE(t.french, u"Chien été"_s);
        QCOMPARE(t.english, u"Dog"_s);

        // A leading blank line, an XML declaration and indentation must still yield the three
        // texts in order.
        ChannelFixture::WriteFile(path, "\n<?xml version=\"1.0\"?>\n<info>\n  <NL_FR_EN_1111111>\n    <lang>Een</lang>\n    <lang>Deux</lang>\n    <lang>Three</lang>\n  </NL_FR_EN_1111111>\n</info>\n");
        t = CustomerWeb::ReadTexts(path, u"0000000"_s);
        QCOMPARE(t.siteNumber, u"1111111"_s);
        QCOMPARE(QStringList({t.dutch, t.french, t.english}), QStringList({u"Een"_s, u"Deux"_s, u"Three"_s}));
        QVERIFY(!t.unreadable);

        // Text without an info element marks the result unreadable, rather than silently giving
        // empty texts.
        ChannelFixture::WriteFile(path, "not the texts");
        t = CustomerWeb::ReadTexts(path, u"0000000"_s);
        QVERIFY(t.unreadable);

        // With no file at all, the number passed in becomes the site number and unreadable stays
        // false.
        QFile::remove(path);
        t = CustomerWeb::ReadTexts(path, u"2222222"_s);
        QCOMPARE(t.siteNumber, u"2222222"_s);
        QVERIFY(t.dutch.isEmpty() && t.french.isEmpty() && t.english.isEmpty() && !t.unreadable);
    }

    // Off until switched on; the password and the page key are settings with the program's own
    // values, stored sealed.
    void settings()
    {
        TestEnv env;
        // Clearing the WebUpload group makes Current() fall back to its built-in values.
        QSettings().remove(u"WebUpload"_s);
        CustomerWeb::Settings s = CustomerWeb::Current();
        QVERIFY(!s.enabled && !CustomerWeb::Enabled());
        // The built-in password and key come back when nothing is stored, and the folder defaults
        // to the site number.
        QCOMPARE(s.server.password, u"qmer5836"_s);
        QCOMPARE(s.key, u"QWX27rt93_pK41m"_s);
        QCOMPARE(s.server.folder, s.siteNumber);
        CustomerWeb::SetEnabled(true);
        CustomerWeb::SetPassword(u"Geheim1"_s);
        CustomerWeb::SetKey(u"Sleutel2"_s);
        QSettings q;
        // The stored values are sealed, yet Current() hands them back in plain form.
        QVERIFY(modMath::IsEncrypted(q.value(u"WebUpload/Password"_s).toString()));
        QVERIFY(modMath::IsEncrypted(q.value(u"WebUpload/Key"_s).toString()));
        s = CustomerWeb::Current();
        QVERIFY(s.enabled);
        QCOMPARE(s.server.password, u"Geheim1"_s);
        QCOMPARE(s.key, u"Sleutel2"_s);
        // Removed so later tests start from the defaults again.
        q.remove(u"WebUpload"_s);
    }

    void pageUrl_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("url");
        // case=b and the key are appended as query items.
        QTest::newRow("plain") << u"https://www.hotel.be/upload.php"_s << u"QWX27rt93_pK41m"_s
                               << u"https://www.hotel.be/upload.php?case=b&key=QWX27rt93_pK41m"_s;
        // Query items other than case and key stay in their order; an old case and key are
        // replaced, not repeated.
        QTest::newRow("own query kept, old case and key replaced")
            << u"http://hotel.be/web/in.php?lang=nl&case=x&key=oud"_s << u"k"_s << u"http://hotel.be/web/in.php?lang=nl&case=b&key=k"_s;
        // Each reserved character in the key is percent-encoded, so the key cannot add query items
        // or a fragment.
        QTest::newRow("key encoded") << u"https://hotel.be/in"_s << u"a&b=c d+#e"_s << u"https://hotel.be/in?case=b&key=a%26b%3Dc%20d%2B%23e"_s;
        // Only http and https with a host give an address. Anything else yields an invalid QUrl,
        // which the comparison turns into an empty string.
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << u"k"_s << QString();
        QTest::newRow("local file") << u"file:///etc/passwd"_s << u"k"_s << QString();
        QTest::newRow("ftp") << u"ftp://hotel.be/in"_s << u"k"_s << QString();
        QTest::newRow("no host") << u"https:///in"_s << u"k"_s << QString();
        QTest::newRow("none") << QString() << u"k"_s << QString();
    }
    void pageUrl()
    {
        QFETCH(QString, page);
        QFETCH(QString, key);
        QFETCH(QString, url);
        CustomerWeb::Settings s;
        s.pageUrl = page;
        s.key = key;
        const QUrl got = CustomerWeb::PageUrl(s);
        QCOMPARE(got.isValid() ? QString::fromLatin1(got.toEncoded()) : QString(), url);
    }

    // A file goes into the site's folder under its own name; the site's data file by default;
    // a missing file sends nothing.
    void upload()
    {
        TestEnv env;
        const QString texts = CustomerWeb::TextsPath();
        ChannelFixture::WriteFile(texts, "<info><NL_FR_EN_1234567><lang>a</lang><lang>b</lang><lang>c</lang></NL_FR_EN_1234567></info>");
        // The file lands in the site folder under its local file name.
        FtpClient::Outcome o = CustomerWeb::RemoteCopy(site(), texts);
        QVERIFY2(o.ok, qPrintable(o.error));
        QCOMPARE(m_ftp->Get(u"1234567/DataEx.xml"_s), ChannelFixture::ReadFile(texts));

        CustomerWeb::Settings s = site();
        s.dataFile = u"hotel.xml"_s;
        // 400,000 bytes lies past the 300,000-byte boundary, so the longer pause applies to this
        // upload.
        const QByteArray big(400000, 'x');
        ChannelFixture::WriteFile(CustomerWeb::DataFilePath(s), big);
        // DataFilePath places the data file under data_up in gBasePath.
        QCOMPARE(CustomerWeb::DataFilePath(s), QDir(gBasePath).filePath(u"data_up/hotel.xml"_s));
        // An empty local path means the site's data file is sent.
        o = CustomerWeb::RemoteCopy(s, QString());
        QVERIFY2(o.ok, qPrintable(o.error));
        QCOMPARE(m_ftp->Get(u"1234567/hotel.xml"_s), big);

        const QString missing = QDir(env.dataPath()).filePath(u"weg.xml"_s);
        o = CustomerWeb::RemoteCopy(site(), missing);
        QVERIFY(!o.ok);
        // The refusal names the missing path, and nothing appears on the server.
        QCOMPARE(o.error, u"Bestand %1 niet gevonden!"_s.arg(missing));
        QVERIFY(m_ftp->Get(u"1234567/weg.xml"_s).isEmpty());

        CustomerWeb::Settings wrong = site();
        wrong.server.password = u"fout"_s;
        o = CustomerWeb::RemoteCopy(wrong, texts);
        QVERIFY(!o.ok);
        // The server refuses the log-in with 530, and the error text must not repeat the password.
        QCOMPARE(o.response, 530);
        QVERIFY(!o.error.contains(u"fout"_s));
    }

    // The site's server must take TLS: one that offers none is refused before the log-in (neither
    // user name nor password is sent), unless the setting allows plain FTP and the server's
    // address lies on the hotel's own network; the refusal says why.
    void plainServerRefused_data()
    {
        QTest::addColumn<bool>("allowPlain");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("why");
        QTest::newRow("plain FTP not allowed") << false << u"127.0.0.1"_s << u"met de instelling WebUpload/AllowPlainFtp"_s;
        QTest::newRow("allowed, but a host name") << true << u"localhost"_s << u"localhost is geen adres op het eigen netwerk"_s;
        QTest::newRow("allowed, own network") << true << u"127.0.0.1"_s << QString();
    }
    void plainServerRefused()
    {
        QFETCH(bool, allowPlain);
        QFETCH(QString, host);
        QFETCH(QString, why);
        TestEnv env;
        // A server of its own, so its log of received commands can be read with WaitForLog
        // afterwards.
        FtpServer logged(u"web"_s, u"qmer5836"_s, true, true);
        QVERIFY2(logged.Ready(), qPrintable(logged.Output()));
        // Putting a file here creates the site folder on this server.
        logged.Put(u"1234567/index.html"_s, "site");
        const QString texts = CustomerWeb::TextsPath();
        ChannelFixture::WriteFile(texts, "<info><NL_FR_EN_1234567><lang>a</lang><lang>b</lang><lang>c</lang></NL_FR_EN_1234567></info>");
        // Current() reads this setting, as the next check confirms; it is removed right after the
        // copy so later tests see the default.
        QSettings().setValue(u"WebUpload/AllowPlainFtp"_s, allowPlain);
        CustomerWeb::Settings s = CustomerWeb::Current();
        QCOMPARE(s.allowPlainFtp, allowPlain);
        s.server.host = host;
        s.server.port = logged.Port();
        s.server.user = u"web"_s;
        s.server.folder = u"1234567"_s;
        s.server.timeoutSeconds = 20;
        const FtpClient::Outcome o = CustomerWeb::RemoteCopy(s, texts);
        QSettings().remove(u"WebUpload/AllowPlainFtp"_s);
        // An empty why marks the one row that must succeed: plain FTP allowed and a loopback
        // address.
        if (why.isEmpty()) {
            QVERIFY2(o.ok, qPrintable(o.error));
            QCOMPARE(logged.Get(u"1234567/DataEx.xml"_s), ChannelFixture::ReadFile(texts));
            return;
        }
        QVERIFY(!o.ok);
        // noTls sets this refusal apart from other failures.
        QVERIFY(o.noTls);
        QVERIFY2(o.error.startsWith(u"De server van de website biedt geen beveiligde verbinding (TLS)"_s), qPrintable(o.error));
        QVERIFY2(o.error.contains(why), qPrintable(o.error));
        QVERIFY(logged.Get(u"1234567/DataEx.xml"_s).isEmpty());
        // The client must have asked for TLS and stopped there, so neither USER nor PASS reached
        // the server.
        const QString log = logged.WaitForLog(u"<- AUTH TLS"_s);
        QVERIFY2(log.contains(u"<- AUTH TLS"_s), qPrintable(log));
        QVERIFY2(!log.contains(u"<- USER"_s) && !log.contains(u"<- PASS"_s), qPrintable(log));
    }

    // Neither a remote name, nor the folder, nor the data file's name can reach beyond the
    // site's folder.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("dataFile");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("error");
        // Remote and data file names with .. or a slash are refused, and so are folders that are
        // empty, nested or climb up. Each gets its own message.
        QTest::newRow("remote name up") << u"1234567"_s << QString() << u"../x"_s << u"Ongeldige bestandsnaam"_s;
        QTest::newRow("remote name with a folder") << u"1234567"_s << QString() << u"sub/x"_s << u"Ongeldige bestandsnaam"_s;
        QTest::newRow("folder up") << u"../other"_s << QString() << u"x"_s << u"Ongeldige map op de server"_s;
        QTest::newRow("folder with a folder") << u"1234567/sub"_s << QString() << u"x"_s << u"Ongeldige map op de server"_s;
        QTest::newRow("no folder") << QString() << QString() << u"x"_s << u"Ongeldige map op de server"_s;
        QTest::newRow("data file up") << u"1234567"_s << u"../../x"_s << QString() << u"Ongeldige bestandsnaam"_s;
    }
    void hostileNames()
    {
        QFETCH(QString, folder);
        QFETCH(QString, dataFile);
        QFETCH(QString, remote);
        QFETCH(QString, error);
        TestEnv env;
        const QString local = QDir(env.dataPath()).filePath(u"x"_s);
        ChannelFixture::WriteFile(local, "hostile");
        CustomerWeb::Settings s = site();
        s.server.folder = folder;
        if (!dataFile.isEmpty())
            s.dataFile = dataFile;
        // In the data file row the local path is empty, so the data file is chosen; otherwise the
        // local file x is sent under the remote name.
        const FtpClient::Outcome o = CustomerWeb::RemoteCopy(s, dataFile.isEmpty() ? local : QString(), remote);
        QVERIFY(!o.ok);
        QCOMPARE(o.error, error);
        // Nothing may land in the server root or in the site folder.
        QVERIFY(!QFile::exists(QDir(m_ftp->Root()).filePath(u"x"_s)));
        QVERIFY(!QFile::exists(QDir(m_ftp->Root()).filePath(u"1234567/x"_s)));
    }
};

QTEST_MAIN(CustomerWebTest)
#include "CustomerWeb_test.moc"
