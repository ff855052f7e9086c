/*
 * Deletes a reservation and everything that refers to it in one booking write, and guards changes
 * to reservations already sent to accounting. The refusal helpers take the accounting write lock
 * before they read AccountTimeStamp, so an export running elsewhere finishes before the check.
 * DeleteReservation runs the export check, then the caller's stillAsRead test, then the deletes,
 * with referring rows before the reservation row. After the commit it returns the number to its
 * pool and removes the documents folder. The folder helpers turn a number into a path under the
 * base path and accept only a real folder whose canonical path stays inside Documents.
 */
#include "stays/modCampDeleteReservation.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/util/FreeFile.h"
#include "stays/BookingWrite.h"
#include "stays/modDataPools.h"
#include "stays/modHotel.h"
#include "stays/VoucherSpending.h"
#include "stays/WriteLock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace modCamp {

QString ReservationDocumentsFolder(const QString& resNum)
{
    // The pattern admits only "R" plus six digits, so no separator or ".." in resNum can reach the
    // path. An empty base path also gives "".
    static const QRegularExpression form(u"^R[0-9]{6}$"_s);
    if (!form.match(resNum).hasMatch() || gBasePath.isEmpty())
        return QString();
    return QDir(gBasePath).filePath(u"Documents/"_s + resNum);
}

namespace {
// The reservation's folder when it is a real folder inside the documents folder (no link leading
// out); "" otherwise.
QString ownDocumentsFolder(const QString& resNum)
{
    const QString folder = ReservationDocumentsFolder(resNum);
    if (folder.isEmpty())
        return {};
    const QFileInfo info(folder);
    // A symbolic link in the folder's place is refused, so removeRecursively never follows it.
    if (!info.exists() || !info.isDir() || info.isSymLink())
        return {};
    const QString root = QFileInfo(QDir(gBasePath).filePath(u"Documents"_s)).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    // The folder must lie strictly below the canonical Documents root and keep the number as its
    // name. For example, root "/base/Documents" accepts "/base/Documents/R000123", but a linked
    // parent that resolves to "/other/R000123" fails.
    if (root.isEmpty() || !canonical.startsWith(root + u"/"_s) || QFileInfo(canonical).fileName() != resNum)
        return {};
    return canonical;
}

void removeDocumentsFolder(const QString& resNum)
{
    const QString canonical = ownDocumentsFolder(resNum);
    // A failed removal is only logged, because the delete has already committed.
    if (!canonical.isEmpty() && !QDir(canonical).removeRecursively())
        Global::AppLog(u"DeleteReservation: documents folder not removed\t"_s + canonical);
}
}

bool MoveReservationDocuments(const QString& fromNum, const QString& toNum)
{
    const QString from = ownDocumentsFolder(fromNum);
    // Without an own folder, the move succeeds only when nothing exists at that path, so a link or
    // file there counts as failure.
    if (from.isEmpty())
        return !QFileInfo::exists(ReservationDocumentsFolder(fromNum));
    const QDir source(from);
    // Hidden and system entries are listed too, so the final rmdir succeeds only on a truly empty
    // folder.
    const QFileInfoList documents = source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    bool allMoved = true;
    if (!documents.isEmpty()) {
        const QString to = ReservationDocumentsFolder(toNum);
        // The target is made only when there is something to move. An invalid toNum fails before
        // any document moves.
        if (to.isEmpty() || !QDir().mkpath(to))
            return false;
        // Each under a name nothing there has yet: "attest.pdf" beside another becomes "attest (2).pdf".
        for (const QFileInfo& doc : documents) {
            QString error;
            if (FreeFile::Move(doc.absoluteFilePath(), to, doc.fileName(), FreeFile::Shape::Spaced, &error).isEmpty()) {
                Global::AppLog(u"MoveReservationDocuments: not moved\t"_s + doc.absoluteFilePath() + u"\t"_s + error);
                // The loop goes on after a failure, so the other documents still move. The source
                // folder stays, because rmdir runs only when every move succeeded.
                allMoved = false;
            }
        }
    }
    return allMoved && QDir().rmdir(from);
}

bool IsAccountingExported(Database& db, qint64 resId)
{
    return !db.Open(u"SELECT ID FROM tblReservations WHERE ID = :pResID AND AccountTimeStamp IS NOT NULL"_s, {{u":pResID"_s, resId}})
                .IsEOF();
}

void RefuseAccountingExported(Database& db, qint64 resId)
{
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
    if (IsAccountingExported(db, resId))
        throw DbError(DbErr::Generic, QString::fromUtf8(kAccountingExportedRefusal));
}

