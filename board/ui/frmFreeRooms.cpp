/*
 * Two classes. RangeCalendar is a month view whose single selected day becomes a first..last
 * range. It follows an anchor day, caps the range at FreeRooms::kMaxDays, and paints it in
 * highlight colours over bold closed days. frmFreeRooms builds the search around it: a range
 * change, an animal type change or the partner box restarts the single-shot Timer1. Its timeout
 * runs FillLists, which searches the free cages, lists them in List1[1] with a per-type summary in
 * List1[0], and keeps them in m_listed. That keeps list positions matched to cage data. Picking a
 * summary line filters the cages; selected cages can then be reserved through the main window.
 */
#include "board/ui/frmFreeRooms.h"
#include "core/app/CUser.h"
#include "core/app/Rights.h"

#include "board/ui/BoardWindowParts.h"
#include "board/ui/frmMain.h"
#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "stays/StayServices.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Object name of the dialog, and the window name under which RunHandler reports errors.
const QString kWindow = u"frmFreeRooms"_s;

}  // namespace

// ---------------------------------------------------------------------------------------------

RangeCalendar::RangeCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    setGridVisible(true);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar's day grid is its inner item view. Mouse events on its viewport drive the drag
    // selection.
    if (auto* view = findChild<QAbstractItemView*>()) {
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
    }
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        const QDate d = selectedDate();
        // A drag in progress or a held Shift stretches from the anchor; a plain pick moves the
        // anchor. For example, anchor on day 3 and a Shift-click on day 10 gives 3..10.
        const bool stretch = m_dragging || (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
        if (!stretch || !m_anchor.isValid())
            m_anchor = d;
        SelectRange(m_anchor, d);
    });
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { paintRange(); });
    // Before any pick, the range is the one selected day.
    m_first = m_last = m_anchor = selectedDate();
}

// Reads the day number shown in the cell under the point. Row 0 is the weekday header, and a cell
// without a number gives an invalid date.
QDate RangeCalendar::DateAt(const QPoint& viewportPos) const
{
    const auto* view = findChild<QAbstractItemView*>();
    const QModelIndex i = view ? view->indexAt(viewportPos) : QModelIndex();
    bool ok = false;
    const int dayNumber = i.isValid() && i.row() >= 1 ? i.data().toInt(&ok) : 0;
    if (!ok || dayNumber < 1)
        return QDate();
    // The first rows may show the end of the month before, the last ones the next month's start.
    QDate month(yearShown(), monthShown(), 1);
    // Early rows with a high number belong to the month before; late rows with a low number belong
    // to the month after. For example, a 28 in row 1 belongs to the previous month, and a 3 in row
    // 5 to the next.
    if (i.row() <= 2 && dayNumber > 20)
        month = month.addMonths(-1);
    else if (i.row() >= 4 && dayNumber < 15)
        month = month.addMonths(1);
    return QDate(month.year(), month.month(), dayNumber);
}

bool RangeCalendar::eventFilter(QObject* o, QEvent* e)
{
    const auto* view = findChild<QAbstractItemView*>();
    if (view && o == view->viewport()) {
        const auto* me = static_cast<QMouseEvent*>(e);
        if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            // A press on a day starts a drag. A Shift-press keeps the old anchor, so the range
            // stretches from it.
            const QDate d = DateAt(me->position().toPoint());
            m_dragging = d.isValid();
            if (d.isValid() && !(me->modifiers() & Qt::ShiftModifier))
                m_anchor = d;
        } else if (e->type() == QEvent::MouseMove && m_dragging) {
            // Each move over a day widens or narrows the range live, always from the anchor.
            const QDate d = DateAt(me->position().toPoint());
            if (d.isValid() && m_anchor.isValid())
                SelectRange(m_anchor, d);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // The view picks the day under the release only after this: the drag ends after it.
            QTimer::singleShot(0, this, [this] { m_dragging = false; });
        }
    }
    // Passes every event on, so the calendar still does its own selection.
    return QCalendarWidget::eventFilter(o, e);
}

