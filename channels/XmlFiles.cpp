/*
 * Keeps the channel files of bookings in two places: a folder of XML files under the base path and
 * one tblXmlFiles row per file, holding its state, the previous state, the reservation it belongs
 * to and the card data sealed with modMath. File names are a channel prefix, an id checked by
 * IsValidId and ".xml", and PathOf resolves only such names inside the folder. Writers over many
 * files, HoldRows, InsertNew and RowWrites::Flush, split them into statements of at most
 * kFilesPerStatement names. RowWrites gathers state changes and new rows with Add and writes them
 * all in one Flush.
 */
#include "channels/XmlFiles.h"

#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "core/util/modMathCrypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace XmlFiles {
namespace {
// Statements over many files name at most this many of them.
constexpr int kFilesPerStatement = 100;

// The card values as a row stores them, sealed before anything is written: a cipher failure
// stores nothing.
QString sealedNumber(const QString& number) { return number.trimmed().isEmpty() ? number.left(1) : modMath::EncryptText(number); }
// A blank code is stored as an empty string rather than sealed.
QString sealedCode(const QString& code) { return code.trimmed().isEmpty() ? QString() : modMath::EncryptText(code); }

// ":pF0, :pF1, ..." bound to the files.
QString fileMarks(const QStringList& files, Params& p)
{
    // Each mark is appended to p together with its file, so the caller's statement binds exactly
    // the names it lists.
    QStringList marks;
    for (int i = 0; i < files.size(); ++i) {
        marks << QStringLiteral(":pF%1").arg(i);
        p.append({marks.last(), files[i]});
    }
    return marks.join(QStringLiteral(", "));
}
}  // namespace

bool IsValidId(const QString& id)
{
    // Only letters, digits, "_" and "-" are allowed, 1 to 40 of them, so an id can never hold a
    // path separator or a dot.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    return re.match(id).hasMatch();
}

QString FileName(const QString& prefix, const QString& id)
{
    // An invalid id gives "", never a half-built name.
    return IsValidId(id) ? prefix + id + QStringLiteral(".xml") : QString();
}

QString IdOf(const QString& fileName)
{
    // The first prefix whose remainder is a valid id wins; a name matching none gives "".
    for (const char* p : {kStardekkPrefix, kBookingPrefix, kHotelsNlPrefix}) {
        const QString prefix = QString::fromLatin1(p);
        if (fileName.startsWith(prefix) && fileName.endsWith(QStringLiteral(".xml"))) {
            // The id lies between the prefix and ".xml": for a 3-character prefix and "XYZ123.xml"
            // (10 characters), mid(3, 10 - 3 - 4) gives "123".
            const QString id = fileName.mid(prefix.size(), fileName.size() - prefix.size() - 4);
            if (IsValidId(id))
                return id;
        }
    }
    return {};
}

QString Folder()
{
    const QString folder = QDir(gBasePath).filePath(QStringLiteral("xml"));
    // The folder is created on every call, so callers may write into it at once.
    QDir().mkpath(folder);
    return folder;
}

QString PathOf(const QString& fileName)
{
    // Only names IdOf accepts get a path, which rules out separators and "..".
    if (IdOf(fileName).isEmpty())
        return {};
    const QDir dir(Folder());
    const QString path = QDir::cleanPath(dir.filePath(fileName));
    // After cleanPath, the file's directory must be the folder itself; otherwise "" is returned.
    if (QFileInfo(path).absolutePath() != QFileInfo(dir.absolutePath()).absoluteFilePath())
        return {};
    return path;
}

std::optional<Row> Find(Database& db, const QString& fileName)
{
    Recordset rs = db.Open(QStringLiteral("SELECT State, PrevState, ResID, CC, CVC, CCType, CCName, CCDate FROM tblXmlFiles WHERE FileName = :pFileName"),
                           {{QStringLiteral(":pFileName"), fileName}});
    // No row for the name gives nullopt, which is how InsertNew and callers tell a missing row
    // from a present one.
    if (rs.IsEOF())
        return std::nullopt;
    Row r;
    r.state = static_cast<int>(rs.Long(QStringLiteral("State")));
    r.prevState = static_cast<int>(rs.Long(QStringLiteral("PrevState")));
    r.resId = rs.Long(QStringLiteral("ResID"));
    r.cc = rs.Text(QStringLiteral("CC"));
    r.cvc = rs.Text(QStringLiteral("CVC"));
    r.ccType = rs.Text(QStringLiteral("CCType"));
    r.ccName = rs.Text(QStringLiteral("CCName"));
    r.ccDate = rs.Date(QStringLiteral("CCDate"));
    return r;
}

