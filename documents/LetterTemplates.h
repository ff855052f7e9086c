#pragma once
#include <QByteArray>
#include <QStringList>

// The program's own Dutch letter templates, so that a new hotel can send letters at once:
// confirmation, option, cancellation, customer history and gift voucher.
namespace LetterTemplates {
// Writes each of our templates into the folder when the folder holds no template of that kind
// yet (a hotel's own templates are never replaced); answers the files written.
QStringList InstallDefaults(const QString& folder);
// A word-processor template (.dotx) of paragraphs: one text per paragraph, "" an empty one, a
// text beginning with "# " in bold.
QByteArray MakeTemplate(const QStringList& paragraphs);
}
