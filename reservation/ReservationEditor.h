#pragma once
#include "relations/clsItemsInReservation.h"
#include "reservation/ReservationHeader.h"
#include "stays/modCampLines.h"

#include <QHash>
#include <QList>
#include <QVariantMap>
#include <QString>
#include <functional>
#include <optional>

class Database;

// The keys of the editor's pages, in tab order.
namespace ResPage {
inline constexpr char Cust[] = "picCust";
inline constexpr char Res[] = "picRes";
inline constexpr char Connections[] = "picConnections";
inline constexpr char Rent[] = "picRent";
inline constexpr char Animal[] = "picAnimal";
inline constexpr char Hire[] = "picHire";
inline constexpr char Pay[] = "picPay";
inline constexpr char Fac[] = "picFac";
inline constexpr char Sum[] = "picSum";
}

// The reservation editor without its window: which reservation is open, its header, the pages
// and which one is shown, and the save cycle that runs whenever a page or the editor is left.
// The window (reservation/ui/frmRes) shows what this holds and hands every user action here;
// the pages that other parts of the program fill and save plug in through Hooks.
class ReservationEditor {
public:
    struct Page {
        QString key;
        QString caption;
    };

    // What the editor calls out to. Every hook may be left empty.
    struct Hooks {
        // The window writes what the user typed into header() before a save ...
        std::function<void()> collect;
        // ... and shows header() and the editor's flags after a load.
        std::function<void()> present;
        // Brings the page of the key to the front (the tab is already selected here).
        std::function<void(const QString& key)> raisePage;
        // Fills a page: the stays, extras and payments grids, the customer, the animals, the
        // links, the invoice data and the summary.
        std::function<void(const QString& key)> fillPage;
        // Checks a page before the save's transaction opens (and asks what must be asked);
        // false keeps the user on the page and writes nothing.
        std::function<bool(const QString& key)> checkPage;
        // Saves the data of a page after the header, inside the save's transaction; false keeps
        // the user on the page (the customer page). Shows nothing; throws to report a failure.
        std::function<bool(const QString& key)> savePage;
        // After the save's transaction ended (committed: true): the window's work that follows
        // a page save (the board, the dates, the animal count) runs here. False: part of what the
        // page showed could not be stored (it shows what is stored now and said so); the save
        // answers false and the user stays on the page.
        std::function<bool(bool committed)> afterSave;
        // True when the page of the key holds typing that its save would write and that was not
        // saved yet (the customer's boxes, the edits of a line grid).
        std::function<bool(const QString& key)> pageTyped;
        // Animal edits pending on the animal page, saved with every header save.
        std::function<void()> saveAnimal;
        // The life-cycle buttons of the header and the summary (state changes, letters).
        std::function<void()> enableStateButtons;
        // Removes the open reservation when it is empty (placeholder customer, nothing in it).
        std::function<void()> cleanUpEmpty;
        // The board of the main window: select the reservation's cells (blinking), end the
        // mark, switch the blink timer, stamp a state letter into the reservation's cells.
        std::function<void(qint64 resId)> collectBoardCells;
        std::function<void()> clearBoardMark;
        std::function<void(bool on)> blink;
        std::function<void(qint64 resId, const QString& state)> stampBoardState;
        // The report view in front (the editor stays loaded behind it).
        std::function<void()> showReports;
        // True while the guest registration window is open (it keeps the board's mark).
        std::function<bool()> guestRegistrationOpen;
        // Lets pending window messages run (the save yields once; a page brought up by a tab change
        // yields once it was filled).
        std::function<void()> yield;
        // The customer's last name for the caption line.
        std::function<QString(qint64 custId)> customerLastName;
        // The lines of one table as the window's grid shows them, when the grid was filled for
        // the open reservation (nullopt: the editor compares with the lines it read itself).
        std::function<std::optional<modCamp::LinesRead>(modCamp::LineTable table)> linesShown;
    };

    explicit ReservationEditor(Database& db);

