/*
 * Shows one period list or one extra list in a grid and keeps it in step with the period pickers.
 * A button (cmdOpen_Click) or the extra choice box picks the list. ShowList has PeriodLists build
 * a ListTable, and showRows loads its rows into Data1's model; ShowReport and ShowCustom bind
 * Data1 to SQL instead. Both paths end in FormatGrid, which sets captions, alignment and widths.
 * m_list, m_extraCode, m_table and m_bound record what is on show, and widthKey, header sorting
 * and the double-click all read them. Date changes restart a short single-shot timer that reopens
 * the list, while m_formatting stops the width-saving slot from storing widths the code itself
 * sets.
 */
#include "reports/ui/frmLists.h"
#include "reports/ui/WaitPointer.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/ui/modCampColumns.h"
#include "core/util/Clock.h"
#include "reports/ExtraLists.h"
#include "reports/ui/ListGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Serves as the object name, as the first part of every settings key made by widthKey, and as the
// first part of error box titles.
constexpr const char* kWindow = "frmLists";

// Explicit alignments keep vertical centring; only General looks at the column type, so a General
// Double column comes out right-aligned and a General text column left-aligned.
Qt::Alignment alignmentOf(DayReports::Align a, ListColumn::Type type)
{
    switch (a) {
    case DayReports::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case DayReports::Align::Center: return Qt::AlignCenter;
    case DayReports::Align::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case DayReports::Align::General: break;
    }
    // General: numbers to the right, the rest to the left.
    return (type == ListColumn::Type::Long || type == ListColumn::Type::Double) ? Qt::AlignRight | Qt::AlignVCenter
                                                                                : Qt::AlignLeft | Qt::AlignVCenter;
}

// A long caption on two lines, broken at the blank nearest its middle, so the button shows it whole.
QString twoLines(const QString& caption)
{
    QString text = caption.trimmed();
    // Captions of at most 11 characters after trimming stay on one line.
    if (text.size() <= 11)
        return text;
    int best = -1;
    // Keeps the blank nearest to size/2, and the strict comparison keeps the earlier one on a tie.
    // Example: 20 characters with blanks at 5 and 12 give distances 5 and 2 from 10, so the blank
    // at 12 becomes the line break. Without any blank, best stays -1 and the text stays on one
    // line.
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == u' ' && (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
            best = i;
    if (best >= 0)
        text[best] = u'\n';
    return text;
}


// The width a date box needs for its widest date: the weekdays in front differ in width ("ma" is
// wider than "di"), while the box's own hint measures only its first and last possible date.
int dateBoxWidth(const QDateEdit* box)
{
    const QFontMetrics fm(box->font());
    int text = 0;
    // Seven consecutive days from a fixed date cover each weekday once. Each is formatted in the
    // box's locale and display format with a trailing blank, and the widest width wins.
    for (int d = 0; d < 7; ++d)
        text = std::max(text, fm.horizontalAdvance(box->locale().toString(QDate(2028, 8, 28).addDays(d), box->displayFormat()) + u' '));
    // Measures the box as an editable, framed combo box with an arrow, so the style adds its frame
    // and arrow to the text width plus 2 pixels.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = true;
    opt.frame = true;
    opt.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxEditField | QStyle::SC_ComboBoxArrow;
    const QSize contents(text + 2, box->sizeHint().height());
    // The result is never narrower than the box's own size hint.
    return std::max(box->sizeHint().width(), box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, box).width());
}

void showError(const DbError& e, const QString& procedure)
{
    // The box reads "number: description" under the title "frmLists: procedure".
    Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"%1: %2"_s.arg(QLatin1String(kWindow), procedure));
}
}  // namespace

frmLists::Hooks& frmLists::Hook()
{
    // A function-local static, so every frmLists shares one Hooks, created on first use; empty
    // functions turn their actions into no-ops.
    static Hooks hooks;
    return hooks;
}

