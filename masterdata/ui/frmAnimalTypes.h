#pragma once
#include "masterdata/ui/MasterGridWindow.h"

// "Dierentypes": the animal types with their active mark and up to three vaccinations. A type
// deleted here goes at once and frees the cages meant for it.
class frmAnimalTypes : public MasterGridWindow {
    Q_OBJECT
public:
    explicit frmAnimalTypes(QWidget* parent = nullptr);

    void cmdDeleteType_Click();
    // Turns the current row's active mark over; the grid counts as changed.
    void cmdState_Click();

protected:
    frmAnimalTypes(const char* name, const QString& caption, const QString& frameCaption, QWidget* parent);
    bool save() override;
    void closed() override;
    // The field of the active mark.
    virtual QString activeField() const { return QStringLiteral("AnimalTypeActive"); }
    void wire();
};
