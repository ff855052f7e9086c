#pragma once
#include <functional>

// The channel synchronisation behind "Sychroniseren met Web" in the cage-type and rate-type
// windows: it fetches the channels' room types or the channel manager's rates and stores them in
// tblWEBRoomTypes / tblWEBRatesTypes. The channels folder plugs its fetch in at start-up; until
// then the button is disabled.
namespace ChannelTypeSync {
enum class What { RoomTypes,
                  Rates };
// Answers true when the lists were fetched and stored (the window then reloads its choosers).
using Fetch = std::function<bool(What what)>;
void Set(Fetch fetch);
bool Available();
// Runs the fetch; false when none is set or it did not store anything.
bool Run(What what);
}
