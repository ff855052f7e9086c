#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// Files the program makes for the user, each under a name of its own: a name already taken in the
// folder gets a counter, and the file is created exclusively, so that a name another desk or a
// second click takes between the look and the write moves on to the next counter. No file of
// the folder is ever replaced.
namespace FreeFile {

// How the counter stands between a name's base and its extension.
enum class Shape {
    Bracket,     // "brief.docx", "brief(1).docx", "brief(2).docx"
    Spaced,      // "scan.pdf", "scan (2).pdf", "scan (3).pdf"
    Underscore,  // "kaart.xlsx", "kaart_2.xlsx", "kaart_3.xlsx"
    Copy,        // "brief.docx", "brief - kopie.docx", "brief - kopie (2).docx"
};

// The name with counter n; n 0 is the name itself. The extension is the text from the last "."
// on (a name that only starts with a "." has none).
QString Numbered(const QString& name, int n, Shape shape);

// Whether the name is one plain file name that stays in its folder: not empty, no "/" or NUL,
// not "." or "..".
bool IsPlainName(const QString& name);

// The first name from counter `from` on that nothing in the folder has, compared without regard
// to case (a look only: nothing is made, so another may take it before it is written).
QString FreeName(const QString& folder, const QString& name, Shape shape, int from = 0);

// Whether two files hold the same bytes (false when either cannot be read).
bool SameContent(const QString& a, const QString& b);
// Whether two paths name one and the same file or folder, through links, other names of one share
// or hard links (false when either is missing).
bool SameFile(const QString& a, const QString& b);

// Creates an empty file under the first free name from counter `from` on, exclusively; answers
// its path, or "" with *error (in Dutch) when the name is no plain name or the folder refuses.
QString Claim(const QString& folder, const QString& name, Shape shape, int from = 0, QString* error = nullptr);

// Writes what fill writes to the path it is given (a claimed empty file it may write over).
// fill answers false, with *why in Dutch, when it could not write.
using Fill = std::function<bool(const QString& path, QString* why)>;
// Claims a name and fills its file; when fill fails the claimed file goes again. Answers the
// path, or "" with *error.
QString Make(const QString& folder, const QString& name, Shape shape, const Fill& fill, QString* error = nullptr, int from = 0);

// Make with the bytes as the file's content, written whole or not at all.
QString Write(const QString& folder, const QString& name, Shape shape, const QByteArray& bytes, QString* error = nullptr);
// Make with a copy of source, its permissions kept.
QString Copy(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error = nullptr);
// Make by moving source (on the same file system) into the folder; a folder moves in whole.
QString Move(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error = nullptr);
}
