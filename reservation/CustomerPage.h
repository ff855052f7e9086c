#pragma once
#include <QList>
#include <QPair>
#include <QMap>
#include <QString>
#include <optional>

class Database;
class clsEIdCard;
namespace ResHeaderDb {
struct Conflict;
}

// The customer page of the reservation editor without its window: the boxes and the columns
// of tblCustomers they show, the show and the save, the look-ups when a box is left, the choice
// of another customer and the reading of an identity card into the customer.
namespace CustomerPage {

// A box of the page: its index (txtCust(i)), the column it shows and its longest text.
struct Box {
    int index;
    QString column;
    int maxLength;
};
// Every box, in the order the page fills and saves them.
const QList<Box>& Boxes();
// The box of a column ("" column: none).
std::optional<Box> BoxOf(int index);
inline const QString kLang = QStringLiteral("Lang");

// The page's texts by column (the language under "Lang").
using Fields = QMap<QString, QString>;

// The customer row as the page shows it; nullopt when there is none. Throws DbError.
std::optional<Fields> Load(Database& db, qint64 custId);
// The language written for the page: empty for the placeholder or a customer without last
// name, else the combo's text or, when that is empty, defaultLanguage.
QString LanguageToSave(const QString& lastName, const QString& comboText, const QString& defaultLanguage);
// Writes the page into customer custId (adding the row when it does not exist) and links
// reservation resId to it, in one write transaction. With loaded (the row as the page read it)
// only the fields changed since then are written, and a field another desk changed meanwhile to
// another value keeps its stored value and is added to conflicts. Answers the customer's ID.
// Throws DbError.
qint64 Save(Database& db, qint64 custId, qint64 resId, const Fields& fields, const QString& defaultLanguage, const Fields* loaded = nullptr,
            QList<ResHeaderDb::Conflict>* conflicts = nullptr);

// --- Leaving a box: the look-ups fill the boxes around it as tblCountries and tblPlaces hold
// them. Each answers whether it changed something. Throw DbError.
bool AfterNationalityCode(Database& db, Fields& f);     // box 2
bool AfterNationalityCountry(Database& db, Fields& f);  // box 3
bool AfterNationality(Database& db, Fields& f);         // box 4
bool AfterPlace(Database& db, Fields& f);               // box 5
bool AfterAddressCode(Database& db, Fields& f);         // box 12
bool AfterAddressCountry(Database& db, Fields& f);      // box 13

// What another desk did to the reservation's customer since this editor read it.
struct LinkCheck {
    bool changed = false;  // another customer is linked now, or the customer row read is gone
    bool rowGone = false;  // the same customer is linked, but its row is gone
    qint64 linked = 0;     // the customer linked now
    QString refused;       // the customer chosen is gone: nothing was linked, this says so
};
// Inside the caller's write transaction, before anything of the customer is written: holds the
// reservation's row and compares the customer it links with linkedAsRead (the one this editor
// read or linked itself); rowRead (0: none) is the customer row the page read. Throws
// ResHeaderDb::DeletedElsewhere when the reservation has no row, DbError.
LinkCheck CheckLink(Database& db, qint64 resId, qint64 linkedAsRead, qint64 rowRead);
// What the page holds that was not stored, as field label and text: the fields changed since
// loaded, or without loaded every filled one.
QList<QPair<QString, QString>> Typed(const Fields& page, const Fields* loaded);
// The Dutch message when a customer save or choice found the customer changed at another desk:
// the customer linked now (its name), and the texts typed here to copy from it.
QString LinkedElsewhereMessage(const LinkCheck& check, const QString& linkedName, const QList<QPair<QString, QString>>& typed);

// The customer choice: the page's placeholder customer deleted (when nothing else refers to
// it), the reservation linked to chosen and chosen made the owner of every animal in its
// stays; one transaction. When the reservation links another customer than oldCustId (another
// desk changed it meanwhile), or the chosen customer was deleted meanwhile, nothing is written
// and the answer says so. Throws DbError
// (ResHeaderDb::DeletedElsewhere when the reservation has no row).
LinkCheck ChooseCustomer(Database& db, qint64 resId, qint64 oldCustId, bool oldIsPlaceholder, qint64 chosen);

// --- The identity card.
// The card summary shown above the questions.
QString CardSummary(const clsEIdCard& card);
// The nationality codes a holder of this card is stored with, in capitals: the code the card's
// take-over stores, and the card's word cut to the code column as earlier reads stored it.
QStringList CardNationalityCodes(Database& db, const clsEIdCard& card);
// The holder's customer record by nationality code (as stored, letter case aside) and national
// number (or card number when the card has no national number); 0 when the card number is empty
// or no record is found.
qint64 CardHolder(Database& db, const clsEIdCard& card);
// The facts the decision is made on.
struct CardFacts {
    bool onFile = false;
    bool otherName = false;  // the page shows another person than the card holder
    bool alike = false;      // the names sound alike
    qint64 n = 0;            // reservations of the page's customer
};
CardFacts Facts(const QString& pageLast, const QString& pageFirst, const clsEIdCard& card, bool onFile, qint64 reservations);
enum class CardAction {
    ReplaceByHolder,  // on file, same person: the page's customer gives way to the holder's record
    UseHolder,        // on file: the holder's record, then the card taken over
    TakeOver,         // the card into the page's customer
    AskAdjust,        // "Klantgegevens aanpassen (JA)"
    AskOverwrite      // "Klantgegevens OVERSCHRIJVEN (JA)"
};
CardAction Decide(const CardFacts& facts);
// The question: summary, question line, n and "of NIEUWE klant (NEEN)?".
QString CardQuestion(const QString& summary, CardAction ask, qint64 n);
// What the page's customer hands the holder's record when it gives way to it: each field the
// holder lacks takes the page's value; a field both hold with another value (not counting case)
// is a difference, which the user settles before anything is written.
struct HolderTakeOver {
    Fields holderRead;                          // the holder's record as read
    Fields result;                              // the holder's record as it is to be stored
    QList<QPair<QString, QString>> differences;  // column and the page's value
};
// Reads the holder's record and compares it with the page's fields, outside any transaction.
// Throws DbError.
HolderTakeOver CompareWithHolder(Database& db, qint64 holder, const Fields& page);
// The question for the differences: "Gegevens verschillen:", each field with the value stored and
// the page's value, "Databank aanpassen?". Yes takes the page's values (TakePageValues), No keeps
// the stored ones, Cancel keeps the page's customer as it is.
QString HolderQuestion(const HolderTakeOver& t);
void TakePageValues(HolderTakeOver& t);
// The page's customer gives way to the holder's record: the fields of t (CompareWithHolder)
// written into the holder's record (only those that change it, and none another desk changed
// meanwhile: those go into conflicts), the reservation linked to holder and the old customer
// deleted when no other reservation or animal refers to it. One transaction. Nothing is written
// when the reservation links another customer than oldCustId (the answer says so). Throws
// DbError (ResHeaderDb::DeletedElsewhere when the reservation has no row).
LinkCheck ReplaceByHolder(Database& db, qint64 resId, qint64 oldCustId, qint64 holder, const HolderTakeOver& t,
                          QList<ResHeaderDb::Conflict>* conflicts = nullptr);
// The card's values into the page (each only when the card has one), names in capitals when
// capitals is set, then the nationality and address country looked up. Throws DbError.
void TakeOverCard(Database& db, const clsEIdCard& card, bool capitals, Fields& f);
}
