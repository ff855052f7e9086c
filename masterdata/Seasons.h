#pragma once
#include "core/db/RowMerge.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The season periods of tblPeriods: a day inside a high-season period takes the high-season
// prices, one inside another period the middle-season prices. No two periods share a day.
namespace Seasons {

struct Period {
    qint64 id = 0;
    QString name;
    QDate from;  // may be invalid for a row written elsewhere without dates
    QDate to;
    bool highSeason = false;
};

// Every period, latest start first. Throws DbError.
QList<Period> List(Database& db);
// One period; nullopt when it is gone. Throws DbError.
std::optional<Period> Read(Database& db, qint64 periodId);
// The periods that reach from..to (a period from its DateFrom to its DateTo as stored), in start
// order. Throws DbError.
QList<Period> Overlapping(Database& db, const QDateTime& from, const QDateTime& to);
// The season level of a day for its price: 2 inside a high-season period, 1 inside another
// period, 0 outside every period. Where periods share the day (rows written elsewhere), the one
// stored first decides; a period without both dates holds no day.
int LevelOn(const QList<Period>& periods, const QDate& day);

// Why from..to (both included) cannot be stored beside the other periods (all of them, or all
// but excludeId when not 0): the message the user sees, or an empty text when it can. The
// checks run in this order: reversed dates, a period holding the first day, a period holding
// the last day, a period lying inside the new one. Throws DbError.
QString CheckOverlap(Database& db, const QDate& from, const QDate& to, qint64 excludeId);

// The refusal of a change to a period that another workstation deleted meanwhile.
QString GoneMessage();
// Stores a new period (periodId 0) or changes one after CheckOverlap and a check of the name;
// answers the refusal shown to the user (nothing stored) or an empty text, and sets newId to
// the stored row's ID. A change writes only the fields its user changed since read (the period
// as the window read it; without it, as stored), in one write transaction, and checks the
// dates the period gets then: a field another desk changed meanwhile keeps that desk's value,
// and a field both changed keeps what is stored and goes into held. Throws DbError when the
// store fails.
QString Apply(Database& db, qint64 periodId, const QString& name, const QDate& from, const QDate& to, bool highSeason,
              qint64* newId = nullptr, const Period* read = nullptr, QList<RowMerge::Conflict>* held = nullptr);
// The message for fields held back by Apply ("Naam", "van", "tot", "Seizoen" with what is stored
// now); the typed values stay on screen, and applying again writes them.
QString ConflictMessage(const QList<RowMerge::Conflict>& held);
// Deletes a period with its prices of the older price model, in one write transaction, unless
// another desk changed it since read (nullptr: as stored): then it stays and the answer names
// the fields changed. A period gone already answers nothing. Throws DbError.
QList<RowMerge::Conflict> Delete(Database& db, qint64 periodId, const Period* read = nullptr);
// The message for a delete held back: the period as another desk stored it, and how to delete it
// still.
QString KeptMessage(const QList<RowMerge::Conflict>& changed);
}