void RefuseInvoiceLinesExported(Database& db, qint64 resId)
{
    const Params res{{u":pResID"_s, resId}};
    // COALESCE makes a null FactNo count as 0, so both mean no invoice.
    if (db.Scalar(u"SELECT COALESCE(FactNo, 0) FROM tblReservations WHERE ID = :pResID"_s, res).toLongLong() == 0)
        return;
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
    if (IsAccountingExported(db, resId))
        throw DbError(DbErr::Generic, QString::fromUtf8(kAccountingExportedLinesRefusal));
}

bool DeleteReservation(Database& db, qint64 resId, const QString& resNum, const std::function<bool(Database&)>& stillAsRead)
{
    const Params res{{u":pResID"_s, resId}};
    try {
        BookingWrite guard(db);
        // An exported invoice never disappears, also when another desk exported it just now.
        RefuseAccountingExported(db, resId);
        // A false answer returns before any delete, and the guard is left without a commit.
        if (stillAsRead && !stillAsRead(db))
            return false;
        modHotel::MarkStaysWebCheckDates(db, u"ResID = :pResID"_s, res);
        db.Execute(u"DELETE FROM tblMessages WHERE ResID = :pResID OR RentID IN (SELECT ID FROM tblRents WHERE ResID = :pResID)"_s, res);
        // The vouchers its payments spent are usable again once those payments are gone.
        QList<qint64> vouchers;
        // Voucher ids are gathered before the payments they come from are deleted below.
        for (Recordset bons = db.Open(u"SELECT DISTINCT BonID FROM tblPayments WHERE ResID = :pResID AND BonID <> 0"_s, res); !bons.IsEOF(); bons.MoveNext())
            vouchers << bons.Long(u"BonID"_s);
        // The guest registrations go with their children: nothing keeps the guests' numbers
        // once their reservation is gone.
        db.Execute(u"DELETE FROM tblPoliceChildern WHERE PoliceID IN (SELECT PoliceID FROM tblPolice WHERE ResID = :pResID)"_s, res);
        // Children go first, since they find their registrations through tblPolice. The table
        // names come from this fixed list only.
        for (const char* table : {"tblRents", "tblHires", "tblPayments", "tblPolice", "tblXmlFiles"})
            db.Execute(u"DELETE FROM %1 WHERE ResID = :pResID"_s.arg(QString::fromLatin1(table)), res);
        for (const qint64 bon : vouchers)
            VoucherSpending::GiveBack(db, bon);

        // A link group of two falls apart when one goes; a larger group keeps the others linked.
        const qint64 connectId = db.Scalar(u"SELECT ConnectID FROM tblReservations WHERE ID = :pResID"_s, res).toLongLong();
        if (connectId != 0) {
            const Params group{{u":pConnectID"_s, connectId}, {u":pResID"_s, resId}};
            const qint64 others =
                db.Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE ConnectID = :pConnectID AND ID <> :pResID"_s, group).toLongLong();
            // With three linked, deleting one leaves others = 2 and the group stays. With two,
            // others = 1, so the group row goes and the partner's ConnectID becomes 0.
            if (others == 1) {
                const Params connect{{u":pConnectID"_s, connectId}};
                db.Execute(u"DELETE FROM tblConnectIDs WHERE ConnectID = :pConnectID"_s, connect);
                db.Execute(u"UPDATE tblReservations SET ConnectID = 0 WHERE ConnectID = :pConnectID"_s, connect);
            }
        }
        db.Execute(u"DELETE FROM tblReservations WHERE ID = :pResID"_s, res);
        guard.Commit();
    } catch (const DbError& e) {
        // Logged here and thrown on; the guard never commits.
        Global::LogDbError(e, u"modCamp: DeleteReservation"_s);
        throw;
    }

    // Only a committed delete frees the number.
    if (resNum.startsWith(u'R') && resNum.size() > 1) {
        try {
            const qint64 users =
                db.Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE ResNum = :pResNum"_s, {{u":pResNum"_s, resNum}}).toLongLong();
            // Another reservation still carrying the number keeps it out of the pool.
            if (users == 0)
                modData::ReturnNumber(db, QString::fromLatin1(modData::kPoolReservation), resNum.mid(1));
        } catch (const DbError& e) {
            // Only logged: the reservation is already gone, so the call still answers true.
            Global::LogDbError(e, u"modCamp: DeleteReservation"_s);
        }
    }
    removeDocumentsFolder(resNum);
    return true;
}

// Runs on the main database without a stillAsRead check.
bool DeleteReservation(qint64 resId, const QString& resNum) { return DeleteReservation(Database::Main(), resId, resNum); }
}
