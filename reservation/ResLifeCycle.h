#pragma once
#include "reservation/ReservationEditor.h"
#include "stays/modCampNoShow.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class Database;
struct DbError;

// The life cycle of the reservation open in the editor: which state and letter buttons are
// offered, the state changes (confirm, option, cancel, no-show, check-in, check-out and the
// state prompt) with their action-log lines, the deletion behind the password and the removal
// of a reservation that was opened and left empty. The window hands the buttons here and shows
// what the editor's header holds afterwards.
class ResLifeCycle {
public:
    // What the button rule reads.
    struct ButtonInput {
        QString state;
        QString page;  // the key of the selected tab
        bool accountingExported = false;
        bool hasStays = false;
        qint64 registered = 0;  // animals registered in the stays
        qint64 expected = 0;    // animals booked in the cages
        QString lastName;       // the customer page's last name
        QString email;
        QDateTime dateFrom;
        QDateTime now;
    };
    // What the rule decides. The customer-page fields are only set on that page.
    struct Buttons {
        bool confirmRes = false, cancelRes = false, option = false, noShow = false;
        bool confirmPrint = false, eMail = false, cancelPrint = false, eMailCancel = false, optionPrint = false, eMailOption = false;
        bool checkInPermitted = true;
        bool clearOptionDate = false;
        bool customerPage = false;
        bool checkIn = false;                  // cmdPrintPoliceDoc(0) and (1)
        bool showCheckInNext = false;          // cmdPrintPoliceDoc(2)
        QString checkInNextCaption;            // its caption when shown
        std::optional<bool> deleteEnabled;     // cmdDelete; nullopt keeps it as it is
    };
    // The rule on its own (no database, no window).
    static Buttons ButtonRule(const ButtonInput& in);
    // The caption of "&Check In vervolg #1" with the counts in place of "#1".
    static QString CheckInNextCaption(qint64 registered, qint64 expected);

    struct Hooks {
        // The window's customer boxes reloaded; and the last name and e-mail shown there.
        std::function<void()> showCustomer;
        std::function<QString()> lastName, firstName, email;
        // Shows the rule's decision on the buttons.
        std::function<void(const Buttons&)> applyButtons;
        // Questions and prompts; each answers whether to go on.
        std::function<bool()> askPassword;
        std::function<bool(const QString& text, const QString& title)> askYesNo;
        // The question before deleting what another desk changed meanwhile ("Nee" the default);
        // without it askYesNo asks.
        std::function<bool(const QString& text, const QString& title)> askDeleteChanged;
        std::function<bool(const QString& text, const QString& title)> askOkCancel;
        // The state prompt on the present letter: the chosen letter, "" when cancelled.
        std::function<QString(const QString& present)> askState;
        // The no-show dialog: the later stays offered and those ticked for a charge; nullopt
        // when cancelled or the stays could not be read (shown there). Without it every later
        // stay goes uncharged.
        std::function<std::optional<modCamp::NoShowChoice>(qint64 resId)> askNoShow;
        // The board: the customer's name and state letter into the cells, a redraw, the occupants.
        std::function<void(const QString& name, const QString& state)> boardName;
        std::function<void()> redrawBoard;
        std::function<void()> updatePoliceNames;
        // The stays grid and the header's dates after the stays changed.
        std::function<void()> refreshStays;
        std::function<void()> selectAnimalsPage;
        // A failing step, shown to the user.
        std::function<void(const QString& procedure, const DbError& e)> report;
    };

    explicit ResLifeCycle(ReservationEditor& editor);
    Hooks& hooks() { return m_hooks; }
    const Buttons& LastButtons() const { return m_buttons; }

