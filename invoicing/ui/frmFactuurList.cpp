#include "invoicing/ui/frmFactuurList.h"

#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "invoicing/InvoiceAddresses.h"

using namespace Qt::StringLiterals;

frmFactuurList::frmFactuurList(QWidget* parent)
    : frmFirmList(u"frmFactuurList"_s, u"Facturatiegegevens"_s, InvoiceAddresses::Table(),
                  {{u"Naam"_s, u"Naam"_s}, {u"Contact"_s, u"Contact"_s}, {u"Adres"_s, u"Adres"_s}, {u"PostCode"_s, u"PostCode"_s},
                   {u"Stad"_s, u"Stad"_s}, {u"Code10"_s, u"Landcode"_s}, {u"Land"_s, u"Land"_s}, {u"Email"_s, u"E-Mail"_s},
                   {u"BTW"_s, u"BTW"_s}},
                  {u"Naam"_s, u"Adres"_s}, u"Wissen Facturatiegegevens"_s, parent)
{
    QPalette band = Picture1->palette();
    band.setColor(QPalette::Window, QColor(0xFF, 0xF0, 0xC0));
    Picture1->setPalette(band);
}

void frmFactuurList::Init(qint64 factId, bool edit)
{
    if (edit) {
        frmFirmList::Init();
        return;
    }
    if (factId != 0 && gDB) {
        const QVariantMap card = Firms::Read(*gDB, InvoiceAddresses::Table(), factId);
        SetSearchText(card.value(u"Naam"_s).toString());
    }
}
