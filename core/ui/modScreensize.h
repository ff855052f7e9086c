#pragma once
#include <QRect>

class QWidget;

// The work area of the screen a window stands on, for the print preview.
namespace modScreensize {
// The work area (without task bars) of the screen nearest to window, in twips; the primary
// screen's without a window; an empty rectangle when there is no screen.
QRect WorkAreaTwips(const QWidget* window);
}
