#pragma once
#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

// "Communicerende Kooien": the cages a chosen cage communicates with, ticked in a list of the
// other cages of the board; "Koppel" stores the ticks as links in both directions.
class frmCageLinks : public QDialog {
    Q_OBJECT
public:
    explicit frmCageLinks(QWidget* parent = nullptr);

    QComboBox* cboCages;
    QListWidget* List1;
    QPushButton *cmdLink, *cmdClearAll, *cmdClose;

    void cboCages_Click();
    void cmdLink_Click();
    void cmdClearAll_Click();
};
