#include "reservation/ReservationEditor.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Rights.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/modMath.h"
#include "core/util/modMathCrypto.h"
#include "reservation/ItemsInReservation.h"
#include "stays/BookingWrite.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampLines.h"

#include <QCoreApplication>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QString kWindow = u"frmRes"_s;
QString key(const char* k) { return QString::fromLatin1(k); }
const QString kStates = u"XIUROCN"_s;
}

ReservationEditor::ReservationEditor(Database& db) : m_db(db)
{
    m_pages = {{key(ResPage::Cust), u"&Pers. geg."_s}, {key(ResPage::Res), u"&Verblijf details"_s}, {key(ResPage::Rent), u"&Kooien"_s}, {key(ResPage::Animal), u"&Dieren"_s}, {key(ResPage::Hire), u"&Andere rekeningen"_s}, {key(ResPage::Pay), u"&Betaling"_s}, {key(ResPage::Fac), u"Fa&cturatie"_s}, {key(ResPage::Sum), u"Sa&menvatting"_s}};
    m_selected = key(ResPage::Cust);
    m_header.resDate = QDate();
}

int ReservationEditor::TabPosition(const QString& k) const
{
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].key == k)
            return i + 1;
    return 0;
}

void ReservationEditor::status(const QString& message, const QString& state) { Global::SetStatusText(message, state); }

// --- Opening and saving -------------------------------------------------------------------------

void ReservationEditor::ShowReservation(qint64 resId, const QString& startTabKey)
{
    m_bLoading = true;
    m_opening = true;
    m_openItemsOf = 0;
    // Skipping the save on closing was meant for the reservation it was set for.
    m_bSkipSaveOnUnload = false;
    m_ResID = resId;
    // Read anew or another one: its lines are read with its header.
    m_linesOf = 0;
    // The header replaces it by the reservation's own arrival time.
    m_header.timeFrom = modMath::NzTime(MParams::GetParam(u"CHECK_IN"_s));
    ShowResData();
    if (m_hooks.fillPage)
        m_hooks.fillPage(key(ResPage::Cust));
    if (m_selected == key(ResPage::Res)) {
        if (m_hooks.enableStateButtons)
            m_hooks.enableStateButtons();
    } else {
        // The customer page was filled just now: it is not read and filled a second time.
        showSelectedTab(m_selected != key(ResPage::Cust));
    }
    // Nothing waits for window messages while it opens: the window is painted once, when all it
    // shows was filled; before a start page is brought up, the window is laid out first.
    m_opening = false;
    m_openItemsOf = 0;
    if (!startTabKey.isEmpty() && HasTab(startTabKey) && startTabKey != m_selected) {
        if (m_hooks.yield)
            m_hooks.yield();
        SelectTab(startTabKey);
    }
    m_bLoading = false;
}

bool ReservationEditor::HasUnsavedTyping()
{
    if (m_ResID == 0)
        return false;
    if (m_hooks.collect)
        m_hooks.collect();
    if (m_loaded.id == m_ResID && !ResHeaderDb::SameColumns(m_header, m_loaded))
        return true;
    return m_hooks.pageTyped && m_hooks.pageTyped(m_selected);
}

void ReservationEditor::ShowResData()
{
    std::optional<ResHeader> h;
    try {
        h = ResHeaderDb::Load(m_db, m_ResID);
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, kWindow, u"frmRes: ShowResData"_s, QString(), Global::ModeDialogAndLog);
    }
    m_bAccountingExported = false;
    if (h) {
        // The lines as they stand when the reservation is opened: what a delete compares the
        // lines of a page never shown with.
        if (m_linesOf != m_ResID) {
            try {
                m_linesRead = readLines();
                m_linesOf = m_ResID;
            } catch (const DbError& e) {
                Global::HandleError(e.number, e.description, kWindow, u"frmRes: ShowResData"_s, QString(), Global::ModeDialogAndLog);
            }
        }
        m_header = *h;
        m_loaded = *h;
        m_CustID = h->custId;
        m_bNoStays = h->noStays;
        m_bAccountingExported = h->accountingExported;
    }
    RefreshResCaption();
    if (m_hooks.present)
        m_hooks.present();
    if (h && m_hooks.collectBoardCells)
        m_hooks.collectBoardCells(m_ResID);
}

