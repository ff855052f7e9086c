#pragma once
#include <QString>

// The display formats of list and grid columns, by the names the column catalogue hands out. The
// records lists give their columns these formats; the windows' grids read them.
namespace modCamp {

inline const QString kFormatShortDate = QStringLiteral("Short Date");
inline const QString kFormatShortTime = QStringLiteral("Short Time");
inline const QString kFormatAmount = QStringLiteral("0.00");
inline const QString kFormatOneDecimal = QStringLiteral("0.0");
}
