#include "stays/StayServices.h"

#include "core/app/CUser.h"
#include "core/settings/MParams.h"

namespace StayServices {
namespace {
std::function<User()>& provider()
{
    static std::function<User()> p;
    return p;
}
}

QString Param(const QString& key) { return MParams::GetParam(key); }

User CurrentUser()
{
    if (provider())
        return provider()();
    // Without a log-in (no users, or nobody logged in yet) no user is named on new reservations.
    if (gUser.OneUser() || gUser.Name().isEmpty())
        return User{};
    return User{gUser.Name(), gUser.UserCode(), false};
}

void SetUserProvider(std::function<User()> p) { provider() = std::move(p); }
}
