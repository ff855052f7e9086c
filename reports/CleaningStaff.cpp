/*
 * Keeps the cleaning staff members and the cages shared out among them. ownedCages reads the
 * eligible cages on the board with their current member, and Cages and AllocationSheet filter or
 * regroup that one list. Assign, ResetAll, AddPlaceholder, Delete and Rename each open a write
 * transaction and check the prices-or-periods right inside it. They write only when they reach
 * Commit, so an early return leaves nothing written. TrimNames checks the right only once it finds
 * a name to change, and names are compared in any letter case through nameTaken.
 */
#include "reports/CleaningStaff.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/db/RowMerge.h"
#include "reports/CleaningLists.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace CleaningStaff {
namespace {

// The staff and their cages belong to whoever keeps the cages: the prices or the periods.
void requireRight(Database& db) { WriteRight::RequireAny(db, {RightCode::PRICES, RightCode::PERIODS}); }

// The cages that take part, with the staff member they belong to (0: nobody, also for a member
// that no longer exists), in board order.
struct OwnedCage {
    Cage cage;
    qint64 staffId = 0;
    QString staffName;
};

// The INNER JOIN on tblCagesSequence drops cages with no board place. The LEFT JOIN on
// tblChambermaid leaves the staff columns empty when ChambermaidID is NULL or points at a deleted
// member. The NO_LAUNDRY text is bound as :pList for the eligibility test.
QList<OwnedCage> ownedCages(Database& db)
{
    Recordset rs = db.Open(u"SELECT C.ID AS ID, C.Name AS Name, M.ChambermaidID AS StaffID, M.Chambermaid AS StaffName "
                           "FROM tblCages C INNER JOIN tblCagesSequence S ON C.ID = S.ItemsID "
                           "LEFT JOIN tblChambermaid M ON C.ChambermaidID = M.ChambermaidID "
                           "WHERE %1 ORDER BY S.Sequence, C.Name"_s.arg(CleaningLists::EligibleCageSql(u"C"_s, u":pList"_s)),
                           {{u":pList"_s, MParams::GetParam(QString::fromLatin1(ParamKey::NO_LAUNDRY))}});
    QList<OwnedCage> out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({{rs.Long(u"ID"_s), rs.Text(u"Name"_s)}, rs.Long(u"StaffID"_s), rs.Text(u"StaffName"_s)});
    return out;
}

// True when a member other than exceptId already has this name, compared in any letter case
// through CiEquals; AddPlaceholder passes 0, so every member whose ID is not 0 counts.
bool nameTaken(Database& db, const QString& name, qint64 exceptId)
{
    return db.Scalar(u"SELECT COUNT(*) FROM tblChambermaid WHERE %1 AND ChambermaidID <> :pID"_s.arg(db.CiEquals(u"Chambermaid"_s, u":pName"_s)),
                     {{u":pName"_s, name}, {u":pID"_s, exceptId}})
               .toLongLong()
           > 0;
}
}  // namespace

// With staffId 0 this answers the unassigned cages together with those whose member no longer
// exists, since ownedCages reads both as 0.
QList<Cage> Cages(Database& db, qint64 staffId)
{
    QList<Cage> out;
    for (const OwnedCage& c : ownedCages(db))
        if (c.staffId == staffId)
            out.append(c.cage);
    return out;
}

