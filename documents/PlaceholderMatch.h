#pragma once
#include <QList>
#include <QString>

// Where a placeholder stands in a letter's text: compared without regard to case, found inside
// longer words unless wholeWord (then no letter, digit or "_" may touch it).
namespace PlaceholderMatch {
inline bool WordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The start of each occurrence, left to right, without overlaps (only the first when firstOnly).
inline QList<qsizetype> FindAll(const QString& text, const QString& what, bool wholeWord, bool firstOnly = false)
{
    QList<qsizetype> found;
    if (what.isEmpty())
        return found;
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(what, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const qsizetype end = at + what.size();
        from = end;
        if (wholeWord && ((at > 0 && WordChar(text[at - 1])) || (end < text.size() && WordChar(text[end]))))
            continue;
        found.append(at);
        if (firstOnly)
            break;
    }
    return found;
}
}
