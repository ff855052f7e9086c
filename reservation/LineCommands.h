#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Database;

// The commands on the editor's three line grids apart from the windows: which items of the
// grids' pop-up menu ("Details") are offered, and the deletion of a call charge.
namespace LineCommands {

// The grid names the pop-up's commands apply to (the menu's Tag).
inline const QString kRentGrid = QStringLiteral("HFGridRent");
inline const QString kHireGrid = QStringLiteral("HFGridHire");
inline const QString kPayGrid = QStringLiteral("HFGridPay");

// What the pop-up is shown over.
struct PopupState {
    QString grid;                 // kRentGrid, kHireGrid or kPayGrid
    bool onLine = false;          // the right-click lay on a line
    bool exported = false;        // the reservation went to the accounting package
    double openBalance = 0;       // the open balance of the summary
    bool severalSelected = false;  // the current line differs from the selection's end
    int dataLines = 0;            // lines of the grid less its header line
    bool stayDeletable = true;    // no animals registered in the current stay's cage
};

// The items shown, and whether "&Nieuw" is the menu's default item.
struct PopupItems {
    bool newItem = false, deleteItem = false, printItem = false, moveRooms = false, moveExtras = false;
    bool newIsDefault = false;
};

PopupItems Popup(const PopupState& s);

// The question before a call charge or booking cost is deleted: its article, its day and time
// and its amount.
QString CallChargeQuestion(const QString& art, const QString& day, const QString& time, const QString& subTotal);

// Deletes a call charge or booking cost (an extra whose HireType is not "H") of reservation
// resId: its call record (tblCall.CallID = itemId) is marked deleted and its extra row goes, in
// one transaction. Answers whether anything changed; the caller writes the action line only then.
// Throws DbError (nothing changed). With read (the extra as the grid read it) an extra another
// desk changed meanwhile is kept: elsewhere then holds what changed, one line each with what is
// stored now. The caller asks, then calls again with shown, the changes the question showed: the
// extra goes when it still stands so, and is kept again when it changed after the question.
bool DeleteCallCharge(Database& db, qint64 hireId, qint64 itemId, const QVariantMap& read = {}, QStringList* elsewhere = nullptr,
                      const QStringList& shown = {});
}