void ReservationEditor::ClearResData()
{
    const qint64 id = m_header.id;
    const qint64 cust = m_header.custId;
    m_header = ResHeader();
    m_header.id = id;
    m_header.custId = cust;
    m_header.discount = u"0"_s;
    m_header.resState = QString(ResState::New);
    m_header.stayAim = 1;
    // The blank header is no typing: nothing of it is ever written over the reservation read.
    m_loaded = m_header;
    if (m_hooks.present)
        m_hooks.present();
}

QList<ResHeaderDb::Conflict> ReservationEditor::saveResData()
{
    if (m_ResID == 0)
        return {};
    m_header.id = m_ResID;
    QList<ResHeaderDb::Conflict> conflicts = ResHeaderDb::Save(m_db, m_header, m_loaded.id == m_ResID ? &m_loaded : nullptr);
    if (m_hooks.saveAnimal)
        m_hooks.saveAnimal();
    return conflicts;
}

bool ReservationEditor::SaveData()
{
    bool result = true;
    m_lastError.clear();
    if (m_hooks.yield)
        m_hooks.yield();
    // What the user typed is taken first: whatever happens to the save, it stays on the screen.
    if (m_hooks.collect)
        m_hooks.collect();
    // The reservation was deleted at another desk and the user was told: nothing is left to
    // save, and the user can go on to another reservation.
    if (IsDeletedElsewhere())
        return true;
    const QString k = m_selected;
    // With nothing typed there is nothing to store: no write is opened, so another desk's long
    // write keeps no one from leaving a page; the header is only read again as stored now.
    const bool nothingTyped = !HasUnsavedTyping();
    const bool pageSaves = !nothingTyped && m_ResID != 0
                           && (k == key(ResPage::Cust) || k == key(ResPage::Rent) || k == key(ResPage::Hire) || k == key(ResPage::Pay));
    // Every question and message comes before the write transaction or after it: a dialog
    // inside it would keep every other workstation waiting.
    if (pageSaves && m_hooks.checkPage && !m_hooks.checkPage(k))
        return false;
    QList<ResHeaderDb::Conflict> conflicts;
    std::optional<ResHeader> stored;
    QString refused;
    std::optional<ResHeaderDb::PickedGone> pickGone;
    QString deleted;
    bool noRight = false;
    try {
        if (nothingTyped) {
            if (m_ResID != 0 && m_loaded.id == m_ResID) {
                stored = ResHeaderDb::Load(m_db, m_ResID);
                if (!stored)
                    throw ResHeaderDb::DeletedElsewhere();
            }
        } else {
            TransGuard guard(m_db, true);
            // The right as it stands now: withdrawn at another workstation, or the user deleted
            // there, nothing more is written. (The editor is closed before anyone logs out.)
            noRight = gUser.HasUser() && !WriteRight::Held(m_db, {RightCode::RESERVATIONS});
            if (!noRight) {
                conflicts = saveResData();
                if (m_hooks.savePage && pageSaves)
                    result = m_hooks.savePage(k);
                if (result) {
                    if (m_ResID != 0)
                        stored = ResHeaderDb::Load(m_db, m_ResID);
                    guard.Commit();
                }
            }
        }
    } catch (const ResHeaderDb::PickedGone& e) {
        pickGone = e;
        refused = e.description;
    } catch (const modCamp::StaleLinesError& e) {
        refused = e.description;
    } catch (const ResHeaderDb::DeletedElsewhere& e) {
        deleted = e.description;
    } catch (const DbError& e) {
        // A read with nothing typed that failed stored nothing and lost nothing: the screen stays.
        if (!nothingTyped)
            m_lastError = u"%1: %2"_s.arg(e.number).arg(e.description);
    } catch (const modMath::CryptError& e) {
        m_lastError = QString::fromUtf8(e.what());
    }
    const bool committed = !noRight && result && refused.isEmpty() && deleted.isEmpty() && m_lastError.isEmpty();
    // The page may find that part of what it showed could not be stored: it then shows what is
    // stored now and keeps the user on it.
    if (m_hooks.afterSave && !m_hooks.afterSave(committed) && committed)
        result = false;
    if (noRight) {
        // Nothing was written; with nothing typed there was nothing to write.
        if (m_lastError.isEmpty() && HasUnsavedTyping()) {
            m_lastError = WriteRight::RefusedText();
            Msg::Box(m_lastError + u"\nUw wijzigingen staan nog op het scherm."_s, u"Bewaren"_s, Msg::Ok, Msg::Warning);
            status(u"Bewaren"_s, u"Fout"_s);
            result = false;
        }
    } else if (!deleted.isEmpty()) {
        // Nothing was written. The edits stay on the screen to be copied; the next save finds
        // nothing to save, so the user is not held on a reservation that is no more.
        NoteDeletedElsewhere();
        m_lastError = deleted;
        Msg::Box(deleted, u"Bewaren"_s, Msg::Ok, Msg::Warning);
        status(u"Bewaren"_s, u"Fout"_s);
        result = false;
    } else if (!refused.isEmpty()) {
        // Refused as a whole (the reservation changed at another desk): nothing was written; the
        // typing stays on the screen, marked, for the user to change or put back.
        if (pickGone)
            refused = showStoredVeterinarian(pickGone->changes);
        m_lastError = refused;
        Msg::Box(refused, u"Bewaren"_s, Msg::Ok, Msg::Warning);
        status(u"Bewaren"_s, u"Fout"_s);
        result = false;
    } else if (!m_lastError.isEmpty()) {
        // Nothing was written; the window keeps every edit and the user stays on the page.
        Msg::Box(u"De reservatie kon niet bewaard worden; uw wijzigingen staan nog op het scherm.\n"_s + m_lastError,
                 u"frmRes: SaveData"_s, Msg::Ok, Msg::Critical);
        status(u"Bewaren"_s, u"Fout"_s);
        result = false;
    } else {
        if (stored) {
            // The screen follows what is stored now: this editor's changes, and what another
            // desk changed in the fields left alone here.
            ResHeader shown = m_header;
            ResHeaderDb::Merge(shown, m_loaded, *stored, conflicts);
            const bool differs = !ResHeaderDb::SameColumns(shown, m_header);
            m_header = shown;
            m_loaded = *stored;
            m_CustID = stored->custId;
            if (differs && m_hooks.present)
                m_hooks.present();
        }
        if (!conflicts.isEmpty())
            Msg::Box(ResHeaderDb::ConflictMessage(conflicts), u"Bewaren"_s, Msg::Ok, Msg::Warning);
        status(u"Bewaren"_s, u"OK"_s);
    }
    m_bCardRevealed = false;
    return result;
}

