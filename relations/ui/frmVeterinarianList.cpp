/*
 * Veterinarian list built on the shared firm list. The constructor names its columns and search
 * fields and wires Check1. RowShown and Check1_Click keep the two OK buttons in step with whether
 * the shown veterinarian is active, and Closing runs the clean-up of nameless veterinarians.
 */
#include "relations/ui/frmVeterinarianList.h"

#include "core/app/MessageService.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

frmVeterinarianList::frmVeterinarianList(QWidget* parent)
    : frmFirmList(u"frmVeterinarianList"_s, u"Dierenartsen"_s, Firms::Veterinarians(),
                  {{u"FirmaNaam"_s, u"Naam"_s}, {u"FirmaAdres"_s, u"Adres"_s}, {u"FirmaCity"_s, u"Stad"_s}, {u"FirmaCountry"_s, u"Land"_s},
                   {u"FirmaEmail"_s, u"E-Mail"_s}, {u"FirmaTel"_s, u"Tel"_s}},
                  {u"Naam"_s, u"Adres"_s}, u"Wissen Firma"_s, parent)
{
    QPalette band = Picture1->palette();
    band.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    Picture1->setPalette(band);
    cmdCancel->setToolTip(u"Annuleren wijzigingen"_s);
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
}

QString frmVeterinarianList::ChosenName() const { return Box(u"FirmaNaam"_s)->text(); }

void frmVeterinarianList::RowShown()
{
    // An unchecked Check1 marks the shown veterinarian inactive; with no current row (key 0) it
    // never counts as inactive.
    m_inactive = CurrentKey() != 0 && !Check1->isChecked();
    cmdOK[0]->setEnabled(List().Count() > 0 && !m_inactive);
    cmdOK[1]->setEnabled(!m_inactive || EditMode());
}

void frmVeterinarianList::Check1_Click()
{
    // In management mode cmdOK[1] stays on whatever the box says; otherwise it follows the box, as
    // RowShown does.
    if (EditMode())
        cmdOK[1]->setEnabled(true);
    else
        cmdOK[1]->setEnabled(Check1->isChecked());
}

void frmVeterinarianList::Closing()
{
    // "Sluiten" also clears out veterinarians added without a name that nobody uses.
    try {
        Firms::RemoveNamelessVeterinarians(Database::Main());
    } catch (const DbError& e) {
        ShowError(u"cmdClose_Click"_s, e.number, e.description);
    }
}