frmLists::frmLists(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(kWindow));
    setWindowTitle(u"Lijsten"_s);

    Frame1 = new QGroupBox(this);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(2);
    // Lays out sixteen buttons on two rows of eight (row i/8, column i%8). Only indices below
    // PeriodList::Count are enabled, and the rest stay as disabled placeholders.
    for (int i = 0; i < 16; ++i) {
        cmdOpen[i] = new QPushButton(twoLines(PeriodLists::ButtonCaption(i)), Frame1);
        // The visible caption may be split by twoLines, so the accessible name keeps the whole
        // caption.
        cmdOpen[i]->setAccessibleName(PeriodLists::ButtonCaption(i));
        cmdOpen[i]->setObjectName(u"cmdOpen%1"_s.arg(i));
        cmdOpen[i]->setMinimumSize(100, 40);
        cmdOpen[i]->setStyleSheet(u"QPushButton { background-color: #FFC080; padding: 4px 6px; }"
                                  " QPushButton:disabled { background-color: #F0E0D0; }"_s);
        cmdOpen[i]->setEnabled(i < PeriodList::Count);
        connect(cmdOpen[i], &QPushButton::clicked, this, [this, i] { cmdOpen_Click(i); });
        buttons->addWidget(cmdOpen[i], i / 8, i % 8);
    }
    for (int i = 0; i < 2; ++i) {
        dtDate[i] = new QDateEdit(Frame1);
        dtDate[i]->setObjectName(u"dtDate%1"_s.arg(i));
        dtDate[i]->setCalendarPopup(true);
        dtDate[i]->setDisplayFormat(u"ddd dd/MM/yyyy"_s);
        // Set after the display format, because dateBoxWidth measures text in that format.
        dtDate[i]->setMinimumWidth(dateBoxWidth(dtDate[i]));
    }
    chkTo = new QCheckBox(u"Tot"_s, Frame1);
    chkTo->setObjectName(u"chkTo"_s);
    chkTo->setToolTip(u"Zonder einddatum geldt de lijst alleen voor de begindatum"_s);
    cmdBack = new QPushButton(Frame1);
    cmdBack->setObjectName(u"cmdBack"_s);
    cmdBack->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    cmdBack->setToolTip(u"Vorige"_s);
    cmdForward = new QPushButton(Frame1);
    cmdForward->setObjectName(u"cmdForward"_s);
    cmdForward->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    cmdForward->setToolTip(u"Volgende"_s);
    ComboExtras = new QComboBox(Frame1);
    ComboExtras->setObjectName(u"ComboExtras"_s);
    ComboExtras->setPlaceholderText(u"Extra Lijsten"_s);
    ComboExtras->setMinimumWidth(170);

    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(u"Van"_s, Frame1));
    period->addWidget(dtDate[0]);
    period->addSpacing(8);
    period->addWidget(chkTo);
    period->addWidget(dtDate[1]);
    period->addWidget(cmdBack);
    period->addWidget(cmdForward);
    period->addSpacing(16);
    period->addWidget(ComboExtras);
    period->addStretch(1);
    auto* frame = new QVBoxLayout(Frame1);
    frame->addLayout(buttons);
    frame->addLayout(period);

    cmdPrintReport = new QPushButton(u"Afdrukken"_s, this);
    cmdPrintReport->setObjectName(u"cmdPrintReport"_s);
    cmdPrintReport->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdPrintReport->setMinimumHeight(56);
    cmdCopy = new QPushButton(u"Kopiëren"_s, this);
    cmdCopy->setObjectName(u"cmdCopy"_s);
    cmdCopy->setToolTip(u"Kopieer Lijst naar klembord"_s);
    cmdCopy->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    auto* actions = new QVBoxLayout;
    actions->addWidget(cmdPrintReport);
    actions->addWidget(cmdCopy);
    actions->addStretch(1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    Data1 = new CDataControl(gDB, this);
    ListGrid::SetUp(DBGrid1, Data1);
    // Lets eventFilter turn Return and Enter on the grid into a double-click.
    DBGrid1->installEventFilter(this);

    auto* head = new QHBoxLayout;
    head->addWidget(Frame1, 1);
    head->addLayout(actions);
    auto* all = new QVBoxLayout(this);
    all->addLayout(head);
    all->addWidget(DBGrid1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    // Each date change restarts this single-shot timer, so a quick run of changes reopens the list
    // only once, 200 ms after the last one.
    Timer1->setSingleShot(true);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    // Form_Load: the proposed period, the extra lists; no list until the user asks for one.
    SetPeriod(PeriodLists::DefaultPeriod(Clock::Today()));
    FillComboExtras();
    cmdPrintReport->setEnabled(true);

    connect(dtDate[0], &QDateEdit::dateChanged, this, [this] { dtDate_Change(0); });
    connect(dtDate[1], &QDateEdit::dateChanged, this, [this] { dtDate_Change(1); });
    // Toggling the end date also runs the date check, so an end box that is now shown is pulled up
    // to the start date and the list reloads.
    connect(chkTo, &QCheckBox::toggled, this, [this](bool on) {
        dtDate[1]->setEnabled(on);
        dtDate_Change(1);
    });
    connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
    connect(cmdForward, &QPushButton::clicked, this, [this] { cmdForward_Click(); });
    connect(ComboExtras, &QComboBox::activated, this, [this] { ComboExtras_Click(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1_DblClick(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1_HeadClick(c); });
    // A width the user drags is kept for this list and column, for this user.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        // Skips widths set while filling or formatting, zero sizes, hidden columns and sections
        // beyond the model's columns. The size is stored in twips (pixels times TwipsPerPixel),
        // which FormatGrid divides back.
        if (!m_formatting && size > 0 && !DBGrid1->isColumnHidden(c) && c < Data1->Model()->columnCount())
            QSettings().setValue(widthKey(c), qRound(size * modCamp::TwipsPerPixel(this)));
    });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdPrintReport, &QPushButton::clicked, this, [this] { cmdPrintReport_Click(); });
}

