/*
 * Builds the report window: a date picker, a search box, nine report buttons, the extras choice
 * box, the action buttons and a grid fed by a CDataControl. A fixed report runs through showFixed,
 * which falls back to the first report the user's rights allow. OpenReportNumber then asks
 * DayReports::Query for the SQL of the date and search text, and bind hands it to Data1 before
 * FormatGrid sets each column's caption, width and alignment. m_Report_ID and m_extraCode (-1 for
 * a fixed report) say what is on show, and RefreshReport, Form_Activate and the grid handlers
 * branch on them. Work outside the window goes through the static Hooks, and an empty hook is
 * skipped.
 */
#include "reports/ui/frmReports.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/print/CDBGrid.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/modPrint.h"
#include "core/ui/modCampColumns.h"
#include "core/util/Clock.h"
#include "reports/CleaningLists.h"
#include "reports/ui/ListGrid.h"
#include "reports/ui/WaitPointer.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Object name of the window and the first part of the caption of every error box from showError.
constexpr const char* kWindow = "frmReports";

// The buttons of the fixed reports in the order they stand, with their background.
struct ButtonSpec {
    int index;
    const char* colour;
    const char* toolTip;
};
// Seven of the nine buttons, in the order they are laid out. Search is placed in the top row
// beside the search box, and Month is hidden and added to no layout.
constexpr ButtonSpec kRow[] = {{DayReport::Reservations, "#FFC080", nullptr},
                               {DayReport::Rooming, "#FFC080", nullptr},
                               {DayReport::Cleaning, "#FFC080", nullptr},
                               {DayReport::Meals, "#FFC080", nullptr},
                               {DayReport::Web, "#FFFFC0", "van de gekozen maand"},
                               {DayReport::Problems, "#FF8080", "Zonder beperking in de tijd"},
                               {DayReport::Cancellations, "#FF8080", "Annulaties van de gekozen maand"}};

