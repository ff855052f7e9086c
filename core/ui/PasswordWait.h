#pragma once
#include <functional>

class QLabel;
class QPushButton;

// The wait of a password window after wrong tries (PasswordTries): the OK button is disabled and
// the notice counts the seconds down, then the check runs. The window stays responsive (a timer,
// never a sleep); closing it during the wait drops the check.
namespace PasswordWait {
// Runs then after the given seconds; tests put one in place that notes the seconds.
using Waiter = std::function<void(int seconds, const std::function<void()>& then)>;
// nullptr restores the timer.
void SetWaiter(Waiter waiter);
// Runs check at once when seconds is 0, else after the wait.
void Run(int seconds, QPushButton* ok, QLabel* notice, std::function<void()> check);
}
