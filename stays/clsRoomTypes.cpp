/*
 * Caches the active cages from tblCages in ID order, so a cage's type can be looked up without a
 * query.
 */
#include "stays/clsRoomTypes.h"

#include "core/app/Global.h"
#include "core/db/Database.h"
#include "core/app/Globals.h"

clsRoomTypes* gRoomTypes = nullptr;

clsRoomTypes::clsRoomTypes(Database* db) : m_db(db)
{
    // A failing first read is logged and leaves the cache empty instead of throwing out of the
    // constructor.
    try {
        Refresh();
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("clsRoomTypes: Class_Initialize"));
        m_entries.clear();
    }
}

void clsRoomTypes::Refresh()
{
    // Without its own database the cache reads the global one; when there is none, it stays empty.
    Database* db = m_db ? m_db : gDB;
    m_entries.clear();
    if (!db) return;
    Recordset rs = db->Open(QStringLiteral(
        "SELECT ID, Name, CageTypeID, Code, Persons, MaxPersons FROM tblCages "
        "WHERE ActiveID > 0 ORDER BY ID"));
    m_entries.reserve(size_t(rs.RecordCount()));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Entry e;
        e.CageID = rs.Long(QStringLiteral("ID"));
        e.ID = QStringLiteral("ID_") + QString::number(e.CageID);
        e.Name = rs.Text(QStringLiteral("Name"));
        // A cage with no type gets an empty Name2, the same result RoomType gives for an unknown
        // cage.
        e.Name2 = rs.IsNull(QStringLiteral("CageTypeID")) ? QString() : QString::number(rs.Long(QStringLiteral("CageTypeID")));
        e.Code = rs.Text(QStringLiteral("Code"));
        e.Items = rs.Long(QStringLiteral("Persons"));
        e.Total = rs.Long(QStringLiteral("MaxPersons"));
        m_entries.push_back(e);
    }
}

QString clsRoomTypes::RoomType(qint64 cageId) const
{
    // Searches the list in order, so it costs one step per active cage.
    for (const Entry& e : m_entries)
        if (e.CageID == cageId) return e.Name2;
    return QString();
}
