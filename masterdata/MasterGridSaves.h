#pragma once
#include "core/db/RowMerge.h"
#include "masterdata/MasterGrid.h"

#include <functional>

class Database;

// The table side of the master-data grid: the queries that fill the five grids, the lists of
// their in-cell choosers, and the saves that write a grid back to its table. Each save runs in
// one write transaction: on any error nothing is stored, the grid keeps its edits and its noted
// deletions, and the error goes up as DbError. New records get their key written back into the
// grid only once the transaction is committed, so a later save edits instead of adding.
// Several desks may keep these tables at once: a save compares each stored row with the row as
// its grid read it and writes only what this desk changed (see RowMerge). What another desk
// changed meanwhile stays; where both changed one field, or another desk deleted a row this desk
// edited, or changed a row this desk deleted, the save leaves the other desk's work as it is and
// says so in its notes. A desk alone always finds its rows as it read them and saves as before.
namespace MasterGridSaves {

// The queries the windows fill their grids with, and the fields each shows.
QString RoomsQuery();
QString RoomsColumns();
QString CageTypesQuery();
QString CageTypesColumns();
QString RateTypesQuery();  // in key order, so the default rate 1 comes first
QString RateTypesColumns();
QString AnimalTypesQuery();
QString AnimalTypesColumns();
QString AnimalRacesQuery();
QString AnimalRacesColumns();

// The cage types by name (RefreshRooms). Throws DbError.
ChoiceList CageTypeChoices(Database& db);
// The active animal types by name. Throws DbError.
ChoiceList ActiveAnimalTypeChoices(Database& db);
// A channel's room types ("Stardekk", "Booking" or "Hotels_nl", exactly), an empty entry first.
// Throws DbError; for any other provider number kUnknownProvider, "Onbekende Provider".
ChoiceList ChannelRoomTypes(Database& db, const QString& provider);
// The channel manager's rates, each with its key; the empty entry "0" first. Throws DbError.
ChoiceList ChannelRates(Database& db);
inline constexpr int kUnknownProvider = static_cast<int>(0x80040400u);

// What a save left as another desk stored it. Each row is named as the grid showed it.
struct RowNote {
    QString name;
    // Held back: the fields both desks changed (what is stored stays; what was typed stays in
    // the grid, and the next save writes it). Kept: the fields another desk changed in a row this
    // desk deleted (the row stays stored; the next save deletes it).
    QList<RowMerge::Conflict> fields;
};
struct SaveNotes {
    QList<RowNote> held;
    QStringList gone;     // rows this desk changed that another desk deleted: not created again, taken off the grid
    QStringList removed;  // rows this desk left as read that another desk deleted: taken off the grid
    QList<RowNote> kept;
    // Rows the grid's own rule refused as they would be stored: "name: why". Nothing of them was
    // stored; the typing stays in the grid.
    QStringList refused;
    bool Empty() const { return held.isEmpty() && gone.isEmpty() && removed.isEmpty() && kept.isEmpty() && refused.isEmpty(); }
    // True when the grid still holds work of its user that the save did not store.
    bool HoldsBack() const { return !held.isEmpty() || !kept.isEmpty() || !refused.isEmpty(); }
};
// The message telling the user what the save of a grid left as another desk stored it; empty
// when nothing was. caption gives the caption of a grid field's column; a key is shown by the
// text its chooser (choices, by lower-case field) gives it.
QString NotesMessage(const MasterGrid& grid, const SaveNotes& notes, const std::function<QString(const QString& field)>& caption,
                     const QHash<QString, ChoiceList>& choices = {});
// The question before deleting the row named name that another desk changed meanwhile: the
// fields (changed) with what is stored there now, as the grid shows them.
QString DeleteQuestion(const MasterGrid& grid, const QString& name, const QList<RowMerge::Conflict>& changed,
                       const std::function<QString(const QString& field)>& caption, const QHash<QString, ChoiceList>& choices);

// Why a save stored nothing.
struct SaveStop {
    enum Reason { None,
                  MissingCode,
                  CageInUse,
                  CageBooked,  // a cage set passive while stays hold it from today on
                  RaceWithoutType,
                  InUse } reason = None;  // an animal type or race that animals or stays use would be deleted
    int row = 0;   // the grid row; 0 for a row removed from the grid
    QString name;  // the name of that row or record
    QString why;   // CageBooked, InUse: the message naming what holds the record
};

// The cage list into tblCages, when the grid changed. Answers false, storing nothing and keeping
// the grid as it is, when a row taken up has no code, or when a cage that stays refer to would
// be deleted (removed, or its name emptied; as their cage or as their linked cage), or when a
// cage that stays hold from today on would be set passive (CageBooked). Every cage gets the VAT code of its kind
// (vatCode, or garageVatCode for a garage) and its type's name in Desc. Throws DbError.
// Each save fills notes, when given, with what it left as another desk stored it.
bool SaveRoomData(Database& db, MasterGrid& grid, const QString& vatCode, const QString& garageVatCode, SaveStop& stop,
                  SaveNotes* notes = nullptr);
// The same with ROOM_BTW and ROOM_BTW_G.
bool SaveRoomData(Database& db, MasterGrid& grid, SaveStop& stop, SaveNotes* notes = nullptr);
// The cage types into tblCageTypes. A type that goes (removed, or its name emptied) leaves its
// cages without a type; the cages' Desc follows the type names. Throws DbError.
void SaveTypeData(Database& db, MasterGrid& grid, SaveNotes* notes = nullptr);
// The rate types into tblRatesTypes. Rate type 1 is never deleted; the reservations of a
// deleted rate move to rate 1. Throws DbError.
void SaveRateData(Database& db, MasterGrid& grid, SaveNotes* notes = nullptr);
// The animal types into tblAnimalTypes when the grid changed; in every case, no cage stays
// meant for a deleted or inactive type. Answers false, storing nothing, when a type that animals,
// stays or races use would be deleted (InUse). Throws DbError.
bool SaveAnimalTypeData(Database& db, MasterGrid& grid, SaveStop& stop, SaveNotes* notes = nullptr);
// The races into tblAnimalRace when the grid changed. Answers false, storing nothing, when a
// named race has no animal type, or when a race that animals have would be deleted (InUse).
// Throws DbError.
bool SaveAnimalRacesData(Database& db, MasterGrid& grid, SaveStop& stop, SaveNotes* notes = nullptr);
}
