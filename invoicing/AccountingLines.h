#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "core/db/Database.h"
#include "invoicing/DbfFiles.h"

// What the accounting export writes: per invoice (a reservation's or a separate bill's) one
// customer line, one VAT line per rate and the revenue lines, in cents so that the lines of an
// invoice sum to exactly 0,00; and the customers of those invoices.
namespace AccountingLines {

// The stays and extras whose Props has this bit are free and stay out of the journal.
inline constexpr qint64 kFreeExtraMask = 8;
inline constexpr char kCustomerLine[] = "1";
inline constexpr char kGeneralLine[] = "3";
inline constexpr char kLostAddress[] = "LOST";

// The journal code and the two revenue accounts of the export window.
struct Accounts {
    QString dbkCode = QStringLiteral("FAC");
    QString stays = QStringLiteral("700100");  // "Kamers": revenue of stays
    QString other = QStringLiteral("700200");  // "Overige": revenue of extras and bills
};

struct ActLine {
    QString docType;   // "1" customer line, "3" VAT or revenue line
    QString dbkCode;
    qint64 docNumber = 0;
    QString accountGl;  // revenue lines only
    QString accountRp;  // customer lines only: the address's code, or "LOST"
    QDate dateDoc;      // customer lines only
    qint64 amountCents = 0;
    qint64 vatBaseCents = 0;
    std::optional<double> vatCode;  // VAT lines only: the rate in percent
};

struct CsfRow {
    QString number, type, name1, adress1, vatCat, country, vatNumber, zipCode, city;
};

struct Journal {
    QList<ActLine> act;
    QList<CsfRow> csf;
    QList<qint64> resIds;      // the reservation invoices taken (also those without lines)
    QList<qint64> invoiceIds;  // the separate bills taken
    QHash<QString, QString> countries;  // the customers' country codes, by upper-case name
};

// The half-open bound of the invoice dates an export up to accountTime takes (its next day).
QDateTime DateBound(const QDate& accountTime);
// The condition (on tblReservations / tblInvoices, with :pBound) of the invoices an export takes:
// an invoice number, an invoice date on or before the export date, not exported yet.
QString ReservationsTaken();
QString InvoicesTaken();

// Builds the journal of every invoice the export of accountTime takes, and the customers:
// every address when allAddresses, else those the customer lines name. Reads only; throws DbError.
Journal Build(Database& db, const QDate& accountTime, const Accounts& accounts, bool allAddresses);
// The tables Build reads whose changes the log notes (under an invoice's or reservation's key for
// their lines); the countries it reads are compared instead.
QStringList JournalTables();
// The country codes by upper-case country name (the first of a name), as the customers take them.
QHash<QString, QString> CountryCodes(Database& db);
// True when the export of accountTime takes exactly the invoices of j (none gone, none added).
bool TakesTheSame(Database& db, const QDate& accountTime, const Journal& j);
// Every invoice address as a customer row (the address export).
QList<CsfRow> AllAddresses(Database& db);

// The rows as the files take them.
DbfFiles::Table ActTable(const QList<ActLine>& lines);
DbfFiles::Table CsfTable(const QList<CsfRow>& rows);
}
