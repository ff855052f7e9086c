/*
 * Drives the state changes of the reservation open in a ReservationEditor. ButtonRule is a pure
 * function that turns state, page, export flag, animal counts, name, e-mail and dates into the
 * Buttons to show. EnableDisableReservationChangeAndPrintButtons feeds it from the editor and the
 * hooks. Each command follows the same order: keep the header, set the state, refresh the buttons,
 * stamp, then call writeState. writeState checks inside one transaction that the stored state is
 * still the one shown, runs the command's database steps and saves; on any refusal or error it
 * puts the header back. Deletion retries through AsShown::Answered, asking again for each change
 * another desk made.
 */
#include "reservation/ResLifeCycle.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "reservation/ReservationEditor.h"
#include "stays/BookingWrite.h"
#include "stays/ReservationCodes.h"
#include "stays/WriteLock.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modDataPools.h"
#include "stays/modHotel.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {
const QString kCheckInNext = u"&Check In vervolg #1"_s;
// The day part of a time of day as the stays keep it.
const QDate kTimeDay(1899, 12, 30);

// Drops the milliseconds and puts the time on kTimeDay. For example, 14:05:33.250 becomes kTimeDay
// at 14:05:33.
QDateTime timeOfDay(const QTime& t) { return QDateTime(kTimeDay, QTime(t.hour(), t.minute(), t.second())); }
}

// --- The button rule ---------------------------------------------------------------------------------

QString ResLifeCycle::CheckInNextCaption(qint64 registered, qint64 expected)
{
    // Works on a copy because QString::replace changes its object. For example, registered 2 and
    // expected 5 give "&Check In vervolg \n2 / 5".
    QString caption = kCheckInNext;
    return caption.replace(u"#1"_s, u"\n%1 / %2"_s.arg(registered).arg(expected));
}

// Starts from the Buttons defaults: everything off except checkInPermitted. Each state switches on
// its own set, and the checks that follow can only switch buttons off or fill in customer-page
// fields.
ResLifeCycle::Buttons ResLifeCycle::ButtonRule(const ButtonInput& in)
{
    Buttons b;
    const QString s = in.state;
    // The option date is cleared for every recognised state except Option. The final else turns
    // this off again for a state letter the chain does not know, which also gets no state buttons.
    b.clearOptionDate = true;
    if (s == ResState::New) {
        b.confirmRes = b.cancelRes = b.option = b.noShow = true;
    } else if (s == ResState::Option) {
        b.confirmRes = b.cancelRes = b.optionPrint = b.eMailOption = true;
        b.clearOptionDate = false;
    } else if (s == ResState::Confirmed) {
        b.confirmPrint = b.eMail = b.cancelRes = b.noShow = true;
    } else if (s == ResState::NoShow) {
        b.confirmRes = b.cancelRes = true;
    } else if (s == ResState::Cancelled) {
        b.cancelPrint = b.eMailCancel = true;
        // checkInPermitted false for Cancelled, CheckedIn and CheckedOut keeps b.checkIn false
        // further down.
        b.checkInPermitted = false;
    } else if (s == ResState::CheckedIn || s == ResState::CheckedOut) {
        b.checkInPermitted = false;
    } else {
        b.clearOptionDate = false;
    }
    // The state of a reservation whose invoice went to the accounting package stays as it was.
    if (in.accountingExported)
        b.confirmRes = b.cancelRes = b.option = b.noShow = false;

    // The customer-page fields stay at their defaults on every other page. deleteEnabled then
    // stays nullopt, so the delete button keeps its state.
    if (in.page == QLatin1String(ResPage::Cust)) {
        b.customerPage = true;
        // Delete is offered when no animal is registered yet (unless already checked in) or none
        // is expected. Example: registered 0, expected 3, state Confirmed gives delete. Registered
        // 1, expected 3 gives "Check In vervolg" with "1 / 3".
        if ((in.registered == 0 && s != ResState::CheckedIn) || in.expected < 1) {
            b.deleteEnabled = !in.accountingExported;
        } else {
            b.showCheckInNext = true;
            b.checkInNextCaption = CheckInNextCaption(in.registered, in.expected);
            // The button keeps its state here, but never one an exported reservation's invoice
            // would lose: it may still be on from the reservation shown before.
            if (in.accountingExported)
                b.deleteEnabled = false;
        }
        // The last name must be non-blank and must not be the placeholder customer in any letter
        // case.
        const QString last = in.lastName.trimmed();
        // This compares the full timestamp, so check-in becomes possible only from the arrival's
        // time of day onwards.
        b.checkIn = in.hasStays && b.checkInPermitted && !last.isEmpty() && last.compare(kPlaceholderCustomer, Qt::CaseInsensitive) != 0
                    && in.dateFrom.isValid() && in.dateFrom <= in.now;
    }
    // No-show compares whole days only. A reservation arriving later today can already be marked,
    // while check-in still waits for the hour.
    if (b.noShow)
        b.noShow = in.dateFrom.isValid() && in.dateFrom.date() <= in.now.date();
    // One invalid or empty address turns off all three mail buttons, whatever the state allowed.
    if (!modMath::IsEmailAddress(in.email))
        b.eMail = b.eMailCancel = b.eMailOption = false;
    return b;
}

