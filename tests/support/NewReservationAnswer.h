#pragma once
#include "board/ui/frmMain.h"
#include "stays/ui/frmNewReservation.h"

#include <QString>

// The board's double-click answered as a receptionist would: the new-reservation dialog gets the
// number of days, a morning departure and the number of animals, then "Ja". Any other dialog,
// and a second new-reservation dialog, is turned down. *shown counts the new-reservation dialogs.
inline void AnswerNewReservation(const QString& days, const QString& animals, int* shown = nullptr)
{
    frmMain::SetDialogRunner([=](QDialog& d) {
        auto* dlg = qobject_cast<frmNewReservation*>(&d);
        const int n = shown ? ++*shown : 1;
        if (!dlg || n > 1) {
            d.reject();
            return;
        }
        dlg->txtDagen->setText(days);
        dlg->cboAMPM->setCurrentIndex(0);
        dlg->txtNumAnimals->setText(animals);
        dlg->cmdYes->click();
    });
}
