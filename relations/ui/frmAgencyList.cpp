/*
 * Builds the travel agency list on the shared firm list, passing it the agency table, seven card
 * fields with their captions, two search captions and the delete title, and gives its caller the
 * chosen agency's name and discount.
 */
#include "relations/ui/frmAgencyList.h"

#include "core/ui/modForms.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

frmAgencyList::frmAgencyList(QWidget* parent)
    : frmFirmList(u"frmAgencyList"_s, u"Agentschappen"_s, Firms::Agencies(),
                  {{u"Name"_s, u"Naam"_s}, {u"Adres"_s, u"Adres"_s}, {u"City"_s, u"Stad"_s}, {u"Country"_s, u"Land"_s},
                   {u"E-mail"_s, u"E-Mail"_s}, {u"Telefoon"_s, u"Tel."_s}, {u"Korting"_s, u"Korting"_s}},
                  {u"Naam"_s, u"Adres"_s}, u"Wissen Agentschap"_s, parent)
{
    QPalette band = Picture1->palette();
    band.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    Picture1->setPalette(band);
    // The discount takes digits and one decimal separator.
    modForms::InstallNumericFilter(Box(u"Korting"_s), modForms::Decimal);
}

QString frmAgencyList::ChosenName() const { return Box(u"Name"_s)->text(); }

QString frmAgencyList::ChosenKorting() const
{
    // An empty discount box answers "0", so the caller always gets a number text; the text is
    // trimmed first.
    const QString k = Box(u"Korting"_s)->text().trimmed();
    return k.isEmpty() ? u"0"_s : k;
}