PeriodLists::Period frmLists::Period() const
{
    PeriodLists::Period p;
    p.from = dtDate[0]->date();
    // With chkTo unchecked, p.to stays empty even though the end box still shows a date.
    if (chkTo->isChecked())
        p.to = dtDate[1]->date();
    return p;
}

void frmLists::SetPeriod(const PeriodLists::Period& p)
{
    // Signals are blocked so that setting the pickers does not run dtDate_Change and start the
    // reload timer; callers reopen the list themselves.
    for (QWidget* w : {static_cast<QWidget*>(dtDate[0]), static_cast<QWidget*>(dtDate[1]), static_cast<QWidget*>(chkTo)})
        w->blockSignals(true);
    dtDate[1]->setMinimumDate(QDate(1900, 1, 1));
    dtDate[0]->setDate(p.from);
    // The end box cannot go below the start date, and without an end date it shows the start date.
    dtDate[1]->setMinimumDate(p.from);
    dtDate[1]->setDate(p.to.value_or(p.from));
    chkTo->setChecked(p.to.has_value());
    dtDate[1]->setEnabled(p.to.has_value());
    for (QWidget* w : {static_cast<QWidget*>(dtDate[0]), static_cast<QWidget*>(dtDate[1]), static_cast<QWidget*>(chkTo)})
        w->blockSignals(false);
}

void frmLists::FillComboExtras()
{
    ComboExtras->clear();
    // Each catalogue entry's code is stored as item data, which ComboExtras_Click reads back.
    for (const ExtraLists::Entry& e : ExtraLists::ListsCatalogue())
        ComboExtras->addItem(e.text, e.code);
    // An index of -1 leaves the placeholder showing with nothing chosen.
    ComboExtras->setCurrentIndex(-1);
}

void frmLists::MarkActiveReport(int index)
{
    // Receives all sixteen buttons and the combo box; an index of -1, as ComboExtras_Click passes,
    // marks no button.
    ListGrid::MarkActive(QList<QPushButton*>(std::begin(cmdOpen), std::end(cmdOpen)), ComboExtras, index);
}

