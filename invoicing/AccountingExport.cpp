#include "invoicing/AccountingExport.h"

#include "core/app/CUser.h"
#include "core/app/DesktopOpen.h"
#include "core/app/Rights.h"
#include "core/app/Globals.h"
#include "core/db/AsShown.h"
#include "core/db/ChangeLog.h"
#include "core/util/FreeFile.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "invoicing/AccountingCodes.h"
#include "invoicing/DbfFiles.h"
#include "stays/WriteLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

using namespace Qt::StringLiterals;

namespace AccountingExport {
namespace {
const QString kAct = QString::fromLatin1(DbfFiles::kAct);
const QString kCsf = QString::fromLatin1(DbfFiles::kCsf);

[[noreturn]] void fail(const QString& text) { throw DbError(DbErr::CannotOpen, text); }

void removeFile(const QString& path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        fail(u"%1 kan niet verwijderd worden."_s.arg(path));
}

void copyOver(const QString& from, const QString& to)
{
    QString why;
    if (!FreeFile::StoreCopy(from, to, &why))
        fail(why);
}

void ensureFolder(const Folders& f)
{
    if (f.exportDir.isEmpty() || !QDir().mkpath(f.exportDir))
        fail(u"De map %1 voor de export bestaat niet en kan niet gemaakt worden."_s.arg(f.exportDir));
}

// The export's lock, held until the transaction ends: exports, undos, their recovery and every
// change of an invoice's amounts take turns.
void holdExportLock(Database& db) { WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting)); }

void reached(const QString& point)
{
    if (StepHook())
        StepHook()(point);
}

// Gives from the name to, in one step: whoever looks finds either the old file or the new one.
void replaceFile(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()), std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    if (ec)
        fail(u"%1 kan niet hernoemd worden naar %2."_s.arg(from, QFileInfo(to).fileName()));
}

// A dated file takes its name only while nothing has it: a file put there since the look (another
// program, a copy) stays, and the note waits until it is moved away. A name that is this very
// file already (a hard link left by a step cut short) needs nothing more.
void placeNew(const QString& from, const QString& to)
{
    const int refused = FreeFile::Place(from, to, FreeFile::Taking::New);
    if (refused == 0)
        return;
    if (refused == EEXIST && FreeFile::SameFile(from, to)) {
        removeFile(from);
        return;
    }
    if (refused == EEXIST)
        fail(u"In de map %1 staat al %2, dat niet van deze export is. Verplaats dat bestand; de export zet het zijne er bij het "
             "volgende openen van het venster."_s.arg(QFileInfo(to).absolutePath(), QFileInfo(to).fileName()));
    fail(u"%1 kan niet hernoemd worden naar %2: %3."_s.arg(from, QFileInfo(to).fileName(), FreeFile::Reason(refused)));
}

// An export or undo whose stamps are being changed, noted in the export folder: the database it
// belongs to and the files it makes or steps aside, in that folder, each named by its final name
// and a suffix. Several databases (a demo and the real one) may share one folder: a note names
// its own, and only that database's stamps tell what becomes of its files.
const QString kNew = u".part"_s;   // a new file that takes its final name once committed
const QString kGone = u".undo"_s;  // a file stepped aside that goes once committed
struct Pending {
    QString id;
    QDate date;
    QStringList files;
    QString database;  // "" in a note of an older version: taken for this database's
};

