#include "channels/ProgramUpdate.h"

#include "core/app/Globals.h"
#include "core/app/GlobalMain.h"
#include "channels/UpdateSignature.h"
#include "core/util/FreeFile.h"
#include "core/util/modMathCrypto.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QBuffer>
#include <QScopeGuard>
#include <QSettings>
#include <QUrl>
#include <algorithm>

namespace ProgramUpdate {
namespace {
// The update server's password as the program always had it, until a setting replaces it.
constexpr char kDefaultPassword[] = "KaRul";

QRegularExpression patternRx(const QString& pattern)
{
    const int star = pattern.indexOf(QLatin1Char('*'));
    if (star < 0 || pattern.indexOf(QLatin1Char('*'), star + 1) >= 0)
        return QRegularExpression(QStringLiteral("(?!)"));
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(pattern.left(star)) + QStringLiteral(R"((\d{1,9})\.(\d{1,9})\.(\d{1,9})\.(\d{1,9}))")
                                  + QRegularExpression::escape(pattern.mid(star + 1)) + QStringLiteral("$"),
                              QRegularExpression::CaseInsensitiveOption);
}

qint64 value(qint64 major, qint64 minor, qint64 revision) { return major * 16777216 + minor * 65536 + revision; }

// The server as it is spoken to: TLS required unless plain FTP is allowed for it.
FtpClient::Server secured(const Settings& settings, const FtpClient::Server& server) { return FtpClient::Secured(server, settings.allowPlainFtp); }

// What a failed transfer tells the user; a server refused for want of TLS is told why.
QString failure(const Settings& settings, const FtpClient::Server& server, const FtpClient::Outcome& o)
{
    if (!o.noTls)
        return o.error;
    return FtpClient::NoTlsRefusal(QStringLiteral("De updateserver biedt geen beveiligde verbinding (TLS) aan; zonder zouden het wachtwoord en de "
                                                  "controlegetallen onbeveiligd over het netwerk gaan. Er werd niets verstuurd."),
                                   QStringLiteral("Update/AllowPlainFtp"), settings.allowPlainFtp, server.host);
}

// The sums of the checksum list by file name.
QHash<QString, QByteArray> sums(const QByteArray& list)
{
    QHash<QString, QByteArray> out;
    static const QRegularExpression line(QStringLiteral(R"(^([0-9a-fA-F]{64})\s+\*?(\S.*)$)"));
    for (const QByteArray& raw : list.split('\n')) {
        const auto m = line.match(QString::fromUtf8(raw).trimmed());
        if (m.hasMatch())
            out.insert(m.captured(2).trimmed(), m.captured(1).toLower().toLatin1());
    }
    return out;
}

// A small file of the server (a list, a signature) into memory, with the window's progress.
FtpClient::Outcome fetchSmall(const FtpClient::Server& server, const QString& name, QByteArray& into, const FtpClient::Progress& progress)
{
    QBuffer buffer(&into);
    buffer.open(QIODevice::WriteOnly);
    return FtpClient::Fetch(server, name, buffer, progress);
}
}  // namespace

Settings Current()
{
    QSettings s;
    s.beginGroup(QStringLiteral("Update"));
    Settings out;
    out.server.host = s.value(QStringLiteral("Host")).toString().trimmed();
    out.server.port = s.value(QStringLiteral("Port"), 21).toInt();
    out.server.user = s.value(QStringLiteral("User"), QStringLiteral("update")).toString();
    const QString stored = s.value(QStringLiteral("Password")).toString();
    out.server.password = stored.isEmpty() ? QString::fromLatin1(kDefaultPassword) : modMath::DecryptText(stored);
    out.server.folder = s.value(QStringLiteral("Folder"), QStringLiteral("TavoDierenHotel Updates")).toString();
    out.server.timeoutSeconds = 200;
    out.allowPlainFtp = s.value(QStringLiteral("AllowPlainFtp"), false).toBool();
    out.pattern = s.value(QStringLiteral("Pattern"), QString::fromLatin1(kDefaultPattern)).toString();
    out.checksumFile = s.value(QStringLiteral("ChecksumFile"), QStringLiteral("SHA256SUMS")).toString();
    const QString sumHost = s.value(QStringLiteral("ChecksumHost")).toString().trimmed();
    const QString sumFolder = s.value(QStringLiteral("ChecksumFolder")).toString();
    if (!sumHost.isEmpty() && sumHost != out.server.host) {
        // Another server: its own log-in, never the update server's password.
        FtpClient::Server other;
        other.host = sumHost;
        other.port = s.value(QStringLiteral("ChecksumPort"), 21).toInt();
        other.user = s.value(QStringLiteral("ChecksumUser"), QStringLiteral("anonymous")).toString();
        other.password = modMath::DecryptText(s.value(QStringLiteral("ChecksumPassword")).toString());
        other.folder = sumFolder;
        other.timeoutSeconds = out.server.timeoutSeconds;
        out.checksumServer = other;
    } else if (s.contains(QStringLiteral("ChecksumFolder"))) {
        FtpClient::Server other = out.server;
        other.folder = sumFolder;
        out.checksumServer = other;
    }
    return out;
}