void frmLists::cmdOpen_Click(int index)
{
    // The extra choice is cleared before the range check, so an out-of-range index still drops the
    // extra list but shows nothing new.
    ComboExtras->setCurrentIndex(-1);
    m_extraCode = -1;
    if (index < 0 || index >= PeriodList::Count)
        return;
    m_list = index;
    MarkActiveReport(index);
    // Only the payments list prints without grid lines; cmdPrintReport_Click passes this flag on.
    m_gridLines = index != PeriodList::Payments;
    ShowList(index);
}

void frmLists::ShowList(int list)
{
    // Without a database nothing changes, and the grid keeps its rows.
    if (!gDB)
        return;
    WaitPointer wait;
    const PeriodLists::Period p = Period();
    // The title is set before building, so after a failed build it already names the new list
    // while the grid keeps the old rows.
    m_title = PeriodLists::ListTitle(list, p);
    try {
        showRows(PeriodLists::Build(*gDB, list, p, Clock::Today()));
    } catch (const DbError& e) {
        // The error is titled with the list's own procedure name.
        showError(e, PeriodLists::ProcedureName(list));
    }
}

void frmLists::showRows(const ListTable& table)
{
    // Keeps m_formatting true through SetRecordset and FormatGrid, so resize signals do not store
    // widths. QScopedValueRollback restores the previous value on return.
    const QScopedValueRollback formatting(m_formatting, true);
    m_table = table;
    // Clearing the SQL source and setting m_bound false makes header clicks sort m_table in memory
    // instead of re-querying.
    m_bound = false;
    Data1->RecordSource.clear();
    Data1->Parameters.clear();
    Data1->FieldNames.clear();
    Data1->Model()->SetRecordset(table.rows);
    FormatGrid();
}

void frmLists::dtDate_Change(int index)
{
    Q_UNUSED(index);
    // An end date earlier than the start is pulled up to the start (start 10th, end 8th gives end
    // 10th). Its signals are blocked so the change does not re-enter this handler.
    if (chkTo->isChecked() && dtDate[1]->date() < dtDate[0]->date()) {
        dtDate[1]->blockSignals(true);
        dtDate[1]->setDate(dtDate[0]->date());
        dtDate[1]->blockSignals(false);
    }
    dtDate[1]->blockSignals(true);
    // The minimum then follows the start date, so the end picker cannot be set earlier.
    dtDate[1]->setMinimumDate(dtDate[0]->date());
    dtDate[1]->blockSignals(false);
    Timer1->start();
}

void frmLists::Timer1_Timer()
{
    Timer1->stop();
    // Reopens the last list number through cmdOpen_Click, which also clears the extra choice.
    cmdOpen_Click(m_list);
}

void frmLists::stepPeriod(bool forward)
{
    // SetPeriod blocks the picker signals, so the timer does not start and the list is reopened
    // directly.
    SetPeriod(PeriodLists::Step(Period(), forward));
    cmdOpen_Click(m_list);
}

void frmLists::ComboExtras_Click()
{
    // Returns when nothing is chosen; this also guards calls made without a screen.
    if (ComboExtras->currentIndex() < 0)
        return;
    if (ComboExtras->currentData().toInt() == ExtraLists::Nis) {
        // The month statistics open where their workbooks are made; this window keeps its list.
        ComboExtras->setCurrentIndex(m_extraCode >= 0 ? ComboExtras->findData(m_extraCode) : -1);
        openMonthStatistics();
        return;
    }
    // Stores the chosen code, clears the button marks and shows the list.
    m_extraCode = ComboExtras->currentData().toInt();
    MarkActiveReport(-1);
    ShowReport();
}

void frmLists::openMonthStatistics()
{
    // Does nothing when no hook is plugged in; the month is taken from the start date.
    if (Hook().openMonthStatistics)
        Hook().openMonthStatistics(dtDate[0]->date());
}

