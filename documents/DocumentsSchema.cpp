#include "documents/DocumentsSchema.h"

#include "core/db/Schema.h"

namespace documents {
// Documents read the reservation, invoicing and layout tables of other subsystems and keep
// their one setting (DOC_LAYOUT) in the parameters, so there is no table of their own.
void DeclareSchema() {}
}
