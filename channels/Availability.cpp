#include "channels/Availability.h"

#include "channels/ChannelParams.h"
#include "channels/FetchSupport.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/db/modTempDB.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "stays/CageFree.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>

namespace {
const QString kSource = QStringLiteral("clsWebUpDate:UpdateStardekk");

QString provider() { return QString::fromLatin1(ChannelNames::Stardekk); }

// A saved query of the temporary schema as a derived table.
QString saved(const Database& db, const char* name) { return QLatin1Char('(') + modTempDB::QueryText(db, QString::fromLatin1(name)) + QLatin1Char(')'); }

// The channel rooms, each once however often the catalogue lists it.
const QString kRooms = QStringLiteral("(SELECT DISTINCT Provider, RoomType, ProviderRoomID FROM tblWEBRoomTypes)");

// A field compared where its index must not be taken: SQLite weighs a one-sided range on the
// arrivals as it weighs one on the departures, and the arrivals before the last day asked are the
// whole history. (The server weighs them by what it knows of the dates.)
QString unindexed(const Database& db, const QString& field)
{
    return db.Dialect().Name() == QLatin1String("PostgreSQL") ? field : QStringLiteral("+") + field;
}

// The stays that can reach the days from :pFirst (a midnight) to before :pLast, each as RC
// (Cage, DateFrom, DateTo) once for its cage and once for its linked cage: those that end after
// the first day begins and begin before the last one ends, a range of the index on the
// departures, whatever the history or the longest stay. The bounds are a part of their own, named
// once: SQLite takes them to the index, and the server, which keeps a part named twice apart and
// plans without its values, plans with the dates asked. Common table expressions PB and RC.
QString reachingStays(const Database& db)
{
    const QString arrival = unindexed(db, QStringLiteral("R.DateFrom"));
    // The server is told to read the stays first: weighing the days asked against a stay's two
    // cages, it would rather look up the stays of each day, every one of them a range to the end.
    const QString first = db.Dialect().Name() == QLatin1String("PostgreSQL") ? QStringLiteral("MATERIALIZED ") : QString();
    return QStringLiteral("PB AS (SELECT CAST(:pFirst AS TEXT) AS First, CAST(:pLast AS TEXT) AS Last), "
                          "RC AS %2(SELECT CASE WHEN K.Linked = 0 THEN R.ItemID ELSE R.LinkItemID END AS Cage, R.DateFrom AS DateFrom, R.DateTo AS DateTo "
                          "FROM PB CROSS JOIN tblRents R CROSS JOIN (SELECT 0 AS Linked UNION ALL SELECT 1) K "
                          "WHERE R.DateTo > PB.First AND %1 < PB.Last AND (K.Linked = 0 OR R.LinkItemID <> 0))")
        .arg(arrival, first);
}

// The days (a field of midnights, nextField the midnight after each) that stay RC lies over, as a
// range of that field, so that the days asked are joined to each stay through their key; the rule
// itself is CageFree's.
QString daysOfStay(const Database& db, const QString& dayField, const QString& nextField)
{
    return QStringLiteral("%1 >= %2 AND %1 < RC.DateTo AND %3")
        .arg(dayField, db.DateOnly(QStringLiteral("RC.DateFrom")), CageFree::StayOverlaps(QStringLiteral("RC"), dayField, nextField));
}
// Cage C is not out of order on the day from..to. Most cages never are: the periods are looked
// at only for a cage that has one, so a stay's days are not each held against the table.
QString inService(const Database& db, const QString& from, const QString& to)
{
    return QStringLiteral("(C.ID NOT IN (SELECT OC.ItemID FROM tblOutOfOrder OC WHERE OC.ItemID IS NOT NULL) "
                          "OR NOT EXISTS (SELECT 1 FROM tblOutOfOrder O WHERE %1))")
        .arg(CageFree::OutOfOrder(db, QStringLiteral("O"), QStringLiteral("C.ID"), from, to));
}

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

void credentials(QXmlStreamWriter& w, bool withPassword)
{
    w.writeTextElement(QStringLiteral("logis_id"), ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_HOTELID)));
    w.writeTextElement(QStringLiteral("username"), ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_LOGIN)));
    w.writeTextElement(QStringLiteral("password"), withPassword ? ChannelParams::Value(QString::fromLatin1(ChannelKeys::STARDEKK_PASSWORD)) : QString());
}

