#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QSet>
#include <optional>
#include <vector>

class Database;

// The stored channel bookings: one file per booking in the xml folder and its tblXmlFiles row.
// States of a row: 0 new, 2 modified, 1 made into a reservation, -1 cancelled at the channel,
// -2 cancellation carried out here.
namespace XmlFiles {
inline constexpr int kNew = 0;
inline constexpr int kModified = 2;
inline constexpr int kReserved = 1;
inline constexpr int kCancelledAtChannel = -1;
inline constexpr int kCancelled = -2;

inline constexpr char kStardekkPrefix[] = "SD_";
inline constexpr char kBookingPrefix[] = "BOOKING_";
inline constexpr char kHotelsNlPrefix[] = "HNL_";

// True for an id or booking number a channel may send: 1 to 40 letters, digits, "_" or "-".
// Anything else never reaches a file name, a query or a path.
bool IsValidId(const QString& id);
// prefix + id + ".xml"; "" when the id is not valid.
QString FileName(const QString& prefix, const QString& id);
// The id in a stored file name (between the prefix and ".xml"); "" when it is none of ours.
QString IdOf(const QString& fileName);
// The xml folder of the program (made when missing).
QString Folder();
// The full path of a stored file; "" when the name would leave the xml folder or is no booking
// file name of ours.
QString PathOf(const QString& fileName);

struct Row {
    int state = 0;
    int prevState = 0;
    qint64 resId = 0;
    QString cc, cvc, ccType, ccName;  // cc and cvc as stored (sealed)
    QDateTime ccDate;
};
// The row of a file, or none.
std::optional<Row> Find(Database& db, const QString& fileName);
// PrevState = State, State = state, Timestamp = now; answers the rows changed (0: no row).
int SetState(Database& db, const QString& fileName, int state);
// Inserts a new row (state 0) with the card data sealed. Throws DbError (a duplicate file name
// among them) and modMath::CryptError.
void Insert(Database& db, const QString& fileName, const QString& cardNumber = {}, const QString& cardCode = {},
            const QString& cardType = {}, const QDateTime& cardDate = {}, const QString& cardName = {});
// The states of the rows of a channel's files (by prefix), read at once for a whole answer.
QHash<QString, int> StatesOf(Database& db, const char* prefix);

// The state and reservation of the rows of the files, each row held until the caller's write
// transaction ends: another desk that would change one of them (make its reservation, carry out
// its cancellation) waits until then, and one that changed it just before is seen. Throws DbError.
struct Held {
    int state = 0;
    qint64 resId = 0;
};
QHash<QString, Held> HoldRows(Database& db, const QStringList& files);

// A new row: its file and the card data (sealed when written).
struct NewRow {
    QString fileName;
    QString cardNumber, cardCode, cardType, cardName;
    QDateTime cardDate;
};
// New rows (state 0) of many files in a few statements, inside the answer's transaction. A file
// whose row another desk made in the meantime keeps that row; the others are made all the same.
// Answers the number of rows made. Throws DbError and modMath::CryptError.
int InsertNew(Database& db, const std::vector<NewRow>& rows);

// The rows of many stored files written together, in a few statements for a whole answer: each
// file whose row was there gets its state set as SetState does, a file without one (or whose row
// went missing) a new row as Insert makes it. Flush inside the answer's transaction; a file is
// held once, so flush before writing a held file again.
class RowWrites {
public:
    void Add(const QString& fileName, int state, bool hasRow, const QString& cardNumber = {}, const QString& cardCode = {},
             const QString& cardType = {}, const QDateTime& cardDate = {}, const QString& cardName = {});
    bool Holds(const QString& fileName) const { return m_files.contains(fileName); }
    // Throws DbError and modMath::CryptError as SetState and Insert do.
    void Flush(Database& db);

private:
    struct Pending {
        NewRow row;
        int state = 0;
        bool hasRow = false;
    };
    std::vector<Pending> m_rows;
    QSet<QString> m_files;
};
// Deletes the row of a file.
void Remove(Database& db, const QString& fileName);
// Deletes the stored file when present.
void RemoveFile(const QString& fileName);
}
