/*
 * Defines DeclareSchema with an empty body, so the documents part declares nothing.
 */
#include "documents/Schema.h"

#include "core/Schema.h"

namespace documents {
void DeclareSchema() {}
}
