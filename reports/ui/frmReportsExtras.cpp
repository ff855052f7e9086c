// The choice box "Extra Lijsten" of the report window: its entries and their lists.
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/util/Clock.h"
#include "reports/ExtraLists.h"
#include "reports/ui/frmReports.h"

#include <QApplication>

using namespace Qt::StringLiterals;

// Reads the booking methods and rebuilds the catalogue from them. If the read fails, the error is
// shown and the catalogue is built from an empty method list.
void frmReports::FillComboExtras()
{
    if (!gDB)
        return;
    try {
        m_registrationTypes = ExtraLists::BookingMethods(*gDB);
    } catch (const DbError& e) {
        showError(e, u"FillComboExtras"_s);
        m_registrationTypes.clear();
    }
    // No signal from the box while it is cleared and refilled. Each item keeps its code as data
    // for ComboExtras_Click, and index -1 leaves nothing chosen.
    ComboExtras->blockSignals(true);
    ComboExtras->clear();
    for (const ExtraLists::Entry& e : ExtraLists::ReportsCatalogue(m_registrationTypes))
        ComboExtras->addItem(e.text, e.code);
    ComboExtras->setCurrentIndex(-1);
    ComboExtras->blockSignals(false);
}

void frmReports::ComboExtras_Click()
{
    // Nothing chosen, or no extras right, leaves the report on show unchanged.
    if (ComboExtras->currentIndex() < 0 || !Rights().extras)
        return;
    m_extraCode = ComboExtras->currentData().toInt();
    // -1 marks no report button, because an extra list is on show.
    MarkActiveReport(-1);
    ShowReport();
}

void frmReports::ShowReport()
{
    if (!gDB || m_extraCode < 0 || !Rights().extras)
        return;
    // Nis runs the Month report on the fixed path, but m_extraCode stays set, so a refresh comes
    // back here.
    if (m_extraCode == ExtraLists::Nis) {
        m_Report_ID = DayReport::Month;
        OpenReportNumber(DayReport::Month);
        return;
    }
    if (m_extraCode == ExtraLists::ExtrasOfDay) {
        m_Report_ID = DayReport::ExtrasOfDay;
        ShowExtras();
        return;
    }
    // Restored after the catch, so the cursor also comes back when a query fails.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (m_extraCode == ExtraLists::MethodCrossTab) {
            // Built from plain rows; its columns are the methods, so it is neither formatted nor sorted.
            m_Report_ID = DayReport::ExtraList;
            const Recordset rows = ExtraLists::MethodsPerMonth(*gDB);
            Data1->RecordSource.clear();
            Data1->Parameters.clear();
            Data1->FieldNames.clear();
            Data1->Model()->SetRecordset(rows);
            m_columnSort = false;
            for (int c = 0; c < rows.FieldCount(); ++c) {
                Data1->Model()->setHeaderData(c, Qt::Horizontal, rows.FieldName(c));
                DBGrid1->setColumnHidden(c, false);
            }
            Data1->Model()->SetColumnLook(0, Qt::AlignLeft | Qt::AlignVCenter, u"Short Date"_s);
        } else {
            // Entries from FirstMethod on each stand for one booking method; value() gives an
            // empty string for an index outside the list.
            const int method = m_extraCode - ExtraLists::FirstMethod;
            const ReportQuery q = ExtraLists::ReportsQuery(m_extraCode, dtDate->date(), Clock::Today(), m_registrationTypes.value(method));
            // An empty query leaves the grid and m_Report_ID as they were.
            if (!q.sql.isEmpty()) {
                m_Report_ID = DayReport::ExtraList;
                Data1->FieldNames = q.columns;
                ShowCustom(q.sql, q.params);
            }
        }
    } catch (const DbError& e) {
        showError(e, u"ShowReport"_s);
    }
    QApplication::restoreOverrideCursor();
}

void frmReports::ShowExtras()
{
    try {
        // The day's extras are filled before their query is bound. Errors get their own caption,
        // without going through showError.
        ExtraLists::FillExtrasOfDay(*gDB, dtDate->date());
        const ReportQuery q = ExtraLists::ExtrasOfDayQuery();
        bind(q);
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmReports : ShowExtras"_s);
    }
}
