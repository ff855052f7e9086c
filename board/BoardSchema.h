#pragma once
#include <QStringList>

namespace board {
// Declares this subsystem's tables, views and first rows (called once at start and by the tests).
void DeclareSchema();
// The watched tables whose notes the board reads: notes of any other table leave what it kept.
QStringList ChangeLogTables();
}
