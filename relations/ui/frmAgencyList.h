#pragma once
#include "relations/ui/frmFirmList.h"

// The travel agencies "Agentschappen". The reservation editor takes an agency's name and discount
// over (choice mode); the main window's menu keeps them (Init). Adding, editing and deleting need
// the right AGENCIES, in either mode.
class frmAgencyList : public frmFirmList {
    Q_OBJECT
public:
    explicit frmAgencyList(QWidget* parent = nullptr);
    // The chosen agency's name and discount as the card shows them.
    QString ChosenName() const;
    QString ChosenKorting() const;
};