// Puts the ends in order, caps the length at kMaxDays, moves the calendar's selected day to last,
// repaints, and signals only a real change.
void RangeCalendar::SelectRange(const QDate& first, const QDate& last)
{
    QDate a = first, b = last;
    if (a > b)
        std::swap(a, b);
    // The longest range keeps the day just picked.
    if (a.daysTo(b) >= FreeRooms::kMaxDays) {
        if (last >= first)
            a = b.addDays(-(FreeRooms::kMaxDays - 1));
        else
            b = a.addDays(FreeRooms::kMaxDays - 1);
    }
    const bool changed = a != m_first || b != m_last;
    m_first = a;
    m_last = b;
    if (selectedDate() != last) {
        // Blocked so that setSelectedDate does not re-enter the selectionChanged handler and move
        // the anchor.
        const QSignalBlocker block(this);
        setSelectedDate(last);
    }
    paintRange();
    if (changed)
        emit rangeChanged(m_first, m_last);
}

void RangeCalendar::SetBoldDays(const QSet<QDate>& days)
{
    m_bold = days;
    paintRange();
}

void RangeCalendar::paintRange()
{
    // An invalid date clears every date's format, so days that left the range lose their
    // highlight.
    setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (const QDate& d : m_bold)
        setDateTextFormat(d, bold);
    // Stops at once if no range was ever set, because m_first is then invalid.
    for (QDate d = m_first; d.isValid() && d <= m_last; d = d.addDays(1)) {
        // Starts from the day's current format, so a closed day inside the range stays bold under
        // the highlight.
        QTextCharFormat f = dateTextFormat(d);
        f.setBackground(palette().highlight());
        f.setForeground(palette().highlightedText());
        setDateTextFormat(d, f);
    }
}

// ---------------------------------------------------------------------------------------------

