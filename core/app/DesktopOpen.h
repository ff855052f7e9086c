#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Handing files, folders, addresses and mails to the user's own programs. Everything goes
// through here so that a test can see what would be opened without opening anything.
namespace DesktopOpen {
// What is handed over: a URL to the desktop (file, folder, mailto) or a program with its
// arguments (no shell in between). Answers whether it started.
struct Launcher {
    std::function<bool(const QUrl& url)> openUrl;
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
};
// Replaces the launcher (tests); an empty member falls back to the desktop's own.
void SetLauncher(Launcher launcher);

// The folder letters are written to: the setting "Paths/DocumentsPath" when given, else the
// user's documents folder. Tests point it elsewhere (empty: back to the above).
QString DocumentsFolder();
void SetDocumentsFolder(const QString& folder);

// Opens a local file or folder with the program the desktop associates with it.
bool OpenFile(const QString& path);
// Opens a web page in the user's browser: http and https addresses with a host only.
bool OpenWebPage(const QUrl& url);
// Whether the text is one plain mail address that may go to a mail client.
bool IsPlainAddress(const QString& address);
// A mailto: URL for one checked address (percent-encoded); invalid when the address is not plain.
QUrl MailUrl(const QString& address);
// Starts a new mail to the address in the user's mail client with the file attached
// (xdg-email); when that cannot start, a mail to the address (mailto:) and the file opened
// beside it. False when the address is not plain or nothing could start.
bool MailFile(const QString& address, const QString& path);
}
