/*
 * DeclareSchema has an empty body, so calling it declares nothing for channels.
 */
#include "channels/Schema.h"

#include "core/Schema.h"

namespace channels {
void DeclareSchema() {}
}