// Every alignment is vertically centred; Center also centres horizontally, and any value other
// than Right or Center aligns left.
Qt::Alignment alignmentOf(DayReports::Align a)
{
    switch (a) {
    case DayReports::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case DayReports::Align::Center: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Adapter so that DayReports::EnabledButtons can ask the current user for a right by its Latin-1
// code.
bool hasRight(const char* code) { return gUser.HasRight(QString::fromLatin1(code)); }
}  // namespace

// Read again from gUser on every call, so each handler checks the rights as they stand at that
// moment.
DayReports::Buttons frmReports::Rights() { return DayReports::EnabledButtons(hasRight); }

frmReports::Hooks& frmReports::Hook()
{
    // Function-local static: one Hooks shared by every frmReports, created on first use.
    static Hooks hooks;
    return hooks;
}

frmReports::frmReports(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(kWindow));
    setWindowTitle(u"Rapporten"_s);

    Frame1 = new QGroupBox(this);
    dtDate = new QDateEdit(Frame1);
    dtDate->setObjectName(u"dtDate"_s);
    dtDate->setCalendarPopup(true);
    dtDate->setDisplayFormat(u"dddd d MMMM yyyy"_s);
    txtSearch = new QLineEdit(Frame1);
    txtSearch->setObjectName(u"txtSearch"_s);
    txtSearch->setPlaceholderText(u"naam, reservatie, Factuur 12, P7, ..."_s);
    ComboExtras = new QComboBox(Frame1);
    ComboExtras->setObjectName(u"ComboExtras"_s);
    ComboExtras->setPlaceholderText(u"Extra Lijsten"_s);
    ComboExtras->setVisible(false);  // until extra lists are offered
    // Each caption comes from DayReport::Caption, trimmed, with each run of three spaces turned
    // into one. Each click passes the button's own index to cmdOpen_Click, so the rights check
    // applies there too.
    for (int i = 0; i < 9; ++i) {
        cmdOpen[i] = new QPushButton(DayReport::Caption(i).trimmed().replace(u"   "_s, u" "_s), Frame1);
        cmdOpen[i]->setObjectName(u"cmdOpen%1"_s.arg(i));
        connect(cmdOpen[i], &QPushButton::clicked, this, [this, i] { cmdOpen_Click(i); });
    }
    // Month is reached only through the extras entry Nis in ShowReport. Web stays hidden until
    // EnableDisableMenus shows it for webVisible.
    cmdOpen[DayReport::Month]->setVisible(false);
    cmdOpen[DayReport::Web]->setVisible(false);
    cmdOpen[DayReport::Search]->setText(u"Zoek"_s);
    for (const ButtonSpec& b : kRow) {
        cmdOpen[b.index]->setStyleSheet(u"QPushButton { background-color: %1; padding: 6px 8px; }"_s.arg(QLatin1String(b.colour)));
        cmdOpen[b.index]->setMinimumHeight(40);
        // Only the entries with a tooltip set one; the others keep none.
        if (b.toolTip)
            cmdOpen[b.index]->setToolTip(QString::fromUtf8(b.toolTip));
    }

    auto* frame = new QGridLayout(Frame1);
    auto* top = new QHBoxLayout;
    top->addWidget(dtDate);
    top->addWidget(txtSearch, 1);
    top->addWidget(cmdOpen[DayReport::Search]);
    top->addWidget(ComboExtras);
    frame->addLayout(top, 0, 0);
    // The buttons in kRow order, with a stretch after them that keeps them packed to the left.
    auto* row = new QHBoxLayout;
    for (const ButtonSpec& b : kRow)
        row->addWidget(cmdOpen[b.index]);
    row->addStretch(1);
    frame->addLayout(row, 1, 0);

    cmdPrintReport = new QPushButton(u"Afdrukken"_s, this);
    cmdPrintReport->setObjectName(u"cmdPrintReport"_s);
    cmdPrintReport->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdPrintReport->setMinimumHeight(40);
    cmdCopy = new QPushButton(u"Kopiëren"_s, this);
    cmdCopy->setObjectName(u"cmdCopy"_s);
    cmdCopy->setToolTip(u"Kopieer Lijst naar klembord"_s);
    cmdCopy->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdDo[0] = new QPushButton(u"Nieuw op naam"_s, this);
    cmdDo[0]->setToolTip(u"Nieuwe Reservatie op Naam"_s);
    cmdDo[0]->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    cmdDo[1] = new QPushButton(u"Nieuw op kooi"_s, this);
    cmdDo[1]->setToolTip(u"Nieuwe Reservatie op Kamer"_s);
    cmdDo[1]->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    for (int i = 0; i < 2; ++i) {
        cmdDo[i]->setObjectName(u"cmdDo%1"_s.arg(i));
        cmdDo[i]->setMinimumHeight(40);
        connect(cmdDo[i], &QPushButton::clicked, this, [this, i] { cmdDo_Click(i); });
    }
    auto* actions = new QGridLayout;
    actions->addWidget(cmdPrintReport, 0, 0);
    actions->addWidget(cmdCopy, 1, 0);
    actions->addWidget(cmdDo[0], 0, 1);
    actions->addWidget(cmdDo[1], 1, 1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    // Data1 queries the global connection gDB; ListGrid::SetUp ties the grid to it.
    Data1 = new CDataControl(gDB, this);
    ListGrid::SetUp(DBGrid1, Data1);
    // Lets Return or Enter on the grid act as a double-click (see eventFilter).
    DBGrid1->installEventFilter(this);

    auto* head = new QHBoxLayout;
    head->addWidget(Frame1, 1);
    head->addLayout(actions);
    auto* all = new QVBoxLayout(this);
    all->addLayout(head);
    all->addWidget(DBGrid1, 1);

    // A new date reruns whatever is on show, fixed report or extra list.
    connect(dtDate, &QDateEdit::dateChanged, this, [this] { RefreshReport(); });
    connect(ComboExtras, &QComboBox::activated, this, [this] { ComboExtras_Click(); });
    // Enter in the search box runs the Search report, through the same rights check as its button.
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { cmdOpen_Click(DayReport::Search); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1_DblClick(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1_HeadClick(c); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdPrintReport, &QPushButton::clicked, this, [this] { cmdPrintReport_Click(); });

    // Form_Load: the list of today.
    dtDate->blockSignals(true);
    // Signals are blocked so that setting today's date does not fire RefreshReport; the report
    // then runs once, from showFixed below.
    dtDate->setDate(Clock::Today());
    dtDate->blockSignals(false);
    showFixed(DayReport::Reservations);
    // The box is filled before EnableDisableMenus, which shows it only when it has entries.
    FillComboExtras();
    EnableDisableMenus();
}

void frmReports::SetDate(const QDate& day)
{
    // An invalid date is ignored.
    if (!day.isValid())
        return;
    dtDate->blockSignals(true);
    dtDate->setDate(day);
    dtDate->blockSignals(false);
    // Called directly because the blocked signal would not run it, and so that the report reruns
    // even when the day is unchanged.
    RefreshReport();
}

void frmReports::DropExtras()
{
    // The list opens only when the box has entries (it is visible) and the user holds the extras
    // right (it is enabled).
    if (ComboExtras->isVisible() && ComboExtras->isEnabled()) {
        ComboExtras->setFocus();
        ComboExtras->showPopup();
    }
}

void frmReports::EnableDisableMenus()
{
    const DayReports::Buttons b = Rights();
    for (int i = 0; i < 9; ++i)
        cmdOpen[i]->setEnabled(b.open[i]);
    // Who may see no list at all has nothing to print or copy either.
    const bool anyList = b.FirstOpen() >= 0 || b.Opens(DayReport::Search) || b.extras;
    cmdPrintReport->setEnabled(anyList);
    cmdCopy->setEnabled(anyList);
    cmdOpen[DayReport::Web]->setVisible(b.webVisible);
    cmdDo[0]->setEnabled(b.newReservation);
    cmdDo[1]->setEnabled(b.newReservation);
    ComboExtras->setEnabled(b.extras);
    // Visibility follows the entries, not the rights: a user without the right sees a disabled
    // box.
    ComboExtras->setVisible(ComboExtras->count() > 0);
}

void frmReports::cmdOpen_Click(int index)
{
    // Typed Enter, the menus and the buttons all come here: a report the user may not see does
    // not run, whatever its button shows.
    if (!Rights().Opens(index))
        return;
    showFixed(index);
}

void frmReports::showFixed(int report)
{
    const DayReports::Buttons b = Rights();
    // Example: a user without the Reservations right but with Rooming who asks for Reservations
    // gets Rooming, marked as the active button.
    const int shown = b.Opens(report) ? report : b.FirstOpen();
    ComboExtras->setCurrentIndex(-1);
    // Running a fixed report always leaves extras mode, so RefreshReport reruns it through this
    // function.
    m_extraCode = -1;
    if (shown < 0) {
        // No list for this user: the view stays empty.
        m_Report_ID = DayReport::Reservations;
        // Passes the button count, an index past every button.
        MarkActiveReport(static_cast<int>(std::size(cmdOpen)));
        Data1->RecordSource.clear();
        Data1->Parameters.clear();
        Data1->FieldNames.clear();
        // An empty recordset, so rows from a report the user may no longer see do not stay on
        // screen.
        Data1->Model()->SetRecordset(Recordset());
        return;
    }
    m_Report_ID = shown;
    MarkActiveReport(shown);
    OpenReportNumber(shown);
}

void frmReports::RefreshReport()
{
    // The extra lists run through their own window part; a fixed report runs here.
    if (m_extraCode == -1)
        showFixed(m_Report_ID);
    else
        ShowReport();
}

void frmReports::MarkActiveReport(int index)
{
    // The index is a button position, -1 for an extra list, or the button count when nothing is
    // shown.
    ListGrid::MarkActive(QList<QPushButton*>(std::begin(cmdOpen), std::end(cmdOpen)), ComboExtras, index);
}

void frmReports::showError(const DbError& e, const QString& procedure)
{
    // The text reads "number: description" and the caption "frmReports: procedure".
    Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"%1: %2"_s.arg(QLatin1String(kWindow), procedure));
}

void frmReports::OpenReportNumber(int report)
{
    // Without a database connection the grid keeps what it shows.
    if (!gDB)
        return;
    // Held for the whole run, including the early return and the error path.
    WaitPointer wait;
    const QDate day = dtDate->date();
    try {
        if (report == DayReport::Cleaning)
            CleaningLists::FillKamerMeiList(*gDB, day);
        const ReportQuery q = DayReports::Query(*gDB, report, day, Clock::Today(), txtSearch->text());
        // An empty query leaves the grid and its formatting as they were.
        if (q.sql.isEmpty())
            return;
        bind(q);
        if (report == DayReport::Problems) {
            // Sorted by arrival, in the direction the shared sort stood in before.
            const int col = Rows().FieldIndex(u"DateFrom"_s);
            if (col >= 0) {
                // This has to come after bind, because the header click only sorts once
                // FormatGrid(true) has set m_columnSort. Pending events are handled between the
                // two clicks.
                DBGrid1_HeadClick(col);
                QCoreApplication::processEvents();
                DBGrid1_HeadClick(col);
            }
        }
    } catch (const DbError& e) {
        static const char* const procedures[] = {"ShowReservations", "ShowRoomingList", "ShowSearch", "ShowCust1Month", "ShowKamerMeiList",
                                                 "ShowResProblems", "ShowAnnulaties", "ShowWebReservations", "ShowMeals"};
        // The caption names a procedure picked by report number; a number outside 0 to 8 gives
        // "OpenReport".
        showError(e, QString::fromLatin1(report >= 0 && report < 9 ? procedures[report] : "OpenReport"));
    }
}

void frmReports::bind(const ReportQuery& q)
{
    // The source, parameters and field names are all set before Refresh, so it runs the new query
    // with its own parameters.
    Data1->RecordSource = q.sql;
    Data1->Parameters = q.params;
    Data1->FieldNames = q.columns;
    Data1->Refresh();
    // True turns header-click sorting on for every fixed report.
    FormatGrid(true);
}

void frmReports::ShowCustom(const QString& sql, const Params& params)
{
    try {
        Data1->RecordSource = sql;
        Data1->Parameters = params;
        Data1->FieldNames.clear();
        Data1->Refresh();
        // For extra code 16 the grid stays as Refresh left it, and m_columnSort keeps its earlier
        // value.
        if (m_extraCode != 16)
            FormatGrid(true);
    } catch (const DbError& e) {
        showError(e, u"ShowCustom"_s);
    }
}

void frmReports::FormatGrid(bool columnSort)
{
    m_columnSort = columnSort;
    RecordsetModel* model = Data1->Model();
    // Widths come in twips and are turned into pixels with this factor.
    const double twips = modCamp::TwipsPerPixel(this);
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString field = model->FieldName(c);
        double width = -1;
        QString format;
        const QString caption = modCamp::GetColumnCaption(this, field, width, format);
        // The defaults from modCamp are adjusted per report and extra code, which decide caption,
        // visibility, width, text to measure, alignment and format.
        const DayReports::ColumnLook look = DayReports::FormatColumn(m_Report_ID, m_extraCode, field, caption, width, format);
        model->setHeaderData(c, Qt::Horizontal, look.caption);
        DBGrid1->setColumnHidden(c, !look.visible);
        if (look.visible) {
            // Rounded to pixels with a 20-pixel floor. Example: 1500 twips at 15 per pixel gives
            // 100 pixels, while 150 twips gives 10 and becomes 20.
            int width = qMax(20, int(look.width / twips + 0.5));
            if (!look.measure.isEmpty())
                width = qMax(width, ListGrid::TextWidth(DBGrid1, look.measure));
            DBGrid1->setColumnWidth(c, width);
        }
        // Set for hidden columns too, so they show the right look if a later report makes them
        // visible.
        model->SetColumnLook(c, alignmentOf(look.align), look.format);
    }
}

