#pragma once
#include "reports/CleaningStaff.h"

#include <QDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

// "Kamermeisjes": the cleaning staff, and the cages that need cleaning shared out among them.
// Each button writes at once; the allocation sheet prints one column per staff member.
class frmChambermaid : public QDialog {
    Q_OBJECT
public:
    explicit frmChambermaid(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QTableWidget* DBGrid1;  // the staff: ID (hidden) and name, names typed in place
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QListWidget* List1;  // the cages of the current staff member
    QListWidget* List2;  // the cages nobody cleans
    QPushButton* cmdRemoveRooms;
    QPushButton* cmdAddRooms;
    QMenuBar* menu;
    QAction* mnuPrint;
    QAction* mnuReset;
    QAction* mnuClose;

    // The handlers, callable without a screen.
    void ShowRooms();
    void cmdAddRooms_Click();
    void cmdRemoveRooms_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void mnuReset_Click();
    void mnuPrint_Click();
    // The staff member of the grid's current row; 0 without one.
    qint64 CurrentStaff() const;
    // Makes the staff member the current row.
    void SelectStaff(qint64 staffId);

    void done(int result) override;

private:
    void loadStaff(qint64 keep);
    void commitEdit();
    void nameEdited(QTableWidgetItem* item);
    void showError(int number, const QString& description, const QString& procedure);
    bool m_loading = false;
};
