#pragma once
#include "masterdata/ui/frmAnimalTypes.h"

// "Dieren Rassen": the races of the active animal types. A new race takes its type from the
// chooser; a race without a type is not stored.
class frmAnimalRaces : public frmAnimalTypes {
    Q_OBJECT
public:
    explicit frmAnimalRaces(QWidget* parent = nullptr);

    void gr_Types_AfterCellEdit(int row, int col);

protected:
    bool save() override;
    QString addField() const override { return QStringLiteral("AnimalType"); }
    QString activeField() const override { return QStringLiteral("AnimalRaceActive"); }
};