int frmReports::CurrentRow() const { return ListGrid::CurrentRow(DBGrid1); }

void frmReports::SelectRow(int row) { ListGrid::SelectRow(DBGrid1, row); }

void frmReports::DBGrid1_DblClick()
{
    // Without the reservations right a double-click (or Enter) does nothing.
    if (!hasRight(RightCode::RESERVATIONS))
        return;
    const int row = CurrentRow();
    if (row < 0)
        return;
    const DayReports::OpenTarget t = DayReports::DblClickTarget(m_Report_ID, m_extraCode);
    const Recordset& rows = Rows();
    // In this case the row's company name is put in the search box without running the search;
    // Enter or Search then runs it.
    if (t.searchVeterinarian) {
        const int vet = rows.FieldIndex(u"FirmaNaam"_s);
        if (vet >= 0)
            txtSearch->setText(Data1->Model()->Value(row, vet).toString());
        return;
    }
    // No id field, a field absent from the rows, a value that is not a number, or zero each end
    // here without opening anything.
    const int idCol = t.idField.isEmpty() ? -1 : rows.FieldIndex(t.idField);
    if (idCol < 0)
        return;
    bool ok = false;
    const qint64 id = Data1->Model()->Value(row, idCol).toLongLong(&ok);
    if (!ok || id == 0)
        return;
    if (Hook().openReservation)
        Hook().openReservation(id, t.tabKey);
}