QStringList Assign(Database& db, const QList<qint64>& cageIds, qint64 from, qint64 staffId, bool* staffGone)
{
    QStringList skipped;
    if (staffGone)
        *staffGone = false;
    // An empty list returns before any transaction or right check.
    if (cageIds.isEmpty())
        return skipped;
    TransGuard guard(db, true);
    requireRight(db);
    // A target member deleted meanwhile ends the call before Commit, so no cage changes.
    if (staffId != 0 && db.Scalar(u"SELECT COUNT(*) FROM tblChambermaid WHERE ChambermaidID = :pID"_s, {{u":pID"_s, staffId}}).toLongLong() == 0) {
        if (staffGone)
            *staffGone = true;
        return skipped;
    }
    // One bound name per ID, used by both queries below: three cages give "ID IN (:pC0, :pC1,
    // :pC2)".
    QStringList marks;
    Params params;
    for (int i = 0; i < cageIds.size(); ++i) {
        marks << u":pC%1"_s.arg(i);
        params.append({marks.last(), cageIds[i]});
    }
    RowMerge::Stored stored(db, u"tblCages"_s, u"ID IN ("_s + marks.join(u", "_s) + u')', params);
    // Who holds each cage now: a member that no longer exists counts as nobody.
    QHash<qint64, qint64> holder;
    Recordset rs = db.Open(u"SELECT C.ID, M.ChambermaidID FROM tblCages C LEFT JOIN tblChambermaid M ON C.ChambermaidID = M.ChambermaidID "
                           "WHERE C.ID IN ("_s + marks.join(u", "_s) + u')',
                           params);
    for (; !rs.IsEOF(); rs.MoveNext())
        holder.insert(rs.Long(u"ID"_s), rs.Long(u"ChambermaidID"_s));
    for (qint64 cage : cageIds) {
        // A cage that no longer exists has no stored row and is passed over without being reported
        // as skipped.
        if (!stored.Find(cage))
            continue;
        // FateOf weighs the target, the holder the window showed and the holder read now. Only a
        // Conflict is reported, and only Write changes the row, with staffId 0 stored as a NULL.
        const RowMerge::Fate fate = RowMerge::FateOf(staffId, from, holder.value(cage));
        if (fate == RowMerge::Fate::Conflict) {
            skipped << stored.Row().Text(u"Name"_s);
            continue;
        }
        if (fate == RowMerge::Fate::Write)
            db.Update(u"tblCages"_s, u"ID"_s, cage,
                      {{u"ChambermaidID"_s, staffId != 0 ? QVariant(staffId) : QVariant(QMetaType(QMetaType::LongLong))}});
    }
    // One commit for all cages, so skipped cages do not hold back the others.
    guard.Commit();
    return skipped;
}

QString SkippedMessage(const QStringList& cages)
{
    return u"Op een andere werkpost werden deze kooien intussen anders toegewezen; ze werden hier niet gewijzigd:\n"_s
           + cages.join(u", "_s);
}

void ResetAll(Database& db)
{
    TransGuard guard(db, true);
    requireRight(db);
    // Touches every cage row, also those without a board place or not eligible.
    db.Execute(u"UPDATE tblCages SET ChambermaidID = NULL"_s);
    guard.Commit();
}

qint64 AddPlaceholder(Database& db)
{
    TransGuard guard(db, true);
    requireRight(db);
    const QString name = QString::fromLatin1(kPlaceholder);
    // When the placeholder name is already there in any letter case, the call answers 0 before
    // Commit.
    if (nameTaken(db, name, 0))
        return 0;
    const qint64 id = db.Insert(u"tblChambermaid"_s, {{u"Chambermaid"_s, name}});
    guard.Commit();
    return id;
}

QString Delete(Database& db, qint64 staffId, const std::optional<QString>& read, QList<RowMerge::Conflict>* changed)
{
    TransGuard guard(db, true);
    requireRight(db);
    // Counts every cage row with this ID, eligible or not; a refusal returns before Commit.
    if (db.Scalar(u"SELECT COUNT(*) FROM tblCages WHERE ChambermaidID = :pID"_s, {{u":pID"_s, staffId}}).toLongLong() > 0)
        return QString::fromLatin1(kHasCages);
    // With no name read, an empty map is passed, so no stored value is compared; changed is filled
    // only after Commit.
    const RowMerge::Outcome o = RowMerge::DeleteKeyed(db, u"tblChambermaid"_s, u"ChambermaidID"_s, staffId,
                                                      read ? QVariantMap{{u"Chambermaid"_s, *read}} : QVariantMap());
    guard.Commit();
    if (changed)
        *changed = o.conflicts;
    return QString();
}

