#pragma once
#include <QByteArray>
#include <QString>

// Filling a Rich Text letter: placeholders are looked for only in the text that the letter shows
// (never in control words, font or colour tables, pictures or other hidden groups), even where
// the text is split by control words or line ends, and values are written as RTF text.
namespace RtfLetter {
// The text as RTF: backslash and braces escaped, tab as \tab, line breaks (CR-LF, LF or
// character 11) as \line, characters outside ASCII as \uN?.
QString Escape(const QString& text);
// Replaces every occurrence of the placeholder (without regard to case; wholeWord: only where
// no letter or digit touches it) by the escaped value; answers how many there were.
int Replace(QString& rtf, const QString& placeholder, const QString& value, bool wholeWord = false);
// The text the letter shows, without control words and hidden groups (for tests).
QString VisibleText(const QString& rtf);
}
