#pragma once
#include <QString>
#include <functional>

struct DbError;

// Program-wide routines of the core: the common error routine and the status bar text.
namespace Global {

enum ErrorMode { ModeDialog = 0,
                 ModeLog = 1,
                 ModeDialogAndLog = 2 };
enum ErrorAnswer { AnswerNone = 0,
                   AnswerAbort = 1,
                   AnswerRetry = 2,
                   AnswerIgnore = 3 };

// Retries lock conflicts (200 ms wait, Retry up to 50 times in a row, then Abort), ignores
// duplicate keys (3022), otherwise shows the error window in modes 0 and 2; writes the status
// bar in modes 0 and 2 and one de-duplicated line to err_app.log in modes 1 and 2. Answers
// 0 none, 1 Abort, 2 Retry, 3 Ignore.
int HandleError(int number, const QString& description, const QString& source, const QString& procedure,
                const QString& extra, int mode);

// The lock-conflict wait used by the database layer: one call per conflict of one statement;
// answers true to retry. attempt counts from 1 for each statement.
bool LockConflictWait(int number, const QString& description, const QString& sql, int attempt);

// A database error the caller gets past (a read that may fail, a clean-up that may wait for the
// next start): written to err_app.log through HandleError, nothing shown.
void LogDbError(const DbError& e, const QString& procedure);

// Shows a message in the status bar of the main window with a state text ("Fout", "Gereed", ...).
void SetStatusText(const QString& message, const QString& state = QString());
// The main window registers where the status text goes; without it the text is only kept.
void SetStatusSink(std::function<void(const QString& message, const QString& state)> sink);
QString LastStatusText();

// The message box of a window handler that caught an error: "<number>: <description>", titled
// "<window>: <handler>", without icon.
void HandlerError(const QString& window, const QString& handler, int number, const QString& description);

// The error log line for the start-up's own rule: "<date time> : <description>".
void LogStartupError(const QString& description);

// Appends "<date time> : <text>" to log_app.log (the action log).
void AppLog(const QString& text);

// The word for an answer as written in the error log ("Abort", "Retry", "Ignore", "").
QString AnswerWord(int answer);
}
