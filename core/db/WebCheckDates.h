#pragma once
#include <QDate>
#include <functional>

// Marking days whose availability changed, for the channel sync. The marking itself lives with the
// master data (a higher folder), which registers it at start-up; the core's dialogs call it
// through here.
namespace WebCheckDates {
// cageId 0 with allCageTypes true marks every cage type; days counts from firstDay.
using MarkFunction = std::function<void(qint64 cageId, const QDate& firstDay, int days, bool allCageTypes)>;
// Registers the marking (nullptr removes it).
void Register(MarkFunction mark);
// Marks the days; answers false when no marking is registered (nothing is marked then).
bool Mark(qint64 cageId, const QDate& firstDay, int days, bool allCageTypes);
}
