/*
 * Declares no reservation tables; DeclareSchema does nothing.
 */
#include "reservation/Schema.h"

#include "core/Schema.h"

namespace reservation {
void DeclareSchema() {}
}