// --- The editor's reservation --------------------------------------------------------------------------

ResLifeCycle::ResLifeCycle(ReservationEditor& editor) : m_ed(editor) {}

// These read the header on each call, so after PutBack they give the restored values.
QString ResLifeCycle::state() const { return m_ed.header().resState; }
QString ResLifeCycle::resNum() const { return m_ed.header().resNum; }
QString ResLifeCycle::id() const { return QString::number(m_ed.m_ResID); }

// The hook takes precedence. Without it the error goes to the database log under "frmRes: " plus
// the procedure name.
void ResLifeCycle::report(const QString& procedure, const DbError& e)
{
    if (m_hooks.report)
        m_hooks.report(procedure, e);
    else
        Global::LogDbError(e, u"frmRes: "_s + procedure);
}

void ResLifeCycle::Log(const QString& word, const QStringList& fields)
{
    // The word carries its own separator. For example, Log("Confirm: ", {num, id}) writes
    // "Confirm: " and the user name, then num and id, each after a TAB.
    QString line = word + gUser.Name();
    for (const QString& f : fields)
        line += u'\t' + f;
    Global::AppLog(line);
}

QString ResLifeCycle::DatedRemark(const QString& word, const QString& remarks)
{
    // An empty remarks string leaves the line ending in the blank after the date.
    return word + Clock::Today().toString(u"dd/MM/yy"_s) + u' ' + remarks;
}

void ResLifeCycle::stamp()
{
    ResHeader& h = m_ed.header();
    // The user code is replaced only in multi-user mode. A single-user setup keeps the code
    // already in the header.
    h.stateChangeDate = modMath::NzString(Clock::Now());
    if (!gUser.OneUser())
        h.userCode = gUser.UserCode();
}

void ResLifeCycle::setState(const QString& s) { m_ed.header().resState = s; }

void ResLifeCycle::boardName()
{
    // Without the boardName hook the board is left alone. Missing name hooks give empty parts, so
    // the name may be just the blank.
    if (!m_hooks.boardName)
        return;
    const QString last = m_hooks.lastName ? m_hooks.lastName() : QString();
    const QString first = m_hooks.firstName ? m_hooks.firstName() : QString();
    m_hooks.boardName(last + u' ' + first, state());
}

void ResLifeCycle::EnableDisableReservationChangeAndPrintButtons()
{
    const QString page = m_ed.SelectedTabKey();
    // On the reservation page the customer boxes are reloaded first, so the last name and e-mail
    // read from the hooks below are current.
    if (page == QLatin1String(ResPage::Res) && m_hooks.showCustomer)
        m_hooks.showCustomer();
    ButtonInput in;
    in.state = state();
    in.page = page;
    in.accountingExported = m_ed.m_bAccountingExported;
    in.lastName = m_hooks.lastName ? m_hooks.lastName() : QString();
    in.email = m_hooks.email ? m_hooks.email() : QString();
    in.dateFrom = m_ed.header().dateFrom;
    in.now = Clock::Now();
    // The counts are read only on the customer page for a stored reservation. Otherwise they stay
    // 0, which on the customer page falls into the delete branch of the rule.
    if (page == QLatin1String(ResPage::Cust) && m_ed.m_ResID != 0) {
        // One read of the stays answers all three.
        in.expected = m_ed.GetAnimalCountForPolice(m_ed.m_ResID);
        in.hasStays = !m_ed.m_bNoStays;
        in.registered = m_ed.m_registeredAnimals;
    }
    m_buttons = ButtonRule(in);
    // This empties the option date in the editor's header itself, not only on the window.
    if (m_buttons.clearOptionDate)
        m_ed.header().optionDate = QDate();
    if (m_hooks.applyButtons)
        m_hooks.applyButtons(m_buttons);
}

