#pragma once
#include "channels/FtpClient.h"

#include <QString>
#include <QUrl>

// A hotel's own web site: three short texts (Dutch, French, English) kept in docs/DataEx.xml,
// files sent to the site's folder on its FTP server, and the site's page that takes an upload
// in. The whole feature is off until the setting "WebUpload/Enabled" turns it on.
namespace CustomerWeb {

// Settings group "WebUpload"; the password and the page key are kept sealed there.
struct Settings {
    bool enabled = false;
    FtpClient::Server server;  // server.folder: the site's folder on the server
    bool allowPlainFtp = false; // plain FTP for a server at a private or loopback address ("AllowPlainFtp")
    QString siteNumber;        // seven digits, names the texts' element
    QString dataFile;          // the site's data file in data_up
    QString pageUrl;           // the site's page that takes the upload in (http or https)
    QString key;               // the page's key
};
Settings Current();
bool Enabled();
void SetEnabled(bool on);
void SetPassword(const QString& password);
void SetKey(const QString& key);

// The three texts of the site.
struct Texts {
    QString siteNumber;  // from the file's element name; the setting's when the file has none
    QString dutch;
    QString french;
    QString english;
    bool unreadable = false;  // the file is there but holds neither form
};
// docs/DataEx.xml under the program folder.
QString TextsPath();
// Reads the texts file: well-formed XML, or the one-line form older versions wrote without
// escaping; a missing or empty file gives empty texts. A file that is not UTF-8 is read as Latin-1.
Texts ReadTexts(const QString& path, const QString& defaultSiteNumber);
// Writes the file on one line: info > NL_FR_EN_<site number> > lang (Dutch, French, English).
// False with error set when it cannot be written.
bool WriteTexts(const QString& path, const Texts& texts, QString* error = nullptr);

// The progress bar of a transfer: its first maximum and the pause between two steps.
struct Pace {
    int maximum = 30;
    int pauseMs = 500;
};
Pace PaceFor(qint64 bytes);

// The site's data file: data_up/<data file> under the program folder.
QString DataFilePath(const Settings& settings);

// Sends a local file into the site's folder under remoteName (its own name when empty). The
// remote name and the folder must be plain names: no folder part, no "..". The server must take
// TLS, so the password never travels in clear, unless "AllowPlainFtp" is on and the server's
// address lies on the hotel's own network.
FtpClient::Outcome RemoteCopy(const Settings& settings, const QString& localPath, const QString& remoteName = QString(),
                              const FtpClient::Progress& progress = {});

// The site page's address with case and key added (percent-encoded); invalid unless the
// configured address is http or https with a host.
QUrl PageUrl(const Settings& settings, const QString& caseLetter = QStringLiteral("b"));
}