void frmReports::DBGrid1_HeadClick(int colIndex)
{
    // Sorting works only after FormatGrid(true) and only for a column in range. Extra lists that
    // skip formatting keep the header inert.
    if (!m_columnSort || colIndex < 0 || colIndex >= Data1->Model()->columnCount())
        return;
    const std::optional<QString> expression = DayReports::SortExpression(m_Report_ID, Data1->Model()->FieldName(colIndex));
    // A field with no sort expression for this report is not sortable.
    if (!expression)
        return;
    Global::SortGrid(DBGrid1, *Data1, colIndex, *expression);
    // Run again so captions, widths and alignment apply to the re-sorted grid.
    FormatGrid(true);
}

void frmReports::cmdCopy_Click()
{
    // Checks the enabled state, so a caller other than the button still obeys the rights set in
    // EnableDisableMenus.
    if (cmdCopy->isEnabled())
        ListGrid::Copy(DBGrid1, Rows());
}

void frmReports::cmdDo_Click(int index)
{
    // Both new-reservation actions need the reservations right, whatever enabled state the buttons
    // show.
    if (!hasRight(RightCode::RESERVATIONS))
        return;
    if (index == 0 && Hook().newReservationByName)
        Hook().newReservationByName();
    else if (index == 1 && Hook().newReservationByCage)
        Hook().newReservationByCage();
}

