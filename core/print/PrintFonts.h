#pragma once
#include <QFont>
#include <QString>

// Fonts of printouts are sized in twips (a point is 20 twips) and measured without any device,
// so a page is laid out alike on a printer, a PDF file, the preview and a test's recording.
namespace PrintFonts {

// The font of that family and point size, its size set in twips. A printer's own font that the
// system does not have ("FontA11" of the slip printer) is drawn in a monospace font of the same pitch.
QFont Make(const QString& family, double pointSize, bool bold = false, bool italic = false, bool underline = false);
// The width of the text on one line, in twips.
double TextWidth(const QFont& font, const QString& text);
// The height of one line of the font, in twips.
double LineHeight(const QFont& font);
// From the line's top to the baseline, in twips.
double Ascent(const QFont& font);
// The family the system really draws for that family name (after its substitutes), e.g.
// "Liberation Sans" for "Arial".
QString Resolved(const QString& family);
}
