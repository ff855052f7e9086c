#include "documents/DocumentLayout.h"

#include "core/db/Database.h"
#include "core/util/modMath.h"

using namespace Qt::StringLiterals;

const std::array<const char*, DocumentLayout::kDistances>& LayoutFieldNames()
{
    static const std::array<const char*, DocumentLayout::kDistances> names{"T0", "t1", "t2", "t3", "T4", "T5",
                                                                            "T6", "T7", "T8", "T9", "T10"};
    return names;
}

DocumentLayout DocumentLayout::Defaults()
{
    DocumentLayout l;
    l.cm = {7, 2, 3, 9.7, 2, 10.2, 2.5, 2, 1.5, 0, 0};
    return l;
}

DocumentLayout DocumentLayout::Newest(Database& db)
{
    Recordset rs = db.Open(u"SELECT * FROM tblInvoiceLayout ORDER BY LayoutID DESC LIMIT 1"_s);
    if (rs.IsEOF())
        return Defaults();
    DocumentLayout l;
    for (int i = 0; i < kDistances; ++i)
        l.cm[size_t(i)] = modMath::NzDouble(rs.Value(QString::fromLatin1(LayoutFieldNames()[size_t(i)])));
    l.freeText = modMath::NzString(rs.Value(u"FreeText"_s));
    l.mask = rs.Long(u"checks"_s);
    return l;
}
