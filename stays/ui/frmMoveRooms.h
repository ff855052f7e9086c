#pragma once
#include "stays/ui/CheckList.h"

class CHFGrid;
class QListWidget;

// "Verplaats Kamers": splitting a reservation. One item per stored stay of the editor's stays
// grid; the ticked stays go to a new reservation. Nothing or everything ticked is refused.
class frmMoveRooms : public CheckListDialog {
    Q_OBJECT
public:
    explicit frmMoveRooms(QWidget* parent = nullptr);
    // Lists the stays of the grid; the rows of its selected range start ticked.
    void Load(const CHFGrid& rents);
    // The stays ticked, in list order.
    QList<qint64> Ticked() const { return Items(List1, true); }
    // Refuses with a message when nothing or everything is ticked; otherwise accepts.
    void cmdOK_Click() override;
    // The editor's split: the dialog over the main window, then the split in one transaction.
    // Answers the new reservation, 0 when cancelled or failed (a failure is shown).
    // refused is set when the stays no longer stood as listed (the user was told).
    static qint64 Run(qint64 resId, const CHFGrid& rents, bool* refused = nullptr);

    QListWidget* List1 = nullptr;
};