void SetPassword(const QString& password) { QSettings().setValue(QStringLiteral("Update/Password"), modMath::EncryptText(password)); }
void SetChecksumPassword(const QString& password) { QSettings().setValue(QStringLiteral("Update/ChecksumPassword"), modMath::EncryptText(password)); }

qint64 VersionOfFile(const QString& name, const QString& pattern)
{
    const auto m = patternRx(pattern).match(name);
    if (!m.hasMatch())
        return 0;
    return value(m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(4).toLongLong());
}

qint64 OwnVersion() { return value(AppVersion::Major, AppVersion::Minor, AppVersion::Revision); }

Found Search(const Settings& settings, qint64 own, const FtpClient::Progress& progress)
{
    Found f;
    const FtpClient::Server server = secured(settings, settings.server);
    const FtpClient::Outcome listed = FtpClient::List(server, progress);
    if (!listed.ok) {
        f.failed = true;
        f.comment = failure(settings, server, listed);
        return f;
    }
    struct Item {
        QString name;
        qint64 version;
    };
    QList<Item> items;
    for (const QString& name : listed.names) {
        const qint64 v = VersionOfFile(name, settings.pattern);
        // Only names that fit exactly: anything else the server lists is passed over.
        if (v >= 1 && v >= own)
            items.append({name, v});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.version < b.version; });
    const int star = settings.pattern.indexOf(QLatin1Char('*'));
    const QString suffix = settings.pattern.mid(star + 1).toUpper();
    qint64 highest = 0;
    for (const Item& i : items) {
        QString entry = i.name.toUpper().mid(std::max(0, star - 1));
        if (!suffix.isEmpty() && entry.endsWith(suffix))
            entry.chop(suffix.size());
        if (i.version == own)
            entry += QStringLiteral(" (current version)");
        f.entries << entry;
        f.files << i.name;
        highest = std::max(highest, i.version);
    }
    if (items.isEmpty())
        f.comment = QStringLiteral("Geen updates gevonden");
    else if (highest > own) {
        f.newer = true;
        f.comment = QStringLiteral("Nieuwere versie gevonden");
    } else {
        f.current = true;
        f.comment = QStringLiteral("Huidige versie is beschikbaar!");
    }
    return f;
}

QString UpdatesFolder()
{
    const QString folder = QDir(gBasePath).filePath(QStringLiteral("Updates"));
    return QDir().mkpath(folder) ? folder : QString();
}

QString WriteLauncher(const QString& desktopFolder, const QString& target)
{
    if (desktopFolder.isEmpty() || !QDir().mkpath(desktopFolder))
        return {};
    // A link, not a program: the desktop opens the installer with what it has for such files.
    const QString path = QDir(desktopFolder).filePath(QStringLiteral("TavoDierenHotel Update.desktop"));
    const QByteArray link = "[Desktop Entry]\nType=Link\nName=TavoDierenHotel Update\nURL=" + QUrl::fromLocalFile(target).toEncoded()
                            + "\nIcon=system-software-update\n";
    return FreeFile::Store(path, link, nullptr) ? path : QString();
}