// The database as a note names it: its file, or its server, database and schema.
QString databaseOf(Database& db)
{
    const QFileInfo file(db.Path());
    QString name = file.exists() ? file.canonicalFilePath() : db.Path();
    if (!db.WorkSchema().isEmpty())
        name += u'#' + db.WorkSchema();
    return name;
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Only plain names of this folder with one of the two suffixes are acted on, whatever the note says.
bool isPendingName(const QString& name)
{
    return !name.contains(u'/') && !name.contains(u'\\') && (name.endsWith(kNew) || name.endsWith(kGone))
           && name.size() > kNew.size() + 1;
}
QString finalName(const QString& name) { return name.chopped(name.endsWith(kNew) ? kNew.size() : kGone.size()); }

QString notePath(const Folders& f) { return f.exportPath(QString::fromLatin1(kPendingNote)); }

void writeNote(const Folders& f, const Pending& p)
{
    const QJsonObject o{{u"id"_s, p.id},
                        {u"date"_s, p.date.toString(Qt::ISODate)},
                        {u"files"_s, QJsonArray::fromStringList(p.files)},
                        {u"database"_s, p.database}};
    QString why;
    if (!FreeFile::Store(notePath(f), QJsonDocument(o).toJson(), &why))
        fail(why);
}

Pending readNote(const Folders& f, bool* present)
{
    QFile file(notePath(f));
    *present = file.exists();
    if (!*present || !file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    Pending p{o.value(u"id"_s).toString(), QDate::fromString(o.value(u"date"_s).toString(), Qt::ISODate), {}, o.value(u"database"_s).toString()};
    for (const QJsonValue& v : o.value(u"files"_s).toArray())
        if (isPendingName(v.toString()))
            p.files << v.toString();
    return p;
}

// The commit's own mark, written in the transaction of the stamps: it tells afterwards whether
// they were committed, whatever another workstation did with the same date meanwhile.
void recordCommit(Database& db, const Pending& p)
{
    db.Execute(u"INSERT INTO tblAccountExports (ExportID, AccountTime) VALUES (:pID, :pStamp)"_s,
               {{u":pID"_s, p.id}, {u":pStamp"_s, QDateTime(p.date, QTime(0, 0))}});
}

// The stamps are committed: the new files take their names, the stepped-aside ones go. A new file
// that is not there was placed before a stop, or vanished: missing, when given, gets its name.
void complete(Database& db, const Folders& f, const Pending& p, QStringList* missing = nullptr)
{
    for (const QString& name : p.files) {
        const QString path = f.exportPath(name);
        if (name.endsWith(kNew)) {
            // The working copies keep the last result and are replaced; a dated file is new.
            const QString final = finalName(name);
            const bool workingCopy = final == kAct || final == kCsf;
            if (QFileInfo::exists(path) && workingCopy)
                replaceFile(path, f.exportPath(final));
            else if (QFileInfo::exists(path))
                placeNew(path, f.exportPath(final));
            else if (missing)
                *missing << finalName(name);
            reached(u"placed "_s + finalName(name));
        } else {
            removeFile(path);
            reached(u"removed "_s + finalName(name));
        }
    }
    db.Execute(u"DELETE FROM tblAccountExports WHERE ExportID = :pID"_s, {{u":pID"_s, p.id}});
    reached(u"done"_s);
    QFile::remove(notePath(f));
}

// The stamps were not committed: the new files (and what was being written) go, the
// stepped-aside ones come back.
void takeBack(const Folders& f, const Pending& p)
{
    for (const QString& name : p.files) {
        const QString path = f.exportPath(name);
        if (name.endsWith(kNew)) {
            removeFile(path);
            removeFile(DbfFiles::WorkPath(path));
        } else if (QFileInfo::exists(path)) {
            replaceFile(path, f.exportPath(finalName(name)));
        }
    }
    QFile::remove(notePath(f));
}

// A failure before the commit (the transaction is rolled back): what the note names is taken back;
// when even that fails the note stays for the next opening of the window. Only the program's own
// failures are handled here: anything else leaves the note, as a program stopped would.
// Whoever is at the desk still holds the export's right (withdrawn at another desk, it stops the
// next export at once); inside the export's transaction it holds until the commit.
void requireExportRight(Database& db, const QString& nothingDone)
{
    WriteRight::Require(db, {RightCode::ACCOUNTINGEXPORT}, u"U hebt geen recht op de export naar de boekhouding; %1."_s.arg(nothingDone));
}

void takeBackAfterFailure(Database& db, const Folders& f)
{
    try {
        Recover(db, f);
    } catch (const DbError&) {
    }
}

// Finishes what a note left, inside a transaction that holds the export's lock, so that it never
// looks at the note of an export of this database that is still between its note and its commit.
// Another database's note is left alone.
Recovery recoverHeld(Database& db, const Folders& f)
{
    bool present = false;
    const Pending note = readNote(f, &present);
    if (!present)
        return Recovery::None;
    if (!note.database.isEmpty() && note.database != databaseOf(db))
        return Recovery::OtherDatabase;
    const bool committed = !note.id.isEmpty()
                           && db.Scalar(u"SELECT COUNT(*) FROM tblAccountExports WHERE ExportID = :pID"_s, {{u":pID"_s, note.id}}).toLongLong() > 0;
    if (committed) {
        complete(db, f, note);
        return Recovery::Completed;
    }
    takeBack(f, note);
    return Recovery::TakenBack;
}

// The files of a journal: the dated ACT and CSF at paths[0] and [1], the working copies (which
// keep the last result) at [2] and [3].
// A failure names each file by the name it is to take (names: the note's files), not by the
// working name it is written under.
void writeFiles(const Folders& f, const QStringList& paths, const QStringList& names, const AccountingLines::Journal& j)
{
    try {
        DbfFiles::Write(paths[0], f.templatePath(kAct), DbfFiles::ActLayout(), AccountingLines::ActTable(j.act));
        DbfFiles::Write(paths[1], f.templatePath(kCsf), DbfFiles::CsfLayout(), AccountingLines::CsfTable(j.csf));
        copyOver(paths[0], paths[2]);
        copyOver(paths[1], paths[3]);
    } catch (const DbError& e) {
        QString said = e.description;
        for (int i = 0; i < paths.size() && i < names.size(); ++i)
            said.replace(QFileInfo(paths[i]).fileName(), finalName(names[i]));
        throw DbError(e.number, said, e.sql);
    }
}

// Files written before the lock under hidden names of this export's own; what was not given its
// name under the lock goes.
const QString kPrepared = u".boekhouding-voorbereid-"_s;
struct Prepared {
    QStringList paths;
    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared()
    {
        for (const QString& path : paths) {
            QFile::remove(path);
            QFile::remove(DbfFiles::WorkPath(path));
        }
    }
};

// How often the journal is read before the lock; once more and it is read holding it.
constexpr int kReadsBeforeLock = 2;

// The journal as read before the lock, with the log's mark taken before the reading.
struct JournalRead {
    qint64 mark = -1;
    AccountingLines::Journal journal;
};

JournalRead readJournal(Database& db, const QDate& date, const AccountingLines::Accounts& a, bool allAddresses)
{
    TransGuard t(db);
    JournalRead r{ChangeLog::Mark(db), {}};
    r.journal = AccountingLines::Build(db, date, a, allAddresses);
    t.Commit();
    return r;
}

// Holding the write lock: the export takes the invoices read, the log notes no change since the
// reading of any of them, of their lines or of an address, and the countries are as read.
bool stillAsRead(Database& db, const QDate& date, const JournalRead& r)
{
    if (r.mark < 0)
        return false;
    const auto noted = ChangeLog::NotedSince(db, r.mark, AccountingLines::JournalTables());
    const auto touches = [&](const char* table, const QList<qint64>& ids) {
        const QSet<qint64> keys = noted.value(QString::fromLatin1(table).toLower());
        return std::any_of(ids.cbegin(), ids.cend(), [&](qint64 id) { return keys.contains(id); });
    };
    if (noted.contains(u"tblfacturatie"_s))
        return false;
    if (touches("tblInvoices", r.journal.invoiceIds) || touches("tblInvoiceList", r.journal.invoiceIds))
        return false;
    if (touches("tblReservations", r.journal.resIds) || touches("tblRents", r.journal.resIds) || touches("tblHires", r.journal.resIds))
        return false;
    return AccountingLines::TakesTheSame(db, date, r.journal) && AccountingLines::CountryCodes(db) == r.journal.countries;
}

// Holding the export's lock: the last export is still the one the window showed (an invalid date:
// none), else what another desk did meanwhile is told and nothing is done (AsShown::Refused).
// Export, undo and the renumbering of the codes all ask it before they write.
void requireLastExportShown(Database& db, const QDate& shown, const QString& nothingDone)
{
    const QDate now = LastExport(db);
    if (now == shown)
        return;
    QString change;
    if (now.isValid() && (!shown.isValid() || now > shown))
        change = u"Er werden facturen geëxporteerd tot %1"_s.arg(BeLocale::ShortDate(now));
    else
        change = u"De export tot %1 werd ongedaan gemaakt"_s.arg(BeLocale::ShortDate(shown))
                 + (now.isValid() ? u"; de vorige export is nu die tot %1"_s.arg(BeLocale::ShortDate(now)) : QString());
    throw AsShown::Refused(AsShown::Refusal({change}, nothingDone));
}

// An export or undo writes its note where another database's note waits: that one would be lost.
void refuseOtherDatabase(Recovery r, const Folders& f)
{
    if (r == Recovery::OtherDatabase)
        fail(u"In de map %1 staat nog een onafgewerkte export van een andere databank. Open het venster \"Export Boekhouding\" "
             "op die databank, of kies een andere map voor de documenten. Er werd niets geëxporteerd."_s.arg(f.exportDir));
}

// After commit, under the export's lock, so that a Recover at another desk never places the same
// files at the same time: the files take their names (unless that Recover did it already, between
// the commit and this lock). A failure here leaves the note, and the next opening of the window
// finishes the work. Answers the new files that were not there to take their names.
QStringList finish(Database& db, const Folders& f, const Pending& p, const QString& what)
{
    QStringList missing;
    try {
        TransGuard t(db, true);
        holdExportLock(db);
        bool present = false;
        if (readNote(f, &present).id == p.id && present)
            complete(db, f, p, &missing);
        t.Commit();
    } catch (const DbError& e) {
        fail(u"%1, maar de bestanden in %2 zijn nog niet bijgewerkt (%3). Dat gebeurt bij het volgende openen van het venster."_s.arg(
            what, f.exportDir, e.description));
    }
    return missing;
}
}

QString Folders::exportPath(const QString& file) const { return QDir(exportDir).filePath(file); }
QString Folders::templatePath(const QString& file) const { return templateDir.isEmpty() ? QString() : QDir(templateDir).filePath(file); }

// The user's documents folder (or the one the settings name), as for the letters.
Folders DefaultFolders() { return {DesktopOpen::DocumentsFolder(), gDataPath}; }

QString DatedName(const QDate& date, const QString& file) { return date.toString(u"yyyyMMdd"_s) + file; }

QDate LastAccountTimeStamp(Database& db, bool* exported)
{
    if (exported)
        *exported = false;
    Recordset rs = db.Open(
        u"SELECT MAX(AccountTimeStamp) AS LastStamp, MIN(FactDate) AS FirstDate FROM ("
        u"SELECT AccountTimeStamp, FactDate FROM tblReservations UNION ALL "
        u"SELECT AccountTimeStamp, IFactDate AS FactDate FROM tblInvoices) T2"_s);
    if (rs.IsEOF())
        return {};
    const QDateTime last = rs.Date(u"LastStamp"_s);
    if (exported)
        *exported = last.isValid();
    return last.isValid() ? last.date() : rs.Date(u"FirstDate"_s).date();
}

QDate LastExport(Database& db)
{
    // Each table's latest stamp on its own, so an index on the stamp answers it.
    Recordset rs = db.Open(u"SELECT (SELECT MAX(AccountTimeStamp) FROM tblReservations) AS R, "
                           u"(SELECT MAX(AccountTimeStamp) FROM tblInvoices) AS I"_s);
    if (rs.IsEOF())
        return {};
    const QDate r = rs.Date(u"R"_s).date(), i = rs.Date(u"I"_s).date();
    return r.isValid() && i.isValid() ? std::max(r, i) : r.isValid() ? r : i;
}

Proposal Propose(const QDate& last, const QDate& today)
{
    Proposal p;
    p.minDate = last.isValid() ? last.addDays(1) : QDate(1899, 12, 30);
    p.maxDate = QDate(9999, 1, 1);
    if (p.minDate > today)
        return p;
    p.canExport = true;
    const QDate from = last.isValid() ? last : today;
    QDate end = modMath::EndOfMonth(from);
    if (end == from)
        end = modMath::EndOfMonth(from.addDays(1));
    p.picked = modMath::MinOf(today, end);
    p.maxDate = modMath::MaxOf(today, end);
    return p;
}

void CopyDBFFiles(const Folders& f)
{
    ensureFolder(f);
    DbfFiles::Write(f.exportPath(kAct), f.templatePath(kAct), DbfFiles::ActLayout(), {});
    DbfFiles::Write(f.exportPath(kCsf), f.templatePath(kCsf), DbfFiles::CsfLayout(), {});
}

QString CheckAccounts(const AccountingLines::Accounts& a)
{
    if (a.dbkCode.trimmed().isEmpty())
        return u"De dagboekcode ontbreekt."_s;
    for (const QString& account : {a.stays, a.other}) {
        bool ok = false;
        account.toLongLong(&ok);
        if (!ok || account.isEmpty())
            return u"Het alg. rekeningnr '%1' is geen getal."_s.arg(account);
    }
    return {};
}

Result Export(Database& db, const Folders& f, const QDate& date, const AccountingLines::Accounts& a, bool allAddresses,
              const std::optional<QDate>& shownLast)
{
    if (const QString wrong = CheckAccounts(a); !wrong.isEmpty())
        fail(wrong);
    ensureFolder(f);
    const QDate shown = shownLast ? *shownLast : LastExport(db);
    refuseOtherDatabase(Recover(db, f), f);
    const QString datedAct = DatedName(date, kAct);
    const QString datedCsf = DatedName(date, kCsf);
    // The new files are made beside their final names and take them once the stamps are
    // committed; the note names them, so that a program stopped half way is finished or taken
    // back by the next opening of the window.
    const Pending note{newId(), date, {datedAct + kNew, datedCsf + kNew, kAct + kNew, kCsf + kNew}, databaseOf(db)};

    Result result;
    try {
        for (int attempt = 0;; ++attempt) {
            // The journal is read and its files are written before the lock, so the other desks
            // wait only for the files to take their names and for the stamps. Holding the lock,
            // the log tells whether anything it took was changed since: then it is read again,
            // the second time under the lock.
            std::optional<JournalRead> before;
            Prepared files;
            if (attempt < kReadsBeforeLock) {
                before = readJournal(db, date, a, allAddresses);
                for (const QString& name : note.files)
                    files.paths << f.exportPath(kPrepared + note.id + u'-' + finalName(name));
                writeFiles(f, files.paths, note.files, before->journal);
                reached(u"journal read"_s);
            }
            // The lock keeps a second workstation's export out until this one is committed, and
            // every change of an invoice's lines waits for it too, so the invoices read are the
            // invoices stamped, with the amounts read.
            TransGuard t(db, true);
            holdExportLock(db);
            requireExportRight(db, u"er werd niets geëxporteerd"_s);
            // The export the window offered follows the last export it showed: one made or undone
            // at another desk since then changes what this date would take.
            requireLastExportShown(db, shown, u"Er werd niets geëxporteerd."_s);
            if (shown.isValid() && date <= shown)
                fail(u"De facturen tot %1 werden al geëxporteerd: kies een latere datum. Er werd niets geëxporteerd."_s.arg(
                    BeLocale::ShortDate(shown)));
            if (before && !stillAsRead(db, date, *before))
                continue;
            // What another desk's export left since the look above (its files still to be named).
            refuseOtherDatabase(recoverHeld(db, f), f);
            // Every export of this database is of an earlier date and its undo took its files
            // away: a dated file of this date is another's (a database sharing the folder, a copy
            // put there) and stays as it is.
            for (const QString& name : {datedAct, datedCsf})
                if (QFileInfo::exists(f.exportPath(name)))
                    fail(u"In de map %1 staat al %2, van een andere export. Verplaats dat bestand of kies een andere datum. Er werd niets "
                         "geëxporteerd."_s.arg(f.exportDir, name));
            const AccountingLines::Journal j = before ? std::move(before->journal) : AccountingLines::Build(db, date, a, allAddresses);
            writeNote(f, note);
            reached(u"noted"_s);
            QStringList paths;
            for (const QString& name : note.files)
                paths << f.exportPath(name);
            if (before) {
                for (int i = 0; i < paths.size(); ++i)
                    replaceFile(files.paths[i], paths[i]);
            } else {
                writeFiles(f, paths, note.files, j);
            }
            reached(u"files written"_s);

            const Params p{{u":pStamp"_s, QDateTime(date, QTime(0, 0))}, {u":pBound"_s, AccountingLines::DateBound(date)}};
            const int bills = db.Execute(u"UPDATE tblInvoices SET AccountTimeStamp = :pStamp WHERE "_s + AccountingLines::InvoicesTaken(), p);
            const int reservations = db.Execute(u"UPDATE tblReservations SET AccountTimeStamp = :pStamp WHERE "_s + AccountingLines::ReservationsTaken(), p);
            if (bills != j.invoiceIds.size() || reservations != j.resIds.size())
                fail(u"De facturen veranderden tijdens de export. Probeer opnieuw."_s);
            recordCommit(db, note);
            reached(u"stamped"_s);
            // A file taken away meanwhile (another program, a desk sharing the folder) would leave
            // stamps without their journal.
            for (const QString& name : note.files)
                if (!QFileInfo::exists(f.exportPath(name)))
                    fail(u"%1 verdween tijdens de export uit de map %2. Er werd niets geëxporteerd; probeer opnieuw."_s.arg(finalName(name), f.exportDir));
            t.Commit();
            result.invoices = bills + reservations;
            result.customers = static_cast<int>(j.csf.size());
            break;
        }
    } catch (const DbError&) {
        takeBackAfterFailure(db, f);
        throw;
    }
    reached(u"committed"_s);
    QStringList missing = finish(db, f, note, u"De export is vastgelegd"_s);
    for (const QString& name : note.files)
        if (!missing.contains(finalName(name)) && !QFileInfo::exists(f.exportPath(finalName(name))))
            missing << finalName(name);
    if (!missing.isEmpty())
        fail(u"De export is vastgelegd, maar %1 ontbreekt in de map %2: het bestand verdween tijdens de export. Maak de export "
             "ongedaan en exporteer opnieuw."_s.arg(missing.join(u", "_s), f.exportDir));
    return result;
}

bool Undo(Database& db, const Folders& f, const QDate& shown)
{
    refuseOtherDatabase(Recover(db, f), f);
    // The window showed no export: nothing to take back, and nothing to write while none was made.
    if (!shown.isValid()) {
        requireLastExportShown(db, shown, u"Er werd niets ongedaan gemaakt."_s);
        return false;
    }
    const QDate date = shown;
    // The dated files step aside before the stamps are cleared and go once that is committed; a
    // failure or a stop before brings them back.
    Pending note{newId(), date, {}, databaseOf(db)};
    try {
        TransGuard t(db, true);
        holdExportLock(db);
        requireExportRight(db, u"er werd niets ongedaan gemaakt"_s);
        // Only the export the window showed as the last is taken back, never one made since.
        requireLastExportShown(db, shown, u"Er werd niets ongedaan gemaakt."_s);
        refuseOtherDatabase(recoverHeld(db, f), f);
        for (const QString& name : {DatedName(date, kAct), DatedName(date, kCsf)})
            if (QFileInfo::exists(f.exportPath(name)))
                note.files << name + kGone;
        const Params p{{u":pStamp"_s, QDateTime(date, QTime(0, 0))}};
        db.Execute(u"UPDATE tblInvoices SET AccountTimeStamp = NULL WHERE AccountTimeStamp = :pStamp"_s, p);
        db.Execute(u"UPDATE tblReservations SET AccountTimeStamp = NULL WHERE AccountTimeStamp = :pStamp"_s, p);
        if (!note.files.isEmpty()) {
            writeNote(f, note);
            reached(u"noted"_s);
            for (const QString& aside : note.files) {
                replaceFile(f.exportPath(finalName(aside)), f.exportPath(aside));
                reached(u"aside "_s + finalName(aside));
            }
            recordCommit(db, note);
        }
        reached(u"stamped"_s);
        t.Commit();
    } catch (const DbError&) {
        takeBackAfterFailure(db, f);
        throw;
    }
    reached(u"committed"_s);
    finish(db, f, note, u"De export is ongedaan gemaakt"_s);
    return LastExport(db).isValid();
}

int RenumberCodes(Database& db)
{
    TransGuard t(db, true);
    holdExportLock(db);
    // The question followed an undo that left no export: codes that went out in an export made
    // since then stay as the accounting package knows them.
    requireLastExportShown(db, QDate(), u"De indexen van de facturatieadressen werden niet vernieuwd."_s);
    AccountingCodes::ClearCodes(db);
    const int given = AccountingCodes::GenerateCodeID(db);
    t.Commit();
    return given;
}

Recovery Recover(Database& db, const Folders& f)
{
    TransGuard t(db, true);
    holdExportLock(db);
    const Recovery r = recoverHeld(db, f);
    t.Commit();
    // Files an export wrote before the lock and a program stopped left unplaced. An export under
    // way at another desk sharing the folder writes its own just now: only day-old ones go.
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& file : QDir(f.exportDir).entryInfoList({kPrepared + u'*'}, QDir::Files | QDir::Hidden))
        if (file.lastModified() < dayAgo)
            QFile::remove(file.filePath());
    return r;
}

std::function<void(const QString&)>& StepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

int ExportAllAddresses(Database& db, const Folders& f)
{
    requireExportRight(db, u"er werd niets geëxporteerd"_s);
    ensureFolder(f);
    const QList<AccountingLines::CsfRow> rows = AccountingLines::AllAddresses(db);
    DbfFiles::Write(f.exportPath(QString::fromLatin1(DbfFiles::kAcsf)), f.templatePath(kCsf), DbfFiles::CsfLayout(), AccountingLines::CsfTable(rows));
    return static_cast<int>(rows.size());
}
}