QString ReservationEditor::showStoredVeterinarian(const QStringList& changes)
{
    // The veterinarian picked is no more: the field goes back to the one stored (as the window read
    // it, when the stored one cannot be read now) and no longer counts as typed, so that the next
    // save and the close do not meet it again. The rest of the typing stays as it is.
    QString shownAs;
    try {
        if (const std::optional<ResHeader> stored = ResHeaderDb::Load(m_db, m_ResID)) {
            m_loaded.firmaId = stored->firmaId;
            m_loaded.firmaName = stored->firmaName;
            shownAs = u"De dierenarts toont nu wat bewaard is"_s;
        }
    } catch (const DbError& e) {
        Global::LogDbError(e, kWindow + u": SaveData"_s);
    }
    if (shownAs.isEmpty())
        shownAs = u"De dierenarts toont weer wat dit venster eerder las"_s;
    m_header.firmaId = m_loaded.firmaId;
    m_header.firmaName = m_loaded.firmaName;
    if (m_hooks.present)
        m_hooks.present();
    const QString name = m_header.firmaId != 0 && !m_header.firmaName.trimmed().isEmpty() ? u"\"%1\""_s.arg(m_header.firmaName.trimmed())
                                                                                         : u"geen"_s;
    QString nowShown = shownAs + u": "_s + name + u"."_s;
    if (HasUnsavedTyping())
        nowShown += u" Uw andere wijzigingen staan nog op het scherm."_s;
    return AsShown::Refusal(changes, u"Er werd niets bewaard."_s, nowShown);
}

namespace {
constexpr modCamp::LineTable kLineTables[] = {modCamp::LineTable::Rents, modCamp::LineTable::Hires, modCamp::LineTable::Payments};
}

QHash<int, Recordset> ReservationEditor::readLines()
{
    // Kept as read: a line is taken apart only when a delete compares it.
    QHash<int, Recordset> out;
    for (const modCamp::LineTable t : kLineTables)
        out.insert(int(t), modCamp::LinesStoredRows(m_db, m_ResID, t));
    return out;
}

