/*
 * Tests ProgramUpdate, which lists the installers on an FTP update server and downloads one. It
 * checks the installer's SHA-256 sum and signature, then keeps it in Updates with a desktop
 * launcher. initTestCase starts one FtpServer and fills the installers' folder with signed
 * installers, names that do not fit and a SHA256SUMS list. settings() points the current settings
 * at that server and names this run's public key, made with the openssl tool by SigningKey so the
 * tests can sign as the maker does. Further cases cover a checksum list elsewhere, the TLS
 * refusal, which addresses count as the own network, and the sealed password.
 */
#include "channels/FtpClient.h"
#include "channels/ProgramUpdate.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestDb.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {
const QString kFolder = u"TavoDierenHotel Updates"_s;
QString installer(const QString& version) { return u"UpdateTavoDierenHotel_V"_s + version + u".exe"_s; }
// Packs a version into one number: major times 2^24, minor times 2^16, plus revision. For example,
// v(2, 1, 33) = 33554432 + 65536 + 33 = 33620001.
qint64 v(int major, int minor, int revision) { return qint64(major) * 16777216 + minor * 65536 + revision; }
// Hex text of the SHA-256 digest, the form each SHA256SUMS line starts with.
QByteArray sha(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(); }

// A signing key pair made for this run with the openssl tool: the private half signs as the maker
// does, the public half is the file the setting names.
class SigningKey {
public:
    // Makes a P-256 EC private key and then writes its public half. Ok() is true only if both
    // openssl runs exit with code 0.
    SigningKey()
    {
        m_ok = openssl({u"genpkey"_s, u"-algorithm"_s, u"EC"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s, u"-out"_s, privatePath()})
               && openssl({u"pkey"_s, u"-in"_s, privatePath(), u"-pubout"_s, u"-out"_s, PublicPath()});
    }
    bool Ok() const { return m_ok; }
    QString PublicPath() const { return m_dir.filePath(u"public.pem"_s); }
    // Writes the data to a file in the key's temporary folder and signs its SHA-256 digest with
    // the private key. Any failed step returns an empty array.
    QByteArray Sign(const QByteArray& data) const
    {
        const QString in = m_dir.filePath(u"data"_s), out = m_dir.filePath(u"data.sig"_s);
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return {};
        f.close();
        if (!openssl({u"dgst"_s, u"-sha256"_s, u"-sign"_s, privatePath(), u"-out"_s, out, in}))
            return {};
        QFile sig(out);
        return sig.open(QIODevice::ReadOnly) ? sig.readAll() : QByteArray();
    }

private:
    QString privatePath() const { return m_dir.filePath(u"private.pem"_s); }
    // Runs openssl from the search path and waits up to 20 seconds. A crash, a time-out or a
    // non-zero exit counts as failure.
    static bool openssl(const QStringList& args)
    {
        QProcess p;
        p.start(u"openssl"_s, args);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // Declared before m_ok and constructed before the constructor body runs, so the key files have
    // a folder to go in; the folder goes away with the object.
    QTemporaryDir m_dir;
    bool m_ok = false;
};
}  // namespace

class ProgramUpdateTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FtpServer> m_ftp;
    SigningKey m_maker;

    // The checksum list of the installers' folder: the two the tests fetch, and extra lines.
    void serveSums(const QByteArray& extra = {})
    {
        m_ftp->Put(kFolder + u"/SHA256SUMS"_s, sha("installer 2.2.0.5") + "  " + installer(u"2.2.0.5"_s).toLatin1() + "\n" + QByteArray(64, 'a') + "  "
                                                   + installer(u"2.1.0.33"_s).toLatin1() + "\n" + extra);
    }

    // The test server speaks plain FTP on this computer: the setting allows it there. The
    // installers are signed with this run's own key, which the setting names.
    ProgramUpdate::Settings settings() const
    {
        // Both settings are written before Current(), so they are read into the result, and they
        // stay stored for the tests that follow.
        QSettings().setValue(u"Update/AllowPlainFtp"_s, true);
        QSettings().setValue(u"Update/PublicKeyFile"_s, m_maker.PublicPath());
        ProgramUpdate::Settings s = ProgramUpdate::Current();
        s.server.host = u"127.0.0.1"_s;
        s.server.port = m_ftp->Port();
        s.server.timeoutSeconds = 20;
        return s;
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        m_ftp = std::make_unique<FtpServer>(u"update"_s, u"KaRul"_s);
        QVERIFY2(m_ftp->Ready(), qPrintable(m_ftp->Output()));
        QVERIFY(m_maker.Ok());
        for (const QString& ver : {u"2.1.0.33"_s, u"2.2.0.5"_s, u"2.0.0.9"_s}) {
            // Each of the three proper installers gets a signature over its own content, made with
            // this run's maker key.
            m_ftp->Put(kFolder + u'/' + installer(ver), "installer " + ver.toLatin1());
            m_ftp->Put(kFolder + u'/' + installer(ver) + u".sig"_s, m_maker.Sign("installer " + ver.toLatin1()));
        }
        // A three-number name and a name ending in .sh sit on the server but must never be offered
        // by Search.
        m_ftp->Put(kFolder + u'/' + installer(u"2.3.0"_s), "three numbers");
        m_ftp->Put(kFolder + u"/UpdateTavoDierenHotel_V2.4.0.1.exe.sh"_s, "not an installer");
        serveSums();
    }
    void cleanupTestCase() { m_ftp.reset(); }

    void versionOfFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("value");
        // The value comes from the first, second and fourth numbers, so a third is ignored. Three
        // or five numbers, another prefix, a path part or letters all give 0.
        QTest::newRow("four numbers") << installer(u"2.1.0.33"_s) << v(2, 1, 33);
        QTest::newRow("third number does not count") << installer(u"2.1.7.33"_s) << v(2, 1, 33);
        QTest::newRow("three numbers") << installer(u"2.1.33"_s) << qint64(0);
        QTest::newRow("six numbers") << installer(u"2.1.0.33.1"_s) << qint64(0);
        QTest::newRow("another name") << u"Setup_V2.1.0.33.exe"_s << qint64(0);
        QTest::newRow("a path") << u"../"_s + installer(u"2.1.0.33"_s) << qint64(0);
        QTest::newRow("letters") << installer(u"2.x.0.33"_s) << qint64(0);
    }
    void versionOfFile()
    {
        QFETCH(QString, name);
        QFETCH(qint64, value);
        QCOMPARE(ProgramUpdate::VersionOfFile(name), value);
    }

    // The server's installers from the own version on: the own one marked, a newer one found;
    // names that do not fit exactly are passed over.
    void search()
    {
        TestEnv env;
        ProgramUpdate::Found f = ProgramUpdate::Search(settings(), v(2, 1, 33));
        QVERIFY2(!f.failed, qPrintable(f.comment));
        QCOMPARE(f.entries, (QStringList{u"V2.1.0.33 (current version)"_s, u"V2.2.0.5"_s}));
        QCOMPARE(f.files, (QStringList{installer(u"2.1.0.33"_s), installer(u"2.2.0.5"_s)}));
        QCOMPARE(f.comment, u"Nieuwere versie gevonden"_s);
        QVERIFY(f.newer);

        // When the own version is the newest on the server, only it is listed and current is set.
        f = ProgramUpdate::Search(settings(), v(2, 2, 5));
        QCOMPARE(f.entries, QStringList{u"V2.2.0.5 (current version)"_s});
        QCOMPARE(f.comment, u"Huidige versie is beschikbaar!"_s);
        QVERIFY(f.current);
        // Above every installer on the server, nothing is found.
        QCOMPARE(ProgramUpdate::Search(settings(), v(3, 0, 0)).comment, u"Geen updates gevonden"_s);

        ProgramUpdate::Settings wrong = settings();
        wrong.server.password = u"fout"_s;
        f = ProgramUpdate::Search(wrong, v(2, 1, 33));
        QVERIFY(f.failed);
        // A refused log-in gives a fixed comment that does not repeat the password.
        QCOMPARE(f.comment, u"Aanmelden op de server geweigerd"_s);
        QVERIFY(!f.comment.contains(u"fout"_s));
    }

    // A good installer is kept in Updates (replacing an old copy) with a launcher that opens it;
    // a wrong sum keeps nothing; a hostile name is never asked for.
    void download()
    {
        TestEnv env;
        const QString desktop = QDir(env.dataPath()).filePath(u"Bureaublad"_s);
        // Updates already holds an old copy of the installer, which the download must replace.
        QDir().mkpath(env.dataPath() + u"/Updates"_s);
        const QString target = QDir(env.dataPath()).filePath(u"Updates/"_s + installer(u"2.2.0.5"_s));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old copy");
        }
        const ProgramUpdate::Fetched ok = ProgramUpdate::Download(settings(), installer(u"2.2.0.5"_s), desktop);
        QVERIFY2(ok.ok, qPrintable(ok.comment));
        QCOMPARE(ok.path, target);
        QFile got(target);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), QByteArray("installer 2.2.0.5"));
        // The kept installer carries no execute bit for anyone.
        QVERIFY(!(QFile::permissions(target) & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
        QCOMPARE(ok.comment, u"Sluit het programma af.\nGebruik de snelkoppeling\n\"TavoDierenHotel Update\"\nop het bureaublad om up te daten."_s);
        QFile launcher(ok.launcher);
        QVERIFY(launcher.open(QIODevice::ReadOnly));
        const QByteArray text = launcher.readAll();
        // The launcher is a Link entry pointing at the file's URL and carries no Exec line.
        QVERIFY(text.contains("Type=Link\n"));
        QVERIFY(text.contains("URL=" + QUrl::fromLocalFile(target).toEncoded()));
        QVERIFY(!text.contains("Exec="));

        const ProgramUpdate::Fetched bad = ProgramUpdate::Download(settings(), installer(u"2.1.0.33"_s), desktop);
        QVERIFY(!bad.ok);
        QVERIFY(bad.comment.contains(u"klopt niet"_s));
        QVERIFY(!QFile::exists(QDir(env.dataPath()).filePath(u"Updates/"_s + installer(u"2.1.0.33"_s))));
        QCOMPARE(QDir(env.dataPath() + u"/Updates"_s).entryList(QDir::Files), QStringList{installer(u"2.2.0.5"_s)});

        // A name with a path part is refused on its text, and IsPlainName rejects both .. and
        // slashes.
        const ProgramUpdate::Fetched hostile = ProgramUpdate::Download(settings(), u"../"_s + installer(u"2.2.0.5"_s), desktop);
        QVERIFY(!hostile.ok);
        QCOMPARE(hostile.comment, u"Ongeldige bestandsnaam"_s);
        QVERIFY(!FtpClient::IsPlainName(u"../x"_s));
        QVERIFY(!FtpClient::IsPlainName(u"a/b"_s));
    }

    // Only what the maker signed is kept: an installer put in the right one's place, with its
    // checksum written beside it, is refused and deleted and gets no launcher, whatever the
    // signature beside it; the program's own key is the one checked unless a setting names
    // another.
    void onlySignedKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("signature");  // "maker", "other key", "maker, of the real one", "none"
        QTest::addColumn<QString>("key");        // "setting", "carried", "missing file"
        QTest::addColumn<QString>("refusal");    // "" when kept
        // Rows: the maker's signature of this content, the maker's signature of other content,
        // another key's signature and no signature. Two more rows check the program's own key in
        // place of this run's, and a key file that does not exist.
        QTest::newRow("signed by the maker") << QByteArray("installer 2.4.0.7") << u"maker"_s << u"setting"_s << QString();
        QTest::newRow("replaced, the real one's signature")
            << QByteArray("another program") << u"maker, of the real one"_s << u"setting"_s << u"is niet ondertekend door de maker"_s;
        QTest::newRow("replaced, signed with another key") << QByteArray("another program") << u"other key"_s << u"setting"_s
                                                           << u"is niet ondertekend door de maker"_s;
        QTest::newRow("no signature") << QByteArray("installer 2.4.0.7") << u"none"_s << u"setting"_s << u"Geen handtekening van de maker"_s;
        QTest::newRow("checked with the carried key") << QByteArray("installer 2.4.0.7") << u"maker"_s << u"carried"_s
                                                      << u"is niet ondertekend door de maker"_s;
        QTest::newRow("named key file missing") << QByteArray("installer 2.4.0.7") << u"maker"_s << u"missing file"_s << u"kan niet gelezen worden"_s;
    }
    void onlySignedKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, signature);
        QFETCH(QString, key);
        QFETCH(QString, refusal);
        TestEnv env;
        const QString name = installer(u"2.4.0.7"_s);
        const QString desktop = QDir(env.dataPath()).filePath(u"Bureaublad"_s);
        m_ftp->Put(kFolder + u'/' + name, content);
        // The right sum for the new content is added, so the checksum passes and only the
        // signature decides.
        serveSums(sha(content) + "  " + name.toLatin1() + "\n");
        // Drops the signature left by the previous row, so the no-signature row really has none.
        QFile::remove(m_ftp->Root() + u'/' + kFolder + u'/' + name + u".sig"_s);
        // A fresh key pair that no setting names.
        SigningKey other;
        if (signature == u"maker"_s)
            m_ftp->Put(kFolder + u'/' + name + u".sig"_s, m_maker.Sign(content));
        else if (signature == u"maker, of the real one"_s)
            m_ftp->Put(kFolder + u'/' + name + u".sig"_s, m_maker.Sign("installer 2.4.0.7"));
        else if (signature == u"other key"_s)
            m_ftp->Put(kFolder + u'/' + name + u".sig"_s, other.Sign(content));
        // The key setting is changed only after s is built, so the carried and missing-file rows
        // show that Download reads the key setting when it runs.
        ProgramUpdate::Settings s = settings();
        if (key == u"carried"_s)
            QSettings().remove(u"Update/PublicKeyFile"_s);
        else if (key == u"missing file"_s)
            QSettings().setValue(u"Update/PublicKeyFile"_s, env.dataPath() + u"/geen.pem"_s);
        const ProgramUpdate::Fetched r = ProgramUpdate::Download(s, name, desktop);
        const QString kept = env.dataPath() + u"/Updates/"_s + name;
        if (refusal.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.comment));
            QVERIFY(QFile::exists(kept));
            QVERIFY(QFile::exists(r.launcher));
        } else {
            QVERIFY(!r.ok);
            QVERIFY2(r.comment.contains(refusal), qPrintable(r.comment));
            QVERIFY(r.launcher.isEmpty());
            // A refused installer leaves no launcher on the desktop and an empty Updates folder.
            QVERIFY(!QFile::exists(desktop + u"/TavoDierenHotel Update.desktop"_s));
            QCOMPARE(QDir(env.dataPath() + u"/Updates"_s).entryList(QDir::Files), QStringList());
        }
        // Reset so the next row and test start with no key file named.
        QSettings().remove(u"Update/PublicKeyFile"_s);
    }

    // The checksum list may come from elsewhere: there the right sum lets the installer in that
    // the list beside it refuses.
    void separateChecksumSource()
    {
        TestEnv env;
        const QString desktop = QDir(env.dataPath()).filePath(u"Bureaublad"_s);
        m_ftp->Put(u"Controle/SHA256SUMS"_s, sha("installer 2.1.0.33") + "  " + installer(u"2.1.0.33"_s).toLatin1() + "\n");
        ProgramUpdate::Settings s = settings();
        // The checksum server is a copy of the update server with another folder, so the log-in
        // stays the same.
        s.checksumServer = s.server;
        s.checksumServer->folder = u"Controle"_s;
        const ProgramUpdate::Fetched ok = ProgramUpdate::Download(s, installer(u"2.1.0.33"_s), desktop);
        QVERIFY2(ok.ok, qPrintable(ok.comment));
        // The installers' own folder is not asked for sums the other list lacks.
        const ProgramUpdate::Fetched missing = ProgramUpdate::Download(s, installer(u"2.2.0.5"_s), desktop);
        QVERIFY(!missing.ok);
        QCOMPARE(missing.comment, u"Geen controlegetal gevonden voor "_s + installer(u"2.2.0.5"_s));

        // From the settings: another folder keeps the update server's log-in; another host gets
        // its own and never the update password.
        QSettings q;
        // By default no checksum server is set up.
        QVERIFY(!ProgramUpdate::Current().checksumServer);
        // A checksum folder on its own gives a checksum server on the update host that keeps the
        // update log-in.
        q.setValue(u"Update/Host"_s, u"updates.example"_s);
        q.setValue(u"Update/ChecksumFolder"_s, u"Controle"_s);
        ProgramUpdate::Settings c = ProgramUpdate::Current();
        QVERIFY(c.checksumServer);
        QCOMPARE(c.checksumServer->host, u"updates.example"_s);
        QCOMPARE(c.checksumServer->folder, u"Controle"_s);
        QCOMPARE(c.checksumServer->password, u"KaRul"_s);
        // A separate checksum host gets user anonymous and no password, until SetChecksumPassword
        // stores one, sealed.
        q.setValue(u"Update/ChecksumHost"_s, u"sums.example"_s);
        c = ProgramUpdate::Current();
        QCOMPARE(c.checksumServer->host, u"sums.example"_s);
        QCOMPARE(c.checksumServer->user, u"anonymous"_s);
        QVERIFY(c.checksumServer->password.isEmpty());
        ProgramUpdate::SetChecksumPassword(u"Som9"_s);
        QVERIFY(modMath::IsEncrypted(q.value(u"Update/ChecksumPassword"_s).toString()));
        QCOMPARE(ProgramUpdate::Current().checksumServer->password, u"Som9"_s);
        // These keys are removed so other tests see no checksum server.
        for (const char* key : {"Host", "ChecksumFolder", "ChecksumHost", "ChecksumPassword"})
            q.remove(u"Update/"_s + QLatin1String(key));
    }

    // The update server must take TLS: a server that offers none is refused before the log-in
    // (neither user name nor password is sent), unless the setting allows plain FTP and the
    // server's address lies on the hotel's own network; the refusal says why.
    void plainServerRefused_data()
    {
        QTest::addColumn<bool>("allowPlain");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("why");
        QTest::newRow("plain FTP not allowed") << false << u"127.0.0.1"_s << u"Update/AllowPlainFtp"_s;
        QTest::newRow("allowed, but a host name") << true << u"localhost"_s << u"localhost is geen adres op het eigen netwerk"_s;
    }
    void plainServerRefused()
    {
        QFETCH(bool, allowPlain);
        QFETCH(QString, host);
        QFETCH(QString, why);
        TestEnv env;
        // A server of its own, whose log shows which commands arrived.
        FtpServer logged(u"update"_s, u"KaRul"_s, false, true);
        QVERIFY2(logged.Ready(), qPrintable(logged.Output()));
        logged.Put(kFolder + u'/' + installer(u"2.2.0.5"_s), "installer 2.2.0.5");
        logged.Put(kFolder + u"/SHA256SUMS"_s, sha("installer 2.2.0.5") + "  " + installer(u"2.2.0.5"_s).toLatin1() + "\n");
        QSettings().setValue(u"Update/AllowPlainFtp"_s, allowPlain);
        ProgramUpdate::Settings s = ProgramUpdate::Current();
        s.server.host = host;
        s.server.port = logged.Port();
        s.server.timeoutSeconds = 20;
        // Search and Download must both be refused for the same reason.
        const ProgramUpdate::Found f = ProgramUpdate::Search(s, v(2, 1, 33));
        QVERIFY(f.failed);
        QVERIFY2(f.comment.startsWith(u"De updateserver biedt geen beveiligde verbinding (TLS)"_s), qPrintable(f.comment));
        QVERIFY2(f.comment.contains(why), qPrintable(f.comment));
        const ProgramUpdate::Fetched d = ProgramUpdate::Download(s, installer(u"2.2.0.5"_s), env.dataPath() + u"/Bureaublad"_s);
        QVERIFY(!d.ok);
        QVERIFY2(d.comment.contains(why), qPrintable(d.comment));
        QVERIFY(!QFile::exists(env.dataPath() + u"/Updates/"_s + installer(u"2.2.0.5"_s)));
        const QString log = logged.WaitForLog(u"<- AUTH TLS"_s);
        QVERIFY2(log.contains(u"<- AUTH TLS"_s), qPrintable(log));
        QVERIFY2(!log.contains(u"<- USER"_s) && !log.contains(u"<- PASS"_s), qPrintable(log));
        // Removed so later tests read the default again.
        QSettings().remove(u"Update/AllowPlainFtp"_s);
    }

    // The hotel's own network: private and loopback addresses; a name never (anyone who answers
    // for it could be the server).
    void ownNetwork_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("own");
        QTest::newRow("loopback") << u"127.0.0.1"_s << true;
        QTest::newRow("10/8") << u"10.20.30.40"_s << true;
        QTest::newRow("172.16/12") << u"172.31.255.1"_s << true;
        QTest::newRow("just past 172.16/12") << u"172.32.0.1"_s << false;
        QTest::newRow("192.168/16") << u"192.168.1.10"_s << true;
        QTest::newRow("public") << u"8.8.8.8"_s << false;
        QTest::newRow("IPv6 loopback") << u"::1"_s << true;
        QTest::newRow("IPv6 unique local") << u"fd12:3456::1"_s << true;
        // An IPv6 address from the documentation prefix is treated as public.
        QTest::newRow("IPv6 public") << u"2001:db8::1"_s << false;
        QTest::newRow("a name") << u"nas.hotel.lan"_s << false;
        // An empty host is never the own network.
        QTest::newRow("empty") << QString() << false;
    }
    void ownNetwork()
    {
        QFETCH(QString, host);
        QFETCH(bool, own);
        QCOMPARE(ProgramUpdate::IsOwnNetwork(host), own);
    }

    // The update server's password is a setting, kept sealed; without one the program's own.
    void passwordSetting()
    {
        TestEnv env;
        QSettings().remove(u"Update/Password"_s);
        // With no stored password the built-in one is used.
        QCOMPARE(ProgramUpdate::Current().server.password, u"KaRul"_s);
        ProgramUpdate::SetPassword(u"Nieuw1"_s);
        // The stored value is sealed, and Current() returns it in plain form.
        QVERIFY(modMath::IsEncrypted(QSettings().value(u"Update/Password"_s).toString()));
        QCOMPARE(ProgramUpdate::Current().server.password, u"Nieuw1"_s);
        QSettings().remove(u"Update/Password"_s);
    }
};

QTEST_MAIN(ProgramUpdateTest)
#include "ProgramUpdate_test.moc"