// --- State changes ---------------------------------------------------------------------------------------

void ResLifeCycle::cmdConfirmRes_Click()
{
    // Refused silently. The rule also switches these buttons off for an exported reservation.
    if (m_ed.m_bAccountingExported)
        return;
    if (m_hooks.showCustomer)
        m_hooks.showCustomer();
    // Kept before the state is touched, so writeState can restore the header on failure.
    const ReservationEditor::KeptHeader before = m_ed.KeepHeader();
    // Worked out before setState. Confirming a confirmed reservation still stamps and writes, but
    // logs nothing.
    const bool changed = state() != ResState::Confirmed;
    setState(QString(ResState::Confirmed));
    // The buttons follow the new state before the write. When the write fails, writeState
    // refreshes them again after restoring the header.
    EnableDisableReservationChangeAndPrintButtons();
    stamp();
    // No extra steps and no asked header: the state compared is the one the editor read.
    if (!writeState(u"cmdConfirmRes_Click"_s, before))
        return;
    boardName();
    if (changed)
        Log(u"Confirm: "_s, {resNum(), id()});
}

void ResLifeCycle::cmdOption_Click()
{
    if (m_ed.m_bAccountingExported)
        return;
    const ReservationEditor::KeptHeader before = m_ed.KeepHeader();
    const bool changed = state() != ResState::Option;
    setState(QString(ResState::Option));
    EnableDisableReservationChangeAndPrintButtons();
    stamp();
    if (!writeState(u"cmdOption_Click"_s, before))
        return;
    boardName();
    if (changed)
        Log(u"Option: "_s, {resNum(), id()});
}

void ResLifeCycle::cmdCancelRes_Click()
{
    if (m_ed.m_bAccountingExported)
        return;
    // The reservation as the question shows it: cancelled only while its state is still stored.
    const ResHeader asked = m_ed.loadedHeader();
    // Without an askYesNo hook the cancellation goes ahead unasked.
    if (m_hooks.askYesNo && !m_hooks.askYesNo(u"Weet u zeker dat de reservatie mag geannuleerd worden ?"_s, u"Annulatie"_s))
        return;
    const ReservationEditor::KeptHeader before = m_ed.KeepHeader();
    const bool changed = state() != ResState::Cancelled;
    setState(QString(ResState::Cancelled));
    EnableDisableReservationChangeAndPrintButtons();
    stamp();
    if (!writeState(u"DoCancelReservation"_s, before, [this](Database& db) { cancelSteps(db); }, true, kStateNotChanged, &asked))
        return;
    // Runs only after a committed write; a refused one has already restored the window.
    afterCancel(changed);
}

void ResLifeCycle::cancelSteps(Database& db)
{
    // A number drawn here goes back to its pool with the rest when the transaction fails.
    m_ed.header().cancelNum = modHotel::GetNextNumberText(db, u"C"_s, 6);
    DeleteStaysAndExtras(db, m_ed.m_ResID);
    m_ed.PrefixResRemark(DatedRemark(u"Annulatie: "_s, QString()));
}

void ResLifeCycle::afterCancel(bool changed)
{
    // Stays grid, board and window are redrawn; the log line carries the cancellation number drawn
    // in cancelSteps.
    if (m_hooks.refreshStays)
        m_hooks.refreshStays();
    if (m_hooks.redrawBoard)
        m_hooks.redrawBoard();
    if (m_ed.hooks().present)
        m_ed.hooks().present();
    if (changed)
        Log(u"Annulatie: "_s, {m_ed.header().cancelNum, resNum(), id()});
}

