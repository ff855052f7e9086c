#pragma once
#include "channels/FtpClient.h"

#include <QString>
#include <QStringList>
#include <optional>

// Looking for newer installers of the program on the update server and fetching one into the
// Updates folder. The program never runs what it fetches: a file is kept only when its name fits
// the installer pattern exactly, its SHA-256 matches the checksum list of the server's folder (the
// transfer came whole) and the maker's signature beside it holds (UpdateSignature: whoever can
// write to the server's folder cannot put another program there); the user starts it himself
// through the desktop launcher made for it.
namespace ProgramUpdate {

// The server and the names, from the settings (group "Update"); the password is kept sealed there.
// The servers must take TLS: the password and the checksum list never travel in clear, unless
// "AllowPlainFtp" is on and the server's address lies on the hotel's own network.
struct Settings {
    FtpClient::Server server;
    bool allowPlainFtp = false;  // plain FTP for a server at a private or loopback address
    QString pattern;       // installer names, one "*" for the four version numbers
    QString checksumFile;  // lines "<sha256 in hex>  <file name>"
    // Where the checksum list lies when not beside the installers: another folder of the update
    // server, or another server with its own log-in.
    std::optional<FtpClient::Server> checksumServer;
};
Settings Current();
// Stores the password sealed (tests and the settings of a new update server).
void SetPassword(const QString& password);
// Likewise the password of a separate checksum server.
void SetChecksumPassword(const QString& password);

inline constexpr char kDefaultPattern[] = "UpdateTavoDierenHotel_V*.exe";

// The hotel's own network, where plain FTP may be allowed.
using FtpClient::IsOwnNetwork;

// The version value of an installer name: major × 16777216 + minor × 65536 + revision (the third
// number does not count); 0 unless the name fits the pattern exactly.
qint64 VersionOfFile(const QString& name, const QString& pattern = QString::fromLatin1(kDefaultPattern));
// The running program's own value, formed the same way.
qint64 OwnVersion();

struct Found {
    QStringList entries;  // what the list shows: "V2.1.0.33 (current version)", "V2.2.0.5"
    QStringList files;    // the installer name of each entry
    QString comment;      // "Geen updates gevonden", "Nieuwere versie gevonden", "Huidige versie is beschikbaar!" or the error
    bool newer = false;
    bool current = false;
    bool failed = false;
};
// Lists the server's installers from the own version on, ascending.
Found Search(const Settings& settings, qint64 own, const FtpClient::Progress& progress = {});

struct Fetched {
    bool ok = false;
    QString comment;   // the error, or the four lines that send the user to the launcher
    QString path;      // the installer in the Updates folder
    QString launcher;  // the desktop launcher
};
// The Updates folder under the program folder (made when missing); "" when it cannot be made.
QString UpdatesFolder();
// Fetches one listed installer, checks it and makes the launcher in desktopFolder.
Fetched Download(const Settings& settings, const QString& file, const QString& desktopFolder, const FtpClient::Progress& progress = {});
// Writes the desktop launcher "TavoDierenHotel Update" that opens target with the desktop's
// program for it; answers its path ("" when it could not be written).
QString WriteLauncher(const QString& desktopFolder, const QString& target);
}
