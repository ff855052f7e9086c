#pragma once
#include <QColor>
#include <QtGlobal>

// The reservation colours of the board and the editor: 216 colours (six levels of red, green and
// blue) and, for each, the black or white text colour that reads best on it.
namespace modCamp {
// Fills the palette tables; the getters fill them on first use too, so calling it is optional.
void BuildColorPalette();
// The colour of a reservation: palette entry |ID| modulo 216. Never fails.
QColor GetPaletteColor(qint64 resId);
// Black or white, whichever contrasts with GetPaletteColor(resId). Never fails.
QColor GetContrastColor(qint64 resId);
}

// A Windows colour value (&HBBGGRR, blue in the high byte) as a colour.
inline QColor WinColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
