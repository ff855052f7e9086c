#pragma once
#include "channels/ChannelHttp.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;

// Fetching the channel manager's bookings: the request, the merge of the channel's status with
// the stored state of each booking, the SD_ files and their tblXmlFiles rows.
namespace StardekkFetch {

// Who fetches: the import window (messages) or the main window's timer (log lines only).
enum class Caller { Window, Timer };

// Why a booking's modification or cancellation by the channel is not taken (the fetch's summary):
// its reservation's invoice went to the accounting package.
inline constexpr char kExportedChangeRefused[] =
    "wijziging door het kanaal niet uitgevoerd: de reservatie werd naar de boekhouding gezonden, haar verblijven en extra's blijven zoals ze zijn";
inline constexpr char kExportedCancelRefused[] =
    "annulatie door het kanaal niet uitgevoerd: de reservatie werd naar de boekhouding gezonden, haar verblijven en extra's blijven zoals ze zijn";

// The request document; the values are XML-escaped.
QString RequestXml(const QString& hotelId, const QString& login, const QString& password, const QString& id);

// What the merge does with one booking.
struct Merge {
    enum Action { Store, Refuse, DeleteFile, DeleteRowAndFile } action = Store;
    int state = 0;    // the state stored (Store)
    QString logLine;  // the error-log line after the date, "" for none
};
// channelStatus: 0 new, 2 modified, -1 cancelled; current: the row's state, none without a row.
Merge MergeRule(int channelStatus, std::optional<int> current, const QString& fileName);

struct Outcome {
    bool stored = false;     // at least one file written (the timer's result)
    bool answered = false;   // the answer held a "reservations" element
    bool notFound = false;   // a fetch by id found nothing: its row went, its reservation lost the link
    bool failed = false;     // no answer, or no XML
    QStringList waiting;     // the window's list of waiting SD_ files (fetch of all)
    QStringList removed;     // files whose row was removed during the fetch
};

// Called by a window fetch for a booking the channel no longer knows (the editor's box that
// shows its channel link is emptied there).
using NotFoundHook = std::function<void(const QString& id)>;
void SetNotFoundHook(NotFoundHook hook);

// Reads one answer and merges its bookings (the window also lists the waiting files when id is
// empty, and fetches a missing one again); what there is to tell comes in one summary. The rows of
// the answer's files are held while they are merged. Throws DbError only for the listing.
Outcome ReadAnswer(Database& db, const QByteArray& answer, Caller caller, const QString& id);

// Fetches the bookings (all waiting ones when id is empty) and reads the answer. The timer
// variant also records WEB_LAST_GET. Never throws: errors are told (window) or logged (timer).
Outcome GetFromStardekk(Database& db, const QString& id, Caller caller, const ChannelHttp::Progress& progress = {});
}
