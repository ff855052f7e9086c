#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "core/db/Database.h"
#include "invoicing/AccountingLines.h"

// The accounting export without its window: the working files, the export of the journal up to
// a date with its dated copies and stamps, the undo of the last export and the address export.
// Functions throw DbError with a Dutch description.
namespace AccountingExport {

// The settings of the export window (per user, group "frmAccounting").
inline constexpr char kSettingsGroup[] = "frmAccounting";
inline constexpr char kDbkCode[] = "DbkCode";
inline constexpr char kRekNrKamers[] = "RekNrKamers";
inline constexpr char kRekNrOverige[] = "RekNrOverige";
// The revenue accounts the window asks a confirmation for when outside this range.
inline constexpr qint64 kAccountMin = 700000;
inline constexpr qint64 kAccountMax = 799999;

// Where the files go (the user's documents) and where the hotel's templates lie (the data folder).
struct Folders {
    QString exportDir;
    QString templateDir;
    QString exportPath(const QString& file) const;
    QString templatePath(const QString& file) const;
};
Folders DefaultFolders();

// The dated name of an export's file: "20090131ACT.DBF".
QString DatedName(const QDate& date, const QString& file);

// The date of the last export, or, before the first one, the earliest invoice date; an invalid
// date when there is no invoice at all. exported, when given, tells whether it is an export's.
QDate LastAccountTimeStamp(Database& db, bool* exported = nullptr);
// The date of the last export alone: the latest stamp; an invalid date before the first export.
QDate LastExport(Database& db);

// What the date picker offers after the last export: the earliest and latest date, the proposed
// date (the end of the last export's month, or of the next month when the last export was a
// month's last day, but not after today) and whether anything can be exported yet.
struct Proposal {
    QDate minDate, maxDate, picked;
    bool canExport = false;
};
Proposal Propose(const QDate& last, const QDate& today);

// Writes empty ACT.DBF and CSF.DBF into the export folder (the window does this when it opens).
void CopyDBFFiles(const Folders& f);

// The accounts as typed: the journal code must not be empty, the accounts whole numbers. ""
// when they can be used, else the message.
QString CheckAccounts(const AccountingLines::Accounts& a);

// Exports every invoice up to date not exported yet: the dated ACT and CSF files are written,
// copied over the working files, and the invoices stamped with date, all or nothing: on a
// failure no stamp changes and no dated file remains. allAddresses writes every address to CSF.
// Answers the number of invoices stamped. The new files wait under temporary names, named in a
// note in the export folder, until the stamps are committed; a program stopped at any point
// leaves a note that Recover resolves. A new file gone before the commit fails the export (no
// stamp); one gone after it is named in the DbError, the stamps kept. Another database's
// unfinished export in the folder is refused (DbError), as it is by Undo.
// shownLast is the last export as the window showed it (an invalid date: none yet); without it,
// the last export stored when the call begins. Inside its write the export goes on only while
// that is still the last export: another desk's export or undo since then refuses it
// (AsShown::Refused), nothing written and no file touched. A date not after the last export, and
// a dated file of date already in the folder (another database's export, or one put there),
// are refused too (DbError): no export removes or replaces the files of another.
struct Result {
    int invoices = 0;
    int customers = 0;
};
Result Export(Database& db, const Folders& f, const QDate& date, const AccountingLines::Accounts& a, bool allAddresses,
              const std::optional<QDate>& shownLast = std::nullopt);

// Takes back the last export as the window showed it (of the date shown): its stamps cleared and
// its dated files removed. Inside its write it must still be the last export: another desk's
// export or undo since then refuses it (AsShown::Refused), nothing changed. shown invalid (the
// window showed no export) changes nothing while none was made meanwhile. Answers true when
// earlier exports remain.
bool Undo(Database& db, const Folders& f, const QDate& shown);

// After the undo of the last remaining export, on the user's word: every invoice address's code
// taken away and given anew, in one write under the export's lock, only while still no invoice is
// exported: an export made at another desk since the question refuses it (AsShown::Refused), no
// code changed. Answers how many codes were given.
int RenumberCodes(Database& db);

// Writes every invoice address to ACSF.DBF; answers the number of rows.
int ExportAllAddresses(Database& db, const Folders& f);

// The note of an export or undo under way, in the export folder.
inline constexpr char kPendingNote[] = ".boekhouding-export";
// Finishes what an export or undo stopped half way left in the folder, so that its files agree
// with the stamps: when its stamps were committed its files take their names (or go, for an
// undo), otherwise its new files go (or come back). It holds the export's lock, so an export of
// this database still running at another desk finishes first; the note of another database
// sharing the folder is left alone. Export, Undo and the opening of the window call it first.
enum class Recovery { None, Completed, TakenBack, OtherDatabase };
Recovery Recover(Database& db, const Folders& f);

// Tests: called at the named points of an export or undo ("noted", "files written", "aside
// <file>", "stamped", "committed", "placed <file>", "removed <file>", "done"); a test that
// throws there stops the work as a program killed at that point would.
std::function<void(const QString& point)>& StepHook();
}
