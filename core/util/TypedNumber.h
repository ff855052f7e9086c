#pragma once
#include <QString>
#include <limits>
#include <optional>

// Reading a number the user typed into a field. A value is taken whole or not at all: a text
// that is no number, or a number outside the field's range, is refused with a Dutch message and
// never wrapped, cut or turned into 0. Every window and dialog that reads a typed whole number or
// amount reads it here.
namespace TypedNumber {
// The largest whole number a numeric field holds (the range of a 32-bit field).
inline constexpr qint64 kMaxWhole = std::numeric_limits<qint32>::max();

struct Range {
    qint64 min = 0;
    qint64 max = kMaxWhole;
};

// A whole number ("12", " 7 ", "+3", "-2"), within range. nullopt for an empty text, a text that
// is not a whole number, or a number outside range; refusal (when given) then holds the message
// (what, when given, names the field: "Aantal: ...").
std::optional<qint64> Whole(const QString& text, Range range = {}, QString* refusal = nullptr, const QString& what = {});

// A decimal number as a Belgian desk types it: digits with at most one decimal comma or point
// ("12,50", "12.5", ",5"), or with thousands points before a decimal comma ("1.234,50"); a minus
// in front only when allowNegative; blanks around it are ignored. nullopt for anything else, the
// empty text included. Not rounded.
std::optional<double> Decimal(const QString& text, bool allowNegative = false);

// An amount typed as Decimal reads it, brought to the cent, within [min, max] after rounding (a
// minus is taken only when min is below 0). nullopt and the refusal as Whole.
std::optional<double> Amount(const QString& text, double min, double max, QString* refusal = nullptr, const QString& what = {});

// A stored whole number (a parameter) read for use: the whole number it holds kept within
// range, fallback when it holds none. A stored value out of range gives the nearest bound.
qint64 Clamped(const QString& stored, Range range, qint64 fallback);
}
