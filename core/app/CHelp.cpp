/*
 * Finds and opens the installed help. Show, ShowIndex and ShowSearch each turn their request into
 * a page and a fragment for Resolve, then pass the URL to open. open tells the user when nothing
 * was found; otherwise it hands the URL to the opener set by SetOpener, or else to the desktop.
 * Resolve first tries a folder named after the help file's base name that holds index.html, then a
 * file with that base name beside it.
 */
#include "core/app/CHelp.h"

#include "core/app/MessageService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>

namespace {
std::function<bool(const QUrl&)>& opener()
{
    // Empty until SetOpener is called; open falls back to QDesktopServices while it is empty.
    static std::function<bool(const QUrl&)> f;
    return f;
}
}

void CHelp::SetOpener(std::function<bool(const QUrl&)> f) { opener() = std::move(f); }

QString CHelp::Address(const QString& newFile, const QString& windowPane)
{
    // For example, Address("Help.chm", " Main ") gives "Help.chm>Main". A blank pane returns
    // newFile untrimmed.
    if (windowPane.trimmed().isEmpty())
        return newFile;
    return newFile.trimmed() + QLatin1Char('>') + windowPane.trimmed();
}

QUrl CHelp::Resolve(const QString& newFile, const QString& page, const QString& fragment)
{
    const QFileInfo fi(newFile.trimmed());
    const QDir dir = fi.absoluteDir();
    // completeBaseName drops only the last suffix: "a.b.chm" gives "a.b".
    const QString base = fi.completeBaseName();
    if (base.isEmpty())
        return {};
    // A help folder: one page per topic, with an index page.
    const QDir folder(dir.filePath(base));
    // In a folder, ".html" is tried before ".htm". A page that is found gets no fragment; failing
    // that, index.html opens with the fragment.
    if (folder.exists(QStringLiteral("index.html"))) {
        for (const QString& ext : {QStringLiteral(".html"), QStringLiteral(".htm")}) {
            if (!page.isEmpty() && folder.exists(page + ext)) {
                QUrl u = QUrl::fromLocalFile(folder.filePath(page + ext));
                return u;
            }
        }
        QUrl u = QUrl::fromLocalFile(folder.filePath(QStringLiteral("index.html")));
        if (!fragment.isEmpty())
            u.setFragment(fragment);
        return u;
    }
    // Without a folder, the first of .html, .htm or .pdf that exists beside the file wins, and
    // page is ignored.
    for (const QString& ext : {QStringLiteral(".html"), QStringLiteral(".htm"), QStringLiteral(".pdf")}) {
        const QString path = dir.filePath(base + ext);
        if (QFileInfo::exists(path)) {
            QUrl u = QUrl::fromLocalFile(path);
            if (!fragment.isEmpty())
                u.setFragment(fragment);
            return u;
        }
    }
    return {};
}

bool CHelp::open(const QUrl& url, const QString& newFile)
{
    // An empty URL means Resolve found nothing; the message names the help's base name.
    if (url.isEmpty()) {
        Msg::Info(QStringLiteral("Er is geen help geïnstalleerd (%1).").arg(QFileInfo(newFile.trimmed()).completeBaseName()),
                  QStringLiteral("Help"));
        return false;
    }
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

bool CHelp::Show(const QString& newFile, const QString& windowPane, int contextId)
{
    Q_UNUSED(windowPane);  // a pane has no meaning for an HTML or PDF viewer
    if (contextId < 0)
        return open(Resolve(newFile), newFile);
    const QString topic = QString::number(contextId);
    // The topic number serves as both page and fragment. For example, contextId 12 opens 12.html
    // in a help folder, else index.html#12, or Help.html#12 for a single file.
    return open(Resolve(newFile, topic, topic), newFile);
}

bool CHelp::ShowIndex(const QString& newFile, const QString& windowPane)
{
    Q_UNUSED(windowPane);
    // The index is the folder page "genindex"; failing that, it is the fragment "index" of the
    // index page or file.
    return open(Resolve(newFile, QStringLiteral("genindex"), QStringLiteral("index")), newFile);
}

bool CHelp::ShowSearch(const QString& newFile, const QString& searchString, const QString& windowPane)
{
    Q_UNUSED(windowPane);
    // Static help has no search engine of its own; a search page, when the help has one, gets the text.
    QUrl url = Resolve(newFile, QStringLiteral("search"));
    // The text is added as the query "q" only when the resolved file's name starts with "search".
    // Otherwise the help opens without the search text.
    if (!url.isEmpty() && url.fileName().startsWith(QStringLiteral("search"))) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("q"), searchString);
        url.setQuery(q);
    }
    return open(url, newFile);
}
