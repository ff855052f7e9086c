#pragma once
#include "masterdata/DatePeriods.h"

#include <QDialog>

class QTableWidget;
class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// Asks the cage (for the cage lists) and the days of one period; stores it through
// DatePeriods on "&Bewaren".
class frmDatePeriodRoom : public QDialog {
    Q_OBJECT
public:
    explicit frmDatePeriodRoom(QWidget* parent = nullptr);
    // DataCode "NEW" adds a row to the list, "EDIT" changes row rowId. cageId 0 selects no cage.
    void Init(const QString& DataCode, DatePeriods::Kind kind, qint64 rowId, const QDate& DateFrom, const QDate& DateTo,
              qint64 ItemID, const QString& FormCaption);

    QLabel* lblItemRef;
    QComboBox* cboItemRef;
    QDateEdit* dtFrom;
    QDateEdit* dtTo;
    QPushButton* cmdButton[2];  // 0 "&Annuleren", 1 "&Bewaren"

    // Stores the period; answers whether the dialog may close: false after a refusal (nothing
    // stored, the dialog stays for a correction), true once stored or after a failed store.
    bool Save();
    bool m_Stored = false;

private:
    void followFrom();
    // The fields its user left as read show the period as stored now, which the next save
    // compares with.
    void takeStored(const DatePeriods::Row& now);
    DatePeriods::Row m_read;
    QString m_DataCode;
    DatePeriods::Kind m_kind = DatePeriods::Kind::Partner;
    qint64 m_rowId = 0;
};

// "Sluitingsdagen / Actiedagen": partner dates, cages out of order and the closing dates. Without
// the right PERIODS the lists are shown read-only.
class frmClosedDays : public QDialog {
    Q_OBJECT
public:
    explicit frmClosedDays(QWidget* parent = nullptr);

    QLabel* Heading[3];
    QTableWidget* DBGrid1[3];  // 0 partner, 1 out of order, 2 closing dates
    QPushButton* cmdAdd[3];
    QPushButton* cmdDel[3];
    QCalendarWidget* MonthView1;
    QPushButton* cmdClose;
    bool m_ReadOnly = false;

    void RefreshList(int list);
    // The add, edit and delete of a list, through the period dialog shown modally.
    void AddPeriod(int list);
    void EditPeriod(int list);
    void DeletePeriod(int list);
    // The first and last day selected in the calendar.
    QDate m_SelFirst, m_SelLast;

    // Tests and callers without a screen: what the dialog is prepared with, before it shows.
    std::function<void(frmDatePeriodRoom&)> m_BeforeDialog;

private:
    void runDialog(frmDatePeriodRoom& dlg);
};
