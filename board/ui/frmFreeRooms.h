#pragma once
#include "board/FreeRooms.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <optional>

class frmMain;

// A month view whose selection is a range of days: a click picks one day, a Shift-click or a drag
// stretches the range from it (at most FreeRooms::kMaxDays days). Closing days show bold.
class RangeCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit RangeCalendar(QWidget* parent = nullptr);
    QDate First() const { return m_first; }
    QDate Last() const { return m_last; }
    // Selects first .. last (in either order, shortened to the longest range).
    void SelectRange(const QDate& first, const QDate& last);
    void SetBoldDays(const QSet<QDate>& days);
    // The day under a point of the month grid (invalid off the days).
    QDate DateAt(const QPoint& viewportPos) const;

signals:
    void rangeChanged(const QDate& first, const QDate& last);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void paintRange();
    QDate m_first, m_last, m_anchor;
    QSet<QDate> m_bold;
    bool m_dragging = false;
};

// The free-cage search: a range of days picked in the month view, the free cages over it summed
// per cage type, and one new reservation made from the cages picked. Modeless, one at a time.
class frmFreeRooms : public QDialog {
    Q_OBJECT
public:
    explicit frmFreeRooms(QWidget* parent = nullptr);

    RangeCalendar* MonthView1;
    QLabel* Label3;  // "Dier soort"
    QComboBox* cboAnimalType;
    QLabel* lblRate;  // "Tarief"
    QComboBox* cboRate;
    QCheckBox* ChkIncl;
    QLabel* Label1;  // "Vrije Types": a click shows every free cage again
    QLabel* Label2;  // the number of free cages
    QListWidget* List1[2];
    QLabel* lblDays;
    QLabel* lblNoRooms;
    QPushButton* cmdMakeReservation;
    QPushButton* cmdClose;
    QTimer* Timer1;

    // The handlers, callable without a screen.
    void FillLists();
    void FilterByType();
    void List1_Click(int index);
    void Label1_Click();
    void MonthView1_SelChange(const QDate& first, const QDate& last);
    void cmdMakeReservation_Click();
    // Makes the reservation of the selected cages; answers its ID, 0 when nothing was made (the
    // refusal or the error was shown).
    qint64 MakeReservation();

    const FreeRooms::Range& SearchedRange() const { return m_range; }
    // The cages of the cage list, by position.
    const QList<FreeRooms::Cage>& ListedCages() const { return m_listed; }

private:
    void arm(int delayMs);
    void fillCageList(const QList<FreeRooms::Cage>& cages);
    void markClosedDays();
    frmMain* mainWindow() const;

    FreeRooms::Range m_range;
    std::optional<QList<FreeRooms::Cage>> m_found;  // the last search's cages (none after a closed range)
    QList<FreeRooms::Cage> m_listed;
    bool m_loading = true;
};