// The copies on disk are for the one who looks into a refused send: the owner reads them alone.
// They are not forced to the disk (a send writes a hundred of them and each wait for the disk
// cost more than the whole computation); the next send writes them again.
void keep(const QString& path, const QString& text)
{
    // A new file rather than the old one emptied: emptying a file whose last copy the system is
    // still writing out waits for that.
    QFile::remove(path);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray bytes = text.toUtf8();
        if (f.write(bytes) == bytes.size())
            return;
    }
    Global::LogStartupError(QStringLiteral("clsWebUpdate: kan ") + QFileInfo(path).fileName() + QStringLiteral(" niet schrijven"));
}

// The length of text once percent-encoded for an address, as QUrl::toPercentEncoding writes it:
// each UTF-8 byte other than a letter, a digit, "-", ".", "_" or "~" takes three characters.
qsizetype encodedLength(QStringView text)
{
    qsizetype n = 0;
    for (const char c : text.toUtf8()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        n += plain ? 1 : 3;
    }
    return n;
}

// A chunk document written row by row: the days of a room inside one accommodation element. Its
// encoded length once finished is known after every row, so a chunk grows to its limit without
// being written anew for each day it takes.
class ChunkWriter {
public:
    explicit ChunkWriter(bool withPassword) : m_w(&m_out)
    {
        m_w.writeStartElement(QStringLiteral("request"));
        credentials(m_w, withPassword);
    }
    void Add(const clsWebUpdate::Row& r)
    {
        if (m_rows == 0 || r.room != m_room) {
            if (m_rows > 0)
                m_w.writeEndElement();
            m_w.writeStartElement(QStringLiteral("accommodation"));
            m_w.writeAttribute(QStringLiteral("id"), r.room);
            m_room = r.room;
        }
        m_w.writeStartElement(QStringLiteral("date"));
        m_w.writeAttribute(QStringLiteral("from"), day(r.date));
        m_w.writeTextElement(QStringLiteral("acctosell"), QString::number(r.value));
        m_w.writeEndElement();
        ++m_rows;
    }
    int Rows() const { return m_rows; }
    // The percent-encoded length of the document once its open elements are closed.
    qsizetype FinishedEncodedSize()
    {
        m_encoded += encodedLength(QStringView(m_out).mid(m_counted));
        m_counted = m_out.size();
        return m_encoded + (m_rows > 0 ? encodedLength(kAccommodationEnd) : 0) + encodedLength(kRequestEnd);
    }
    QString Finish()
    {
        if (m_rows > 0)
            m_w.writeEndElement();
        m_w.writeEndElement();
        return m_out;
    }

private:
    static constexpr QStringView kAccommodationEnd = u"</accommodation>";
    static constexpr QStringView kRequestEnd = u"</request>";
    QString m_out;
    QXmlStreamWriter m_w;
    QString m_room;
    int m_rows = 0;
    qsizetype m_counted = 0;  // the characters of m_out whose encoded length m_encoded holds
    qsizetype m_encoded = 0;
};
}  // namespace

WebUpdateError::WebUpdateError(int n, const QString& d, const QString& s) : std::runtime_error(d.toStdString()), number(n), description(d), source(s) {}

clsWebUpdate::clsWebUpdate(Database& db) : m_db(db) {}

QString clsWebUpdate::OutputPath(int chunk)
{
    const QString name = chunk == 0 ? QStringLiteral("output.xml") : QStringLiteral("output%1.xml").arg(chunk);
    return QDir(gBasePath).filePath(name);
}

