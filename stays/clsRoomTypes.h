#pragma once
#include <QString>
#include <vector>

class Database;

// The cage cache: the active cages with their type, so that the cage type of a cage is known
// without a query.
class clsRoomTypes {
public:
    struct Entry {
        QString ID;  // "ID_" and the cage ID
        qint64 CageID = 0;
        QString Name;
        QString Name2;  // the cage type ID as text
        QString Code;
        qint64 Items = 0;  // Persons
        qint64 Total = 0;  // MaxPersons
    };
    // Builds the cache from gDB (or db); a failing read leaves it empty.
    explicit clsRoomTypes(Database* db = nullptr);
    // Rebuilds the cache from tblCages (active cages only); throws DbError on failure.
    void Refresh();
    // The cage type ID of a cage as text; "" when the cage is inactive or unknown.
    QString RoomType(qint64 cageId) const;
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    Database* m_db;
    std::vector<Entry> m_entries;
};

// The program's one cage cache, made by the main window.
extern clsRoomTypes* gRoomTypes;