ReservationEditor::Shown ReservationEditor::TakeShown()
{
    Shown out;
    out.resId = m_ResID;
    if (m_ResID == 0)
        return out;
    if (m_loaded.id == m_ResID)
        out.loaded = m_loaded;
    for (const modCamp::LineTable t : kLineTables) {
        std::optional<modCamp::LinesRead> shown = m_hooks.linesShown ? m_hooks.linesShown(t) : std::nullopt;
        if (!shown && (m_linesOf != m_ResID || !m_linesRead.contains(int(t))))
            continue;
        out.lines.insert(int(t), shown ? *shown : modCamp::LinesOf(m_linesRead.value(int(t)), t));
    }
    return out;
}

QStringList ReservationEditor::ChangedSinceShown(Database& db, const Shown& shown)
{
    QStringList out;
    if (shown.resId == 0)
        return out;
    if (shown.loaded)
        if (const std::optional<ResHeader> stored = ResHeaderDb::Load(db, shown.resId))
            out = ResHeaderDb::ChangedColumns(*shown.loaded, *stored);
    for (const modCamp::LineTable t : kLineTables)
        if (const auto it = shown.lines.constFind(int(t)); it != shown.lines.constEnd())
            out += modCamp::LinesChangedSince(db, shown.resId, t, *it);
    return out;
}

void ReservationEditor::CustomerLinked(qint64 custId)
{
    m_CustID = custId;
    m_header.custId = custId;
    if (m_loaded.id == m_ResID)
        m_loaded.custId = custId;
}

qint64 ReservationEditor::LinkedCustomer() const { return m_loaded.id == m_ResID && m_ResID != 0 ? m_loaded.custId : m_CustID; }

void ReservationEditor::GroupChanged(qint64 connectId)
{
    m_header.connectId = connectId;
    m_loaded.connectId = connectId;
}

// --- Pages --------------------------------------------------------------------------------------

bool ReservationEditor::SelectTab(const QString& k)
{
    if (!HasTab(k))
        return false;
    if (k == m_selected)
        return true;
    if (!SaveData())
        return false;
    m_selected = k;
    if (m_hooks.raisePage)
        m_hooks.raisePage(k);
    if (k == m_sLastTabKey)
        return true;
    ShowSelectedTabData();
    m_sLastTabKey = k;
    return true;
}

void ReservationEditor::fillPage(const QString& k)
{
    if (k == key(ResPage::Res)) {
        ShowResData();
    } else if (k == key(ResPage::Sum)) {
        ShowResData();
        if (m_hooks.fillPage)
            m_hooks.fillPage(k);
    } else {
        if (k == key(ResPage::Connections))
            m_bConnectTabActive = true;
        if (m_hooks.fillPage)
            m_hooks.fillPage(k);
    }
}

void ReservationEditor::ShowSelectedTabData() { showSelectedTab(true); }

void ReservationEditor::showSelectedTab(bool fill)
{
    m_bConnectTabActive = false;
    try {
        if (fill)
            fillPage(m_selected);
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, kWindow, u"frmRes: ShowSelectedTabData"_s, QString(), Global::ModeDialogAndLog);
    }
    if (m_hooks.yield && !m_opening)
        m_hooks.yield();
    status(u"Toon"_s, u"OK"_s);
    m_sLastTabKey = m_selected;
    if (m_hooks.enableStateButtons)
        m_hooks.enableStateButtons();
}

void ReservationEditor::EnableDisableMenus()
{
    const int p = SelectedPosition();
    const QString conn = key(ResPage::Connections);
    if (MParams::GetParam(u"ROOM_CONNECTIONS"_s) == u"YES"_s) {
        if (HasTab(conn))
            return;
        m_pages.insert(2, {conn, u"K&oppelingen"_s});
        if (p >= 3)
            m_selected = m_pages[p].key;  // the page at p + 1: the same page
    } else {
        const int i = TabPosition(conn);
        if (i == 0)
            return;
        const bool wasShown = m_selected == conn;
        m_pages.removeAt(i - 1);
        if (p >= i && p > 1)
            m_selected = m_pages[p - 2].key;
        if (wasShown) {
            if (m_hooks.raisePage)
                m_hooks.raisePage(m_selected);
            ShowSelectedTabData();
        }
    }
}

