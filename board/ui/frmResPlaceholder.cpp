/*
 * Builds a window holding one selectable label and fills it from tblReservations. ShowReservation
 * reads the number, state, customer and start date of one ID and keeps the last three for the
 * accessors, while ClearResData empties them again. The tab key is only stored and never shown.
 */
#include "board/ui/frmResPlaceholder.h"

#include "core/db/Database.h"
#include "core/app/Globals.h"

#include <QVBoxLayout>

frmResPlaceholder::frmResPlaceholder(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRes"));
    setWindowTitle(QStringLiteral("Reservatie"));
    auto* layout = new QVBoxLayout(this);
    lblReservation = new QLabel(QStringLiteral("Geen reservatie geopend. De reservatiefiche is nog niet beschikbaar."), this);
    lblReservation->setObjectName(QStringLiteral("lblReservation"));
    lblReservation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblReservation);
    layout->addStretch();
}

void frmResPlaceholder::ShowReservation(qint64 resId, const QString& tabKey)
{
    // An empty key keeps the tab already chosen, which starts as picCust.
    if (!tabKey.isEmpty())
        m_tab = tabKey;
    m_ResID = resId;
    try {
        Recordset rs = gDB->Open(QStringLiteral("SELECT ResNum, ResState, CustID, DateFrom FROM tblReservations WHERE ID = :pID"),
                                 {{QStringLiteral(":pID"), resId}});
        if (rs.IsEOF()) {
            // ResID drops to 0 here while CustID and DateFrom keep the values of the reservation
            // read before.
            m_ResID = 0;
            lblReservation->setText(QStringLiteral("Reservatie %1 bestaat niet meer.").arg(resId));
            return;
        }
        m_CustID = rs.Long(QStringLiteral("CustID"));
        m_dateFrom = rs.Date(QStringLiteral("DateFrom"));
        lblReservation->setText(QStringLiteral("Reservatie %1 - status %2\n(de reservatiefiche is nog niet beschikbaar)")
                                    .arg(rs.Text(QStringLiteral("ResNum")), rs.Text(QStringLiteral("ResState"))));
    } catch (const DbError& e) {
        // The error number and text replace the label; the ID set above stays.
        lblReservation->setText(QStringLiteral("%1: %2").arg(e.number).arg(e.description));
    }
}

void frmResPlaceholder::ClearResData()
{
    m_ResID = 0;
    m_CustID = 0;
    m_dateFrom = QDateTime();
    lblReservation->setText(QString());
}
