/*
 * Declares the invoicing module's schema, which adds nothing.
 */
#include "invoicing/Schema.h"

#include "core/Schema.h"

namespace invoicing {
void DeclareSchema() {}
}
