#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class Database;

// The invoice side of a reservation without its page: the bill-to address linked from the
// invoice-address register (tblFacturatie), the invoice number drawn from the pool the separate
// bills share, and the copy buffer that carries an address between reservations and bills.
// Functions that write throw DbError.
namespace InvoiceData {

// The eight address fields in page order: Naam, Contact, Adres, PostCode, Stad, Land, Email, BTW.
using Fields = std::array<QString, 8>;

struct Page {
    qint64 factId = 0;     // the linked address; 0 when none
    Fields address;
    QString code10;        // the country code
    QString factNo;        // "00000000" or ""
    QString factDate;      // "dd/mm/yyyy" or ""
    bool found = false;    // the reservation exists
};
Page Read(Database& db, qint64 resId);

// Which print buttons the page offers.
struct Buttons {
    bool invoice = false;       // "Factuur afdrukken"
    bool vatVisible = false;    // "BTW Afdrukken" is shown (slip printer only) ...
    bool vatEnabled = false;    // ... and usable once the invoice has a number
    bool hintsVisible = false;  // the two lines about the personal data standing in
};
// address as the page shows it; state the reservation's state letter; checkState: invoices only
// for checked-in or checked-out reservations (FACT_CHECK_STATE "YES").
Buttons PrintButtons(const Fields& address, const QString& state, bool checkState, bool slipPrinter, bool hasNumber);

// Links an address to the reservation (factId 0 changes nothing). With read (the address the page
// showed, 0 for none) it is written only while that one is still linked, or factId already is:
// false when another desk linked another address meanwhile (nothing written; the page shows what
// is stored after kAddressChangedElsewhere).
bool Link(Database& db, qint64 resId, qint64 factId, std::optional<qint64> read = std::nullopt);
// The address picked from the book (factId) linked as Link does with read, while it is still in
// the book: "" when linked, otherwise what another desk changed (nothing written).
QString LinkChosen(Database& db, qint64 resId, qint64 factId, qint64 shownLinked);
inline const QString kAddressChangedElsewhere =
    QStringLiteral("Op een andere werkpost werd intussen een ander facturatieadres aan deze reservatie gekoppeld; er werd niets gewijzigd. "
                   "Het scherm toont nu het bewaarde adres.");

// The copy buffer shared with the bill window: "FacturatieData" and the eight fields, each after
// "¿". CopyText answers "" when every field is blank (nothing worth pasting).
extern QString gFacturatieData;
QString CopyText(const Fields& fields);
bool CanPaste(const QString& buffer);
std::optional<Fields> PasteText(const QString& buffer);

// Splits "8000 Brugge" or "Brugge 8000" into postcode and city without asking; anything else
// (three words, no number) needs the user.
std::optional<std::pair<QString, QString>> SplitPlace(const QString& place);

// The customer's data an address is made from.
struct Customer {
    QString lastName, firstName, street, place, addressCountry, addressCode10, email;
};
// What "Overnemen van Pers. geg." finds before it can make an address.
enum class FromCustomer { NoCustomer, NoPlace, Ready };
FromCustomer CheckCustomer(const Customer& c);
// The address name: last name, a blank, first name.
QString AddressName(const Customer& c);
// The first address of that name (case ignored); 0 when none.
qint64 FindAddress(Database& db, const QString& name);
// Inserts the customer's address with the postcode and city given; answers its FactID.
qint64 InsertAddress(Database& db, const Customer& c, const QString& postCode, const QString& city, bool capitals);

// Clearing the invoice data.
struct Stored {
    qint64 factNo = 0;  // 0 when none
    bool exported = false;  // sent to the accounting package: the number may not go
};
Stored ReadStored(Database& db, qint64 resId);
// Unlinks the address; keepNumber false also forgets the invoice date (no number yet). With read
// as Link: false when another address is linked now (nothing written).
bool Unlink(Database& db, qint64 resId, std::optional<qint64> read = std::nullopt);
bool UnlinkAndForgetDate(Database& db, qint64 resId, std::optional<qint64> read = std::nullopt);
// Unlinks the address, removes number and date, and gives the number back to its pool when no
// other reservation or bill carries it: one transaction. A reservation sent to the accounting
// package keeps everything (answers false); a number that cannot go back to its pool keeps
// everything too (DbError).
bool ClearNumber(Database& db, qint64 resId);
// "Wissen" on the page: clears only as the page showed it, the invoice number (shownNumber, ""
// none) and the address (shownAddress, 0 none) still stored so; otherwise nothing is written and
// the answer says what another desk changed ("" when cleared). Without a number the address goes
// with the invoice date; with it, the number, the date and the address go (ClearNumber).
QString UnlinkAndForgetDateShown(Database& db, qint64 resId, qint64 shownAddress);
QString ClearNumber(Database& db, qint64 resId, const QString& shownNumber, qint64 shownAddress);
inline const QString kClearExported = QStringLiteral("Wissen niet mogelijk => boekhouding!!!");

// The invoice number of the reservation, drawn and stored with today's invoice date the first
// time; a reservation that has one keeps it. The draw and the store are one transaction, so a
// store that fails leaves the number in its pool.
qint64 EnsureInvoiceNumber(Database& db, qint64 resId, const QDate& today);
// Sets the invoice date to today when it has none (invoices without drawn numbers).
void EnsureInvoiceDate(Database& db, qint64 resId, const QDate& today);

// The invoice-address register's chooser, plugged in by the application: shows the register on
// the address factId (0: none) and answers the chosen address (0 when it has none), or nothing
// when the user cancelled.
using AddressChooser = std::function<std::optional<qint64>(qint64 factId)>;
void SetAddressChooser(AddressChooser chooser);
std::optional<qint64> ChooseAddress(qint64 factId);
}