void frmReports::cmdPrintReport_Click()
{
    if (!cmdPrintReport->isEnabled())
        return;
    // A hook that returns true has printed the report itself; a false result or no hook falls
    // through to the table print.
    if (Hook().printReport && Hook().printReport(*this))
        return;
    PrintGrid(u"Datum   "_s + DayReport::TitleDate(dtDate->date()));
}

void frmReports::PrintGrid(const QString& title)
{
    // An empty list gives the message and selects no printer.
    if (Rows().RecordCount() == 0) {
        Msg::Box(u"Geen gegevens om af te drukken!"_s, u"Druk"_s, Msg::Ok, Msg::Information);
        return;
    }
    try {
        WaitPointer wait;
        modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
        CDBGrid companion;
        companion.Columns = DBGridView::ColumnsOf(DBGrid1);
        companion.grs = Rows();
        // Falls back to 8.25 when the grid's font has no point size, as with a font sized in
        // pixels.
        companion.FontSize = DBGrid1->font().pointSizeF() > 0 ? DBGrid1->font().pointSizeF() : 8.25;
        companion.SetTitle(title);
        CPrinter& printer = Printer();
        // The orientation is worked out from the printer first, so the page is set up for it
        // before printing starts at page 1.
        companion.CalcOrientation(printer);
        Global::InitPrinterPage(companion.Orientation());
        companion.PrintGrid(printer, 1);
        printer.EndDoc();
    } catch (const DbError& e) {
        showError(e, u"cmdPrintReport_Click"_s);
    }
}

void frmReports::Form_Activate()
{
    // Guard against re-entry, since the processEvents below can deliver another activation while
    // this one runs.
    if (m_activating || !gDB)
        return;
    m_activating = true;
    // The key of the current row is kept so that the same record can be selected again after the
    // rerun.
    const QString keyField = DayReports::RowKeyField(m_Report_ID, m_extraCode);
    QVariant key;
    const int row = CurrentRow();
    if (!keyField.isEmpty() && row >= 0 && Rows().FieldIndex(keyField) >= 0)
        key = Data1->Model()->Value(row, Rows().FieldIndex(keyField));
    // With no extras entry chosen, or the extras right gone, the fixed report reruns and the box
    // is refilled. Otherwise the chosen extra list reruns.
    if (ComboExtras->currentIndex() < 0 || !Rights().extras) {
        showFixed(m_Report_ID);
        FillComboExtras();
    } else {
        ShowReport();
    }
    EnableDisableMenus();
    // Lets the grid settle on its new rows before they are searched.
    QCoreApplication::processEvents();
    if (key.isValid() && !key.isNull()) {
        const int col = Rows().FieldIndex(keyField);
        // The first row whose key matches as an integer is selected. Example: key 42 found at row
        // 5 selects row 5; no match leaves the selection as the rerun left it.
        for (int r = 0; col >= 0 && r < Rows().RecordCount(); ++r)
            if (Data1->Model()->Value(r, col).toLongLong() == key.toLongLong()) {
                SelectRow(r);
                break;
            }
    }
    Global::SetStatusText(u"Lijsten"_s);
    m_activating = false;
}

void frmReports::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Inside the main window the frame around the view is what becomes active.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Connects once per frame, so a second show does not add a second connection and run
    // Form_Activate twice.
    if (frame && frame != m_watchedFrame) {
        m_watchedFrame = frame;
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
            // Only a change from inactive to active counts, not other changes of window state.
            if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                Form_Activate();
        });
    }
}

void frmReports::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Covers the window when it stands alone; inside a subwindow the connection made in showEvent
    // handles activation.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        Form_Activate();
}

bool frmReports::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and Enter are swallowed so the view does not also treat them as its own key;
        // every other key goes on as usual.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            DBGrid1_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
