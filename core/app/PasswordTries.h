#pragma once
#include <QString>

struct DbError;

// Wrong tries of the passwords in this program run. Each one goes to the action log with the
// workstation (never the typed text), and after three wrong tries in a row each further try of
// that password waits before it is checked: 1, 2, 4, ... seconds, at most 30. A right try starts
// the count again.
namespace PasswordTries {
enum Kind { LogIn,
            CardView };
inline constexpr int kFreeTries = 3;
inline constexpr int kMaxWaitSeconds = 30;

// The seconds the next try of kind waits before it is checked (0: at once).
int WaitSeconds(Kind kind);
// A wrong try: counted, and logLine with a tab and the workstation appended goes to the action log.
void Wrong(Kind kind, const QString& logLine);
// A right try: the count starts again.
void Right(Kind kind);
// Tests: forgets every count.
void Forget();
// A stored password that could not be read: the error goes to the error log and the user hears
// that the password could not be checked (not that it is wrong). The caller refuses the try.
void Unchecked(const DbError& e, const QString& procedure, const QString& title);
}