void ReservationEditor::cmdDoPrev_Click()
{
    if (!SaveData())
        return;
    const int p = SelectedPosition();
    if (p <= 1)
        return;
    SelectTab(m_pages[p - 2].key);
}

void ReservationEditor::cmdDoNext_Click()
{
    if (!SaveData())
        return;
    const int p = SelectedPosition();
    if (p >= m_pages.size())
        return;
    SelectTab(m_pages[p].key);
}

void ReservationEditor::cmdDoFinish_Click()
{
    if (!SaveData())
        return;
    if (m_hooks.cleanUpEmpty)
        m_hooks.cleanUpEmpty();
    if (m_hooks.showReports)
        m_hooks.showReports();
}

qint64 ReservationEditor::GetAnimalCountForPolice(qint64 resId)
{
    // The customer page and the state buttons of one open share one read.
    if (m_opening && resId != 0 && resId == m_openItemsOf)
        return m_openAnimalTotal;
    ItemsInReservation::List list = ItemsInReservation::Load(m_db, resId, gNisReportStates, [](const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), kWindow + u": GetAnimalCountForPolice"_s);
    });
    m_bNoStays = list.noStays;
    m_cItemsInReservation = list.items;
    m_registeredAnimals = list.registeredTotal;
    if (m_opening) {
        m_openItemsOf = resId;
        m_openAnimalTotal = list.animalTotal;
    }
    return list.animalTotal;
}

// --- Header -------------------------------------------------------------------------------------

namespace {
// The state and numbers a state change writes at once.
void takeState(ResHeader& to, const ResHeader& from)
{
    to.resState = from.resState;
    to.resNum = from.resNum;
    to.cancelNum = from.cancelNum;
    to.stateChangeDate = from.stateChangeDate;
    to.userCode = from.userCode;
    to.resPerson = from.resPerson;
    to.extraDetail = from.extraDetail;
}
}

void ReservationEditor::SaveResStateAndNumber()
{
    if (m_hooks.collect)
        m_hooks.collect();
    m_header.id = m_ResID;
    ResHeaderDb::SaveStateAndNumber(m_db, m_header);
    if (m_loaded.id == m_ResID)
        takeState(m_loaded, m_header);
    if (m_hooks.stampBoardState)
        m_hooks.stampBoardState(m_ResID, m_header.resState);
}

bool ReservationEditor::StateStillAsRead() { return StateStillAsShown(m_loaded); }

bool ReservationEditor::StateStillAsShown(const ResHeader& asked)
{
    if (asked.id != m_ResID || m_ResID == 0)
        return true;
    return ResHeaderDb::StateAsRead(m_db, asked);
}

bool ReservationEditor::SaveStateAsRead()
{
    if (m_loaded.id != m_ResID || m_ResID == 0) {
        SaveResStateAndNumber();
        return true;
    }
    if (m_hooks.collect)
        m_hooks.collect();
    m_header.id = m_ResID;
    if (!ResHeaderDb::SaveStateAndNumber(m_db, m_header, &m_loaded))
        return false;
    takeState(m_loaded, m_header);
    if (m_hooks.stampBoardState)
        m_hooks.stampBoardState(m_ResID, m_header.resState);
    return true;
}

void ReservationEditor::ShowStoredState(const QString& notDone, const QString& title)
{
    // The window shows the state as stored now; what else was typed in the header stays.
    const std::optional<ResHeader> stored = ResHeaderDb::Load(m_db, m_ResID);
    if (!stored)
        throw ResHeaderDb::DeletedElsewhere();
    const QString message = ResHeaderDb::StateChangedMessage(m_loaded, *stored, notDone);
    takeState(m_header, *stored);
    takeState(m_loaded, *stored);
    if (m_hooks.present)
        m_hooks.present();
    if (m_hooks.enableStateButtons)
        m_hooks.enableStateButtons();
    if (m_hooks.stampBoardState)
        m_hooks.stampBoardState(m_ResID, stored->resState);
    Msg::Box(message, title, Msg::Ok, Msg::Warning);
}

bool ReservationEditor::SaveStateBeforeLetter()
{
    if (SaveStateAsRead())
        return true;
    ShowStoredState(ResHeaderDb::kLetterNotMade, u"Brief"_s);
    return false;
}

