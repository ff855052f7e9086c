/*
 * Carries out the report window's print command for reports that have a layout of their own. Print
 * picks the path from the window's report ID and its extra-list code. The month statistics go to
 * PrintMonth, which fills workbooks from a template and opens them. The meal summary, the rooming
 * list and the cleaning list are drawn on the report printer. An extra list goes back to the
 * window's table print under a title. A false answer leaves the printing to the window's own table
 * print.
 */
#include "reports/ui/ReportPrintWindow.h"

#include "core/app/DesktopOpen.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/modPrint.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/Locale.h"
#include "core/util/XlsxWorkbook.h"
#include "reports/NisStats.h"
#include "reports/ReportPrint.h"
#include "reports/ui/WaitPointer.h"
#include "reports/ui/frmReports.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ReportPrintWindow {
namespace {

// Builds the title from BeLocale's short month name with a trailing dot dropped, so a name such as
// "jan." shows as "jan".
QString monthTitle(const QDate& day)
{
    QString month = BeLocale::Locale().monthName(day.month(), QLocale::ShortFormat);
    if (month.endsWith(u'.'))
        month.chop(1);
    return u"Statistieken voor de maand   %1 %2"_s.arg(month).arg(day.year());
}
}  // namespace

bool PrintMonth(frmReports& w, const QString& templatePath)
{
    const QDate day = w.dtDate->date();
    // Without the template the box is titled with the program's file name, and the statistics
    // still print as a table under the month title, with the company name on a second line when
    // one is set.
    if (!NisStats::TemplateFound(templatePath)) {
        Msg::Box(u"Niet gevonden\n"_s + QDir::toNativeSeparators(templatePath), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QString title = monthTitle(day);
        if (!gCompanyName.isEmpty())
            title += u"\n"_s + gCompanyName;
        w.PrintGrid(title);
        return true;
    }
    // Answers true even without a database: the print counts as handled, so the window does not
    // print its table instead.
    if (!gDB)
        return true;
    QStringList files;
    {
        WaitPointer wait;
        try {
            // An error is reported inside the wait-pointer block; files then stays empty, which
            // leads to the no-data message below.
            files = NisStats::ExportToExcel(*gDB, templatePath, day, DesktopOpen::DocumentsFolder());
        } catch (const DbError& e) {
            Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"modHotel: ExportToExcel"_s);
        } catch (const XlsxWorkbook::Error& e) {
            Msg::Box(e.text, u"modHotel: ExportToExcel"_s);
        }
    }
    int shown = 0;
    for (const QString& file : files)
        shown += DesktopOpen::OpenFile(file) ? 1 : 0;
    // When no workbook was written, the no-data message is shown. When some were written but not
    // all could be opened, the folder and the file names are listed so the user can open them by
    // hand.
    if (shown == 0 && files.isEmpty())
        Msg::Box(QString::fromUtf8(NisStats::kNoData), QString::fromLatin1(NisStats::kNoDataTitle), Msg::Ok, Msg::Information);
    else if (shown < files.size())
        Msg::Box(u"De werkmappen staan in %1:\n%2"_s.arg(QDir::toNativeSeparators(DesktopOpen::DocumentsFolder()), files.join(u"\n"_s)),
                 QString::fromLatin1(NisStats::kNoDataTitle), Msg::Ok, Msg::Information);
    return true;
}

bool Print(frmReports& w)
{
    if (!gDB)
        return false;
    // The month report always goes to PrintMonth, before the extra code is looked at.
    if (w.m_Report_ID == DayReport::Month)
        return PrintMonth(w, NisStats::TemplatePath());
    const int extra = w.ExtraCode();
    // Codes 6, 12 and 13 print the meal summary only when the room-connections parameter is on;
    // otherwise false hands the print to the window's table.
    if (extra == 6 || extra == 12 || extra == 13) {
        if (!MParams::ParamIsYes(QString::fromLatin1(ParamKey::ROOM_CONNECTIONS)))
            return false;
        WaitPointer wait;
        modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
        Global::InitPrinterPage(1);
        try {
            ReportPrint::PrintMealSummary(Printer(), *gDB, w.dtDate->date(), w.m_lMaaltijdReport);
        } catch (const DbError& e) {
            // A failed summary cancels the print job so no partial document goes out; the answer
            // stays true because the error was already shown.
            Printer().KillDoc();
            Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmReports: cmdPrintReport_Click"_s);
        }
        return true;
    }
    // The extras-of-day report is titled "Extra's"; any other extra list is titled with the choice
    // box's text in capitals.
    if (extra >= 0) {
        // An extra list prints as a table under its own name and the day.
        const QString name = w.m_Report_ID == DayReport::ExtrasOfDay ? u"Extra's"_s : w.ComboExtras->currentText().toUpper();
        w.PrintGrid(name + u"\nDatum   "_s + DayReport::TitleDate(w.dtDate->date()));
        return true;
    }
    const int report = w.m_Report_ID;
    // Only the rooming and cleaning lists are left; any other report answers false and so gets the
    // window's table print.
    if (report != DayReport::Rooming && report != DayReport::Cleaning)
        return false;
    const bool shortList = MParams::ParamIsYes(QString::fromLatin1(ParamKey::ROOMING_SHORTLIST));
    // An empty short rooming list is refused before a printer is chosen, so no empty job is
    // started; the same shortList value is passed on to the print.
    if (report == DayReport::Rooming && shortList && w.Rows().RecordCount() == 0) {
        Msg::Box(u"Geen gegevens om af te drukken!"_s, u"Druk"_s, Msg::Ok, Msg::Information);
        return true;
    }
    WaitPointer wait;
    modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
    Global::InitPrinterPage(1);
    CPrinter& printer = Printer();
    try {
        if (report == DayReport::Rooming)
            ReportPrint::PrintRoomingList(printer, *gDB, w.dtDate->date(), shortList);
        else
            ReportPrint::PrintCleaningList(printer, *gDB, w.dtDate->date());
    } catch (const DbError& e) {
        // The job is killed before the message, so the open document is not left half printed.
        printer.KillDoc();
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmReports: cmdPrintReport_Click"_s);
    }
    return true;
}
}  // namespace ReportPrintWindow