    Hooks& hooks() { return m_hooks; }
    Database& db() { return m_db; }

    // --- State other windows read and write.
    qint64 m_ResID = 0;
    qint64 m_CustID = 0;
    bool m_bSkipSaveOnUnload = false;
    bool m_bConnectTabActive = false;
    bool m_bAccountingExported = false;
    bool m_bNoStays = true;
    bool m_bLoading = false;
    QString m_sLastTabKey;
    // The card number and code are readable (the card view password was given) until the next save.
    bool m_bCardRevealed = false;
    // The rate list has been filled (at the first activation).
    bool m_bRatesFilled = false;
    // The reservation's cages (no garages) in board order with their animals booked and
    // registered, as GetAnimalCountForPolice last built them.
    QList<clsItemsInReservation> m_cItemsInReservation;
    // The animals registered in all the reservation's stays, as GetAnimalCountForPolice last
    // counted them.
    qint64 m_registeredAnimals = 0;

    ResHeader& header() { return m_header; }
    // The header as last read from the database (what the next save compares with).
    const ResHeader& loadedHeader() const { return m_loaded; }
    // The reservation's link group was changed at once in the database (linking, unlinking,
    // dissolving, merging): the header holds the new group and the next save keeps it.
    void GroupChanged(qint64 connectId);
    // This editor linked the reservation to another customer in the database (a choice, a card,
    // a new customer row, or taking over what another desk linked).
    void CustomerLinked(qint64 custId);
    // The customer the reservation is linked to as this editor last read or linked it: a save
    // that finds another one linked did not make it so.
    qint64 LinkedCustomer() const;
    // The open reservation as the window shows it, copied before a command asks its question: the
    // header as read and the lines as the grids show them (or as read with the header). A command
    // compares with this copy after the answer, whatever the window reads while the question is
    // open (a save and a page read again when it was left and came back to the front).
    struct Shown {
        qint64 resId = 0;
        std::optional<ResHeader> loaded;  // when read for this reservation
        QHash<int, modCamp::LinesRead> lines;
    };
    Shown TakeShown();
    // What another desk changed in the reservation since the window showed it (shown): its header
    // (as read or last saved) and its stays, extras and payments, one line each; empty when
    // nothing. Reads inside the caller's write transaction. Throws DbError.
    QStringList ChangedSinceShown(Database& db, const Shown& shown);
    // True once a save found the reservation deleted at another desk.
    bool IsDeletedElsewhere() const { return m_ResID != 0 && m_ResID == m_deletedResId; }
    // A save outside SaveData (the customer page's own) found it deleted and said so.
    void NoteDeletedElsewhere() { m_deletedResId = m_ResID; }
    const ResHeader& header() const { return m_header; }
    // The rate types of the rate list once filled: ID and name.
    const QList<QPair<qint64, QString>>& Rates() const { return m_rates; }

    // --- Pages.
    const QList<Page>& Pages() const { return m_pages; }
    // 1-based position of a page; 0 when no tab has that key.
    int TabPosition(const QString& key) const;
    bool HasTab(const QString& key) const { return TabPosition(key) > 0; }
    QString SelectedTabKey() const { return m_selected; }
    int SelectedPosition() const { return TabPosition(m_selected); }
    // The navigation buttons "<<" and ">>".
    bool CanGoPrevious() const { return SelectedPosition() > 1; }
    bool CanGoNext() const { return SelectedPosition() < m_pages.size(); }

