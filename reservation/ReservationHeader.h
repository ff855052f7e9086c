#pragma once
#include "core/db/Database.h"
#include "stays/modCampLines.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The header of a reservation: everything kept in its own row of tblReservations (numbers,
// state, dates, card guarantee, agency, veterinarian, method, rate, meal plan, stay aim, holiday
// phone, remarks). The editor shows it from a ResHeader and writes it back from one; the card
// number and code are held here in clear and only ever stored sealed.
struct ResHeader {
    qint64 id = 0;
    qint64 custId = 0;
    QString resNum;
    QString cancelNum;
    QString resState = QStringLiteral("X");
    QString stateChangeDate;  // as shown; written from the text by the state save
    QString userCode;
    QString resPerson;
    QDate resDate;
    QDateTime dateFrom;  // invalid: no date
    QDateTime dateTo;
    QDateTime timeFrom;  // the arrival time; invalid: none
    QDate optionDate;
    QString discount = QStringLiteral("0");  // the discount box as typed
    QString discountTag;                     // the discount at load, two decimals
    QString ccNum;                           // in clear
    QString ccCvc;                           // in clear
    bool ccUnreadable = false;               // the stored number or code does not open on this workstation
    QString ccName;
    QString ccType;
    QDate ccDate;
    QString roomType;
    QString tCompany;
    QString tCompanyTag;  // the agency at load, trimmed
    qint64 firmaId = 0;
    QString firmaName;
    qint64 connectId = 0;
    int stayAim = 0;  // 1-3; 0 none chosen (the column is then left as it is)
    QString telVakantie;
    QString registrationType;
    QString resRemark, rentRemark, hireRemark, payRemark, sumRemark;
    QString paymentProofNumber;
    qint64 props = 0;
    int pension = -1;   // meal plan item value 0, 2 or 6; -1 none shown (Props left as it is)
    qint64 rateId = 0;  // the rate type to write; 0 or less writes 1
    bool extraDetail = false;
    bool accountingExported = false;
    QString factNo;  // "00000000" or ""
    bool noStays = true;
};

