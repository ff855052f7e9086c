#pragma once
#include "board/MainInterfaces.h"

#include <QLabel>
#include <QWidget>

// The plain reservation window shown until the reservation editor is built: it says which
// reservation is open (number and state) so the board's road can be followed to its end.
class frmResPlaceholder : public QWidget, public IReservationEditor {
    Q_OBJECT
public:
    explicit frmResPlaceholder(QWidget* parent = nullptr);

    qint64 ResID() const override { return m_ResID; }
    qint64 CustID() const override { return m_CustID; }
    // Reads the reservation's number, state and start; a failing read is shown in the window.
    void ShowReservation(qint64 resId, const QString& tabKey) override;
    QString SelectedTabKey() const override { return m_tab; }
    void ShowTab(const QString& tabKey) override { m_tab = tabKey; }
    QDateTime DateFrom() const override { return m_dateFrom; }
    void ClearResData() override;

    QLabel* lblReservation;

private:
    qint64 m_ResID = 0;
    qint64 m_CustID = 0;
    QDateTime m_dateFrom;
    QString m_tab = QStringLiteral("picCust");
};
