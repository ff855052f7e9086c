/*
 * Declares the layouts of the user, rights, user-rights and parameter tables, then fills a
 * database with test rows through three helpers. DeclareTables only registers the layouts with
 * Schema, so the tables must exist in the database before any insert here. FillRights writes the
 * fixed kRights list plus one parameter row. AddUser gives back the new user's ID, which Grant
 * then links to right IDs in tblUserRights.
 */
#pragma once
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/app/Globals.h"

#include <QStringList>

// The user tables with the 19 rights rows, a few users and the administrator's password row,
// for the tests of the log-in and the user window.
namespace UserFixture {

// Each call declares all four tables, each under the "core" name passed beside the table name.
inline void DeclareTables()
{
    Schema::Declare(TableBuilder(QStringLiteral("tblUsers"), QStringLiteral("core"))
                        .Id(QStringLiteral("ID"))
                        .TextCi(QStringLiteral("Name"))
                        .TextCi(QStringLiteral("LoginName"))
                        .Text(QStringLiteral("Password")));
    // RightID is the key, so each right ID from kRights can occur only once in a database.
    Schema::Declare(TableBuilder(QStringLiteral("tblRights"), QStringLiteral("core"))
                        .Long(QStringLiteral("RightID"))
                        .Text(QStringLiteral("RightDescription"))
                        .TextCi(QStringLiteral("RightCode"))
                        .Long(QStringLiteral("Sequence"))
                        .Key({QStringLiteral("RightID")}));
    // The pair (UserID, RightID) is unique: a user holds a given right at most once.
    Schema::Declare(TableBuilder(QStringLiteral("tblUserRights"), QStringLiteral("core"))
                        .Long(QStringLiteral("UserID"))
                        .Long(QStringLiteral("RightID"))
                        .Unique({QStringLiteral("UserID"), QStringLiteral("RightID")}));
    // paramName is the key, so FillRights can add its ADMIN_PASSWORD row only once per database.
    Schema::Declare(TableBuilder(QStringLiteral("tblParams"), QStringLiteral("core"))
                        .TextCi(QStringLiteral("paramName"))
                        .Text(QStringLiteral("paramValue"))
                        .Key({QStringLiteral("paramName")}));
}

// The rights rows: id, code, description, sequence.
struct Right {
    int id;
    const char* code;
    const char* description;
    int sequence;
};
// IDs run 1 to 19 in order, but Sequence is a separate order that also uses 1 to 19 once each:
// STATISTICS has id 4 but sequence 8, and CADEAUBON has id 11 but sequence 14.
inline const Right kRights[] = {
    {1, "PRICES", "Wijzigen Prijzen/Kamers", 1},
    {2, "PERIODS", "Wijzigen Periodes / Vakanties", 2},
    {3, "AGENCIES", "Wijzigen Agentschappen", 3},
    {4, "STATISTICS", "Opvragen statistiek", 8},
    {5, "TRANSLATE", "Wijzigen Vertalingen", 4},
    {6, "USERS", "Wijzigen Gebruikers", 5},
    {7, "PARAMS", "Wijzigen Parameters", 6},
    {8, "CUSTOMERS", "Wijzigen Klantenlijst", 7},
    {9, "ROOMGIRL", "Kamermeisje", 9},
    {10, "RESERVATIONS", "Aanmaken / Wijzigen Reservaties", 10},
    {11, "CADEAUBON", "Aanmaken / Wijzigen Cadeaubons", 14},
    {12, "FIRMAS", "Aanmaken / Wijzigen Firma's", 12},
    {13, "INVOICE", "Aanmaken / Wijzigen Rekeningen", 15},
    {14, "WEBRESERVATIONS", "Aanmaken Web Reservaties", 11},
    {15, "BACKUP", "Backup", 16},
    {16, "ACCOUNTINGEXPORT", "Export Boekhouding", 17},
    {17, "FACTUURADRES", "Aanmaken / Wijzigen Facturatieadressen", 13},
    {18, "EXTENTIOMAPPING", "Wijzigen Telefoonmapping", 18},
    {19, "DATEMEMO", "Wijzigen Datum-Memo's", 19},
};

// Fills the rights rows and the empty ADMIN_PASSWORD row.
inline void FillRights(Database& db)
{
    // Values are bound by name rather than pasted into the SQL, so descriptions with an
    // apostrophe, such as "Wijzigen Datum-Memo's", need no quoting. The C strings are read as
    // UTF-8.
    for (const Right& r : kRights)
        db.Execute(QStringLiteral("INSERT INTO tblRights (RightID, RightDescription, RightCode, Sequence) "
                                  "VALUES (:pID, :pDesc, :pCode, :pSeq)"),
                   {{":pID", r.id}, {":pDesc", QString::fromUtf8(r.description)}, {":pCode", QString::fromUtf8(r.code)}, {":pSeq", r.sequence}});
    db.Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue) VALUES ('ADMIN_PASSWORD', '')"));
}

// Adds a user and answers its ID.
inline qint64 AddUser(Database& db, const QString& name, const QString& code, const QString& passwordHash = QString())
{
    // The hash is stored exactly as passed; nothing is hashed here. With the default argument, an
    // empty QString() goes to Password.
    return db.Insert(QStringLiteral("tblUsers"), {{"Name", name}, {"LoginName", code}, {"Password", passwordHash}});
}

// Inserts one row per entry, in list order, and does not check that the right ID exists. An empty
// list inserts nothing. An ID repeated in the list, or already granted, meets the unique (UserID,
// RightID) pair.
inline void Grant(Database& db, qint64 userId, const QList<int>& rightIds)
{
    for (int id : rightIds)
        db.Execute(QStringLiteral("INSERT INTO tblUserRights (UserID, RightID) VALUES (:pU, :pR)"),
                   {{":pU", userId}, {":pR", id}});
}
}
