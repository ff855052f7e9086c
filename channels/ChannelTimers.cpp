/*
 * Runs the per-minute rules of the two channel poll timers against a Port of callbacks, and counts
 * channel files waiting for import. Each tick takes the caller's counter, raises it and acts only
 * when it reaches its threshold, then resets it. While fetching, a tick stops its own timer
 * through the port and restarts it after. Any fetch that stored something starts the alert.
 */
#include "channels/ChannelTimers.h"

#include "channels/AvailabilitySend.h"
#include "channels/ChannelParams.h"
#include "channels/XmlFiles.h"
#include "core/app/Global.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"

namespace modHotel {
bool NoPendingWebFiles(Database& db)
{
    try {
        const QVariant n = db.Scalar(QStringLiteral("SELECT COUNT(FileName) AS Aantal FROM tblXmlFiles WHERE State = :pNew OR State = :pModified"),
                                     {{QStringLiteral(":pNew"), XmlFiles::kNew}, {QStringLiteral(":pModified"), XmlFiles::kModified}});
        return !n.isValid() || n.toLongLong() == 0;
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("modHotel: NoPendingWebFiles"));
        return true;
    }
}
}  // namespace modHotel

namespace ChannelTimers {
namespace {
QString now() { return Clock::Now().toString(QStringLiteral("HH:mm:ss")); }
QString param(const char* key) { return MParams::GetParam(QString::fromLatin1(key)); }
}  // namespace

int Interval() { return modMath::NzLong(param(ChannelKeys::STARDEKK_INTERVAL)); }

void BookingTick(int& counter, const QString& computerName, const Port& port)
{
    if (computerName != param(ChannelKeys::BOOKING_STATION)) {
        port.bookingTimer(false);
        counter = 0;
        return;
    }
    // With kBookingTicks 15 the fetch runs on the 15th call after a reset.
    if (++counter < kBookingTicks)
        return;
    counter = 0;
    port.bookingTimer(false);
    if (port.fetchBooking())
        port.startAlert();
    port.bookingTimer(true);
}

void StardekkTick(int& counter, const QString& computerName, const Port& port)
{
    // An interval of 0 skips the whole tick, alert handling included, and leaves counter as it is.
    if (Interval() == 0)
        return;
    port.mess(QStringLiteral("StardekkTimer ") + now());
    if (!port.pending())
        port.stopAlert();
    else if (!port.webLock())
        port.startAlert();
    if (++counter < Interval())
        return;
    counter = 0;
    // Parameters are reloaded before the interval and station are checked again, so changes made
    // at another workstation apply to this fetch.
    MParams::LoadParams();
    if (Interval() == 0)
        return;
    port.mess(QStringLiteral("StardekkInterval ") + now());
    if (computerName != param(ChannelKeys::STARDEKK_STATION))
        return;
    if (port.syncWindowsOpen())
        return;
    port.mess(QStringLiteral("StardekkDownload ") + now());
    port.stardekkTimer(false);
    if (port.fetchStardekk())
        port.startAlert();
    if (!AvailabilitySend::NoSync() && !port.pending()) {
        port.sync();
        port.mess(QStringLiteral("StardekkSync ") + now());
        port.stopAlert();
    }
    port.stardekkTimer(true);
}
}  // namespace ChannelTimers
