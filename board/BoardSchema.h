#pragma once

namespace board {
// Declares this subsystem's tables, views and first rows (called once at start and by the tests).
void DeclareSchema();
}