int SetState(Database& db, const QString& fileName, int state)
{
    // PrevState keeps the state being replaced; the result is the number of rows changed, 0 when
    // the file has no row.
    return db.Execute(QStringLiteral("UPDATE tblXmlFiles SET PrevState = State, State = :pState, [Timestamp] = :pNow WHERE FileName = :pFileName"),
                      {{QStringLiteral(":pState"), state}, {QStringLiteral(":pNow"), Clock::Now()}, {QStringLiteral(":pFileName"), fileName}});
}

void Insert(Database& db, const QString& fileName, const QString& cardNumber, const QString& cardCode, const QString& cardType,
            const QDateTime& cardDate, const QString& cardName)
{
    const QString cc = sealedNumber(cardNumber);
    const QString cvc = sealedCode(cardCode);
    Params p{{QStringLiteral("FileName"), fileName}, {QStringLiteral("State"), kNew}, {QStringLiteral("CC"), cc}, {QStringLiteral("CVC"), cvc},
             {QStringLiteral("CCType"), cardType}, {QStringLiteral("CCName"), cardName}};
    // An invalid date is left out of the insert, so CCDate is not written at all.
    if (cardDate.isValid())
        p.append({QStringLiteral("CCDate"), cardDate});
    db.Insert(QStringLiteral("tblXmlFiles"), p);
}

QHash<QString, int> StatesOf(Database& db, const char* prefix)
{
    QHash<QString, int> states;
    // The prefix becomes a case-insensitive LIKE pattern followed by "%", so every row whose name
    // starts with it is returned, keyed by its stored name.
    Recordset rs = db.Open(QStringLiteral("SELECT FileName, State FROM tblXmlFiles WHERE ") + db.CiLike(QStringLiteral("FileName"), QStringLiteral(":pPattern")),
                           {{QStringLiteral(":pPattern"), LikePattern(QString::fromLatin1(prefix), false) + QLatin1Char('%')}});
    for (; !rs.IsEOF(); rs.MoveNext())
        states.insert(rs.Text(QStringLiteral("FileName")), static_cast<int>(rs.Long(QStringLiteral("State"))));
    return states;
}

QHash<QString, Held> HoldRows(Database& db, const QStringList& files)
{
    // Sorting and dropping duplicates makes every caller lock rows in the same order; 250 files
    // give parts of 100, 100 and 50.
    QStringList sorted = files;
    sorted.sort();
    sorted.removeDuplicates();
    QHash<QString, Held> held;
    for (qsizetype start = 0; start < sorted.size(); start += kFilesPerStatement) {
        const QStringList part = sorted.mid(start, kFilesPerStatement);
        // Writing the rows takes their locks (in name order, as every fetch takes them), and the
        // read after it sees them as the last desk to change them left them.
        Params lock;
        // The update changes no value but takes the rows' write locks before the read.
        db.Execute(QStringLiteral("UPDATE tblXmlFiles SET State = State WHERE FileName IN (") + fileMarks(part, lock) + QLatin1Char(')'), lock);
        Params read;
        // Files without a row are simply missing from the result.
        Recordset rs = db.Open(QStringLiteral("SELECT FileName, State, ResID FROM tblXmlFiles WHERE FileName IN (") + fileMarks(part, read) + QLatin1Char(')'), read);
        for (; !rs.IsEOF(); rs.MoveNext())
            held.insert(rs.Text(QStringLiteral("FileName")), {static_cast<int>(rs.Long(QStringLiteral("State"))), rs.Long(QStringLiteral("ResID"))});
    }
    return held;
}

namespace {
// One statement making the rows (state 0, card sealed).
void insertRows(Database& db, const std::vector<const NewRow*>& rows)
{
    Params p;
    QStringList tuples;
    for (size_t i = 0; i < rows.size(); ++i) {
        const NewRow& r = *rows[i];
        const QString n = QString::number(i);
        // %1 is the row index in every mark and %2 the new state written as a literal, so all rows
        // share one VALUES list.
        tuples << QStringLiteral("(:pF%1, %2, :pCC%1, :pCVC%1, :pType%1, :pName%1, :pDate%1)").arg(n).arg(kNew);
        p.append({QStringLiteral(":pF") + n, r.fileName});
        p.append({QStringLiteral(":pCC") + n, sealedNumber(r.cardNumber)});
        p.append({QStringLiteral(":pCVC") + n, sealedCode(r.cardCode)});
        p.append({QStringLiteral(":pType") + n, r.cardType});
        p.append({QStringLiteral(":pName") + n, r.cardName});
        // An invalid date is bound as a typed null so the column receives NULL.
        p.append({QStringLiteral(":pDate") + n, r.cardDate.isValid() ? QVariant(r.cardDate) : QVariant(QMetaType(QMetaType::QDateTime))});
    }
    db.Execute(QStringLiteral("INSERT INTO tblXmlFiles (FileName, State, CC, CVC, CCType, CCName, CCDate) VALUES ") + tuples.join(QStringLiteral(", ")), p);
}

// The rows in statements of at most kFilesPerStatement.
template <class F>
void inParts(const std::vector<const NewRow*>& rows, F&& each)
{
    // For 250 rows the parts are [0,100), [100,200) and [200,250).
    for (size_t start = 0; start < rows.size(); start += kFilesPerStatement)
        each(std::vector<const NewRow*>(rows.begin() + start, rows.begin() + std::min(rows.size(), start + kFilesPerStatement)));
}
}  // namespace

