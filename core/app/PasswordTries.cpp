/*
 * Counts wrong tries in a row per password kind in a two-slot array indexed by Kind. Wrong adds
 * one and logs the try, Right resets the count, and WaitSeconds derives the delay from the count.
 */
#include "core/app/PasswordTries.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/db/modBackup.h"

#include <algorithm>
#include <array>

namespace {
std::array<int, 2>& wrongInARow()
{
    static std::array<int, 2> counts{};
    return counts;
}
}

namespace PasswordTries {
int WaitSeconds(Kind kind)
{
    // Worked values: three wrong tries give beyond 0 and a 1 s wait, four give 2 s, and eight give
    // 2^5 = 32, capped to 30. Fewer than three give 0.
    const int beyond = wrongInARow()[kind] - kFreeTries;
    if (beyond < 0)
        return 0;
    // 2^5 already passes the cap; no need to shift further.
    return std::min(kMaxWaitSeconds, 1 << std::min(beyond, 5));
}

void Wrong(Kind kind, const QString& logLine)
{
    ++wrongInARow()[kind];
    // Only the caller's line and the computer name are logged.
    Global::AppLog(logLine + QLatin1Char('\t') + modBackup::ComputerName());
}

void Right(Kind kind) { wrongInARow()[kind] = 0; }

void Forget() { wrongInARow().fill(0); }

void Unchecked(const DbError& e, const QString& procedure, const QString& title)
{
    Global::LogDbError(e, procedure);
    Msg::Box(QStringLiteral("Het paswoord kon niet gecontroleerd worden: de databank gaf een fout.\n"
                            "Probeer het straks opnieuw; de fout staat in het foutenlogboek."),
             title, Msg::Ok, Msg::Critical);
}
}