    // --- The editor's operations.
    // Opens a reservation: header, customer, export locks, the selected page; then the page of
    // startTabKey when one is given (saving the page left first). What was shown before is
    // replaced as it stands: the window saves what was typed first (SaveTypingFirst).
    void ShowReservation(qint64 resId, const QString& startTabKey);
    // True when the window holds typing that was not saved yet: a header field, or the shown
    // page's data. Nothing counts while no reservation is open.
    bool HasUnsavedTyping();
    // Saves what the user typed before the editor's content is replaced; true when nothing was
    // typed or the save succeeded.
    bool SaveTypingFirst() { return !HasUnsavedTyping() || SaveData(); }
    // Saves the header and the page shown, all in one transaction. False keeps the user where he
    // is: a page that refuses, or a save that failed (the reason is shown; nothing is written and
    // every edit stays in the window). A reservation another desk deleted writes nothing and is
    // said so once (false); every later save of it answers true at once.
    bool SaveData();
    // The user or the code selects a tab: the page left is saved first and a failed save cancels
    // the change; then the page is brought up and filled unless it was the page filled last.
    // Answers whether the tab changed. A key that names no tab changes nothing.
    bool SelectTab(const QString& key);
    void ShowTab(const QString& key) { SelectTab(key); }
    // Fills the page of the selected tab.
    void ShowSelectedTabData();
    // Adds or removes the linked-reservations tab by ROOM_CONNECTIONS, keeping the page shown.
    void EnableDisableMenus();
    // "<<", ">>" and "&Sluiten".
    void cmdDoPrev_Click();
    void cmdDoNext_Click();
    void cmdDoFinish_Click();

    // Rebuilds m_cItemsInReservation, m_bNoStays and m_registeredAnimals for reservation resId
    // and answers the animals booked in the listed stays. A failing read is shown ("frmRes:
    // GetAnimalCountForPolice") and leaves the list empty. While a reservation opens, the list
    // read for it serves every later ask of that open.
    qint64 GetAnimalCountForPolice(qint64 resId);

    // The header.
    void ShowResData();
    void ClearResData();
    // The state and numbers saved at once, and the board's cells told the state letter.
    void SaveResStateAndNumber();
    // The same before a letter is made from what is stored: written only while the stored state
    // is still the one this editor read. Otherwise nothing is written, the header shows the state
    // and numbers stored now, the user is told, and false keeps the letter from being made.
    // Throws DbError.
    bool SaveStateBeforeLetter();
    // Its steps, for the state changes that write more in one transaction. Inside the caller's
    // write transaction: whether the stored state is still the one this editor read (the row held
    // until the transaction ends). True for a header not read from the database.
    bool StateStillAsRead();
    // The same for the header as a question showed it (asked, the header as read then).
    bool StateStillAsShown(const ResHeader& asked);
    // The state and numbers written only while the stored state is still the one read, only those
    // changed since; false when another desk changed it (nothing written). Throws DbError.
    bool SaveStateAsRead();
    // After a state change was refused (its transaction ended): the header shows the state and
    // numbers stored now, the state buttons and the board follow, and the user is told what is
    // stored and what was not done (notDone), under title. Throws DbError.
    void ShowStoredState(const QString& notDone, const QString& title);
    // Puts text in front of the reservation's remarks at once, in the database (inside the
    // caller's transaction, in front of what is stored there) and in the header shown; the next
    // save compares with the remarks as read with the text in front, so what the user typed
    // meanwhile is still saved and what another desk wrote is kept. Throws DbError.
    void PrefixResRemark(const QString& text);
    // The header as shown and as last read, kept before a change that writes at once and put
    // back when its transaction failed.
    struct KeptHeader {
        ResHeader shown, loaded;
    };
    KeptHeader KeepHeader() const { return {m_header, m_loaded}; }
    void PutBack(const KeptHeader& kept);
    void SaveResKorting(qint64 resId, double korting);
    // Fills the rate list once and selects the open reservation's rate.
    void cboRateVisibility();
    // The invoice number box is typed in only when the invoice numbers are not drawn automatically.
    bool InvoiceNumberEditable() const;
    // The caption line above the pages, and its name part.
    QString CaptionLine() const;
    QString CaptionNamePart() const { return m_captionName; }
    void RefreshResCaption();
    // The dates are typed only while the reservation has no stay.
    bool DatePickersShown() const { return m_bNoStays; }
    // Export lock: the stay and extra commands and the invoice address are usable, the discount
    // typed, only while the reservation was not exported to accounting.
    bool LineCommandsEnabled() const { return !m_bAccountingExported; }
    bool DiscountLocked() const { return m_bAccountingExported; }
    // The method box is locked while it holds a channel booking number.
    bool MethodLocked() const { return ResHeaderDb::IsChannelBooking(m_header.registrationType); }

