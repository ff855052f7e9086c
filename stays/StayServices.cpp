#include "stays/StayServices.h"

#include "core/MParams.h"

namespace StayServices {
namespace {
std::function<User()>& provider()
{
    static std::function<User()> p;
    return p;
}
}

QString Param(const QString& key) { return MParams::GetParam(key); }

User CurrentUser() { return provider() ? provider()() : User{}; }

void SetUserProvider(std::function<User()> p) { provider() = std::move(p); }
}
