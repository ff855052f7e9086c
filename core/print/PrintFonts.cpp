#include "core/print/PrintFonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <optional>

namespace PrintFonts {
namespace {
// Layout asks for the same font over and over: its metrics are kept.
const QFontMetricsF& metrics(const QFont& font)
{
    static QFont last;
    static std::optional<QFontMetricsF> fm;
    if (!fm || !(last == font)) {
        last = font;
        fm.emplace(font);
    }
    return *fm;
}

// Fonts that live in a printer only; on the page they become their nearest system font.
QString systemFamily(const QString& family)
{
    if (family.compare(u"FontA11", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Courier New");
    return family;
}
}

QFont Make(const QString& family, double pointSize, bool bold, bool italic, bool underline)
{
    QFont f;
    if (!family.isEmpty())
        f.setFamily(systemFamily(family));
    if (f.family() == u"Courier New")
        f.setStyleHint(QFont::Monospace);
    f.setPixelSize(qMax(1, qRound(pointSize * 20.0)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Hinting would fit glyphs to a screen's pixels; printed text keeps its design widths.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

double TextWidth(const QFont& font, const QString& text)
{
    return text.isEmpty() ? 0.0 : metrics(font).horizontalAdvance(text);
}

double LineHeight(const QFont& font) { return metrics(font).height(); }

double Ascent(const QFont& font) { return metrics(font).ascent(); }

QString Resolved(const QString& family) { return QFontInfo(Make(family, 10)).family(); }
}