frmFreeRooms::frmFreeRooms(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(FreeRooms::kCaption);
    setModal(false);
    resize(760, 520);

    MonthView1 = new RangeCalendar(this);
    Label3 = new QLabel(u"Dier soort"_s, this);
    cboAnimalType = new QComboBox(this);
    lblRate = new QLabel(u"Tarief"_s, this);
    cboRate = new QComboBox(this);
    ChkIncl = new QCheckBox(u"Geblokkeerde dagen van de partner meetellen als vrij"_s, this);
    // A click on this label clears the type choice and shows every free cage again.
    Label1 = new ClickLabel(u"Vrije Types"_s, this, [this] { Label1_Click(); });
    Label1->setToolTip(FreeRooms::kShowAllTip);
    Label2 = new QLabel(this);
    List1[0] = new QListWidget(this);
    List1[1] = new QListWidget(this);
    // Several cages can be selected and booked into one reservation.
    List1[1]->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lblDays = new QLabel(FreeRooms::DaysText(1), this);
    lblNoRooms = new QLabel(FreeRooms::kNoRooms, this);
    lblNoRooms->setStyleSheet(u"color: red; font-weight: bold;"_s);
    lblNoRooms->setVisible(false);
    cmdMakeReservation = new QPushButton(u"&Reserveren"_s, this);
    // Enabled only while at least one cage is selected.
    cmdMakeReservation->setEnabled(false);
    cmdClose = new QPushButton(u"&Sluiten"_s, this);
    Timer1 = new QTimer(this);
    // Single shot: each restart replaces the pending search, so only the last change searches.
    Timer1->setSingleShot(true);

    auto* left = new QVBoxLayout;
    left->addWidget(MonthView1);
    left->addWidget(lblDays);
    auto* choices = new QGridLayout;
    choices->addWidget(Label3, 0, 0);
    choices->addWidget(cboAnimalType, 0, 1);
    choices->addWidget(lblRate, 1, 0);
    choices->addWidget(cboRate, 1, 1);
    left->addLayout(choices);
    left->addWidget(ChkIncl);
    left->addWidget(lblNoRooms);
    left->addStretch();
    auto* types = new QVBoxLayout;
    types->addWidget(Label1);
    types->addWidget(List1[0]);
    auto* cages = new QVBoxLayout;
    cages->addWidget(Label2);
    cages->addWidget(List1[1]);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(types, 1);
    lists->addLayout(cages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdMakeReservation);
    buttons->addWidget(cmdClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(lists, 1);
    all->addLayout(buttons);

    // Opening: today selected in the current month, the first rate, every animal type.
    MonthView1->SelectRange(Clock::Today(), Clock::Today());
    MonthView1->setCurrentPage(Clock::Today().year(), Clock::Today().month());
    // Errors are reported under Form_Load. A failed read leaves the combo empty, and the search
    // then runs with no rate chosen.
    RunHandler(kWindow, u"Form_Load"_s, [this] {
        for (const auto& [id, name] : FreeRooms::RateTypes(*gDB))
            cboRate->addItem(name, id);
    });
    cboRate->setCurrentIndex(cboRate->count() > 0 ? 0 : -1);
    // The first entry, with ID 0, stands for every animal type; FillLists passes that 0 as the
    // type filter.
    cboAnimalType->addItem(FreeRooms::kAllAnimalTypes, 0);
    RunHandler(kWindow, u"Form_Load"_s, [this] {
        for (const auto& [id, name] : FreeRooms::AnimalTypes(*gDB))
            cboAnimalType->addItem(name, id);
    });
    // m_loading is still true and the index signal is not yet connected, so this starts no search.
    cboAnimalType->setCurrentIndex(0);
    markClosedDays();

    // Connected only after the opening values are set, so none of the settings above starts a
    // search.
    connect(MonthView1, &RangeCalendar::rangeChanged, this, [this](const QDate& a, const QDate& b) { MonthView1_SelChange(a, b); });
    connect(MonthView1, &QCalendarWidget::currentPageChanged, this, [this] { markClosedDays(); });
    connect(cboAnimalType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            arm(FreeRooms::kChoiceDelayMs);
    });
    connect(ChkIncl, &QCheckBox::toggled, this, [this] { arm(FreeRooms::kChoiceDelayMs); });
    connect(Timer1, &QTimer::timeout, this, [this] { FillLists(); });
    connect(List1[0], &QListWidget::itemSelectionChanged, this, [this] { List1_Click(0); });
    connect(List1[1], &QListWidget::itemSelectionChanged, this, [this] { List1_Click(1); });
    connect(cmdMakeReservation, &QPushButton::clicked, this, [this] { cmdMakeReservation_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    // From here on, type changes search after the delay. The first search runs at once, without
    // waiting for the timer.
    m_loading = false;
    FillLists();
}

// Null when the application's main form is not an frmMain.
frmMain* frmFreeRooms::mainWindow() const { return qobject_cast<frmMain*>(Global::GetMainForm()); }

// Two delays are used: kChoiceDelayMs after a type or box change, and kRangeDelayMs after the
// range changes.
void frmFreeRooms::arm(int delayMs)
{
    // Several changes within the delay give one search.
    Timer1->start(delayMs);
}

// Runs at construction and on every page change, so each month shown gets its closed days in bold.
void frmFreeRooms::markClosedDays()
{
    const QDate first(MonthView1->yearShown(), MonthView1->monthShown(), 1);
    // The view shows up to six weeks around the month.
    RunHandler(kWindow, u"MonthView1_GetDayBold"_s,
               [&] { MonthView1->SetBoldDays(FreeRooms::ClosedDays(*gDB, first.addDays(-7), first.addDays(44))); });
}

void frmFreeRooms::MonthView1_SelChange(const QDate& first, const QDate& last)
{
    // The day count is inclusive: the same first and last day gives 1.
    lblDays->setText(FreeRooms::DaysText(int(first.daysTo(last)) + 1));
    arm(FreeRooms::kRangeDelayMs);
}

void frmFreeRooms::FillLists()
{
    // Stopped first, so a direct call is not followed by a second search when a pending timeout
    // fires.
    Timer1->stop();
    cmdMakeReservation->setEnabled(false);
    List1[0]->clear();
    List1[1]->clear();
    // Cleared before searching, so a failed search leaves empty lists and shows the no-rooms
    // label.
    m_listed.clear();
    m_found.reset();
    m_range = FreeRooms::SearchRange(MonthView1->First(), MonthView1->Last());
    FreeRooms::Query q;
    q.range = m_range;
    q.partnerDatesFree = ChkIncl->isChecked();
    q.animalTypeId = cboAnimalType->currentData().toLongLong();
    // Searching over closed days follows a stay setting, compared with exactly "YES".
    q.allowClosed = StayServices::Param(QLatin1String(StayServices::kParamAllowClosed)) == QLatin1String("YES");
    RunHandler(kWindow, u"FillLists"_s, [&] { m_found = FreeRooms::Search(*gDB, q); });
    // Without a result, the cage list keeps the cleared state and m_listed stays empty.
    if (m_found)
        fillCageList(FreeRooms::Listed(*m_found));
    {
        const QSignalBlocker block(List1[0]);
        // The summary is built from the cages just listed. The blocker keeps the filling from
        // running the type filter.
        List1[0]->addItems(FreeRooms::Summary(m_listed));
    }
    // Shown when the search failed or found nothing.
    lblNoRooms->setVisible(!m_found || m_found->isEmpty());
    setWindowTitle(FreeRooms::Caption(m_range));
}

void frmFreeRooms::fillCageList(const QList<FreeRooms::Cage>& cages)
{
    const QSignalBlocker block(List1[1]);
    List1[1]->clear();
    // m_listed follows the list rows one to one; MakeReservation reads it by row number.
    m_listed = cages;
    for (const FreeRooms::Cage& c : cages) {
        auto* item = new QListWidgetItem(c.name, List1[1]);
        item->setData(Qt::UserRole, c.id);
    }
    Label2->setText(QString::number(List1[1]->count()) + FreeRooms::kFreeCagesSuffix);
}

void frmFreeRooms::FilterByType()
{
    QString chosen;
    if (const QList<QListWidgetItem*> sel = List1[0]->selectedItems(); !sel.isEmpty())
        chosen = FreeRooms::SummaryType(sel.first()->text());
    if (!m_found || m_found->isEmpty()) {
        fillCageList({});
        return;
    }
    // gNisReportStates is passed through to the filter as it stands.
    fillCageList(FreeRooms::FilterByType(*m_found, chosen, gNisReportStates));
}

void frmFreeRooms::List1_Click(int index)
{
    // A summary pick refills the cage list, which drops any cage selection.
    if (index == 0)
        FilterByType();
    QCoreApplication::processEvents();
    // The button follows whether any cage is selected after the refill.
    cmdMakeReservation->setEnabled(!List1[1]->selectedItems().isEmpty());
}

void frmFreeRooms::Label1_Click()
{
    {
        // Blocked so clearing the selection does not run List1_Click once here and again below.
        const QSignalBlocker block(List1[0]);
        List1[0]->clearSelection();
    }
    List1_Click(0);
}

qint64 frmFreeRooms::MakeReservation()
{
    QList<FreeRooms::Booking> cages;
    for (int i = 0; i < List1[1]->count(); ++i)
        if (List1[1]->item(i)->isSelected() && i < m_listed.size()) {
            const FreeRooms::Cage& c = m_listed[i];
            cages << FreeRooms::Booking{c.id, c.name, c.persons, c.preferredAnimalTypeId};
        }
    // Nothing selected: returns 0 without a message.
    if (cages.isEmpty())
        return 0;
    // Told plainly before the board is refreshed; the booking asks again inside its write.
    if (!WriteRight::Check({RightCode::RESERVATIONS}, windowTitle()))
        return 0;
    // The main board is refreshed under a wait cursor before booking.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (frmMain* main = mainWindow()) {
        main->mnuRefresh_Click();
        QCoreApplication::processEvents();
    }
    FreeRooms::Made made;
    QApplication::restoreOverrideCursor();
    const bool ran = RunHandler(kWindow, u"MakeReservation"_s,
                                [&] { made = FreeRooms::MakeReservation(*gDB, cages, m_range, cboRate->currentData().toLongLong()); });
    // A failed run was already reported by RunHandler.
    if (!ran)
        return 0;
    // A refusal is shown only when no reservation was made.
    if (made.resId == 0 && !made.refusal.isEmpty())
        Msg::Box(made.refusal, FreeRooms::kRefusedTitle, Msg::Ok, Msg::Critical);
    return made.resId;
}

void frmFreeRooms::cmdMakeReservation_Click()
{
    // A range starting before today asks first; Cancel is the default, and anything but OK stops.
    if (MonthView1->First() < Clock::Today()
        && Msg::Box(FreeRooms::kPastQuestion, FreeRooms::kPastTitle, Msg::Ok | Msg::Cancel, Msg::Question,
                    Msg::Cancel)
               != Msg::Ok)
        return;
    const qint64 resId = MakeReservation();
    QCoreApplication::processEvents();
    if (resId == 0)
        return;
    // The new reservation is shown in the main window's editor and on the board, then the search
    // closes.
    if (frmMain* main = mainWindow())
        main->ShowMadeReservation(resId);
    close();
}