void frmLists::ShowReport()
{
    if (!gDB || m_extraCode < 0)
        return;
    // Checked here as well, because ShowReport can be called directly, without the combo box.
    if (m_extraCode == ExtraLists::Nis) {
        openMonthStatistics();
        return;
    }
    const ReportQuery q = ExtraLists::ListsQuery(m_extraCode, dtDate[0]->date(), Clock::Today());
    // An empty query changes nothing, and m_list keeps its earlier value.
    if (q.sql.isEmpty())
        return;
    m_list = PeriodList::ExtraList;
    m_title = ComboExtras->currentText() + PeriodLists::PeriodText(Period());
    WaitPointer wait;
    // The column names are set before ShowCustom, which keeps them across Refresh.
    Data1->FieldNames = q.columns;
    ShowCustom(q.sql, q.params);
}

void frmLists::ShowCustom(const QString& sql, const Params& params)
{
    const QScopedValueRollback formatting(m_formatting, true);
    try {
        // The caller's field names are saved and put back after Refresh, so FormatGrid and sorting
        // read them.
        const QStringList names = Data1->FieldNames;
        Data1->RecordSource = sql;
        Data1->Parameters = params;
        Data1->Refresh();
        Data1->FieldNames = names;
        // An empty m_table makes FormatGrid take every column from the column catalogue. On a
        // DbError, m_table and m_bound keep their earlier values.
        m_table = ListTable();
        m_bound = true;
        FormatGrid();
    } catch (const DbError& e) {
        showError(e, u"ShowReport"_s);
    }
}

QString frmLists::widthKey(int column) const
{
    // Widths are kept per list and field name. Example: list 3, field "Naam" gives
    // "frmLists/Columns/List3/Naam"; extra code 7 gives "frmLists/Columns/Extra7/Naam".
    const QString list = m_list == PeriodList::ExtraList ? u"Extra%1"_s.arg(m_extraCode) : u"List%1"_s.arg(m_list);
    return QLatin1String(kWindow) + u"/Columns/"_s + list + u'/' + Data1->Model()->FieldName(column);
}

void frmLists::FormatGrid()
{
    // Set here too, so direct calls of FormatGrid also keep resize signals from saving widths.
    const QScopedValueRollback formatting(m_formatting, true);
    const QSettings settings;
    RecordsetModel* model = Data1->Model();
    const double twips = modCamp::TwipsPerPixel(this);
    const QFontMetrics metrics(DBGrid1->font());
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString field = model->FieldName(c);
        ListColumn look;
        // Columns of m_table match model columns by position, and model columns beyond them are
        // treated as catalogue columns.
        if (c < m_table.columns.size()) {
            look = m_table.columns[c];
            // A measured column holds its sample with the cell's margins, whatever extra it asked.
            if (!look.measure.isEmpty())
                look.width = std::max(metrics.horizontalAdvance(look.measure) * twips + look.measureExtra,
                                      ListGrid::TextWidth(DBGrid1, look.measure) * twips);
        } else {
            // An extra list: the field's own name, the width and format of the column catalogue.
            double width = -1;
            QString format;
            modCamp::GetColumnCaption(this, field, width, format);
            look.name = field;
            look.caption = field;
            // A field the catalogue does not size (width left at -1) gets 1544.
            look.width = width < 0 ? 1544 : width;
            look.format = format;
            // Count and amount fields align right, status fields centre, and everything else
            // aligns left.
            if (field.compare(u"Nachten"_s, Qt::CaseInsensitive) == 0 || field.compare(u"Omzet"_s, Qt::CaseInsensitive) == 0
                || field.compare(u"Reservaties"_s, Qt::CaseInsensitive) == 0)
                look.align = DayReports::Align::Right;
            else if (field.compare(u"ResState"_s, Qt::CaseInsensitive) == 0 || field.compare(u"Status"_s, Qt::CaseInsensitive) == 0)
                look.align = DayReports::Align::Center;
            else
                look.align = DayReports::Align::Left;
        }
        // A stored width replaces only a positive width, so a column hidden by a width of zero or
        // less stays hidden whatever is stored.
        if (look.width > 0) {
            const int kept = settings.value(widthKey(c)).toInt();
            if (kept > 0)
                look.width = kept;
        }
        model->setHeaderData(c, Qt::Horizontal, look.caption);
        DBGrid1->setColumnHidden(c, look.width <= 0);
        if (look.width > 0)
            DBGrid1->setColumnWidth(c, qMax(20, int(look.width / twips + 0.5)));
        model->SetColumnLook(c, alignmentOf(look.align, look.type), look.format);
    }
}

