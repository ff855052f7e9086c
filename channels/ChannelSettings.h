#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Database;

// The rules of the channel settings window: which parameters each page edits, reading and saving
// them in tblParams (passwords sealed), and which poll timers this workstation runs.
namespace ChannelSettings {
// The keys a page edits (0 channel manager, 1 Hotels.nl, 2 Booking.com).
QStringList PageKeys(int page);
// The stored values of a page's keys, passwords in clear; a key without a row is absent.
QHash<QString, QString> LoadPage(Database& db, int page);
// Saves the values (trimmed) under their keys, adding missing rows, in one transaction. Throws
// DbError and modMath::CryptError (nothing saved then).
void SavePage(Database& db, const QList<QPair<QString, QString>>& values);

struct Timers {
    bool booking = false;   // BookingTimer runs here
    bool stardekk = false;  // StardekkTimer runs here
};
// From the cached parameters: the station names compared with this workstation's name.
Timers TimersFor(const QString& computerName);
}
