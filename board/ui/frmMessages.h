#pragma once
#include "board/StayMessages.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

// The messages of one stay: written, changed, handed over, deleted and printed. Opened modally
// from the board's pop-up on a stay, whose reservation, stay and cage it takes from the main
// window when that is its parent.
class frmMessages : public QDialog {
    Q_OBJECT
public:
    explicit frmMessages(QWidget* parent = nullptr);

    // Shows the stay's pending messages (the caption names the cage).
    void Load(qint64 resId, qint64 rentId, const QString& room);

    // Grid columns.
    enum Column { ColResID,
                  ColRentID,
                  ColCreated,
                  ColCreatedBy,
                  ColMessage,
                  ColDelivered,
                  ColDeliveredBy,
                  ColumnCount };

    QTableWidget* DBGrid1;
    QLabel* Label2;  // "boodschap"
    QPlainTextEdit* Text1;
    QLabel* Label1;  // "sjablonen"
    QListWidget* DBList1;
    QCheckBox* Check1;
    QCheckBox* chkDelivered;
    QLabel* lblPersons;
    QPushButton* cmdNew;
    QPushButton* cmdChange;
    QPushButton* cmdHandOver;
    QPushButton* cmdDelete;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;

    // The handlers, callable without a screen.
    void cmdNew_Click();
    void cmdChange_Click();
    void cmdHandOver_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();
    void chkDelivered_Click();
    // A sample chosen in the list goes into the text at the caret.
    void DBList1_Click(int row);
    // Makes the row the current message (a change in progress is kept first).
    void MoveTo(int row);

    int CurrentRow() const { return m_current; }
    const QList<StayMessages::Message>& Rows() const { return m_rows; }
    bool Editing() const { return m_editing; }

    void done(int r) override;

private:
    // What became of the change in progress when it was saved.
    enum class Kept {
        Stored,  // written (or nothing to write)
        Held,    // typed text held back for another desk's change: told, it stays to be saved again
        Gone,    // the message was deleted at another desk: told, the list read again
    };
    void reload(qint64 selectId);
    void showRow(int row);
    void showCurrent();
    void setEditing(bool on);
    // Writes the change in progress: author and moment kept, or (asAuthor) as its author's change.
    Kept keepPending(bool asAuthor = false);
    // Takes in a save of the current message: it shows what is stored now, and the user is told
    // what another desk changed (with tail) or deleted meanwhile.
    Kept takeSaved(const StayMessages::Saved& saved, const QString& tail);
    // Puts a text into the box as the window shows it (no typing of the user's).
    void fillBox(const QString& text);
    // The box's text as the user's typing for message m: the text as read when he typed nothing.
    QString boxTyped(const StayMessages::Message& m) const;
    void deliverAndClose();
    // The closing's saves; false when typed text was held back (the window stays open once).
    bool unload();
    bool run(const QString& procedure, const std::function<void()>& work);

    qint64 m_resId = 0;
    QList<qint64> m_own;  // the messages this window made: its clean-up removes those left empty
    qint64 m_rentId = 0;
    QString m_room;
    QList<StayMessages::Message> m_rows;
    int m_current = -1;
    bool m_editing = false;
    bool m_saveFailed = false;  // the last save of the typing failed or was refused
    QString m_boxShown;  // the text the window last put into the box
    bool m_loading = false;
    bool m_unloaded = false;
};
