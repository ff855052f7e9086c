#include "reports/Schema.h"

#include "core/Schema.h"

namespace reports {
namespace {
const QString kOwner = QStringLiteral("reports");

void declareTables()
{
    // Cleaning staff. The staff window relies on the database refusing a second row with the
    // same name, whatever its letter case ("nieuw kamermeisje" is added only once).
    Schema::Declare(TableBuilder("tblChambermaid", kOwner)
                        .Id("ChambermaidID")
                        .TextCi("Chambermaid")
                        .Unique({"Chambermaid"}));
}
}  // namespace

void DeclareSchema()
{
    declareTables();
}
}  // namespace reports
