#pragma once
#include "core/db/Database.h"
#include "core/db/RowMerge.h"

#include <QList>
#include <optional>
#include <QString>

// The cleaning staff (tblChambermaid) and the cages shared out among them (tblCages.ChambermaidID).
// Only cages that get cleaning and have a place on the board take part, always in board order.
namespace CleaningStaff {

// The name a new staff member gets until the user types over it.
inline constexpr const char* kPlaceholder = "nieuw kamermeisje";
// The column of the allocation sheet for the cages nobody cleans.
inline constexpr const char* kUnassigned = "Niet toegewezen";

struct Cage {
    qint64 id = 0;
    QString name;
};

// The cages of a staff member, or with staffId 0 the cages nobody is assigned to. Throws DbError.
QList<Cage> Cages(Database& db, qint64 staffId);
// Moves the cages from the holder the window showed (from; 0: nobody) to staffId (0: nobody), in
// one write transaction: a cage is given only while it is still unassigned, taken back only while
// it is still that member's; a cage another workstation gave to someone else meanwhile keeps that
// (a member that no longer exists counts as nobody). A staff member that another workstation
// deleted meanwhile gets nothing (staffGone is set then). Answers the names of the cages skipped.
// Throws DbError.
QStringList Assign(Database& db, const QList<qint64>& cageIds, qint64 from, qint64 staffId, bool* staffGone = nullptr);
// What the window tells its user when the member it showed was deleted at another desk.
inline const QString kStaffGone = QStringLiteral(
    "Dit kamermeisje werd intussen op een andere werkpost geschrapt; er werden geen kooien toegewezen. De lijst toont nu wat bewaard is.");
// What the window tells its user of the cages skipped.
QString SkippedMessage(const QStringList& cages);
// Clears every assignment, of every cage. Throws DbError.
void ResetAll(Database& db);

// Adds the placeholder member unless one exists (in any letter case); answers its ID, or 0 when
// it was there already. Throws DbError.
qint64 AddPlaceholder(Database& db);
// Said when a new member is asked for while the placeholder still waits for its name.
inline constexpr const char* kPlaceholderWaits = "Bestaande naam 'nieuw kamermeisje' eerst wijzigen\n"
                                                 "alvorens een nieuw kamermeisje toe te voegen";
// Deletes a staff member unless cages are assigned to them (checked and deleted in one
// transaction); answers the message shown when refused, else an empty text. With the name as
// read (read), a member another desk renamed meanwhile stays and changed gets that change (the
// caller asks before deleting it anyway). Throws DbError.
QString Delete(Database& db, qint64 staffId, const std::optional<QString>& read = std::nullopt, QList<RowMerge::Conflict>* changed = nullptr);
inline constexpr const char* kHasCages = "Kan kamermeisje niet verwijderen omdat er kamers aan toegewezen zijn";
// Renames a staff member whose name was read as read; answers the message when another member has
// that name, when another workstation renamed or deleted the member meanwhile (nothing written),
// else an empty text. Throws DbError.
QString Rename(Database& db, qint64 staffId, const QString& name, const QString& read);
// Writes every name back without its leading and trailing blanks (where no other member then
// has the same name). Throws DbError.
void TrimNames(Database& db);

// The allocation sheet: a column "Nr" with the line numbers and one column per staff member who
// has cages (alphabetical), led by "Niet toegewezen" when some cage has nobody; line n holds
// each member's n-th cage in board order. Throws DbError.
Recordset AllocationSheet(Database& db);
}