void ResLifeCycle::cmdNoShow_Click()
{
    if (m_ed.m_bAccountingExported)
        return;
    // Already a no-show: there is no dialog, no MarkNoShow step, no refresh and no log line, yet
    // the state is stamped and written again.
    const bool already = state() == ResState::NoShow;
    // The reservation as the dialog shows it: marked only while its state is still stored.
    const ResHeader asked = m_ed.loadedHeader();
    std::optional<modCamp::NoShowChoice> choice;
    if (!already && m_hooks.askNoShow) {
        choice = m_hooks.askNoShow(m_ed.m_ResID);
        // A cancelled dialog stops before anything in the header changed.
        if (!choice)
            return;
    }
    const ReservationEditor::KeptHeader before = m_ed.KeepHeader();
    setState(QString(ResState::NoShow));
    EnableDisableReservationChangeAndPrintButtons();
    stamp();
    const qint64 resId = m_ed.m_ResID;
    const bool written = writeState(u"cmdNoShow_Click"_s, before, [&](Database& db) {
        if (already)
            return;
        // Without the dialog hook the offered stays are read inside the transaction and none are
        // ticked, so none are charged.
        if (!choice)
            choice = modCamp::NoShowChoice{modCamp::NoShowStays(db, resId), {}};
        modCamp::MarkNoShow(db, resId, choice->offered, choice->ticked);
    }, true, kStateNotChanged, &asked);
    if (!written)
        return;
    if (!already) {
        if (m_hooks.refreshStays)
            m_hooks.refreshStays();
        if (m_hooks.redrawBoard)
            m_hooks.redrawBoard();
    }
    boardName();
    if (!already)
        Log(u"NoShow: "_s, {resNum(), id()});
}

// Returns true only when the compare passed and the commit ran. Every false path restores the
// header from before and refreshes the buttons, directly or through lockWhenExported.
bool ResLifeCycle::writeState(const QString& procedure, const ReservationEditor::KeptHeader& before, const std::function<void(Database&)>& steps,
                              bool refuseExported, const QString& notDone, const ResHeader* asked)
{
    Database& db = m_ed.db();
    bool changedElsewhere = false;
    try {
        BookingWrite trans(db);
        // The export check runs first inside the transaction, so an export that another desk
        // committed meanwhile is also seen. Its refusal leaves through one of the catches below.
        if (refuseExported)
            modCamp::RefuseAccountingExported(db, m_ed.m_ResID);
        // A change made on a state another desk changed meanwhile would undo that desk's change
        // (a cancellation with its number): nothing is written, no step runs.
        changedElsewhere = asked ? !m_ed.StateStillAsShown(*asked) : !m_ed.StateStillAsRead();
        if (!changedElsewhere) {
            if (steps)
                steps(db);
            // The window shows the header first, so the save that reads the window keeps what was set.
            // The row is held since the comparison: no other desk changed the state since.
            if (m_ed.hooks().present)
                m_ed.hooks().present();
            m_ed.SaveResStateAndNumber();
            // When the compare failed, Commit is skipped and the transaction ends without writing.
            trans.Commit();
        }
    } catch (const AsShown::Refused& r) {
        // The rows the step acts on no longer stand as the window showed them: nothing was
        // written; the window shows what is stored now and says what changed.
        m_ed.PutBack(before);
        if (m_ed.hooks().present)
            m_ed.hooks().present();
        if (m_hooks.refreshStays)
            m_hooks.refreshStays();
        EnableDisableReservationChangeAndPrintButtons();
        Msg::Box(r.message, u"Status"_s, Msg::Ok, Msg::Warning);
        return false;
    } catch (const DbError& e) {
        m_ed.PutBack(before);
        if (m_ed.hooks().present)
            m_ed.hooks().present();
        report(procedure, e);
        // A failure in an export-refusing command rereads the export flag, so the buttons lock if
        // the reservation went to the accounting package meanwhile.
        if (refuseExported)
            lockWhenExported();
        else
            EnableDisableReservationChangeAndPrintButtons();
        return false;
    }
    if (!changedElsewhere)
        return true;
    // The transaction ended: the window shows what is stored now and says why nothing changed.
    m_ed.PutBack(before);
    try {
        m_ed.ShowStoredState(notDone, u"Status"_s);
    } catch (const DbError& e) {
        report(procedure, e);
    }
    EnableDisableReservationChangeAndPrintButtons();
    return false;
}