namespace ResHeaderDb {

// The meal plans of the pension list, in list order: item text and item value.
const QList<QPair<QString, int>>& PensionItems();
// The stay aims of their list, in order (item value = position + 1).
const QList<QString>& StayAimItems();
// The list position of a meal plan stored in Props (Props Mod 8); -1 when it is no item.
int PensionIndexOfProps(qint64 props);

// Reads the header of reservation resId; nullopt when it has no row. Throws DbError.
std::optional<ResHeader> Load(Database& db, qint64 resId);
// A column of the header that this editor and another desk both changed since it was loaded:
// the stored value stands and the user is told.
struct Conflict {
    QString column;
    QString label;   // the field's Dutch name
    QString stored;  // the stored value as the user sees it
};
// Writes the header back in one write transaction: the card number and code sealed, a discount
// that is no number and a stay aim or meal plan that is not chosen left as stored. With loaded
// (the header as the editor read it) only the columns changed since then are written, and a
// column that another desk changed meanwhile to another value is not written but answered as a
// conflict; without it every column is written. A reservation whose row is gone (another desk
// deleted it) throws DeletedElsewhere and nothing is written. Throws DbError,
// or modMath::CryptError when a card text cannot be sealed (then nothing is written). A changed
// discount of a reservation whose invoice the accounting export took is refused (DbError, nothing
// written).
QList<Conflict> Save(Database& db, const ResHeader& h, const ResHeader* loaded = nullptr);
// A save of a reservation that another desk deleted meanwhile: nothing was written; the
// description is the Dutch message for the user.
struct DeletedElsewhere : DbError {
    DeletedElsewhere();
};
// A save refused because the veterinarian picked into the header was deleted at another desk
// since it was picked: nothing was written. changes says what that desk did, one line each; the
// description says it with "Er werd niets bewaard.", for the window to add what it shows then.
struct PickedGone : modCamp::StaleLinesError {
    explicit PickedGone(QStringList changes);
    QStringList changes;
};
// Holds the reservation's row until the transaction ends, so that no other desk deletes it or
// links it to another customer while a save relies on it; false when it has no row. The first
// lock of the save's transaction: for a reservation with an invoice number the accounting
// export's lock is taken before the row (see WriteLock). Throws DbError.
bool HoldRow(Database& db, qint64 resId);
// The header the editor shows after a save: what is stored, with the changes of this editor
// that were written (shown differs from loaded there), the conflicting columns as stored.
void Merge(ResHeader& shown, const ResHeader& loaded, const ResHeader& stored, const QList<Conflict>& conflicts);
// True when the two headers hold the same value in every column the editor writes.
bool SameColumns(const ResHeader& a, const ResHeader& b);
// The columns stored differs in from loaded (the header as the editor read it), one line each
// with what is stored now ("Opmerking verblijf: nu \"...\"").
QStringList ChangedColumns(const ResHeader& loaded, const ResHeader& stored);
// The Dutch message naming the conflicting fields and their stored values.
QString ConflictMessage(const QList<Conflict>& conflicts);
// Writes state, numbers, state date, user code, person and the extras-detail flag at once.
// With loaded (the header as the editor read it) they are written only while the stored state is
// still loaded's, and only those changed since it was read: false when another desk changed the
// state meanwhile (nothing written; Load shows what is stored now). A reservation deleted
// meanwhile throws DeletedElsewhere. Throws DbError.
bool SaveStateAndNumber(Database& db, const ResHeader& h, const ResHeader* loaded = nullptr);
// Inside the caller's write transaction: holds the reservation's row and answers whether its
// stored state is still loaded's (the header as the editor read it). A reservation deleted
// meanwhile throws DeletedElsewhere. Throws DbError.
bool StateAsRead(Database& db, const ResHeader& loaded);
// What a state change refused because another desk changed the state meanwhile did not do.
inline const QString kLetterNotMade = QStringLiteral("De brief werd niet afgedrukt.");
// The Dutch message when another desk changed the state meanwhile: the state and numbers as
// stored now (stored) where they differ from what the editor read (loaded), then what was not
// done (notDone).
QString StateChangedMessage(const ResHeader& loaded, const ResHeader& stored, const QString& notDone = kLetterNotMade);
// Writes the discount of one reservation; nothing when it does not exist. Throws DbError, also
// for a reservation whose invoice the accounting export took (RefuseInvoiceLinesExported).
void SaveResKorting(Database& db, qint64 resId, double korting);
// Writes the holiday phone of a reservation when it differs from the stored one. Throws DbError.
void SaveTelVakantie(Database& db, qint64 resId, const QString& phone);

// The card of the customer's latest reservation that holds one, in clear (number, code, holder,
// expiry, type in the returned header's card fields); nullopt when there is none. Throws DbError.
std::optional<ResHeader> LastCard(Database& db, qint64 custId);

// True when no other reservation than resId carries the number ("R" and six digits); true for
// resId 0 without reading. Throws DbError.
bool IsRNumberUnique(Database& db, qint64 number, qint64 resId);

// Veterinarians whose name begins with the text (without regard to case): ID and name.
// Throws DbError.
QList<QPair<qint64, QString>> VeterinariansLike(Database& db, const QString& text);
// The rate types for the rate list: RateTypeID and RateType, in table order. Throws DbError.
QList<QPair<qint64, QString>> RateTypes(Database& db);

// --- Rules of the header's fields (no database) ---

// The prefixes of a method that holds a channel booking number, by the channel option 0-2.
const QList<QString>& ChannelPrefixes();
// True when the method holds a channel booking with its number ("WEB Booking 12345"); the
// method box is then locked.
bool IsChannelBooking(const QString& method);
// The booking number after a channel prefix (compared without regard to case), trimmed; "".
QString ChannelNumber(const QString& method);

// How a card number box looks after a key: no digits, a number the check accepts, or not.
enum class CardCheck { Empty,
                       Valid,
                       Invalid };
CardCheck CheckCard(const QString& text);

// The caption line above the pages: the name part, three blanks and both dates as
// "ddd dd/mm/yyyy" joined by " - ".
QString CaptionName(const QString& lastName);
QString Caption(const QString& namePart, const QDateTime& from, const QDateTime& to);
// A date as the header's read-only boxes show it ("ddd dd/mm/yyyy"); "" for no date.
QString DayText(const QDateTime& d);

// The dates after leaving one of the pickers: with both set and the start on or after the end,
// the other moves to one day from it.
void AfterLeavingDateFrom(QDateTime& from, QDateTime& to);
void AfterLeavingDateTo(QDateTime& from, QDateTime& to);

// The characters the holiday phone box takes besides digits.
bool IsPhoneChar(QChar c);
}
