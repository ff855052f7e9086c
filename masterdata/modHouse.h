#pragma once
#include <QList>
#include <QString>

class Database;

// Readers of the house tables (cages, their board order, cage types) that every list of cages
// relies on.
namespace modHouse {

// The sequence value under which an active cage without a place on the board is listed.
constexpr int kNoPlace = 999;

// One row of the board order: a cage, or an empty row (cageId 0) where a separator, or a row
// of a cage that is gone or no longer active, stands.
struct BoardRow {
    qint64 cageId = 0;
    int sequence = 0;
    QString name;
    QString code;
    qint64 cageTypeId = 0;
    QString cageType;  // the cage type's name (tblCageTypes.Type), empty without a type
    qint64 preferredAnimalTypeId = 0;
};

// The letter that marks a garage as the first character of its cage code, in either case.
inline constexpr char16_t kGarageLetter = u'G';
// True for a garage: a cage whose code begins with "G" or "g" (" g2", which begins with a blank,
// is no garage). A garage has its own VAT code and price table and no cleaning.
bool IsGarage(const QString& code);
// The VAT code a cage row is saved with: garageCode for a garage, cageCode for any other cage.
QString CageVatCode(const QString& code, const QString& cageCode, const QString& garageCode);

// The same from the parameters ROOM_BTW and ROOM_BTW_G.
QString CageVatCode(const QString& code);
// Gives every cage the VAT code of its kind (cageCode, or garageCode for a garage), as after a
// change of the VAT settings; answers the number of cages changed. All or nothing. Throws DbError.
int RewriteVatCodes(Database& db, const QString& cageCode, const QString& garageCode);
// The same with the VAT codes of the parameters ROOM_BTW and ROOM_BTW_G.
int RewriteVatCodes(Database& db);
// Clears the preferred animal type of the cages meant for an animal type that is deleted or made
// inactive; answers the number of cages changed. Throws DbError.
int ClearPreferredAnimalType(Database& db, qint64 animalTypeId);

// The board order: the placed rows by Sequence, then the active cages without a row (under
// 999), each group ordered by sequence and then cage name. With separators, a row that matches
// no active cage gives one empty row, a run of them one empty row only; without, only cages
// come back. Throws DbError.
QList<BoardRow> BoardOrder(Database& db, bool withSeparators);
}