void ResLifeCycle::cmdPrintPoliceDoc_Click(int index)
{
    // "vervolg": a checked-in reservation goes to the animals page. One whose arrival is due gets
    // the full check-in of index 1, which refreshes the buttons itself, hence the return.
    if (index == 2) {
        if (state() == ResState::CheckedIn) {
            if (m_hooks.selectAnimalsPage)
                m_hooks.selectAnimalsPage();
        } else if (m_ed.header().dateFrom.isValid() && m_ed.header().dateFrom <= Clock::Now()) {
            cmdPrintPoliceDoc_Click(1);
            return;
        }
        EnableDisableReservationChangeAndPrintButtons();
        return;
    }
    const ReservationEditor::KeptHeader before = m_ed.KeepHeader();
    // Already checked in: no stamp, no write and no log, only the buttons refreshed.
    const bool changed = state() != ResState::CheckedIn;
    setState(QString(ResState::CheckedIn));
    if (changed) {
        stamp();
        ResHeader& h = m_ed.header();
        // An empty check-in time becomes the arrival day (today when unset) at the current hour
        // and minute. For example, arrival day d at 14:07:45 becomes d at 14:07.
        if (!h.timeFrom.isValid()) {
            const QDate day = h.dateFrom.isValid() ? h.dateFrom.date() : Clock::Today();
            const QTime t = Clock::Now().time();
            h.timeFrom = QDateTime(day, QTime(t.hour(), t.minute()));
        }
        // refuseExported false: check-in goes ahead for a reservation whose invoice was exported.
        if (!writeState(u"SaveResStateAndNumber"_s, before, {}, false))
            return;
        if (m_hooks.updatePoliceNames)
            m_hooks.updatePoliceNames();
        boardName();
        Log(u"CheckIn: "_s, {resNum(), id()});
    }
    EnableDisableReservationChangeAndPrintButtons();
}

void ResLifeCycle::cmdCheckout_Click()
{
    // An already checked-out reservation only gets its buttons refreshed, with no write and no log
    // line.
    const bool changed = state() != ResState::CheckedOut;
    if (changed && !checkOut(kStateNotChanged))
        return;
    EnableDisableReservationChangeAndPrintButtons();
    if (changed)
        Log(u"CheckOut: "_s, {resNum(), id()});
}

bool ResLifeCycle::checkOut(const QString& notDone)
{
    const ReservationEditor::KeptHeader before = m_ed.KeepHeader();
    // Unlike the other commands this does not refresh the buttons before the write. On success
    // that is left to the caller.
    setState(QString(ResState::CheckedOut));
    stamp();
    const qint64 resId = m_ed.m_ResID;
    // Taken once, so every stay ending today gets the same check-out time.
    const QDateTime now = Clock::Now();
    // The state and the stays' check-out times stand or fall together.
    if (!writeState(u"SaveResStateAndNumber"_s, before, [&](Database& db) { SetRentsCheckOutTime(db, resId, now, checkOutParam()); }, false,
                    notDone))
        return false;
    if (m_hooks.refreshStays)
        m_hooks.refreshStays();
    boardName();
    return true;
}

ResLifeCycle::PrintCheckOut ResLifeCycle::CheckOutOnPrint(const QString& notDone)
{
    if (state() == ResState::CheckedOut)
        return PrintCheckOut::NotNeeded;
    // Refused means checkOut returned false, and writeState has already told the user.
    return checkOut(notDone) ? PrintCheckOut::Done : PrintCheckOut::Refused;
}

QString ResLifeCycle::checkOutParam()
{
    const QString checkOut = MParams::GetParam(u"CHECK_OUT"_s).trimmed();
    // Only blanks count as empty; any other text is returned as it is and checked by
    // SetRentsCheckOutTime.
    return checkOut.isEmpty() ? u"10:30"_s : checkOut;
}

void ResLifeCycle::SetRentsCheckOutTime(Database& db, qint64 resId, const QDateTime& now, const QString& checkOut)
{
    // The text must match "H:mm". Something like "10.30" fails and the function writes nothing,
    // not even today's stays.
    const QTime t = QTime::fromString(checkOut.trimmed(), u"H:mm"_s);
    if (!t.isValid())
        return;
    // Stays with DateTo equal to today's midnight get the current time. Those with an earlier
    // DateTo get the parameter time. Later ones and those already carrying a TimeTo are untouched.
    const QDateTime today(now.date(), QTime(0, 0));
    // Both updates commit together or not at all.
    TransGuard guard(db, true);
    db.Execute(u"UPDATE tblRents SET TimeTo = :pTimeTo WHERE ResID = :pResID AND TimeTo IS NULL AND DateTo = :pDateTo"_s,
               {{u":pTimeTo"_s, timeOfDay(now.time())}, {u":pResID"_s, resId}, {u":pDateTo"_s, today}});
    db.Execute(u"UPDATE tblRents SET TimeTo = :pTimeTo WHERE ResID = :pResID AND TimeTo IS NULL AND DateTo < :pDateTo"_s,
               {{u":pTimeTo"_s, timeOfDay(t)}, {u":pResID"_s, resId}, {u":pDateTo"_s, today}});
    guard.Commit();
}

