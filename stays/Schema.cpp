/*
 * Gives the stays namespace a DeclareSchema that declares nothing.
 */
#include "stays/Schema.h"

#include "core/Schema.h"

namespace stays {
void DeclareSchema() {}
}
