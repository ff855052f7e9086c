#pragma once
#include <QString>
#include <QUrl>
#include <functional>

// The help menu's calls. The help is an HTML or PDF file installed beside the program, found by
// the base name of the help file asked for (Help.chm -> Help.html, Help.htm, Help.pdf, or a
// folder Help/ with index.html and one page per topic).
class CHelp {
public:
    // Opens the help on topic contextId; without one (< 0), its table of contents. False when
    // no help is installed (the user is told).
    bool Show(const QString& newFile, const QString& windowPane = QString(), int contextId = -1);
    // Opens the help's index.
    bool ShowIndex(const QString& newFile, const QString& windowPane = QString());
    // Opens the help for a search of searchString.
    bool ShowSearch(const QString& newFile, const QString& searchString, const QString& windowPane = QString());

    // The address of the file, ">" and the window pane, as the help calls name a pane.
    static QString Address(const QString& newFile, const QString& windowPane);
    // The help that would be opened for a file, or an empty URL when none is installed.
    static QUrl Resolve(const QString& newFile, const QString& page = QString(), const QString& fragment = QString());
    // Tests and the main window can take over opening (default: the desktop's viewer).
    static void SetOpener(std::function<bool(const QUrl&)> opener);

private:
    bool open(const QUrl& url, const QString& newFile);
};
