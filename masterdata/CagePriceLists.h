#pragma once
#include "core/db/RowMerge.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Database;

// The cage price lists: tblRoomWeekDays (one row a list, valid from its DateFrom until the next
// list starts) with its price cells in tblTypePrice (per cage type) and tblGaragePrice (the
// garages, under cage type 0 and one animal).
namespace CagePriceLists {

// The base price of a day for which no list or no list row can be found.
constexpr double kFallbackPrice = 45.0;
// Every weekday at the week price.
constexpr int kAllWeekDays = 127;

struct Settings {
    double dayPrice = kFallbackPrice;
    int days = kAllWeekDays;  // bit j set: weekday j (Monday 0) takes the week price
    int nights = 0;
    double discount = 0;
    bool firstDayDiscount = false;
};

// One cell of a list: season level 0-2, week (false) or weekend (true), 1-5 animals.
struct CellKey {
    qint64 listId = 0;
    qint64 rateTypeId = 1;
    qint64 cageTypeId = 0;  // 0: the garages
    int season = 0;
    bool weekend = false;
    int persons = 1;
};

// A list with its settings.
struct ListHead {
    qint64 id = 0;
    QDate dateFrom;  // invalid for a row written elsewhere without a date
    Settings settings;
};

// The texts of the 30 price boxes: [animals - 1][season * 2 + weekend].
using PriceGrid = std::array<std::array<QString, 6>, 5>;

// Every list with its settings, in date order. Throws DbError.
QList<ListHead> Lists(Database& db);
// The list that prices day: the latest starting on or before it; -1 when none does (a day
// before every list takes kFallbackPrice, every weekday at the week price, no discount). A list
// without a start date prices no day.
int ListIndexOn(const QList<ListHead>& lists, const QDate& day);
// The list the price window shows for day: ListIndexOn, else the first; -1 when there is no list.
int ListIndexFor(const QList<ListHead>& lists, const QDate& day);
// A list's settings; nullopt when it is gone (another workstation deleted it). Throws DbError.
std::optional<Settings> ReadList(Database& db, qint64 listId);
// A stored cell's price; nullopt when the cell is not stored. Throws DbError.
std::optional<double> ReadCell(Database& db, const CellKey& key);

// The stored cells of one list, rate type and cage type (0: the garages, one animal only):
// [animals - 1][season * 2 + weekend], nullopt where a cell is not stored.
using StoredCells = std::array<std::array<std::optional<double>, 6>, 5>;
// Reads them. Throws DbError.
StoredCells ReadCells(Database& db, qint64 listId, qint64 rateTypeId, qint64 cageTypeId);

// What the price window read of the list and the prices it shows, to compare with at its save.
struct PricesRead {
    Settings settings;
    StoredCells cells{};  // a box of a cell not stored showed the base price
};

// Why a list may not start on day (another list, not exceptId, starts on it): the message
// shown, or an empty text.
QString CheckStartDate(Database& db, const QDate& day, qint64 exceptId = 0);
// The largest amount of a price list (a day price, the base price, the discount): what a price
// box of the window shows whole, to the cent.
constexpr double kMaxAmount = 99999.99;
// Reads a typed amount ("12,5", "12.50", " 7 ") to the cent; nullopt for text that is not a
// number, and for an amount below 0 or above kMaxAmount.
std::optional<double> ParseAmount(const QString& text);

// A new list without cells (the other settings take the table defaults). Answers its ID and
// leaves refusal empty, or answers 0 with the refusal shown to the user. Throws DbError.
qint64 NewBlank(Database& db, const QDate& dateFrom, const QString& basePrice, QString& refusal);
// A new list with every cell of oldId, in one transaction; the weekday split and the discount
// are not copied. As NewBlank otherwise.
qint64 NewCopy(Database& db, qint64 oldId, const QDate& dateFrom, const QString& basePrice, QString& refusal);
// Moves a list (cells included) to another start date and base price; the refusal or an empty
// text. With read (the list as the window read it) only the date or price typed over what was
// read is written, and only while the list still holds what was read there: a list another desk
// changed meanwhile in what was typed, or deleted, is refused (changedElsewhere set) and nothing
// is written. Throws DbError.
QString ChangeDate(Database& db, qint64 listId, const QDate& dateFrom, const QString& basePrice, const std::optional<ListHead>& read = std::nullopt,
                   bool* changedElsewhere = nullptr);
// Deletes a list and its cells in both cell tables, all or nothing. With read (the list as the
// window read it) a list whose own row another desk changed meanwhile is kept: the answer names
// what is stored now, one line each, and stored (when given) the list as stored now, for the
// question the caller asks; after "Ja" it deletes with that as read, so a list changed again
// while the question was open is kept once more. Empty when deleted (or gone already). Throws DbError.
QStringList Delete(Database& db, qint64 listId, const std::optional<ListHead>& read = std::nullopt, ListHead* stored = nullptr);
// Writes a list's base price, weekday split and discount. Throws DbError.
void SaveSettings(Database& db, qint64 listId, const Settings& settings);
// Writes one cell: an empty text deletes it, an amount updates or adds it; false (nothing
// stored) for text that is not an amount. Throws DbError.
bool SaveCell(Database& db, const CellKey& key, const QString& text);
// Removes cells whose list is gone. Throws DbError.
void RemoveOrphanCells(Database& db);

// A price box both desks changed: what is stored now stays (nullopt: no cell is stored).
struct HeldCell {
    int row = 0;
    int box = 0;
    std::optional<double> stored;
};
// What a save of the prices did.
struct PricesSaved {
    QList<QPair<int, int>> bad;          // boxes holding text that is not an amount: nothing was stored
    bool gone = false;                   // the list was deleted at another desk meanwhile: nothing was stored
    QList<RowMerge::Conflict> settings;  // list settings both desks changed (what is stored stays)
    QList<HeldCell> held;
    bool HoldsBack() const { return !settings.isEmpty() || !held.isEmpty(); }
};

// Saves what the window shows for one list, rate type and cage type (-1: none chosen, 0: the
// garages): the settings, then every cell (garages: one animal only), then the orphan cells, all
// or nothing, in one write transaction. When a box holds text that is not an amount nothing is
// stored and those boxes are answered in bad as (animals - 1, box).
// Only what this desk changed is written, compared with read (as the window showed it; without
// it, with what is stored, as for a desk alone): a box or setting typed over is written unless
// another desk stored another value there meanwhile (then it is held back); a weekday is set as
// this desk chose it, the other weekdays as stored. A box left as it showed the base price of a
// cell not stored gets that price while the cell is still not stored and the base price is still
// the one shown. A list deleted meanwhile is not written at all. Throws DbError (nothing stored
// then).
PricesSaved SavePrices(Database& db, qint64 listId, qint64 rateTypeId, qint64 cageTypeId, const Settings& settings,
                       const PriceGrid& grid, const PricesRead* read = nullptr);
// The Dutch message for a save that held back or found its list gone; empty otherwise.
QString SavedMessage(const PricesSaved& saved);
// The name of a price box in a message: "Hoog Seizoen, WE, 2 pers".
QString BoxName(int row, int box);

// The raise rules after box (animals - 1, season * 2 + weekend) was left with its text: boxes
// of the same kind of day for more animals, and of higher seasons for the same or more
// animals, that hold a lower amount take that text. Answers the boxes it changed.
QList<QPair<int, int>> RaisePrices(PriceGrid& grid, int row, int box);

// The weekday mask of the seven "Week" choices (Monday first).
int DaysMask(const std::array<bool, 7>& weekChosen);
}
