/*
 * Here masterdata::DeclareSchema has an empty body, so calling it declares nothing.
 */
#include "masterdata/Schema.h"

#include "core/Schema.h"

namespace masterdata {
void DeclareSchema() {}
}