QString Rename(Database& db, qint64 staffId, const QString& name, const QString& read)
{
    const QString trimmed = name.trimmed();
    // A name of only blanks is refused before any transaction opens.
    if (trimmed.isEmpty())
        return u"Een kamermeisje heeft een naam nodig."_s;
    TransGuard guard(db, true);
    requireRight(db);
    RowMerge::Stored stored(db, u"tblChambermaid"_s, u"ChambermaidID = :pID"_s, {{u":pID"_s, staffId}}, u"ChambermaidID"_s);
    // The duplicate test runs inside RowMerge::Update, against what is stored at write time; its
    // message is what the call answers through o.broken.
    const RowMerge::Rules rules{{}, [&](const QVariantMap&) {
                                    return nameTaken(db, trimmed, staffId) ? u"Er is al een kamermeisje met de naam '%1'."_s.arg(trimmed) : QString();
                                }};
    const RowMerge::Outcome o = RowMerge::Update(db, stored, staffId, {{u"Chambermaid"_s, trimmed}}, {{u"Chambermaid"_s, read}}, rules);
    guard.Commit();
    // Commit runs here too, though with the row gone or conflicting nothing was written; the
    // messages name the member by the name read, not the new one.
    if (o.gone)
        return RowMerge::GoneMessage(u"het kamermeisje "_s + read);
    if (!o.conflicts.isEmpty())
        return RowMerge::HeldMessage(u"het kamermeisje "_s + read, o.conflicts, [](const QString&) { return u"Naam"_s; });
    return o.broken;
}

void TrimNames(Database& db)
{
    TransGuard guard(db, true);
    Recordset rs = db.Open(u"SELECT ChambermaidID, Chambermaid FROM tblChambermaid"_s);
    bool asked = false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name = rs.Text(u"Chambermaid"_s);
        const qint64 id = rs.Long(u"ChambermaidID"_s);
        // Names already trimmed are left alone. So is a name whose trimmed form another member
        // already has in any letter case, which would otherwise give two equal names.
        if (name == name.trimmed() || nameTaken(db, name.trimmed(), id))
            continue;
        // Asked once there is a name to trim: a close that changes nothing asks nothing.
        if (!std::exchange(asked, true))
            requireRight(db);
        db.Execute(u"UPDATE tblChambermaid SET Chambermaid = :pName WHERE ChambermaidID = :pID"_s, {{u":pName"_s, name.trimmed()}, {u":pID"_s, id}});
    }
    guard.Commit();
}

Recordset AllocationSheet(Database& db)
{
    // Per column name (empty: nobody) the cages in board order.
    QMap<QString, QStringList> columns;
    QHash<QString, QString> shown;  // sort key -> name as written
    for (const OwnedCage& c : ownedCages(db)) {
        // The key lowercases the name, so the QMap sorts the columns alphabetically in any case.
        // It adds a NUL and the ID, so two members with the same name keep separate columns. The
        // unassigned cages get the empty key, which sorts first; for example, "Anna" with ID 3
        // becomes "anna", NUL, "3".
        const QString key = c.staffId == 0 ? QString() : c.staffName.toLower() + QChar(0) + QString::number(c.staffId);
        columns[key].append(c.cage.name);
        shown.insert(key, c.staffId == 0 ? QString::fromLatin1(kUnassigned) : c.staffName);
    }
    QStringList names{u"Nr"_s};
    qsizetype lines = 0;
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) {
        names << shown.value(it.key());
        // The sheet has as many lines as its longest column.
        lines = std::max(lines, it.value().size());
    }
    std::vector<QVariantList> rows;
    for (qsizetype n = 0; n < lines; ++n) {
        // Line numbers start at 1.
        QVariantList row{qint64(n + 1)};
        for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
            row << it.value().value(n);
        rows.push_back(row);
    }
    return Recordset(names, std::move(rows));
}
}  // namespace CleaningStaff
