#pragma once

namespace core {
// Declares the core's tables, views and first rows (called once at start and by the tests).
void DeclareSchema();
}
