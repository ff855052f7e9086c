#pragma once
#include "masterdata/CageSequence.h"
#include "masterdata/ui/clsComboGrid.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

// "Kooilijst": the cages (tab "Lijst") and their order on the planning board (tab "Volgorde").
// The list is saved when the order tab opens, before the cage-type and animal-type windows open,
// on "Sluiten" and on closing; the order only by " Bevestig wijziging ", all at once.
class frmCageSequence : public QDialog {
    Q_OBJECT
public:
    explicit frmCageSequence(QWidget* parent = nullptr);

    QTabWidget* TabStrip1;
    QWidget *picRooms, *picSequence;
    QTableView* HFGridRooms;
    QPushButton *cmdAddRoom, *cmdDeleteRoom, *cmdChangeState, *cmdfrmCageTypes, *cmdfrmAnimalTypes;
    QLabel* Label3;
    QListWidget* Grid;
    QPushButton* Command1[4];  // up, down, insert a separator, remove a separator
    QLabel* Text2[2];
    QPushButton *cmdReset, *cmdOK, *cmdClose;
    clsComboGrid* gr_Rooms;
    bool m_ReadOnly = false;

    // The order as it stands in the window, and its selected line.
    QList<CageSequence::Line> m_Lines;
    QList<qint64> m_readOrder;  // the order as stored when read: what OK compares with
    int m_Selected = 0;

    // Shows a modal window (the cage-type and animal-type windows); tests replace it.
    std::function<void(QDialog&)> m_RunDialog;

    void LoadCageList();
    bool AnyDoubleRoomNames();
    void gr_Rooms_BeforeCellEdit(int row, int col, bool& cancel);
    void gr_Rooms_AfterCellEdit(int row, int col);
    void gr_Rooms_MissingCode(int row);
    void ToggleSingleReservation(int row);
    void cmdAddRoom_Click();
    void cmdDeleteRoom_Click();
    void cmdChangeState_Click();
    void cmdfrmCageTypes_Click();
    void cmdfrmAnimalTypes_Click();
    // Switches to a tab ("rooms" or "sequence") as a click on it does; answers the tab shown.
    QString SelectTab(const QString& key);
    void Command1_Click(int index);
    void SelectLine(int line);
    void cmdReset_Click();
    void cmdOK_Click();
    void cmdClose_Click();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Saves the list; false (the message shown) when it stored nothing.
    bool saveRooms();
    void loadSequence();
    void showLines();
    void rowChanged();
    void runDialog(QDialog& dialog);
    // Saves the list, then shows the cage-type or animal-type window and reloads the list.
    void runTypesDialog(QDialog& dialog);

    bool m_Alphabetical = false;
    bool m_KeepList = false;
    bool m_Switching = false;
    bool m_Closed = false;
    bool m_Placed = false;
};
