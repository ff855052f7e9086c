#pragma once
#include "channels/Availability.h"

#include <QDateTime>
#include <QString>
#include <functional>

class Database;

// Sending the availability to the channel manager, one request per chunk, from the sync window
// (full or changes only) or from the main window's channel timer (changes only). A send counts as
// done only when every chunk was answered "<ok />"; then its start time is recorded and the marked
// days it covered are cleared, while days marked after its start stay for the next send.
namespace AvailabilitySend {

enum class Mode { Full, Changes };

struct Run {
    Mode mode = Mode::Changes;
    bool timer = false;                         // the main window's timer send: log lines, no messages
    SyncProgress* progress = nullptr;           // the window's bar
    std::function<void(const QString&)> line;   // a line for the window's log
    std::function<bool()> stopped;              // the window's stop flag (closing)
};

struct Result {
    bool done = false;     // every chunk accepted; times recorded and marks cleared
    bool nothing = false;  // nothing had to be sent
    bool lost = false;     // the connection broke or the window stopped the send
    bool refused = false;  // at least one chunk was not accepted
    bool error = false;    // the computation or the database failed (told)
    int chunks = 0;        // requests sent
    QDateTime t0;          // the start time
};

// One send (frmWebSync.Sync_Stardekk, or the main window's Stardekk_Sync when run.timer). Never throws.
Result Sync(Database& db, const Run& run);

// What the sync window's labels show.
struct Labels {
    QString lastFull;     // WEB_LAST_FULL_UPDATE as stored
    QString lastPartial;  // WEB_LAST_PARTIAL_UPDATE when later than the full one, else "-"
    QString lastGet;      // WEB_LAST_GET
    QString lastSync;     // "Uitgeschakeld" under WEB_NOSYNC, else WEB_LAST_SYNC
};
Labels CurrentLabels();
// The days of a full send for the numbers table: WEB_DAYS, 100 when below 1.
int WindowDays();
// The timer send is switched off.
bool NoSync();
}
