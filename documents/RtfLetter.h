#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Filling a Rich Text letter: placeholders are looked for in the text that the letter shows and
// in its field instructions (a link's address), never in control words, font or colour tables,
// pictures or other hidden groups, even where the text is split by control words or line ends;
// values are written as RTF text. The letter is read once for all its placeholders.
namespace RtfLetter {
// The text as RTF: backslash and braces escaped, tab as \tab, line breaks (CR-LF, LF or
// character 11) as \line, characters outside ASCII as \uN?.
QString Escape(const QString& text);
struct Placeholder {
    QString name;
    QString value;
    bool wholeWord = false;
};
// Replaces every occurrence of each placeholder, in turn, by its escaped value (a value put in is
// not searched again); answers how many places were filled.
int Fill(QString& rtf, const QList<Placeholder>& placeholders);
// Replaces every occurrence of the placeholder (without regard to case; wholeWord: only where
// no letter or digit touches it) by the escaped value; answers how many there were.
int Replace(QString& rtf, const QString& placeholder, const QString& value, bool wholeWord = false);
// The text the letter shows, without control words and hidden groups (for tests).
QString VisibleText(const QString& rtf);
}