void ReservationEditor::PrefixResRemark(const QString& text)
{
    if (m_ResID == 0)
        return;
    m_db.Execute(u"UPDATE tblReservations SET ResRemark = :pText || COALESCE(ResRemark, '') WHERE ID = :pID"_s,
                 {{u":pText"_s, text}, {u":pID"_s, m_ResID}});
    m_header.resRemark = text + m_header.resRemark;
    if (m_loaded.id == m_ResID)
        m_loaded.resRemark = text + m_loaded.resRemark;
}

void ReservationEditor::PutBack(const KeptHeader& kept)
{
    m_header = kept.shown;
    m_loaded = kept.loaded;
}

void ReservationEditor::SaveResKorting(qint64 resId, double korting)
{
    ResHeaderDb::SaveResKorting(m_db, resId, korting);
    if (resId == m_ResID && m_loaded.id == resId)
        m_loaded.discount = modMath::NzString(korting);
}

void ReservationEditor::cboRateVisibility()
{
    if (m_bRatesFilled)
        return;
    try {
        m_rates = ResHeaderDb::RateTypes(m_db);
        m_bRatesFilled = true;
        if (m_ResID != 0) {
            const QVariant rate = m_db.Scalar(u"SELECT RateID FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, m_ResID}});
            if (rate.isValid())
                m_header.rateId = rate.toLongLong();
        }
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), kWindow + u": cboRateVisibility"_s);
    }
    if (m_hooks.present)
        m_hooks.present();
}

bool ReservationEditor::InvoiceNumberEditable() const { return modMath::NzDouble(MParams::GetParam(u"PARAM_INVOICENUMBER"_s)) == 0; }

void ReservationEditor::RefreshResCaption()
{
    if (m_hooks.customerLastName)
        m_captionName = ResHeaderDb::CaptionName(m_hooks.customerLastName(m_CustID));
    else
        m_captionName = ResHeaderDb::CaptionName(QString());
}

QString ReservationEditor::CaptionLine() const { return ResHeaderDb::Caption(m_captionName, m_header.dateFrom, m_header.dateTo); }

void ReservationEditor::dtDateFrom_LostFocus() { ResHeaderDb::AfterLeavingDateFrom(m_header.dateFrom, m_header.dateTo); }
void ReservationEditor::dtDateTo_LostFocus() { ResHeaderDb::AfterLeavingDateTo(m_header.dateFrom, m_header.dateTo); }

void ReservationEditor::txtTelVakantie_LostFocus()
{
    if (m_ResID == 0)
        return;
    try {
        // Written only while the user still holds the right to book; refused, the number stays
        // typed for the next save.
        BookingWrite guard(m_db, m_loaded.id != m_ResID || m_header.telVakantie != m_loaded.telVakantie);
        ResHeaderDb::SaveTelVakantie(m_db, m_ResID, m_header.telVakantie);
        guard.Commit();
        if (m_loaded.id == m_ResID)
            m_loaded.telVakantie = m_header.telVakantie;
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), kWindow + u": txtTelVakantie_LostFocus"_s);
    }
}

bool ReservationEditor::labCCNum_DblClick(const std::function<bool()>& askPassword)
{
    // A card sealed under another workstation's key is said as such, never shown empty.
    if (m_header.ccUnreadable && m_header.ccNum.isEmpty()) {
        Msg::Box(modMath::CardUnreadableMessage(), kWindow, Msg::Ok, Msg::Warning);
        return false;
    }
    if (m_header.ccNum.isEmpty() && m_CustID != 0) {
        try {
            if (std::optional<ResHeader> card = ResHeaderDb::LastCard(m_db, m_CustID)) {
                if (card->ccUnreadable) {
                    Msg::Box(modMath::CardUnreadableMessage(), kWindow, Msg::Ok, Msg::Warning);
                    return false;
                }
                m_header.ccNum = card->ccNum;
                m_header.ccCvc = card->ccCvc;
                m_header.ccName = card->ccName;
                m_header.ccDate = card->ccDate;
                m_header.ccType = card->ccType;
                return true;
            }
        } catch (const DbError& e) {
            Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), kWindow + u": labCCNum_DblClick"_s);
        }
        return false;
    }
    if (askPassword && askPassword()) {
        m_bCardRevealed = true;
        return true;
    }
    return false;
}

