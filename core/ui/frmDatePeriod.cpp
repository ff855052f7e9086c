/*
 * Edits the from and to dates of one row in a table that has From and To fields, for a new row or
 * an existing one. Init must run before the dialog is shown: it sets the mode, the table, the row
 * id and the two start dates. The save button runs Save, and the dialog then closes whatever Save
 * returns. Save checks the order of the dates, inserts or updates the row through gDB, and then
 * passes the whole span of days touched to WebCheckDates::Mark. Database errors are caught as
 * DbError and reported through Global::HandlerError.
 */
#include "core/ui/frmDatePeriod.h"

#include "core/ui/DateBox.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Schema.h"
#include "core/db/WebCheckDates.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmDatePeriod::frmDatePeriod(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDatePeriod"));
    setWindowTitle(QStringLiteral("DAGEN"));
    auto* frame = new QGroupBox(this);
    auto* form = new QFormLayout(frame);
    dtFrom = new DateBox(this);
    dtTo = new DateBox(this);
    // Both date boxes get the same popup calendar and day/month/year display.
    for (QDateEdit* d : {dtFrom, dtTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    form->addRow(QStringLiteral("Van"), dtFrom);
    form->addRow(QStringLiteral("Tot"), dtTo);
    cmdButton[0] = new QPushButton(QStringLiteral("&Annuleren"), this);
    cmdButton[1] = new QPushButton(QStringLiteral("&Bewaren"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The save button (index 1) is laid out before the cancel button (index 0); the indexes, not
    // the order, decide what a click does.
    buttons->addWidget(cmdButton[1]);
    buttons->addWidget(cmdButton[0]);
    auto* band = new QLabel(this);
    band->setObjectName(QStringLiteral("Label2"));
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("background-color: #c0c0c0"));
    band->setFixedHeight(8);
    auto* box = new QVBoxLayout(this);
    box->addWidget(frame);
    box->addLayout(buttons);
    box->addWidget(band);
    // Both clicks go through cmdButton_Click, so a caller can press a button by calling it with 0
    // or 1.
    connect(cmdButton[0], &QPushButton::clicked, this, [this] { cmdButton_Click(0); });
    connect(cmdButton[1], &QPushButton::clicked, this, [this] { cmdButton_Click(1); });
}

void frmDatePeriod::Init(const QString& dataCode, const QString& table, qint64 rowId, const QDate& dateFrom,
                         const QDate& dateTo)
{
    m_dataCode = dataCode;
    m_table = table;
    m_rowId = rowId;
    dtFrom->setDate(dateFrom);
    dtTo->setDate(dateTo);
}

void frmDatePeriod::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Focus goes to the from date each time the dialog is shown, after the base class has handled
    // the show.
    dtFrom->setFocus();
}

void frmDatePeriod::cmdButton_Click(int index)
{
    if (index == 1)
        Save();
    close();
}

bool frmDatePeriod::Save()
{
    const QDate from = dtFrom->date();
    const QDate to = dtTo->date();
    // Equal dates pass, so a period of a single day is allowed; only a from date after the to date
    // is refused.
    if (from > to) {
        Msg::Box(QStringLiteral("Vertrekdatum moet groter zijn dan de aankomstdatum !"), QStringLiteral("Informatie controle"),
                 QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    try {
        const SchemaTable* t = Schema::Find(m_table);
        // The table must be declared in Schema with both fields, and a database must be open;
        // otherwise nothing is written and the error handler reports it.
        if (!gDB || !t || !t->HasField(QStringLiteral("From")) || !t->HasField(QStringLiteral("To")))
            throw DbError(DbErr::NotDeclared, QStringLiteral("De tabel '%1' heeft geen periodes.").arg(m_table));
        QDate first = from;
        QDate last = to;
        const Params values{{QStringLiteral("From"), from}, {QStringLiteral("To"), to}};
        // Only the exact code "NEW" inserts; any other code updates the row with m_rowId.
        if (m_dataCode == QLatin1String("NEW")) {
            gDB->Insert(t->name, values);
        } else {
            // The key column is the table's auto key, or "ID" when the table declares none.
            const QString key = t->AutoKey().isEmpty() ? QStringLiteral("ID") : t->AutoKey();
            // The old dates are read before the update so that days the period no longer covers
            // are marked too.
            Recordset rs = gDB->Open(QStringLiteral("SELECT [From], [To] FROM %1 WHERE %2 = :pID").arg(t->name, gDB->QuoteIdentifier(key)),
                                     {{QStringLiteral(":pID"), m_rowId}});
            // An existing row that has since been deleted gives an error instead of an update that
            // changes nothing.
            if (rs.IsEOF())
                throw DbError(DbErr::Generic, QStringLiteral("De periode bestaat niet meer."));
            const QDate oldFrom = rs.Date(QStringLiteral("From")).date();
            const QDate oldTo = rs.Date(QStringLiteral("To")).date();
            // The marked span joins the old and new periods. Example: old 10 to 15, new 12 to 20
            // gives first 10 and last 20. A null old date leaves that end at the new value.
            if (oldFrom.isValid())
                first = qMin(oldFrom, from);
            if (oldTo.isValid())
                last = qMax(oldTo, to);
            gDB->Update(t->name, key, m_rowId, values);
        }
        // The day count includes both ends: from 10 to 20 is daysTo 10 plus 1, so 11 days.
        WebCheckDates::Mark(0, first, static_cast<int>(first.daysTo(last)) + 1, true);
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmDatePeriod"), QStringLiteral("cmdButton_Click"), e.number, e.description);
        return false;
    }
    return true;
}