int InsertNew(Database& db, const std::vector<NewRow>& rows)
{
    std::vector<const NewRow*> all;
    for (const NewRow& r : rows)
        all.push_back(&r);
    int made = 0;
    inParts(all, [&](const std::vector<const NewRow*>& part) {
        try {
            insertRows(db, part);
            made += static_cast<int>(part.size());
        } catch (const DbError& e) {
            // Only a duplicate key is handled here; any other database error propagates.
            if (e.number != DbErr::DuplicateKey)
                throw;
            // Another desk made some of these rows meanwhile: those keep their row.
            for (const NewRow* r : part)
                if (!Find(db, r->fileName)) {
                    // Each row still missing is inserted alone, and made counts only the rows this
                    // call created.
                    insertRows(db, {r});
                    ++made;
                }
        }
    });
    return made;
}

void RowWrites::Add(const QString& fileName, int state, bool hasRow, const QString& cardNumber, const QString& cardCode, const QString& cardType,
                    const QDateTime& cardDate, const QString& cardName)
{
    m_rows.push_back({{fileName, cardNumber, cardCode, cardType, cardName, cardDate}, state, hasRow});
    m_files.insert(fileName);
}

void RowWrites::Flush(Database& db)
{
    // An empty batch issues no statement at all.
    if (m_rows.empty())
        return;
    // The rows there take their new state, a statement per state; the files whose row is not
    // there after all get a new one below.
    std::map<int, QStringList> toSet;
    // Rows believed present are grouped by target state so that each state is written with one
    // UPDATE per part.
    for (const Pending& p : m_rows)
        if (p.hasRow)
            toSet[p.state] << p.row.fileName;
    QSet<QString> gone;
    const QDateTime now = Clock::Now();
    for (const auto& [state, files] : toSet) {
        for (qsizetype start = 0; start < files.size(); start += kFilesPerStatement) {
            const QStringList part = files.mid(start, kFilesPerStatement);
            Params p{{QStringLiteral(":pState"), state}, {QStringLiteral(":pNow"), now}};
            const QString in = fileMarks(part, p);
            const int changed = db.Execute(
                QStringLiteral("UPDATE tblXmlFiles SET PrevState = State, State = :pState, [Timestamp] = :pNow WHERE FileName IN (") + in + QLatin1Char(')'), p);
            // When every named file was updated, no row vanished and the check is skipped.
            if (changed >= part.size())
                continue;
            Params q;
            // A shortfall means some rows were deleted since Add; those files are collected in
            // gone and recreated below.
            Recordset rs = db.Open(QStringLiteral("SELECT FileName FROM tblXmlFiles WHERE FileName IN (") + fileMarks(part, q) + QLatin1Char(')'), q);
            QSet<QString> there;
            for (; !rs.IsEOF(); rs.MoveNext())
                there.insert(rs.Text(QStringLiteral("FileName")));
            for (const QString& f : part)
                if (!there.contains(f))
                    gone.insert(f);
        }
    }
    std::vector<const NewRow*> toInsert;
    // New files and vanished ones both go through insertRows, which writes them with state kNew
    // rather than the state given to Add.
    for (const Pending& p : m_rows)
        if (!p.hasRow || gone.contains(p.row.fileName))
            toInsert.push_back(&p.row);
    inParts(toInsert, [&](const std::vector<const NewRow*>& part) { insertRows(db, part); });
    // The batch is cleared only after every statement has succeeded, so a throw leaves it pending.
    m_rows.clear();
    m_files.clear();
}

void Remove(Database& db, const QString& fileName)
{
    // Only the row goes; the file on disk is left for RemoveFile.
    db.Execute(QStringLiteral("DELETE FROM tblXmlFiles WHERE FileName = :pFileName"), {{QStringLiteral(":pFileName"), fileName}});
}

void RemoveFile(const QString& fileName)
{
    const QString path = PathOf(fileName);
    // Names PathOf refuses and files already absent are skipped; the result of the removal is not
    // checked.
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}
}  // namespace XmlFiles
