#pragma once
#include "invoicing/PayMethods.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// "Betaal / Reserveringsmethoden": the payment methods and the reservation methods, each a list
// of names typed in place (stored trimmed, in capitals) with an add and a delete button. Only a
// user with the right "PRICES" changes them. Closing removes the rows left without a name.
class frmPayMethods : public QDialog {
    Q_OBJECT
public:
    explicit frmPayMethods(QWidget* parent = nullptr);

    // Reads both lists again (each activation).
    void Refresh();
    // Index 0: payment methods, 1: reservation methods.
    void cmdAdd_Click(int index);
    void cmdDelete_Click(int index);
    void cmdClose_Click();

    QTableWidget* grid[2] = {nullptr, nullptr};
    QPushButton* cmdAdd[2] = {nullptr, nullptr};
    QPushButton* cmdDelete[2] = {nullptr, nullptr};
    QPushButton* cmdClose = nullptr;

protected:
    void done(int result) override;
    bool event(QEvent* e) override;

private:
    void fill(int index, qint64 current);
    void cellChanged(int index, int row);
    static PayMethods::Kind kind(int index) { return index == 0 ? PayMethods::Kind::Payment : PayMethods::Kind::Reservation; }

    bool m_filling = false;
    bool m_mayChange = false;
};