int clsWebUpdate::Offered(qint64 toSell, const QVariant& maxToWeb)
{
    const qint64 cap = modMath::NzLong(maxToWeb);
    qint64 v = toSell;
    if (cap < v)
        v = cap;
    return int(std::max<qint64>(v, 0));
}

QString clsWebUpdate::WholeDocument(const QList<Row>& rows, bool withPassword)
{
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(QStringLiteral("request"));
    credentials(w, withPassword);
    // Ranges of one room over following days with one value.
    int i = 0;
    while (i < rows.size()) {
        int last = i;
        while (last + 1 < rows.size() && rows[last + 1].room == rows[i].room && rows[last + 1].date == rows[last].date.addDays(1)
               && rows[last + 1].value == rows[i].value)
            ++last;
        w.writeStartElement(QStringLiteral("accommodation"));
        w.writeAttribute(QStringLiteral("id"), rows[i].room);
        w.writeStartElement(QStringLiteral("date"));
        w.writeAttribute(QStringLiteral("from"), day(rows[i].date));
        w.writeAttribute(QStringLiteral("to"), day(rows[last].date));
        w.writeTextElement(QStringLiteral("accommodationstosell"), QString::number(rows[i].value));
        w.writeEndElement();
        w.writeEndElement();
        i = last + 1;
    }
    w.writeEndElement();
    return out;
}

QString clsWebUpdate::ChunkDocument(const QList<Row>& rows, bool withPassword)
{
    ChunkWriter w(withPassword);
    for (const Row& r : rows)
        w.Add(r);
    return w.Finish();
}

void clsWebUpdate::step(int value)
{
    if (!m_bar)
        return;
    m_bar->Set(m_bar->minimum, std::max(m_bar->maximum, value), value);
}

QString clsWebUpdate::UpdateStardekk(bool allDates)
{
    FetchSupport::BusyCursor busy;
    try {
        m_rows.clear();
        m_opened = false;
        m_next = 0;
        m_lastDay = QDate();
        fill(allDates);
        if (!m_lastDay.isValid())
            return {};
        m_rows = readRows();
        for (int i = 0; i < m_rows.size(); ++i)
            step((m_bar ? m_bar->value : 0) + 1);
        const QString text = WholeDocument(m_rows, false);
        keep(OutputPath(), text);
        return text;
    } catch (const DbError& e) {
        throw WebUpdateError(e.number, e.description, kSource);
    }
}

