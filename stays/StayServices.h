#pragma once
#include <QString>
#include <functional>

// What the stay operations need from the rest of the program: parameters and the user who is
// working. Kept in one place so the record operations stay free of windows.
namespace StayServices {
inline constexpr char kParamAllowClosed[] = "ALLOWCLOSED";       // "YES": a stay may run over closing days
inline constexpr char kParamStayAim[] = "STAY_AIM";              // default purpose of a new reservation
inline constexpr char kParamConfirmExtras[] = "CONFIRM_EXTRAS";  // "YES": extras in detail on the confirmation

// A parameter's value ("" when absent).
QString Param(const QString& key);

struct User {
    QString name;
    QString code;
    bool oneUser = true;  // single-user mode: no user is named on new reservations
};
// The user working now: the logged-in user, or nobody named without a log-in (a provider set by
// a test takes its place).
User CurrentUser();
void SetUserProvider(std::function<User()> provider);
}
