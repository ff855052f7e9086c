#pragma once
#include <QDialog>
#include <functional>

#include "invoicing/Bills.h"

class QListWidget;
class QPushButton;

// "Verplaats Extra's": the extras of the reservation open in the editor, each with a tick box;
// "Doorvoeren" moves the ticked ones onto a new cash-register bill ("KASSA") in one transaction,
// after which the editor shows its extras again and the new bill opens. Extras another desk moved,
// changed or deleted since the list was filled are not moved: the user is told, and the list
// shows the extras as stored now.
class frmMoveExtra : public QDialog {
    Q_OBJECT
public:
    explicit frmMoveExtra(QWidget* parent = nullptr);

    // The reservation and the language of its documents (the editor's language).
    void Init(qint64 resId, const QString& lang);
    // Fills the list; false (message shown, window closed) when nothing can move.
    bool FillList();
    void cmdOK_Click();
    void cmdCancel_Click() { reject(); }

    QListWidget* List1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    qint64 MovedTo() const { return m_invoiceId; }

    // What follows a move: the editor's extras refilled and the bill window opened on the bill.
    static std::function<void(qint64 resId, qint64 invoiceId)>& AfterMove();

protected:
    void showEvent(QShowEvent* event) override;

private:
    qint64 m_resId = 0;
    QString m_lang;
    qint64 m_invoiceId = 0;
    bool m_filled = false;
    QList<Bills::MovableExtra> m_extras;  // as listed
};