    // The button rule applied to the open reservation (EnableDisableReservationChangeAndPrintButtons).
    void EnableDisableReservationChangeAndPrintButtons();
    // "BEVESTIGING", "OPTIE", "ANNULATIE", "NIET OPGEDAAGD". Each writes in one transaction and
    // is refused, nothing changed, when the reservation went to the accounting package.
    void cmdConfirmRes_Click();
    void cmdOption_Click();
    void cmdCancelRes_Click();
    void cmdNoShow_Click();
    // "&Check In" (0, 1) and "&Check In vervolg" (2).
    void cmdPrintPoliceDoc_Click(int index);
    // "Checkout" on the summary page.
    void cmdCheckout_Click();
    // The state prompt behind the state label (after the password). Its writes are one
    // transaction, refused when the reservation went to the accounting package.
    void labResState_DblClick();
    // "&Wissen Reservatie": the reservation deleted after the password. Answers true when deleted;
    // never for a reservation that went to the accounting package.
    bool cmdDelete_Click();
    // Removes the open reservation when its customer is the placeholder and nothing is in it.
    void CleanUpEmptyReservation();
    // The check-out a print makes when its box is ticked, as "Checkout" makes it: NotNeeded when
    // the reservation is checked out already; Refused when nothing was written (another desk
    // changed the state meanwhile, or the write failed: the user was told, notDone saying what
    // the print did not do), and then no print may follow.
    enum class PrintCheckOut { NotNeeded, Done, Refused };
    PrintCheckOut CheckOutOnPrint(const QString& notDone);
    // What a state change refused because another desk changed the state meanwhile did not do.
    inline static const QString kStateNotChanged = QStringLiteral("De status werd niet gewijzigd.");

    // --- The steps on the database, for the window and tests.
    // Writes TimeTo of the stays of resId that have none: now for those ending today at
    // midnight, checkOut (a time "hh:mm") for those ended earlier. A checkOut that is no time
    // writes nothing. Throws DbError.
    static void SetRentsCheckOutTime(Database& db, qint64 resId, const QDateTime& now, const QString& checkOut);
    // Deletes the stays (their day prices and animal links with them, their days marked for the
    // channel sync) and the extras of resId in one transaction. Throws DbError.
    static void DeleteStaysAndExtras(Database& db, qint64 resId);
    // Empties the check-in and/or check-out times of every stay of resId. Throws DbError.
    static void ClearStayTimes(Database& db, qint64 resId, bool checkIn, bool checkOut);
    // True when resId has no stay, no extra above 0 and no payment above 0. Throws DbError.
    static bool IsEmptyReservation(Database& db, qint64 resId);
    // Deletes an empty reservation in one transaction with its payments and extras, and its
    // customer when no other reservation or animal refers to it; after the commit its number goes
    // back to the pool. Answers false when it is not empty or went to the accounting package.
    // Throws DbError (nothing deleted).
    static bool DeleteEmptyReservation(Database& db, qint64 resId);
    // The action-log line: action word, the user's name, then the fields each after a TAB.
    static void Log(const QString& word, const QStringList& fields);
    // The reservation remarks with a dated word in front: the word, today as "dd/mm/yy" and a blank.
    static QString DatedRemark(const QString& word, const QString& remarks);

private:
    void stamp();
    void setState(const QString& state);
    void boardName();
    void report(const QString& procedure, const DbError& e);
    // Inside a write transaction under the accounting export's lock: the reservation refused
    // when it went to the accounting package (also when another desk exported it just now), then
    // steps, then the state and numbers saved. On a failure nothing is written, the header goes
    // back to before, the reason is shown under procedure and the buttons follow the export
    // flag read again; answers false then.
    // The state the editor read must still be stored (compared first, inside the transaction):
    // when another desk changed it meanwhile nothing runs or is written, and after the rollback
    // the window shows the state stored now with a message ending in notDone; false then too.
    // refuseExported false leaves out the export's refusal (check-in and check-out). asked: the
    // header as the command's question showed it, taken before the question; the state compared
    // is then that one, whatever the window read while the question was open.
    bool writeState(const QString& procedure, const ReservationEditor::KeptHeader& before, const std::function<void(Database&)>& steps = {},
                    bool refuseExported = true, const QString& notDone = kStateNotChanged, const ResHeader* asked = nullptr);
    // "U" with its stamp and the stays' check-out times, in one transaction; false when nothing
    // was written (the user was told).
    bool checkOut(const QString& notDone);
    // The parameter CHECK_OUT, 10:30 when empty.
    static QString checkOutParam();
    // The cancellation's writes, inside writeState: a cancellation number drawn, the stays and
    // extras deleted, the dated word in front of the remarks.
    void cancelSteps(Database& db);
    // What follows a committed cancellation: the stays and the board shown again; the line
    // logged when the state changed.
    void afterCancel(bool changed);
    // After a refused write: the export flag read again and the buttons set by it.
    void lockWhenExported();
    QString state() const;
    QString resNum() const;
    QString id() const;

    ReservationEditor& m_ed;
    Hooks m_hooks;
    Buttons m_buttons;
};