void ResLifeCycle::labResState_DblClick()
{
    // Exported reservations are refused before the password is even asked.
    if (m_ed.m_bAccountingExported)
        return;
    if (m_hooks.askPassword && !m_hooks.askPassword())
        return;
    // The state as the prompt shows it: the change is made only while it is still stored.
    const QString old = state();
    const ResHeader asked = m_ed.loadedHeader();
    // The prompt sees the letter in upper case. A missing hook or an empty answer changes nothing
    // and only refreshes the buttons.
    const QString chosen = m_hooks.askState ? m_hooks.askState(old.toUpper()) : QString();
    if (chosen.isEmpty()) {
        EnableDisableReservationChangeAndPrintButtons();
        return;
    }
    // Choosing the present state writes nothing and logs nothing.
    if (chosen == old) {
        boardName();
        EnableDisableReservationChangeAndPrintButtons();
        return;
    }
    ResHeader& h = m_ed.header();
    const ReservationEditor::KeptHeader before = m_ed.KeepHeader();
    const bool cancel = chosen == ResState::Cancelled;
    setState(chosen);
    // The date is set here for every change. stamp() runs only for a cancellation and then also
    // replaces the user code in multi-user mode.
    h.stateChangeDate = modMath::NzString(Clock::Now());
    // Leaving CheckedIn, or going to New, Option, NoShow or Cancelled, empties the header's
    // check-in time. Confirmed instead records the current user in multi-user mode.
    if (old == ResState::CheckedIn)
        h.timeFrom = QDateTime();
    if (chosen == ResState::Confirmed) {
        if (!gUser.OneUser()) {
            h.resPerson = gUser.Name();
            h.userCode = gUser.UserCode();
        }
    } else if (chosen == ResState::New || chosen == ResState::Option || chosen == ResState::NoShow || cancel) {
        h.timeFrom = QDateTime();
    }
    if (cancel)
        stamp();
    // The stays' times, the cancellation and the state stand or fall together.
    const bool written = writeState(u"labResState_DblClick"_s, before, [&](Database& db) {
        // From CheckedIn both stay times are cleared. From CheckedOut the check-out time always
        // goes and the check-in time too, unless going back to CheckedIn: for example, checked-out
        // back to checked-in keeps TimeFrom.
        if (old == ResState::CheckedIn)
            ClearStayTimes(db, m_ed.m_ResID, true, true);
        else if (old == ResState::CheckedOut)
            ClearStayTimes(db, m_ed.m_ResID, chosen != ResState::CheckedIn, true);
        if (cancel)
            cancelSteps(db);
    }, true, kStateNotChanged, &asked);
    if (!written)
        return;
    // A cancellation through the prompt logs its "Annulatie: " line as well as the "ChangeState: "
    // line below.
    if (cancel)
        afterCancel(true);
    else if ((old == ResState::CheckedIn || old == ResState::CheckedOut) && m_hooks.refreshStays)
        m_hooks.refreshStays();
    boardName();
    EnableDisableReservationChangeAndPrintButtons();
    Log(u"ChangeState: "_s, {old + u"=>"_s + chosen, resNum(), id()});
}

void ResLifeCycle::lockWhenExported()
{
    try {
        // On a read error the flag keeps its previous value; the buttons are refreshed either way.
        m_ed.m_bAccountingExported = modCamp::IsAccountingExported(m_ed.db(), m_ed.m_ResID);
    } catch (const DbError& e) {
        Global::LogDbError(e, u"frmRes: lockWhenExported"_s);
    }
    EnableDisableReservationChangeAndPrintButtons();
}

void ResLifeCycle::ClearStayTimes(Database& db, qint64 resId, bool checkIn, bool checkOut)
{
    if (!checkIn && !checkOut)
        return;
    // With both flags the clause becomes "TimeFrom = NULL, TimeTo = NULL".
    QString set;
    if (checkIn)
        set = u"TimeFrom = NULL"_s;
    if (checkOut)
        set += (set.isEmpty() ? u""_s : u", "_s) + u"TimeTo = NULL"_s;
    db.Execute(u"UPDATE tblRents SET "_s + set + u" WHERE ResID = :pResID"_s, {{u":pResID"_s, resId}});
}