bool ReservationEditor::txtFirma_Validate()
{
    m_header.firmaName = m_header.firmaName.trimmed();
    if (m_header.firmaName.isEmpty()) {
        m_header.firmaId = 0;
        return true;
    }
    const auto found = ResHeaderDb::VeterinariansLike(m_db, m_header.firmaName);
    if (found.size() != 1)
        return false;
    m_header.firmaId = found.first().first;
    m_header.firmaName = found.first().second;
    return true;
}

void ReservationEditor::txtResCompany_Validate(const std::function<bool(const QString&)>& ask)
{
    if (!m_header.tCompany.trimmed().isEmpty() || m_header.tCompanyTag.isEmpty())
        return;
    if (modMath::Format2Dec(modMath::NzDouble(m_header.discount)) == modMath::Format2Dec(0.0))
        return;
    if (ask && ask(u"U hebt het agentschap gewist\nOok de korting terug op 0 zetten?"_s))
        m_header.discount.clear();
}

void ReservationEditor::AgencyChosen(const QString& name, const QString& korting)
{
    m_header.tCompany = name;
    if (!m_bAccountingExported)
        m_header.discount = korting.trimmed().isEmpty() ? u"0"_s : korting;
}

void ReservationEditor::ChannelNumberEntered(int option, const QString& number, bool writeToStays)
{
    const auto& prefixes = ResHeaderDb::ChannelPrefixes();
    if (option < 0 || option >= prefixes.size())
        return;
    m_header.registrationType = number.trimmed().isEmpty() ? QString() : prefixes[option] + number.trimmed();
    if (writeToStays && m_ResID != 0) {
        // Refused (the right to book withdrawn meanwhile), the number stays in the header as typed.
        BookingWrite write(m_db);
        m_db.Execute(u"UPDATE tblRents SET BookingID = :pBookingID WHERE ResID = :pResID AND COALESCE(BookingID, '') = ''"_s,
                     {{u":pBookingID"_s, m_header.registrationType}, {u":pResID"_s, m_ResID}});
        write.Commit();
    }
}

bool ReservationEditor::ReturnResult(const QString& callSubject, const QVariantMap& values)
{
    if (callSubject == u"ROOMTYPE"_s) {
        m_header.roomType = values.value(u"Desc"_s).toString().toUpper();
    } else if (callSubject == u"RESERVATIONTYPE"_s) {
        m_header.registrationType = values.value(u"RegistrationType"_s).toString();
    } else {
        return false;
    }
    if (m_hooks.present)
        m_hooks.present();
    return true;
}

// --- The window's life --------------------------------------------------------------------------

void ReservationEditor::Activate()
{
    cboRateVisibility();
    // The page is not read anew over typing that is not stored yet (the save when the window was
    // left failed): it stays on the screen for the next save. No save runs here: its message
    // would take the activation away again.
    if (m_selected != key(ResPage::Animal) && !HasUnsavedTyping())
        ShowSelectedTabData();
    status(QString(), u"Reservatie"_s);
    if (m_hooks.blink)
        m_hooks.blink(true);
}

void ReservationEditor::Deactivate()
{
    if (!(m_hooks.guestRegistrationOpen && m_hooks.guestRegistrationOpen())) {
        if (m_hooks.clearBoardMark)
            m_hooks.clearBoardMark();
        if (m_hooks.blink)
            m_hooks.blink(false);
    }
    if (m_ResID != 0)
        SaveData();
}

void ReservationEditor::QueryUnload()
{
    if (m_hooks.blink)
        m_hooks.blink(false);
    if (m_hooks.clearBoardMark)
        m_hooks.clearBoardMark();
    if (m_bSkipSaveOnUnload)
        return;
    SaveData();
    if (m_hooks.cleanUpEmpty)
        m_hooks.cleanUpEmpty();
    if (m_hooks.showReports)
        m_hooks.showReports();
}

ReservationEditor::Scroll ReservationEditor::ScrollFor(int windowHeight, int tabStripHeight)
{
    Scroll s;
    if (windowHeight >= 4800)
        return s;
    s.visible = true;
    s.max = windowHeight - 4800;
    const int span = std::abs(s.max);
    if (s.max != 0)
        s.largeChange = span < tabStripHeight / 2 ? span : span / 2;
    return s;
}

int ReservationEditor::StateOption(const QString& state) { return state.size() == 1 ? int(kStates.indexOf(state)) : -1; }

QString ReservationEditor::StateOfOption(int option)
{
    return option >= 0 && option < kStates.size() ? QString(kStates.at(option)) : QString();
}
