/*
 * Converts the available area of a window's screen, or else the primary screen, from pixels to
 * twips at 1440 per logical inch.
 */
#include "core/ui/modScreensize.h"

#include "core/ui/modCampColumns.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace modScreensize {
QRect WorkAreaTwips(const QWidget* window)
{
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect a = screen->availableGeometry();
    const double tpx = 1440.0 / screen->logicalDotsPerInchX();
    const double tpy = 1440.0 / screen->logicalDotsPerInchY();
    // Right and bottom are converted from the exclusive edge, so a 1920-pixel-wide area at 96 dpi
    // (15 twips a pixel) ends at twip 28799, not 1919 × 15 = 28785.
    return QRect(QPoint(qRound(a.left() * tpx), qRound(a.top() * tpy)),
                 QPoint(qRound((a.right() + 1) * tpx) - 1, qRound((a.bottom() + 1) * tpy) - 1));
}
}
