#include "invoicing/AccountingExport.h"

#include "core/app/DesktopOpen.h"
#include "core/app/Globals.h"
#include "core/util/modMath.h"
#include "invoicing/DbfFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    removeFile(to);
    if (!QFile::copy(from, to))
        fail(u"%1 kan niet gekopieerd worden naar %2."_s.arg(from, to));
}

void ensureFolder(const Folders& f)
{
    if (f.exportDir.isEmpty() || !QDir().mkpath(f.exportDir))
        fail(u"De map %1 voor de export bestaat niet en kan niet gemaakt worden."_s.arg(f.exportDir));
}
}

QString Folders::exportPath(const QString& file) const { return QDir(exportDir).filePath(file); }
QString Folders::templatePath(const QString& file) const { return templateDir.isEmpty() ? QString() : QDir(templateDir).filePath(file); }

// The user's documents folder (or the one the settings name), as for the letters.
Folders DefaultFolders() { return {DesktopOpen::DocumentsFolder(), gDataPath}; }

QString DatedName(const QDate& date, const QString& file) { return date.toString(u"yyyyMMdd"_s) + file; }

QDate LastAccountTimeStamp(Database& db)
{
    Recordset rs = db.Open(
        u"SELECT MAX(AccountTimeStamp) AS LastStamp, MIN(FactDate) AS FirstDate FROM ("
        u"SELECT AccountTimeStamp, FactDate FROM tblReservations UNION ALL "
        u"SELECT AccountTimeStamp, IFactDate AS FactDate FROM tblInvoices) T2"_s);
    if (rs.IsEOF())
        return {};
    const QDateTime last = rs.Date(u"LastStamp"_s);
    return last.isValid() ? last.date() : rs.Date(u"FirstDate"_s).date();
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

Result Export(Database& db, const Folders& f, const QDate& date, const AccountingLines::Accounts& a, bool allAddresses)
{
    if (const QString wrong = CheckAccounts(a); !wrong.isEmpty())
        fail(wrong);
    ensureFolder(f);
    const QString datedAct = f.exportPath(DatedName(date, kAct));
    const QString datedCsf = f.exportPath(DatedName(date, kCsf));
    // The new files are made beside their final names and take them only when everything holds.
    const QString partAct = datedAct + u".part"_s;
    const QString partCsf = datedCsf + u".part"_s;
    const QStringList made = {partAct, partCsf, datedAct, datedCsf};
    auto cleanUp = [&] {
        for (const QString& p : made)
            QFile::remove(p);
    };

    Result result;
    // The lock keeps a second workstation's export out until this one is committed, so the
    // invoices read are the invoices stamped.
    TransGuard t(db, true);
    db.Dialect().HoldWriteLock(db, u"accounting"_s);
    try {
        const AccountingLines::Journal j = AccountingLines::Build(db, date, a, allAddresses);
        DbfFiles::Write(partAct, f.templatePath(kAct), DbfFiles::ActLayout(), AccountingLines::ActTable(j.act));
        DbfFiles::Write(partCsf, f.templatePath(kCsf), DbfFiles::CsfLayout(), AccountingLines::CsfTable(j.csf));

        const Params p{{u":pStamp"_s, QDateTime(date, QTime(0, 0))}, {u":pBound"_s, AccountingLines::DateBound(date)}};
        const int bills = db.Execute(u"UPDATE tblInvoices SET AccountTimeStamp = :pStamp WHERE "_s + AccountingLines::InvoicesTaken(), p);
        const int reservations = db.Execute(u"UPDATE tblReservations SET AccountTimeStamp = :pStamp WHERE "_s + AccountingLines::ReservationsTaken(), p);
        if (bills != j.invoiceIds.size() || reservations != j.resIds.size())
            fail(u"De facturen veranderden tijdens de export. Probeer opnieuw."_s);

        removeFile(datedAct);
        removeFile(datedCsf);
        if (!QFile::rename(partAct, datedAct) || !QFile::rename(partCsf, datedCsf))
            fail(u"De exportbestanden kunnen niet hernoemd worden in %1."_s.arg(f.exportDir));
        // The working files keep the last result.
        copyOver(datedAct, f.exportPath(kAct));
        copyOver(datedCsf, f.exportPath(kCsf));
        t.Commit();
        result.invoices = bills + reservations;
        result.customers = static_cast<int>(j.csf.size());
    } catch (...) {
        cleanUp();
        throw;
    }
    return result;
}

bool Undo(Database& db, const Folders& f, const QDate& date)
{
    const QString dated[] = {f.exportPath(DatedName(date, kAct)), f.exportPath(DatedName(date, kCsf))};
    // The dated files step aside first and come back when the stamps cannot be cleared.
    QStringList aside;
    auto restore = [&] {
        for (const QString& p : aside)
            QFile::rename(p + u".undo"_s, p);
    };
    try {
        TransGuard t(db, true);
        db.Dialect().HoldWriteLock(db, u"accounting"_s);
        const Params p{{u":pStamp"_s, QDateTime(date, QTime(0, 0))}};
        db.Execute(u"UPDATE tblInvoices SET AccountTimeStamp = NULL WHERE AccountTimeStamp = :pStamp"_s, p);
        db.Execute(u"UPDATE tblReservations SET AccountTimeStamp = NULL WHERE AccountTimeStamp = :pStamp"_s, p);
        for (const QString& path : dated) {
            if (!QFileInfo::exists(path))
                continue;
            QFile::remove(path + u".undo"_s);
            if (!QFile::rename(path, path + u".undo"_s))
                fail(u"%1 kan niet verwijderd worden."_s.arg(path));
            aside << path;
        }
        t.Commit();
    } catch (...) {
        restore();
        throw;
    }
    for (const QString& p : aside)
        QFile::remove(p + u".undo"_s);
    return db.Scalar(u"SELECT COUNT(*) FROM (SELECT AccountTimeStamp FROM tblReservations WHERE AccountTimeStamp IS NOT NULL "
                     u"UNION SELECT AccountTimeStamp FROM tblInvoices WHERE AccountTimeStamp IS NOT NULL) T"_s)
               .toLongLong()
           > 0;
}

int ExportAllAddresses(Database& db, const Folders& f)
{
    ensureFolder(f);
    const QList<AccountingLines::CsfRow> rows = AccountingLines::AllAddresses(db);
    DbfFiles::Write(f.exportPath(QString::fromLatin1(DbfFiles::kAcsf)), f.templatePath(kCsf), DbfFiles::CsfLayout(), AccountingLines::CsfTable(rows));
    return static_cast<int>(rows.size());
}
}
