/*
 * Runs one availability send. It first checks the channel manager's password. It then computes the
 * document with clsWebUpdate and measures the request address so the chunks fit beside it. Each
 * chunk from GetXml goes out in its own GET until GetXml answers "". A chunk not answered "<ok />"
 * marks the send refused, but the remaining chunks are still sent; a broken connection or the stop
 * flag ends the send at once. Only when every chunk was accepted does record store the start time
 * and clear the marks, in one transaction.
 */
#include "channels/AvailabilitySend.h"

#include "channels/ChannelHttp.h"
#include "channels/ChannelParams.h"
#include "channels/FetchSupport.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"

#include <QCoreApplication>

namespace AvailabilitySend {
namespace {
// Passed to ChannelHttp::Get as the timeout of each chunk's request.
constexpr int kTimeoutSeconds = 200;
// Compared with the trimmed answer; any other text, an empty body included, refuses the chunk.
const QString kAccepted = QStringLiteral("<ok />");

QString key(const char* k) { return QString::fromLatin1(k); }

// "frmWebSync:Sync_Stardekk" or "frmMain:Stardekk_Sync".
QString where(const Run& run, const QString& separator)
{
    // A timer run names the main window's procedure, any other run names the sync window's; the
    // log uses ":" as separator, the message titles ": ".
    return run.timer ? QStringLiteral("frmMain") + separator + QStringLiteral("Stardekk_Sync") : QStringLiteral("frmWebSync") + separator + QStringLiteral("Sync_Stardekk");
}

void tell(const Run& run, const QString& text)
{
    if (run.line)
        run.line(text);
}

// Sets r.error, writes the number and description to the startup log, and shows them in a message
// box titled with the procedure.
void failed(const Run& run, Result& r, int number, const QString& description)
{
    r.error = true;
    Global::LogStartupError(where(run, QStringLiteral(":")) + QLatin1Char('\t') + QString::number(number) + QStringLiteral(": ") + description);
    Msg::Box(QString::number(number) + QStringLiteral(": ") + description, where(run, QStringLiteral(": ")));
}

// The parameter and the deletions share one transaction, committed only at the end, so a DbError
// leaves neither. Only marks stamped before t0 are deleted, so a day marked while the send ran
// keeps its mark.
void record(Database& db, const Run& run, const QDateTime& t0, const QDate& lastDay)
{
    const QString when = t0.toString(QString::fromLatin1(AvailabilityKeys::kTimeFormat));
    TransGuard guard(db, true);
    // The full branch deletes marks up to the last second of lastDay only.
    if (run.mode == Mode::Full) {
        MParams::SetParam(key(AvailabilityKeys::WEB_LAST_FULL_UPDATE), when);
        // A full send covers its days only: a day marked beyond them is still to be sent.
        db.Execute(QStringLiteral("DELETE FROM tblWebCheckDates WHERE [Timestamp] < :dTimestamp AND CheckDate <= :pLast"),
                   {{QStringLiteral(":dTimestamp"), t0}, {QStringLiteral(":pLast"), QDateTime(lastDay, QTime(23, 59, 59))}});
    } else {
        MParams::SetParam(key(AvailabilityKeys::WEB_LAST_PARTIAL_UPDATE), when);
        // Only a timer send moves WEB_LAST_SYNC; a changes-only send from the window leaves it as
        // it was.
        if (run.timer)
            MParams::SetParam(key(AvailabilityKeys::WEB_LAST_SYNC), when);
        db.Execute(QStringLiteral("DELETE FROM tblWebCheckDates WHERE [Timestamp] < :dTimestamp"), {{QStringLiteral(":dTimestamp"), t0}});
    }
    guard.Commit();
}
}  // namespace

bool NoSync() { return MParams::ParamIsYes(key(AvailabilityKeys::WEB_NOSYNC)); }

int WindowDays()
{
    // NzLong turns an empty or unreadable parameter into a number; for example "" or "0" gives 100
    // below, "30" gives 30.
    const int days = modMath::NzLong(MParams::GetParam(key(ChannelKeys::WEB_DAYS)));
    return days < 1 ? 100 : days;
}

Labels CurrentLabels()
{
    Labels l;
    l.lastFull = MParams::GetParam(key(AvailabilityKeys::WEB_LAST_FULL_UPDATE));
    const QString partial = MParams::GetParam(key(AvailabilityKeys::WEB_LAST_PARTIAL_UPDATE));
    const QDateTime full = modMath::NzDate(l.lastFull), part = modMath::NzDate(partial);
    // The partial time is shown only when it reads as a date and is later than the full one, or
    // the full one does not read; equal times show "-".
    l.lastPartial = part.isValid() && (!full.isValid() || part > full) ? partial : QStringLiteral("-");
    l.lastGet = MParams::GetParam(key(ChannelKeys::WEB_LAST_GET));
    l.lastSync = NoSync() ? QStringLiteral("Uitgeschakeld") : MParams::GetParam(key(AvailabilityKeys::WEB_LAST_SYNC));
    return l;
}

Result Sync(Database& db, const Run& run)
{
    Result r;
    // Without its password the channel manager takes nothing: nothing is computed or sent.
    if (!ChannelParams::PasswordUsable(key(ChannelKeys::STARDEKK_PASSWORD), where(run, QStringLiteral(":")))) {
        r.error = true;
        return r;
    }
    FetchSupport::BusyCursor busy;
    // Handles pending events once before the long computation starts.
    QCoreApplication::processEvents();
    // Kept to the second, as the parameters and the marks keep it.
    const QDateTime now = Clock::Now();
    // Drops the milliseconds: 10:15:42.730 becomes 10:15:42, matching the second-precise string
    // stored and the boundary used to delete marks.
    r.t0 = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // A timer run always sends changes only, whatever run.mode says.
    const Mode mode = run.timer ? Mode::Changes : run.mode;
    clsWebUpdate update(db);
    update.prgBar(run.progress);
    QString whole;
    try {
        whole = update.UpdateStardekk(mode == Mode::Full);
    } catch (const WebUpdateError& e) {
        failed(run, r, e.number, e.description);
        return r;
    }
    // With nothing to send, the marks stay; a timer run still stamps WEB_LAST_SYNC, and a DbError
    // there is told without ending anything else.
    if (whole.isEmpty()) {
        r.nothing = true;
        tell(run, QStringLiteral("Geen update nodig"));
        if (run.timer) {
            try {
                MParams::SetParam(key(AvailabilityKeys::WEB_LAST_SYNC), r.t0.toString(QString::fromLatin1(AvailabilityKeys::kTimeFormat)));
            } catch (const DbError& e) {
                failed(run, r, e.number, e.description);
            }
        }
        return r;
    }

    bool refused = false;
    const QString server = ChannelParams::Value(key(ChannelKeys::STARDEKK_SERVER));
    const QString path = QStringLiteral("/set_allotments.asp");
    {
        // The chunks are cut to fit beside the address as it is sent.
        QString reason;
        // Built with an empty chunk only to measure the encoded address. For example, 233
        // characters leave 2048 - 233 = 1815 for the encoded chunk.
        const QUrl address = ChannelHttp::BuildUrl(server, path, QString(), &reason);
        if (address.isEmpty()) {
            failed(run, r, 0, reason);
            return r;
        }
        update.SetAddressLength(int(address.toString(QUrl::FullyEncoded).size()));
    }
    try {
        for (;;) {
            // GetXml may throw DbError, caught at the end together with record's.
            const QString chunk = update.GetXml();
            if (chunk.isEmpty())
                break;
            QString reason;
            const QUrl url = ChannelHttp::BuildUrl(server, path, chunk, &reason);
            if (url.isEmpty()) {
                failed(run, r, 0, reason);
                return r;
            }
            ++r.chunks;
            // The transfer's step texts reach the window's log only when not a timer run; the stop
            // flag is also handed to Get.
            const ChannelHttp::Reply reply = ChannelHttp::Get(
                url, kTimeoutSeconds,
                [&run](const QString& step, qint64, qint64) {
                    if (!run.timer)
                        tell(run, step);
                },
                run.stopped);
            // A stop request counts as a lost connection even when this chunk got its answer.
            const bool stop = !reply.ok || (run.stopped && run.stopped());
            const QString response = reply.ok ? QString::fromUtf8(reply.body) : reply.stateText;
            // The send ends here unrecorded; the unsent chunks' days keep their marks for the next
            // send.
            if (stop) {
                r.lost = true;
                Global::LogStartupError(where(run, QStringLiteral(":")) + QLatin1Char('\t') + response);
                tell(run, QStringLiteral("Sync with Stardekk: Web connection lost"));
                tell(run, response);
                return r;
            }
            tell(run, response);
            if (response.trimmed() == kAccepted)
                continue;
            // A refused chunk does not stop the loop. The timer logs the first 75 characters of
            // the answer, while the window shows the whole answer in a box.
            refused = true;
            if (run.timer)
                Global::LogStartupError(where(run, QStringLiteral(":")) + QLatin1Char('\t') + response.left(75));
            else
                Msg::Box(QStringLiteral("Fout bij overdracht\n") + response);
        }
        if (refused) {
            r.refused = true;
            return r;
        }
        // record reads only the mode and the timer flag, so a bare Run carrying them is enough;
        // the last day comes from the computation.
        record(db, Run{mode, run.timer, nullptr, {}, {}}, r.t0, update.LastDay());
        r.done = true;
    } catch (const DbError& e) {
        // A DbError here leaves record's transaction uncommitted, so no time is stored and no mark
        // is cleared.
        failed(run, r, e.number, e.description);
    }
    return r;
}
}  // namespace AvailabilitySend