void clsWebUpdate::fill(bool allDates)
{
    Database& db = m_db;
    const QDate today = Clock::Today();
    modTempDB::EmptyWorkTable(db, QStringLiteral("tblWEBUpdate"));
    modTempDB::EmptyWorkTable(db, QStringLiteral("tblWEBFinalUpdate"));
    const QString maxAcc = saved(db, "qWebMaxAccomodations");
    int inserted = 0;
    int horizon = 0;
    if (allDates) {
        horizon = modMath::NzLong(MParams::GetParam(QString::fromLatin1(ChannelKeys::WEB_DAYS)));
        if (horizon <= 0)
            return;
        modMath::EnsureNumbers(horizon);
        inserted = db.Execute(QStringLiteral("WITH PD AS (SELECT CAST(:pDay0 AS TEXT) AS Today, CAST(:pDays AS INTEGER) AS Days) "
                                             "INSERT INTO tblWEBUpdate ([Type], [Date], NextDate, Total, Nr) "
                                             "SELECT M.[Desc], %1, %3, COALESCE(M.AantalVanID, 0), ROW_NUMBER() OVER (ORDER BY M.[Desc], G.nummer) "
                                             "FROM PD CROSS JOIN %2 M CROSS JOIN tblGetallen G WHERE G.nummer < PD.Days")
                                  .arg(db.AddDays(QStringLiteral("PD.Today"), QStringLiteral("G.nummer")), maxAcc,
                                       db.AddDays(QStringLiteral("PD.Today"), QStringLiteral("G.nummer + 1"))),
                              {{QStringLiteral(":pDay0"), today}, {QStringLiteral(":pDays"), horizon}, {QStringLiteral(":pProvider"), provider()}});
    } else {
        // Marks made in the very second a send started are after its start too: the reference
        // time is kept to the second, so they are taken again.
        QDateTime ref = modMath::NzDate(MParams::GetParam(QString::fromLatin1(AvailabilityKeys::WEB_LAST_PARTIAL_UPDATE)));
        if (!ref.isValid())
            ref = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
        inserted = db.Execute(QStringLiteral("WITH PD AS (SELECT CAST(:pDay0 AS TEXT) AS Today, CAST(:pRef AS TEXT) AS Ref) "
                                             "INSERT INTO tblWEBUpdate ([Type], [Date], NextDate, Total, Nr) "
                                             "SELECT X.T, X.D, %3, X.Total, ROW_NUMBER() OVER (ORDER BY X.T, X.D) FROM "
                                             "(SELECT DISTINCT M.[Desc] AS T, %1 AS D, COALESCE(M.AantalVanID, 0) AS Total FROM PD CROSS JOIN tblWebCheckDates W "
                                             "INNER JOIN tblCageTypes CT ON W.TypeID = CT.CageTypeID INNER JOIN %2 M ON CT.[Type] = M.[Desc] "
                                             "WHERE W.CheckDate >= PD.Today AND W.[Timestamp] >= PD.Ref) X")
                                  .arg(db.DateOnly(QStringLiteral("W.CheckDate")), maxAcc, db.AddDays(QStringLiteral("X.D"), QStringLiteral("1"))),
                              {{QStringLiteral(":pDay0"), today}, {QStringLiteral(":pRef"), ref}, {QStringLiteral(":pProvider"), provider()}});
        if (inserted > 0) {
            const QDateTime last = DbParseDate(db.Scalar(QStringLiteral("SELECT MAX([Date]) FROM tblWEBUpdate")));
            horizon = int(today.daysTo(last.date()));
        }
    }
    if (inserted <= 0)
        return;
    m_lastDay = allDates ? today.addDays(horizon - 1) : today.addDays(horizon);
    // The days asked, for the stays that can reach them.
    const Params bounds{{QStringLiteral(":pFirst"), QDateTime(today, QTime(0, 0))}, {QStringLiteral(":pLast"), QDateTime(m_lastDay.addDays(1), QTime(0, 0))}};
    // The server plans by what it knows of a table, and knows nothing of a temporary one that
    // was just filled: told, it reads the stays of the types asked through their cages' index.
    if (db.Dialect().Name() == QLatin1String("PostgreSQL"))
        db.Execute(QStringLiteral("ANALYZE tblWEBUpdate"));
    modMath::EnsureNumbers(horizon + 1);
    if (m_bar)
        m_bar->Set(0, inserted + 20, 4);

    // A day D is free on a cage as a channel booking from D to D + 1 finds it at its take-over
    // (CageFree): no stay holds the cage in either half of D, it is active and not out of order,
    // and the hotel is not closed. A type's Total is its active cages less the reserve, less those
    // out of order; its Sold the other cages a stay holds.
    const QString dayExpr = QStringLiteral("U.[Date]");
    const QString nextDay = QStringLiteral("U.NextDate");
    db.Execute(QStringLiteral("UPDATE tblWEBUpdate SET Total = CASE WHEN tblWEBUpdate.Total > OO.K THEN tblWEBUpdate.Total - OO.K ELSE 0 END "
                              "FROM (SELECT U.[Type] AS T, U.[Date] AS D, COUNT(DISTINCT C.ID) AS K FROM tblOutOfOrder O "
                              "INNER JOIN tblCages C ON C.ID = O.ItemID INNER JOIN tblWEBUpdate U ON U.[Type] = C.[Desc] "
                              "WHERE C.ActiveID > 0 AND %1 GROUP BY U.[Type], U.[Date]) OO "
                              "WHERE OO.T = tblWEBUpdate.[Type] AND OO.D = tblWEBUpdate.[Date]")
                   .arg(CageFree::OutOfOrder(db, QStringLiteral("O"), QStringLiteral("C.ID"), dayExpr, nextDay)));
    step(9);
    db.Execute(QStringLiteral("UPDATE tblWEBUpdate SET Total = 0 WHERE EXISTS (SELECT 1 FROM tblClosedDates CD WHERE %1)")
                   .arg(CageFree::Closed(db, QStringLiteral("CD"), QStringLiteral("tblWEBUpdate.[Date]"), QStringLiteral("tblWEBUpdate.NextDate"))));
    step(14);

    if (MParams::ParamIsYes(QString::fromLatin1(AvailabilityKeys::WEB_PARTNERDAYS))) {
        // The partner's cages of the days computed; a cage counts while no stay holds it.
        modTempDB::EmptyWorkTable(db, QStringLiteral("tblPartnerDays"));
        db.Execute(QStringLiteral("WITH PD AS (SELECT CAST(:pDay0 AS TEXT) AS Today, CAST(:pDays AS INTEGER) AS Days) "
                                  "INSERT INTO tblPartnerDays (ProviderRoomID, RoomID, [Date], Total, Sold) "
                                  "SELECT CAST(C.[Desc] AS TEXT), T.ItemID, N.Day, 1, 0 FROM "
                                  "(SELECT %1 AS Day FROM PD CROSS JOIN tblGetallen G WHERE G.nummer < PD.Days) N "
                                  "INNER JOIN tblDates T ON N.Day >= T.[From] AND N.Day <= T.[To] INNER JOIN tblCages C ON C.ID = T.ItemID")
                       .arg(db.AddDays(QStringLiteral("PD.Today"), QStringLiteral("G.nummer"))),
                   {{QStringLiteral(":pDay0"), today}, {QStringLiteral(":pDays"), horizon + 1}});
        db.Execute(QStringLiteral("WITH %1, HP AS (SELECT DISTINCT RC.Cage AS Cage, P.[Date] AS D FROM RC CROSS JOIN tblPartnerDays P "
                                  "WHERE P.RoomID = RC.Cage AND %2) "
                                  "UPDATE tblPartnerDays SET Total = 0 WHERE EXISTS (SELECT 1 FROM HP WHERE HP.Cage = tblPartnerDays.RoomID AND HP.D = tblPartnerDays.[Date])")
                       .arg(reachingStays(db), daysOfStay(db, QStringLiteral("P.[Date]"), db.AddDays(QStringLiteral("P.[Date]"), QStringLiteral("1")))),
                   bounds);
        db.Execute(QStringLiteral("UPDATE tblWEBUpdate SET Total = CASE WHEN tblWEBUpdate.Total > F.F THEN tblWEBUpdate.Total - F.F ELSE 0 END "
                                  "FROM (SELECT ProviderRoomID AS T, [Date] AS D, SUM(Total) AS F FROM tblPartnerDays "
                                  "GROUP BY ProviderRoomID, [Date] HAVING SUM(Total) <> 0) F "
                                  "WHERE F.T = tblWEBUpdate.[Type] AND F.D = tblWEBUpdate.[Date]"));
    }

    // The cages held per type on each day asked: every stay that can reach them (on its cage and
    // on its linked cage) is joined to the days asked of its cage's type that it lies over, and a
    // cage counts once a day however many stays hold it (counted on the day's number, a narrower
    // key than its type and date). The stays lead the join. A send of the changes asks a few days
    // of a few types: there a stay goes no further unless it lies over some of the span from the
    // first to the last day asked of its cage's type (TB), so only the days of the stays that can
    // hold a changed day are looked up.
    const QString asked = allDates ? QString()
                                   : QStringLiteral("CROSS JOIN (SELECT [Type] AS T, MIN([Date]) AS First, MAX(NextDate) AS Next FROM tblWEBUpdate GROUP BY [Type]) TB ");
    const QString reaching = allDates ? QString() : QStringLiteral("TB.T = C.[Desc] AND RC.DateTo > TB.First AND RC.DateFrom < TB.Next AND ");
    db.Execute(QStringLiteral("WITH PD AS (SELECT CAST(:pStardekk AS TEXT) AS Provider), %1, "
                              "S AS (SELECT U.Nr AS K, COUNT(DISTINCT C.ID) AS Held FROM RC CROSS JOIN tblCages C %5CROSS JOIN tblWEBUpdate U "
                              "WHERE C.ID = RC.Cage AND %6U.[Type] = C.[Desc] AND %2 AND C.ActiveID > 0 AND %3 GROUP BY U.Nr) "
                              "INSERT INTO tblWEBFinalUpdate (ProviderRoomID, [Date], Total, Sold) "
                              "SELECT W.ProviderRoomID, U.[Date], U.Total, S.Held FROM PD CROSS JOIN tblWEBUpdate U "
                              "INNER JOIN tblCageTypes CT ON CT.[Type] = U.[Type] INNER JOIN %4 W ON CT.Stardekk = W.RoomType "
                              "LEFT JOIN S ON S.K = U.Nr "
                              "WHERE W.Provider = PD.Provider AND COALESCE(W.ProviderRoomID, '') <> ''")
                   .arg(reachingStays(db), daysOfStay(db, dayExpr, nextDay), inService(db, dayExpr, nextDay), kRooms, asked, reaching),
               Params{{QStringLiteral(":pStardekk"), provider()}} + bounds);
    step(19);
}

