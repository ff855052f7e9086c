#pragma once

namespace core {
// The highest number a new database holds in tblGetallen (0 up to it); longer ranges are added
// when needed.
constexpr int kNumbersSeeded = 1000;

// Declares the core's tables, views and first rows (called once at start and by the tests).
void DeclareSchema();
}
