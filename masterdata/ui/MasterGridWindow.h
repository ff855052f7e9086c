#pragma once
#include "masterdata/ui/clsComboGrid.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTableView;

// What the cage-type, rate-type, animal-type and race windows share: a frame holding the grid
// and its add, delete (and state) buttons, "&Sluiten" that saves the grid and closes, and the
// clean-up that runs however the window closes. Only a user with the right PRICES can change
// anything: without it the grid is read-only and the buttons are off.
class MasterGridWindow : public QDialog {
    Q_OBJECT
public:
    QGroupBox* Frame1;
    QTableView* HFGridTypes;
    QPushButton* cmdAddType;
    QPushButton* cmdDeleteType;
    QPushButton* cmdState = nullptr;        // animal types and races
    QPushButton* cmdSyncWithWeb = nullptr;  // cage types and rate types
    QPushButton* cmdClose;
    clsComboGrid* gr_Types;
    bool m_ReadOnly = false;

    // "&Sluiten": the save, then the window closes; a failing save keeps it open with the edits.
    void cmdClose_Click();
    // Adds a row and opens its editor on the name column.
    void cmdAddType_Click();

    void done(int result) override;

protected:
    MasterGridWindow(const char* name, const QString& caption, const QString& frameCaption, bool withState, bool withSync,
                     QWidget* parent);
    // Fills the grid; called by the window's constructor once its configuration is attached.
    void load(const QString& sql, const QString& columns, const QString& keyField);
    // The grid's save; false keeps the window open.
    virtual bool save() = 0;
    // The clean-up of every close.
    virtual void closed() = 0;
    // The column whose editor a new row opens.
    virtual QString addField() const { return gr_Types->Cells().NameField(); }
    // A message for a failing step of a handler: "<number>: <description>" titled
    // "<window>: <handler>".
    void failed(const QString& handler, int number, const QString& description) const;

private:
    bool m_closed = false;
};
