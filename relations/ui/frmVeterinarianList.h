#pragma once
#include "relations/ui/frmFirmList.h"

// The veterinarians "Dierenartsen". Only an active veterinarian can be taken over for a
// reservation; one that a reservation uses is set inactive instead of deleted; adding, editing
// and deleting need the right FIRMAS; "Sluiten" removes nameless veterinarians nobody uses.
class frmVeterinarianList : public frmFirmList {
    Q_OBJECT
public:
    explicit frmVeterinarianList(QWidget* parent = nullptr);
    void Check1_Click();
    // The chosen veterinarian.
    qint64 ChosenID() const { return CardKey(); }
    QString ChosenName() const;

protected:
    bool CanTakeOver() const override { return !m_inactive; }
    void RowShown() override;
    void Closing() override;
};