Fetched Download(const Settings& settings, const QString& file, const QString& desktopFolder, const FtpClient::Progress& progress)
{
    Fetched r;
    if (VersionOfFile(file, settings.pattern) < 1 || !FtpClient::IsPlainName(file)) {
        r.comment = QStringLiteral("Ongeldige bestandsnaam");
        return r;
    }
    const QString folder = UpdatesFolder();
    if (folder.isEmpty()) {
        r.comment = QStringLiteral("Unable to create directory in ") + gBasePath;
        return r;
    }
    // The checksum list (a check of the transfer) and the maker's signature, each fetched with
    // the window's progress, so that the window answers and its close button is heard.
    QByteArray list;
    const FtpClient::Server sumServer = secured(settings, settings.checksumServer.value_or(settings.server));
    if (const FtpClient::Outcome o = fetchSmall(sumServer, settings.checksumFile, list, progress); !o.ok) {
        r.comment = QStringLiteral("Geen controlegetallen op de server: ") + failure(settings, sumServer, o);
        return r;
    }
    const QByteArray expected = sums(list).value(file);
    if (expected.isEmpty()) {
        r.comment = QStringLiteral("Geen controlegetal gevonden voor ") + file;
        return r;
    }
    QString why;
    const QByteArray key = UpdateSignature::TrustedKey(&why);
    if (key.isEmpty()) {
        r.comment = why + QStringLiteral(" Er werd niets gehaald.");
        return r;
    }
    QByteArray signature;
    const QString signatureFile = file + QString::fromLatin1(UpdateSignature::kSuffix);
    const FtpClient::Server server = secured(settings, settings.server);
    if (const FtpClient::Outcome o = fetchSmall(server, signatureFile, signature, progress); !o.ok) {
        r.comment = QStringLiteral("Geen handtekening van de maker voor ") + file + QStringLiteral(" op de server (") + failure(settings, server, o)
                    + QStringLiteral("): er werd niets gehaald.");
        return r;
    }
    // Written beside its place under a working name of this process and given the name only once
    // its sum and its signature are right: in one step over an older download of the same name,
    // so that whoever looks finds the old installer or the new one, never half of it. What a
    // download killed in the middle left goes with the next one.
    r.path = QDir(folder).filePath(file);
    FreeFile::RemoveLeftovers(folder);
    QFile part(FreeFile::WorkPath(r.path));
    auto dropPart = qScopeGuard([&part] { part.remove(); });
    if (!part.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
        r.comment = QStringLiteral("Kan het bestand niet schrijven in ") + folder;
        return r;
    }
    const FtpClient::Outcome o = FtpClient::Fetch(server, file, part, progress);
    if (!o.ok) {
        r.comment = failure(settings, server, o);
        return r;
    }
    // Every byte on the disk before the sums are checked and the file takes its name.
    if (QString unwritten; !FreeFile::Settle(part, &unwritten)) {
        r.comment = unwritten + QStringLiteral(" Er werd niets bewaard.");
        return r;
    }
    part.seek(0);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&part) || hash.result().toHex() != expected) {
        r.comment = QStringLiteral("Het controlegetal van ") + file + QStringLiteral(" klopt niet: het bestand werd niet bewaard.");
        return r;
    }
    // Only what the maker signed is kept: a file put in the installer's place, even with its
    // checksum beside it, goes.
    if (!UpdateSignature::Verify(part, signature, key, &why)) {
        r.comment = file + QStringLiteral(" is niet ondertekend door de maker van het programma: ") + why
                    + QStringLiteral(" Het bestand werd verwijderd en er werd geen snelkoppeling gemaakt.");
        return r;
    }
    part.close();
    if (FreeFile::Place(part.fileName(), r.path, FreeFile::Taking::Over) != 0) {
        r.comment = QStringLiteral("Kan het bestand niet schrijven in ") + folder;
        return r;
    }
    dropPart.dismiss();
    QFile::setPermissions(r.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    r.launcher = WriteLauncher(desktopFolder, r.path);
    r.ok = true;
    r.comment = QStringLiteral("Sluit het programma af.\nGebruik de snelkoppeling\n\"TavoDierenHotel Update\"\nop het bureaublad om up te daten.");
    return r;
}
}  // namespace ProgramUpdate