int frmLists::CurrentRow() const { return ListGrid::CurrentRow(DBGrid1); }

void frmLists::SelectRow(int row) { ListGrid::SelectRow(DBGrid1, row); }

void frmLists::DBGrid1_DblClick()
{
    // Without the reservations right a double-click does nothing.
    if (!gUser.HasRight(QString::fromLatin1(RightCode::RESERVATIONS)))
        return;
    const int row = CurrentRow();
    if (row < 0)
        return;
    const DayReports::OpenTarget t = PeriodLists::DblClickTarget(m_list, m_extraCode);
    // An empty id field, or one missing from the rows, ends the handler with no action.
    const int idCol = t.idField.isEmpty() ? -1 : Rows().FieldIndex(t.idField);
    if (idCol < 0)
        return;
    bool ok = false;
    // The value must parse as a number and be nonzero.
    const qint64 id = Data1->Model()->Value(row, idCol).toLongLong(&ok);
    if (!ok || id == 0)
        return;
    if (Hook().openReservation)
        Hook().openReservation(id, t.tabKey);
    // The editor comes forward: a maximised list makes room for it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->isMaximized())
        frame->showNormal();
    else if (isWindow() && isMaximized())
        showNormal();
}

void frmLists::DBGrid1_HeadClick(int colIndex)
{
    if (colIndex < 0 || colIndex >= Data1->Model()->columnCount())
        return;
    // A SQL-bound extra list is re-queried, sorted by the field's sort expression; fields without
    // an expression are not sorted.
    if (m_bound) {
        const std::optional<QString> expression = DayReports::SortExpression(DayReport::ExtraList, Data1->Model()->FieldName(colIndex));
        if (!expression)
            return;
        // The field names are kept across SortGrid and then restored before the grid is formatted
        // again.
        const QStringList names = Data1->FieldNames;
        Global::SortGrid(DBGrid1, *Data1, colIndex, *expression);
        Data1->FieldNames = names;
        FormatGrid();
        return;
    }
    // Columns beyond the built table's columns are not sorted.
    if (colIndex >= m_table.columns.size())
        return;
    // One direction shared by every list, turned over by each sort.
    const bool ascending = gSortDirection != QLatin1String("ASC");
    gSortDirection = CDBGrid::NextSortDirection(gSortDirection);
    m_table.rows = PeriodLists::SortedRows(m_table, colIndex, ascending);
    Data1->Model()->SetRecordset(m_table.rows);
    // The old selection is cleared because the rows have moved.
    DBGrid1->clearSelection();
    FormatGrid();
}

// Copies the rows of the model, whether built in memory or bound to SQL.
void frmLists::cmdCopy_Click() { ListGrid::Copy(DBGrid1, Rows()); }

void frmLists::cmdPrintReport_Click()
{
    try {
        // Prints with the current title and the grid-line choice made in cmdOpen_Click.
        ListGrid::Print(DBGrid1, Rows(), m_title, m_gridLines);
    } catch (const DbError& e) {
        showError(e, u"cmdPrintReport_Click"_s);
    }
}

bool frmLists::eventFilter(QObject* watched, QEvent* event)
{
    // Return and Enter on the grid act as a double-click and are consumed; every other event goes
    // to the base filter.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            DBGrid1_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
