/*
 * Shows the statistics window: a month picker, seven state boxes and a six-column grid filled from
 * Statistics::ReportRows. Building the form, pressing the show button and each activation of the
 * window all run cmdGetReport_Click. That handler computes a CStat for the ticked states plus the
 * year's extras, keeps the rows in m_rows and redraws the grid through ShowReport. Printing works
 * from m_rows and copying from the grid, so both reflect the last calculation and not the boxes as
 * they stand now. The ticked states are read from Statistics on construction and written back when
 * the window closes.
 */
#include "reports/ui/frmStat.h"

#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/modPrint.h"
#include "core/util/Clock.h"
#include "reports/ReportPrint.h"
#include "reports/ui/WaitPointer.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Grid widths are given in twips and divided by this to get pixels; the caption column's 4500
// twips become 300 pixels.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kCaptionWidth = 4500;  // twips
}  // namespace

frmStat::frmStat(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"frmStat"_s);
    setWindowTitle(u"Statistiek"_s);

    auto* lblDate = new QLabel(u"Datum"_s, this);
    dtDate = new QDateEdit(this);
    dtDate->setObjectName(u"dtDate"_s);
    dtDate->setDisplayFormat(u"MMMM yyyy"_s);
    dtDate->setCalendarPopup(true);
    lblDate->setBuddy(dtDate);

    Frame1 = new QGroupBox(u"over Reservatiesatus(sen)"_s, this);
    auto* states = new QGridLayout(Frame1);
    // Box i sits at row i % 4, column i / 4, so boxes 0–3 fill the first column and 4–6 the
    // second. Bit i of the stored mask belongs to box i.
    for (int i = 0; i < 7; ++i) {
        ChkStatus[i] = new QCheckBox(QString::fromUtf8(Statistics::kStateCaptions[i]), Frame1);
        ChkStatus[i]->setObjectName(u"ChkStatus%1"_s.arg(i));
        ChkStatus[i]->setProperty("Tag", QString(QLatin1Char(Statistics::kStateLetters[i])));
        states->addWidget(ChkStatus[i], i % 4, i / 4);
    }

    cmdGetReport = new QPushButton(u"Toon Statistiek"_s, this);
    cmdGetReport->setObjectName(u"cmdGetReport"_s);
    cmdPrint = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), u"Afdrukken"_s, this);
    cmdPrint->setObjectName(u"cmdPrint"_s);
    cmdClose = new QPushButton(u"Sluiten"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);

    MSHFlexGrid1 = new QTableWidget(0, 6, this);
    MSHFlexGrid1->setObjectName(u"MSHFlexGrid1"_s);
    MSHFlexGrid1->horizontalHeader()->setVisible(false);
    MSHFlexGrid1->verticalHeader()->setVisible(false);
    MSHFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSHFlexGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Columns 1 and 2 hold the row's code and label, and column 5 holds its value; columns 0, 3
    // and 4 stay empty as spacing.
    const int widths[] = {300, 1000, kCaptionWidth, 300, 300, 1200};
    for (int c = 0; c < 6; ++c)
        MSHFlexGrid1->setColumnWidth(c, int(widths[c] / kTwipsPerPixel));
    MSHFlexGrid1->verticalHeader()->setDefaultSectionSize(MSHFlexGrid1->fontMetrics().height() + 4);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(lblDate);
    dateRow->addWidget(dtDate);
    dateRow->addStretch(1);
    left->addLayout(dateRow);
    left->addWidget(Frame1);
    top->addLayout(left);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdGetReport);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    buttons->addStretch(1);
    top->addLayout(buttons);
    top->addStretch(1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(MSHFlexGrid1, 1);
    resize(720, 620);

    connect(cmdGetReport, &QPushButton::clicked, this, [this] { cmdGetReport_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // Every selection change copies the selection to the clipboard at once; ShowReport blocks the
    // grid's signals so that a rebuild does not trigger this.
    connect(MSHFlexGrid1, &QTableWidget::itemSelectionChanged, this, [this] { CopySelection(); });

    // Form_Load: today, the stored states, and the figures once.
    dtDate->setDate(Clock::Today());
    const int mask = Statistics::StoredStates();
    for (int i = 0; i < 7; ++i)
        ChkStatus[i]->setChecked(mask & (1 << i));
    Statistics::StoreStates(mask);
    cmdPrint->setEnabled(true);
    // The figures are computed once while the form is built; later activations recompute them
    // through activated().
    cmdGetReport_Click();
}

QString frmStat::TickedStates() const { return Statistics::StateLetters(TickedMask()); }

int frmStat::TickedMask() const
{
    int mask = 0;
    for (int i = 0; i < 7; ++i)
        if (ChkStatus[i]->isChecked())
            mask |= 1 << i;
    return mask;
}

void frmStat::cmdGetReport_Click()
{
    // m_busy stops a nested run. A message box raised during the calculation can deactivate and
    // reactivate the window, and its changeEvent would otherwise call this handler again before
    // the first run has finished.
    if (!gDB || m_busy)
        return;
    m_busy = true;
    WaitPointer wait;
    CStat stat;
    stat.SetRoomstates(TickedStates());
    // Zeroed so that a failed ExtrasPerMonth still leaves a full report, with zero extras.
    std::array<double, 13> extras{};
    // The two reads are caught separately, so a failure in one only shows its message and the grid
    // is still rebuilt from whatever was obtained.
    try {
        stat.CalcStat(*gDB, dtDate->date());
    } catch (const DbError& e) {
        Msg::Box(e.description, u"CalcStat"_s);
    }
    try {
        extras = Statistics::ExtrasPerMonth(*gDB, dtDate->date().year());
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmStat: ShowReport"_s);
    }
    // Kept in m_rows so that printing and ReportRows() use exactly what the grid shows.
    m_rows = Statistics::ReportRows(stat, dtDate->date(), extras);
    ShowReport();
    m_busy = false;
}

void frmStat::ShowReport()
{
    MSHFlexGrid1->setUpdatesEnabled(false);
    // Blocked while rebuilding so that clearContents and the new items do not fire
    // itemSelectionChanged and overwrite the clipboard.
    const QSignalBlocker block(MSHFlexGrid1);
    MSHFlexGrid1->clearContents();
    MSHFlexGrid1->setRowCount(int(m_rows.size()));
    // kTitleColour keeps red in its low byte and blue in its third byte, so the two are swapped
    // into QRgb order: 0x00BBGGRR becomes 0xRRGGBB.
    const QColor titleColour(QRgb(((Statistics::kTitleColour & 0xFF) << 16) | (Statistics::kTitleColour & 0xFF00) | ((Statistics::kTitleColour >> 16) & 0xFF)));
    for (int r = 0; r < m_rows.size(); ++r) {
        const Statistics::Row& row = m_rows[r];
        const QString texts[6] = {QString(), row.code, row.label, QString(), QString(), row.value};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (row.title) {
                item->setBackground(titleColour);
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            MSHFlexGrid1->setItem(r, c, item);
        }
    }
    // The captions column grows to its longest caption (bold titles included), never below its width.
    MSHFlexGrid1->resizeColumnToContents(2);
    // Never narrower than 4500 twips, which is 300 pixels.
    MSHFlexGrid1->setColumnWidth(2, std::max(MSHFlexGrid1->columnWidth(2), int(kCaptionWidth / kTwipsPerPixel)));
    MSHFlexGrid1->setUpdatesEnabled(true);
    if (!m_rows.isEmpty())
        MSHFlexGrid1->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
}

void frmStat::cmdPrint_Click()
{
    WaitPointer wait;
    // The report section's printer is selected and the page set up before anything is printed; the
    // printout uses m_rows and the date in the picker.
    modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
    Global::InitPrinterPage(1);
    ReportPrint::PrintStatistics(Printer(), m_rows, dtDate->date());
}

void frmStat::CopySelection()
{
    const QList<QTableWidgetSelectionRange> ranges = MSHFlexGrid1->selectedRanges();
    if (ranges.isEmpty())
        return;
    QStringList lines;
    // Ranges are appended one after another in the order Qt lists them. A 2×2 selection of a, b
    // over c, d gives a TAB b, then CRLF, then c TAB d. A cell without an item gives empty text.
    for (const QTableWidgetSelectionRange& range : ranges)
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
            QStringList cells;
            for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
                const QTableWidgetItem* item = MSHFlexGrid1->item(r, c);
                cells << (item ? item->text() : QString());
            }
            lines << cells.join(u'\t');
        }
    QApplication::clipboard()->setText(lines.join(u"\r\n"_s));
}

void frmStat::cmdClose_Click()
{
    close();
}

void frmStat::closeEvent(QCloseEvent* event)
{
    // Storing the mask here lets the next window open with the same boxes ticked.
    Statistics::StoreStates(TickedMask());
    QWidget::closeEvent(event);
}

void frmStat::activated()
{
    // The figures follow what others wrote meanwhile.
    cmdGetReport_Click();
}

void frmStat::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Runs only when this top-level window becomes active. Each return to the window recomputes,
    // so figures written elsewhere in the meantime show up.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        activated();
}
