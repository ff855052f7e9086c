/*
 * DeclareSchema has an empty body here, so calling it declares no tables, views or rows.
 */
#include "core/CoreSchema.h"

#include "core/Schema.h"

namespace core {
void DeclareSchema() {}
}
