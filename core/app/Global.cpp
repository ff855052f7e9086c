/*
 * Routes errors to a retry, an ignore or a report: HandleError picks an answer from the error
 * number, can show the report and write the status bar, and appends a de-duplicated, tab-separated
 * line to the error log. LockConflictWait and LogDbError are log-only front ends to it. The status
 * text is kept in a function-local static and also passed to a sink the main window may register,
 * so it can be read back even without one. The lock-retry count in gLockRetries is shared between
 * calls and reset to 0 on Abort.
 */
#include "core/app/Global.h"

#include "core/util/CFile.h"
#include "core/util/Clock.h"
#include "core/db/Database.h"
#include "core/app/Globals.h"
#include "core/util/Locale.h"
#include "core/app/MessageInWrite.h"
#include "core/app/MessageService.h"
#include "core/app/UiHooks.h"

#include <QThread>

namespace {
// Function-local statics are built on first use, so callers during static initialisation still
// find them.
std::function<void(const QString&, const QString&)>& statusSink()
{
    static std::function<void(const QString&, const QString&)> s;
    return s;
}
QString& lastStatus()
{
    static QString s;
    return s;
}
}

namespace Global {

QString AnswerWord(int answer)
{
    switch (answer) {
    case AnswerAbort: return QStringLiteral("Abort");
    case AnswerRetry: return QStringLiteral("Retry");
    case AnswerIgnore: return QStringLiteral("Ignore");
    default: return {};
    }
}

int HandleError(int number, const QString& description, const QString& source, const QString& procedure, const QString& extra,
                int mode)
{
    int answer = AnswerNone;
    // With N = kMaxLockRetries, the first N conflicts in a row each sleep kLockWaitMs and answer
    // Retry; the next one resets the counter to 0 and answers Abort.
    if (DbErr::IsLockConflict(number)) {
        if (gLockRetries < Database::kMaxLockRetries) {
            QThread::msleep(Database::kLockWaitMs);
            ++gLockRetries;
            answer = AnswerRetry;
        } else {
            gLockRetries = 0;
            answer = AnswerAbort;
        }
    } else if (number == DbErr::DuplicateKey) {
        answer = AnswerIgnore;
    } else {
        if (mode == ModeDialog || mode == ModeDialogAndLog) {
            const QString report = QStringLiteral("%1: \r\n%2\r\nmodule: %3\r\nsource: %4\r\ntime: %5")
                                       .arg(number)
                                       .arg(description, procedure, source, BeLocale::GeneralDate(Clock::Now()));
            if (UiHooks::Get().errorReport) {
                // The error window waits for the user's choice: never while the desk writes.
                Msg::Request shown;
                shown.text = report;
                shown.title = procedure;
                Msg::CheckNotWriting(shown);
                UiHooks::Get().errorReport(report);
            }
        }
        // Takes the button the error window last stored in gErrorChoice; any value outside 1..3,
        // such as the 0 before any window showed, becomes AnswerNone.
        answer = (gErrorChoice >= AnswerAbort && gErrorChoice <= AnswerIgnore) ? gErrorChoice : AnswerNone;
    }

    if (mode == ModeDialog || mode == ModeDialogAndLog)
        SetStatusText(QStringLiteral("%1: %2").arg(number).arg(description), QStringLiteral("Fout"));

    if (mode == ModeLog || mode == ModeDialogAndLog) {
        const QString body = QStringList{QString::number(number), description, source, procedure, extra}.join(QLatin1Char('\t'));
        // The date is left out of the comparison, so an error repeated with the same fields is
        // logged once until a different one comes in; gLastErrorLine is updated even when no log
        // file is set.
        if (body != gLastErrorLine) {
            const QString line = BeLocale::GeneralDate(Clock::Now()) + QStringLiteral(" : ") + body + QLatin1Char('\t')
                                 + AnswerWord(answer) + QLatin1Char('\t') + extra;
            if (!gErrLogFile.isEmpty())
                CFile::AppendToFile(gErrLogFile, line);
            gLastErrorLine = body;
        }
    }
    return answer;
}

bool LockConflictWait(int number, const QString& description, const QString& sql, int attempt)
{
    // Counted per statement: a run of conflicts on earlier statements does not use up this one's.
    gLockRetries = attempt - 1;
    // Setting the counter to attempt - 1 lets HandleError's increment bring it to attempt; for
    // example, attempt 1 starts from 0 and retries while 0 < kMaxLockRetries.
    return HandleError(number, description, QStringLiteral("Database"), QStringLiteral("MSQL: Execute"), sql, ModeLog) == AnswerRetry;
}

void LogDbError(const DbError& e, const QString& procedure)
{
    HandleError(e.number, e.description, QStringLiteral("Database"), procedure, e.sql, ModeLog);
}

void SetStatusText(const QString& message, const QString& state)
{
    // Kept before the sink is called, so LastStatusText answers the message whether or not a sink
    // is registered.
    lastStatus() = message;
    if (statusSink())
        statusSink()(message, state);
}

void SetStatusSink(std::function<void(const QString&, const QString&)> sink) { statusSink() = std::move(sink); }

QString LastStatusText() { return lastStatus(); }

void HandlerError(const QString& window, const QString& handler, int number, const QString& description)
{
    Msg::Box(QStringLiteral("%1: %2").arg(number).arg(description), window + QStringLiteral(": ") + handler, Msg::Ok,
             Msg::NoIcon);
}

void LogStartupError(const QString& description)
{
    if (!gErrLogFile.isEmpty())
        CFile::AppendToFile(gErrLogFile, BeLocale::GeneralDate(Clock::Now()) + QStringLiteral(" : ") + description);
}

void AppLog(const QString& text)
{
    if (!gAppLogFile.isEmpty())
        CFile::AppendToFile(gAppLogFile, BeLocale::GeneralDate(Clock::Now()) + QStringLiteral(" : ") + text);
}
}