void ResLifeCycle::DeleteStaysAndExtras(Database& db, qint64 resId)
{
    const Params res{{u":pResID"_s, resId}};
    TransGuard guard(db, true);
    // Marked before the delete, while the stay rows still exist to be read.
    modHotel::MarkStaysWebCheckDates(db, u"ResID = :pResID"_s, res);
    // The day prices and animal links go with their stay.
    db.Execute(u"DELETE FROM tblRents WHERE ResID = :pResID"_s, res);
    db.Execute(u"DELETE FROM tblHires WHERE ResID = :pResID"_s, res);
    guard.Commit();
}

// --- Deleting ---------------------------------------------------------------------------------------------

bool ResLifeCycle::cmdDelete_Click()
{
    if (m_ed.m_bAccountingExported)
        return false;
    // The reservation as the window shows it when the delete is asked for: the delete compares
    // with this copy, whatever the window reads while the questions are open.
    const ReservationEditor::Shown shownRecord = m_ed.TakeShown();
    ResHeader& h = m_ed.header();
    const qint64 resId = m_ed.m_ResID;
    const QString num = h.resNum;
    const QString last = m_hooks.lastName ? m_hooks.lastName() : QString();
    // Kept now for the log line, since the header is cleared after the delete.
    const QString from = modMath::NzString(h.dateFrom), to = modMath::NzString(h.dateTo);
    const QString method = h.registrationType.trimmed();
    if (m_hooks.askPassword && !m_hooks.askPassword())
        return false;
    // A reservation with a channel number gets an extra OK/Cancel question when the hook exists.
    if (!ResHeaderDb::ChannelNumber(method).isEmpty() && m_hooks.askOkCancel
        && !m_hooks.askOkCancel(u"WEB reservaties worden bij voorkeur via de WEB-interface gewist\nAls dit niet kan, en enkel dan mag U met 'OK' bevestigen"_s,
                                QCoreApplication::applicationName() + u" Wissen reservatie"_s))
        return false;
    h.stateChangeDate = modMath::NzString(Clock::Now());
    // The number goes back to its pool inside DeleteReservation, once the delete committed. The
    // reservation is compared with what this editor read: one another desk changed meanwhile goes
    // only when the user still wants it to, one deleted there already is only said.
    // After "Ja" it goes only as the question showed it: a change made while the question was
    // open is asked about in its turn.
    bool gone = false;
    try {
        // When neither hook exists, ask is empty and a reservation changed elsewhere is never
        // deleted.
        const auto& ask = m_hooks.askDeleteChanged ? m_hooks.askDeleteChanged : m_hooks.askYesNo;
        const bool deleted = AsShown::Answered<QStringList>(
            [&](const QStringList& shown) -> std::optional<QStringList> {
                QStringList changes;
                const bool done = modCamp::DeleteReservation(m_ed.db(), resId, num, [&](Database& db) {
                    // The row is gone: the flag is set and the callback answers false, so nothing
                    // is deleted.
                    if (!ResHeaderDb::HoldRow(db, resId)) {
                        gone = true;
                        return false;
                    }
                    changes = m_ed.ChangedSinceShown(db, shownRecord);
                    // Deletes when nothing changed since the window showed it, or when exactly the
                    // changes the user just confirmed are found; any other list is asked about
                    // again.
                    return changes.isEmpty() || changes == shown;
                });
                if (done || gone)
                    return std::nullopt;
                return changes;
            },
            [&](const QStringList& changes) { return ask && ask(RowMerge::RecordDeleteQuestion(u"deze reservatie"_s, changes), u"Wissen"_s); });
        // A reservation deleted elsewhere is cleared from the editor like a deleted one, but
        // without a log line.
        if (gone)
            Msg::Box(u"Deze reservatie werd intussen op een andere werkpost gewist."_s, u"Wissen"_s, Msg::Ok, Msg::Information);
        else if (!deleted)
            return false;
    } catch (const DbError& e) {
        report(u"cmdDelete_Click"_s, e);
        lockWhenExported();
        return false;
    }
    if (!gone)
        Log(u"DelRes: "_s, {QString::number(resId), num, last, from, to});
    // The editor no longer holds a reservation, so later saves and the empty-reservation check
    // have nothing to act on.
    m_ed.m_ResID = 0;
    h.resNum.clear();
    if (m_ed.hooks().present)
        m_ed.hooks().present();
    if (m_hooks.redrawBoard)
        m_hooks.redrawBoard();
    m_ed.m_bSkipSaveOnUnload = true;
    CleanUpEmptyReservation();
    if (m_ed.hooks().showReports)
        m_ed.hooks().showReports();
    return true;
}

