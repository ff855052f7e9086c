/*
 * Defines relations::DeclareSchema with an empty body, so it declares no table.
 */
#include "relations/Schema.h"

#include "core/Schema.h"

namespace relations {
void DeclareSchema() {}
}
