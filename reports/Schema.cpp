#include "reports/Schema.h"

#include "core/Schema.h"

namespace reports {
void DeclareSchema() {}
}