bool ResLifeCycle::IsEmptyReservation(Database& db, qint64 resId)
{
    const Params res{{u":pResID"_s, resId}};
    // Counts every stay, but only the extras and payments above 0. For example, one extra with
    // SubTotal 0 and nothing else still counts as empty.
    const qint64 n = db.Scalar(u"SELECT (SELECT COUNT(*) FROM tblRents WHERE ResID = :pResID) "
                               "+ (SELECT COUNT(*) FROM tblHires WHERE ResID = :pResID AND SubTotal > 0) "
                               "+ (SELECT COUNT(*) FROM tblPayments WHERE ResID = :pResID AND Total > 0)"_s,
                               res)
                         .toLongLong();
    return n == 0;
}

bool ResLifeCycle::DeleteEmptyReservation(Database& db, qint64 resId)
{
    const Params res{{u":pResID"_s, resId}};
    QString num;
    {
        TransGuard guard(db, true);
        // An exported invoice stays, empty or not.
        WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
        // Leaving the block without Commit drops the transaction, so nothing is deleted.
        if (!IsEmptyReservation(db, resId) || modCamp::IsAccountingExported(db, resId))
            return false;
        Recordset rs = db.Open(u"SELECT CustID, ResNum FROM tblReservations WHERE ID = :pResID"_s, res);
        if (rs.IsEOF())
            return false;
        const qint64 custId = rs.Long(u"CustID"_s);
        num = rs.Text(u"ResNum"_s);
        db.Execute(u"DELETE FROM tblPayments WHERE ResID = :pResID"_s, res);
        db.Execute(u"DELETE FROM tblHires WHERE ResID = :pResID"_s, res);
        const Params cust{{u":pCustID"_s, custId}, {u":pResID"_s, resId}};
        // The customer goes only when no other reservation or animal refers to it. A customer id
        // of 0 is never deleted.
        const qint64 others =
            db.Scalar(u"SELECT (SELECT COUNT(*) FROM tblReservations WHERE CustID = :pCustID AND ID <> :pResID) "
                      "+ (SELECT COUNT(*) FROM tblAnimals WHERE OwnerID = :pCustID)"_s,
                      cust)
                .toLongLong();
        if (custId != 0 && others == 0)
            db.Execute(u"DELETE FROM tblCustomers WHERE ID = :pCustID"_s, {{u":pCustID"_s, custId}});
        db.Execute(u"DELETE FROM tblReservations WHERE ID = :pResID"_s, res);
        guard.Commit();
    }
    // Only a committed delete frees the number, and only when no reservation still carries it.
    if (num.size() > 1 && modMath::NzLong(num.mid(1)) != 0
        && db.Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE ResNum = :pResNum"_s, {{u":pResNum"_s, num}}).toLongLong() == 0)
        modData::ReturnNumber(db, QString::fromLatin1(modData::kPoolReservation), QString::number(modMath::NzLong(num.mid(1))));
    return true;
}

void ResLifeCycle::CleanUpEmptyReservation()
{
    if (m_ed.m_ResID == 0)
        return;
    // Only a placeholder customer, or one with both names blank, marks the reservation as left
    // empty.
    const QString last = (m_hooks.lastName ? m_hooks.lastName() : QString()).trimmed();
    const QString first = (m_hooks.firstName ? m_hooks.firstName() : QString()).trimmed();
    if (last != kPlaceholderCustomer && !(last.isEmpty() && first.isEmpty()))
        return;
    try {
        // False leaves the editor unchanged. After a delete, the id is cleared and the reports are
        // shown.
        if (!DeleteEmptyReservation(m_ed.db(), m_ed.m_ResID))
            return;
    } catch (const DbError& e) {
        report(u"CleanUpEmptyReservation"_s, e);
        return;
    }
    m_ed.m_ResID = 0;
    if (m_ed.hooks().showReports)
        m_ed.hooks().showReports();
}
