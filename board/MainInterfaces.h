#pragma once
#include <QDateTime>
#include <QString>

class QWidget;

// What the main window needs of the windows that higher folders build. Each registers its window
// by name with MainViews::Register; the window also implements the interface below, which the
// main window reaches through a dynamic_cast of the registered widget. Until a folder registers
// its window, the main window shows a plain window saying what it is.
//
// A window opened from a menu with arguments (frmSearchCustomer.Init and the like) gets them as
// dynamic properties named after its public variables before it is shown ("m_gID", "m_EditMode",
// "m_SearchText", "m_AddressID"), and hands its result back the same way ("m_gID").

// The reservation editor "frmRes".
class IReservationEditor {
public:
    virtual ~IReservationEditor() = default;
    // frmRes.m_ResID: the reservation shown, 0 when none.
    virtual qint64 ResID() const = 0;
    // frmRes.m_CustID: its customer.
    virtual qint64 CustID() const { return 0; }
    // Shows the reservation with the page of the tab key in front ("" keeps the current page).
    virtual void ShowReservation(qint64 resId, const QString& tabKey) = 0;
    // The key of the page in front ("picCust", "picAnimal", ...).
    virtual QString SelectedTabKey() const { return QString(); }
    virtual void ShowTab(const QString& /*tabKey*/) {}
    // Saves the header and the open page; false when something could not be saved.
    virtual bool SaveData() { return true; }
    virtual bool SaveCustomer() { return true; }
    // Removes the shown reservation when it has no stay and no customer worth keeping.
    virtual void CleanUpEmptyReservation() {}
    virtual void ClearResData() {}
    // The editor's start date (frmRes.dtDateFrom).
    virtual QDateTime DateFrom() const { return QDateTime(); }
    // Focus in the customer name, all of it selected while it reads "nieuw gast".
    virtual void FocusCustomerName() {}
    virtual void GetAnimalCountForPolice(qint64 /*resId*/) {}
    virtual void ShowHideDateControls() {}
    virtual void ShowAnimalPic() {}
    virtual void EnableDisableMenus() {}
    virtual void ResyncScboLang() {}
    // The line-grid pop-up ("mnuDetails"): the grid's name is given.
    virtual void NewResDetail(const QString& /*grid*/) {}
    virtual void DeleteResDetail(const QString& /*grid*/) {}
    virtual void PrintResDetail(const QString& /*grid*/) {}
    virtual void SplitReservation() {}
    virtual void ShowCustomer() {}
    virtual void MakeConnection(qint64 /*resId*/) {}
    virtual void RemoveConnection(qint64 /*resId*/) {}
};

// The report window "frmReports".
class IReportsView {
public:
    virtual ~IReportsView() = default;
    // frmReports.dtDate, then frmReports.RefreshReport.
    virtual void SetDate(const QDate& day) = 0;
    // frmReports.cmdOpen_Click with a fixed report number.
    virtual void OpenReport(int /*reportNumber*/) {}
    // Opens the drop-down list of frmReports.ComboExtras and gives it the focus.
    virtual void DropExtras() {}
    // frmReports.m_Report_ID = 0 (after a log-in).
    virtual void ResetReport() {}
    virtual void EnableDisableMenus() {}
};
