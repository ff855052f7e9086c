#include "invoicing/InvoiceAddresses.h"

using namespace Qt::StringLiterals;

namespace InvoiceAddresses {
const Firms::Table& Table()
{
    static const Firms::Table t = [] {
        Firms::Table a;
        a.table = u"tblFacturatie"_s;
        a.key = u"FactID"_s;
        a.nameField = u"Naam"_s;
        a.activeField = u"Active"_s;
        a.fields = {u"Naam"_s, u"Contact"_s, u"Adres"_s, u"PostCode"_s, u"Stad"_s, u"Code10"_s, u"Land"_s, u"Email"_s, u"BTW"_s, u"Active"_s};
        for (const QString& f : {u"FactID"_s, u"Naam"_s, u"Adres"_s, u"PostCode"_s, u"Stad"_s, u"Land"_s})
            a.columns << KeyedList::Column{f, u"tblFacturatie."_s + f, {}, true};
        a.search = {{u"tblFacturatie.Naam"_s}, {u"tblFacturatie.Adres"_s}};
        return a;
    }();
    return t;
}
}
