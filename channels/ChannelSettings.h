#pragma once
#include "core/db/RowMerge.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class Database;

// The rules of the channel settings window: which parameters each page edits, reading and saving
// them in tblParams (passwords sealed), and which poll timers this workstation runs.
namespace ChannelSettings {
// The keys a page edits (0 channel manager, 1 Hotels.nl, 2 Booking.com).
QStringList PageKeys(int page);
// A page as it was read: the stored values of its keys, passwords in clear; a key without a row
// is absent. A password sealed under a key this workstation does not have is shown as "" and
// listed as unreadable: it is no "" to write back.
struct Page {
    QHash<QString, QString> values;
    QSet<QString> unreadable;
    QHash<QString, QString> stored;  // each key's row as read (null: no row), what a save compares with
};
Page LoadPage(Database& db, int page);
// Saves the values (trimmed) that differ from what loaded shows, adding missing rows, in one
// transaction: a box the user left as it was is not written, so another workstation's change of
// it stays, and a password that could not be read here stays as it is stored. A box changed here
// whose parameter another workstation changed too since loaded read it keeps that value; it is
// answered (a password's value never shown) and loaded takes the stored value, so a next save
// writes the typing. Throws DbError and modMath::CryptError (nothing saved then), the latter with
// its Dutch message when a changed password cannot be sealed at this workstation.
QList<RowMerge::Conflict> SavePage(Database& db, Page& loaded, const QList<QPair<QString, QString>>& values);

struct Timers {
    bool booking = false;   // BookingTimer runs here
    bool stardekk = false;  // StardekkTimer runs here
};
// From the cached parameters: the station names compared with this workstation's name.
Timers TimersFor(const QString& computerName);
}