    // The pickers and boxes of the header.
    void dtDateFrom_LostFocus();
    void dtDateTo_LostFocus();
    // Leaving the holiday phone writes it at once.
    void txtTelVakantie_LostFocus();
    // Double-click on "CCard": an empty card of a known customer takes the customer's last card;
    // otherwise, after the card view password (askPassword answers), the card becomes readable.
    // Answers true when something changed.
    bool labCCNum_DblClick(const std::function<bool()>& askPassword);
    // Leaving the veterinarian box: blank clears the link; one match takes it; none or several
    // answer false (the box keeps the focus and the chooser opens).
    bool txtFirma_Validate();
    // Leaving the agency box blank while an agency was loaded and a discount is set asks
    // (ask answers) whether the discount goes back to 0.
    void txtResCompany_Validate(const std::function<bool(const QString& text)>& ask);
    // An agency chosen in the agency list: its name and (unless exported) its discount.
    void AgencyChosen(const QString& name, const QString& korting);
    // A channel booking number entered through the channel-number dialog (option 0-2 and the
    // number): the method set and locked, and written into every stay of the reservation that
    // carries no channel link yet (a stay of another booking merged into it keeps its own, so
    // that booking's change or cancellation still finds it).
    void ChannelNumberEntered(int option, const QString& number, bool writeToStays);
    // The pick-a-row dialog's hand-back; answers whether the subject was the header's.
    bool ReturnResult(const QString& callSubject, const QVariantMap& values);

    // --- The window's life.
    void Activate();
    void Deactivate();
    // Every way of closing; the window unloads afterwards.
    void QueryUnload();

    // --- Reporting.
    // The last save failure, as shown to the user ("" after a good save).
    QString LastSaveError() const { return m_lastError; }

    // The vertical scroll bar of a low window (heights in twips).
    struct Scroll {
        bool visible = false;
        int max = 0;
        int largeChange = 0;
    };
    static Scroll ScrollFor(int windowHeight, int tabStripHeight);

    // The option of the state prompt for a state letter ("XIUROCN"), -1 for another text; and back.
    static int StateOption(const QString& state);
    static QString StateOfOption(int option);

private:
    QList<ResHeaderDb::Conflict> saveResData();
    // After a save refused because the veterinarian picked was deleted at another desk (changes):
    // the field shows the stored one again; answers the message that says so.
    QString showStoredVeterinarian(const QStringList& changes);
    // The open reservation's lines as stored now, per table. Throws DbError.
    QHash<int, Recordset> readLines();
    void fillPage(const QString& key);
    // ShowSelectedTabData, the page's fill left out when fill is false.
    void showSelectedTab(bool fill);
    void status(const QString& message, const QString& state);

    Database& m_db;
    Hooks m_hooks;
    ResHeader m_header;
    ResHeader m_loaded;
    // The reservation's lines as read with m_loaded, per table, kept as read.
    QHash<int, Recordset> m_linesRead;
    qint64 m_linesOf = 0;  // the reservation m_linesRead holds the lines of
    QList<Page> m_pages;
    QString m_selected;
    QList<QPair<qint64, QString>> m_rates;
    QString m_captionName;
    QString m_lastError;
    // The reservation a save found deleted at another desk (0: none).
    qint64 m_deletedResId = 0;
    // While ShowReservation runs: the reservation whose list of cages this open read already
    // (0: none yet) and the animals that read counted.
    bool m_opening = false;
    qint64 m_openItemsOf = 0;
    qint64 m_openAnimalTotal = 0;
};
