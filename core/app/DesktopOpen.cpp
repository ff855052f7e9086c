/*
 * Routes every hand-off to the desktop through one Launcher kept in a function-local static.
 * openUrl and startProgram use the launcher's member when it is set, and otherwise
 * QDesktopServices or QProcess::startDetached. Each public function checks its input first (an
 * existing file, http or https with a host, a plain mail address) and answers false without
 * handing anything over when the check fails. DocumentsFolder prefers the test override, then the
 * setting, then the standard documents location.
 */
#include "core/app/DesktopOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace DesktopOpen {
namespace {
Launcher& launcher()
{
    static Launcher l;
    return l;
}

bool openUrl(const QUrl& url)
{
    // An invalid URL never reaches the launcher or the desktop.
    if (!url.isValid())
        return false;
    return launcher().openUrl ? launcher().openUrl(url) : QDesktopServices::openUrl(url);
}

bool startProgram(const QString& program, const QStringList& arguments)
{
    return launcher().startProgram ? launcher().startProgram(program, arguments) : QProcess::startDetached(program, arguments);
}

QString& documentsOverride()
{
    static QString folder;
    return folder;
}
}

void SetLauncher(Launcher l) { launcher() = std::move(l); }

QString DocumentsFolder()
{
    if (!documentsOverride().isEmpty())
        return documentsOverride();
    // Trimmed, so a setting of only blanks counts as not given.
    const QString configured = QSettings().value(u"Paths/DocumentsPath"_s).toString().trimmed();
    return configured.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : configured;
}

void SetDocumentsFolder(const QString& folder) { documentsOverride() = folder; }

bool OpenFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // A relative path is made absolute against the working directory before it becomes a file URL.
    return openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool OpenWebPage(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if ((scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty())
        return false;
    return openUrl(url);
}

bool IsPlainAddress(const QString& address)
{
    // One address, no blanks, no list separators, never starting like a program option.
    static const QRegularExpression re(u"^[A-Za-z0-9._%+'-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}$"_s);
    // The character class of the local part allows '-', so the leading dash is rejected
    // separately.
    return !address.startsWith(u'-') && re.match(address).hasMatch();
}

QUrl MailUrl(const QString& address)
{
    if (!IsPlainAddress(address))
        return {};
    QUrl url;
    url.setScheme(u"mailto"_s);
    url.setPath(address);
    return url;
}

bool MailFile(const QString& address, const QString& path)
{
    const QUrl url = MailUrl(address);
    if (!url.isValid())
        return false;
    const QString file = QFileInfo(path).absoluteFilePath();
    // xdg-email is tried only when there is a file to attach. If it does not start, the mailto
    // fallback below runs.
    if (!path.isEmpty() && startProgram(u"xdg-email"_s, {u"--attach"_s, file, url.toString(QUrl::FullyEncoded)}))
        return true;
    const bool mailed = openUrl(url);
    // The file is opened beside the mail, but whether it opens does not change the answer.
    if (!path.isEmpty())
        OpenFile(file);
    return mailed;
}
}
