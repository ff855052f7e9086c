#pragma once
#include <QByteArray>
#include <QStringList>

// The program's own Dutch letter templates, so that a new hotel can send letters at once:
// confirmation, option, cancellation, customer history and gift voucher.
namespace LetterTemplates {
// Writes each of our templates into the folder when the folder holds no template of that kind
// under any name the search tries (a hotel's own templates are never replaced nor passed over);
// answers the files written. A template that could not be written whole is not left; *error
// tells the first such failure in Dutch.
QStringList InstallDefaults(const QString& folder, QString* error = nullptr);
// Whether the file name is a letter template of the kind whose names begin with base
// ("gift_temp"): base alone or followed by "_" and more (a language, a suffix), as .dot, .dotx,
// .docx or .rtf.
bool OfKind(const QString& fileName, const QString& base);
// Whether the file is one of our own templates as we installed it (its text unchanged).
bool IsDefault(const QString& path);
// A word-processor template (.dotx) of paragraphs: one text per paragraph, "" an empty one, a
// text beginning with "# " in bold.
QByteArray MakeTemplate(const QStringList& paragraphs);
}
