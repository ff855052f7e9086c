#pragma once
#include <QDateTime>
#include <QString>
#include <QVariantMap>

class CHFGrid;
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
    // Pixels of height the editor lacks to show its page without scrolling (below 0: to spare).
    virtual int HeightLacking() const { return 0; }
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
    // frmRes.SetPrinterIcons: the print buttons show again whether the reservation has messages
    // waiting to be handed over.
    virtual void SetPrinterIcons(qint64 /*resId*/) {}
    // The line-grid pop-up ("mnuDetails"): the grid's name is given.
    virtual void NewResDetail(const QString& /*grid*/) {}
    virtual void DeleteResDetail(const QString& /*grid*/) {}
    virtual void PrintResDetail(const QString& /*grid*/) {}
    virtual void SplitReservation() {}
    virtual void ShowCustomer() {}
    virtual void MakeConnection(qint64 /*resId*/) {}
    virtual void RemoveConnection(qint64 /*resId*/) {}

    // Fills the page in front again (after another window changed the reservation).
    virtual void ShowSelectedTabData() {}
    // Refill a line grid from the database (the stays grid takes the focus when asked).
    virtual void ShowRent(bool /*withFocus*/) {}
    virtual void ShowHire() {}
    virtual void ShowPay() {}
    // End the grid's cell edit and write the grid back; a failure is shown and nothing is written.
    virtual void SaveRent() {}
    virtual void SaveHire() {}
    virtual void SavePayment() {}
    // frmRes.m_bSkipSaveOnUnload: closing then neither saves nor removes an empty reservation.
    virtual void SetSkipSaveOnUnload(bool /*skip*/) {}
    // frmRes.m_bAccountingExported: the reservation went to accounting; its lines are locked.
    virtual bool AccountingExported() const { return false; }
    // frmRes.m_bConnectTabActive: the linked-reservations page is the page shown.
    virtual bool ConnectTabActive() const { return false; }
    // frmRes.txtResNum, labResState, txtReservationMethod.
    virtual QString ResNum() const { return QString(); }
    virtual QString StateLetter() const { return QString(); }
    virtual void SetStateLetter(const QString& /*state*/) {}
    virtual QString ReservationMethod() const { return QString(); }
    // The reservation's rate type (frmRes.cboRate's item data).
    virtual qint64 RateTypeID() const { return 1; }
    // frmRes.dtDateTo and dtTime.
    virtual QDateTime DateTo() const { return QDateTime(); }
    virtual QDateTime ArrivalTime() const { return QDateTime(); }
    // Writes state, numbers, state date and user code at once and stamps the board's cells.
    virtual void SaveResStateAndNumber() {}
    // The line grids frmRes.gr_Rent, gr_Hire and gr_Pay; null without an editor.
    virtual CHFGrid* RentGrid() { return nullptr; }
    virtual CHFGrid* HireGrid() { return nullptr; }
    virtual CHFGrid* PayGrid() { return nullptr; }
    // The hand-back of the pick-a-row dialog (frmGetDataValue).
    virtual void ReturnResult(const QString& /*callSubject*/, const QVariantMap& /*values*/) {}
};

// A window whose line grids use the main window's Details menu in place of the reservation
// editor's while it is open (the bill window "frmInvoice"): the grid's name is given.
class IDetailsWindow {
public:
    virtual ~IDetailsWindow() = default;
    virtual void NewResDetail(const QString& grid) = 0;
    virtual void DeleteResDetail(const QString& grid) = 0;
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