QList<clsWebUpdate::Row> clsWebUpdate::readRows()
{
    Recordset rs = m_db.Open(QStringLiteral("SELECT F.ProviderRoomID AS ProviderRoomID, F.[Date] AS [Date], F.SumTotal - COALESCE(F.SumSold, 0) AS ToSell, "
                                            "CT.MaxToWeb AS MaxToWeb FROM (SELECT ProviderRoomID, [Date], SUM(Total) AS SumTotal, SUM(Sold) AS SumSold "
                                            "FROM tblWEBFinalUpdate GROUP BY ProviderRoomID, [Date]) F "
                                            "INNER JOIN %1 W ON W.ProviderRoomID = F.ProviderRoomID "
                                            "INNER JOIN tblCageTypes CT ON CT.Stardekk = W.RoomType "
                                            "WHERE W.Provider = :pProvider ORDER BY F.ProviderRoomID, F.[Date], CT.CageTypeID").arg(kRooms),
                             {{QStringLiteral(":pProvider"), provider()}});
    QList<Row> rows;
    rows.reserve(rs.RecordCount());
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.append({rs.Text(QStringLiteral("ProviderRoomID")), rs.Date(QStringLiteral("Date")).date(), Offered(rs.Long(QStringLiteral("ToSell")), rs.Value(QStringLiteral("MaxToWeb")))});
    return rows;
}

QString clsWebUpdate::GetXml()
{
    if (!m_opened) {
        if (m_rows.isEmpty())
            m_rows = readRows();
        m_opened = true;
        m_next = 0;
        if (m_bar)
            m_bar->Set(m_bar->minimum, std::max(m_bar->maximum, int(m_rows.size())), m_bar->minimum);
    }
    if (m_next >= m_rows.size())
        return {};
    // A chunk takes rows while its address, the chunk encoded in it, stays within the limit; the
    // row that would pass it begins the next chunk (a row too long even alone goes alone).
    const qsizetype room = kAddressLimit - m_addressLength;
    QList<Row> chunk;
    ChunkWriter sent(true);
    while (m_next < m_rows.size()) {
        sent.Add(m_rows[m_next]);
        if (!chunk.isEmpty() && sent.FinishedEncodedSize() > room)
            break;
        chunk.append(m_rows[m_next++]);
        step((m_bar ? m_bar->value : 0) + 1);
    }
    ++m_chunks;
    keep(OutputPath(m_chunks), ChunkDocument(chunk, false));
    // The writer holds the row that did not fit: the chunk is written without it.
    return sent.Rows() == chunk.size() ? sent.Finish() : ChunkDocument(chunk, true);
}
