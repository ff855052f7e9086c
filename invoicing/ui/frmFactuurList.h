#pragma once
#include "relations/ui/frmFirmList.h"

// The invoice addresses "Facturatiegegevens": kept in management mode, chosen from the
// reservation editor's invoice page in choice mode (Init with edit false).
class frmFactuurList : public frmFirmList {
    Q_OBJECT
public:
    explicit frmFactuurList(QWidget* parent = nullptr);
    // The address to stand on (0: none) and whether the window keeps the register (edit) or
    // chooses from it.
    void Init(qint64 factId, bool edit);
    // The chosen address.
    qint64 ChosenID() const { return CardKey(); }
};
