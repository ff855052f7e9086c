/*
 * Builds, on first use, a static table of 216 background colours from six levels (0, 51 … 255) per
 * channel, with pure black and white nudged inward, plus a text colour for each; both getters
 * index that one table by a reservation's ID, so background and text always pair.
 */
#include "stays/modCampPalette.h"

#include <array>
#include <cstdlib>

namespace modCamp {
namespace {
struct Palette {
    std::array<QRgb, 216> back{};
    std::array<QRgb, 216> text{};
    Palette()
    {
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                for (int k = 0; k < 6; ++k) {
                    int r = k * 51, g = j * 51, b = i * 51;
                    const int n = i * 36 + j * 6 + k;
                    // Pure black and pure white would vanish against the grid lines and text.
                    if (n == 0) r = g = b = 17;
                    if (n == 215) r = g = b = 238;
                    back[n] = qRgb(r, g, b);
                    const int toWhite = std::abs(255 - r) + std::abs(255 - g) + std::abs(255 - b);
                    const int toBlack = r + g + b;
                    // White text when the colour lies nearer black by summed channel distance (sum
                    // of r, g, b below 383); a tie goes to black.
                    text[n] = toWhite > toBlack ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                }
    }
};

const Palette& palette()
{
    static const Palette p;
    return p;
}

// The sign is dropped before the modulo, so -217 and 217 both land on entry 1.
int entry(qint64 id) { return int((id < 0 ? -id : id) % 216); }
}  // namespace

void BuildColorPalette() { (void)palette(); }

QColor GetPaletteColor(qint64 resId) { return QColor(palette().back[entry(resId)]); }

QColor GetContrastColor(qint64 resId) { return QColor(palette().text[entry(resId)]); }
}  // namespace modCamp
