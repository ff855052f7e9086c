/*
 * DeclareSchema is empty: calling it adds nothing to the schema.
 */
#include "board/Schema.h"

#include "core/Schema.h"

namespace board {
void DeclareSchema() {}
}
