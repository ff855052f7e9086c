/*
 * Tests error handling and the log files: repeated errors are logged once, the answer to an error
 * depends on its number and display mode, lock conflicts retry and then abort, and appends to a
 * missing folder fail quietly. Each test reads the error log back through logLines.
 */
#include "core/util/CFile.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/ui/frmError.h"
#include "tests/support/TestDb.h"

#include <QFile>

namespace {
// Returns the error log's lines, or an empty list when the file cannot be opened; SkipEmptyParts
// drops the empty piece after the final CRLF.
QStringList logLines()
{
    QFile f(gErrLogFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
}

class GlobalTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void identicalErrorsLogOnce()
    {
        TestEnv env(false);
        auto err = [](int n, const QString& d) {
            return Global::HandleError(n, d, QStringLiteral("src"), QStringLiteral("modX: Proc"), QStringLiteral("extra"), Global::ModeLog);
        };
        err(5, QStringLiteral("A"));
        err(5, QStringLiteral("A"));
        err(5, QStringLiteral("A"));
        // Three identical calls give one line, and then B followed by A gives three lines in all.
        // An error is skipped only when it repeats the one just before it, not any earlier one.
        QCOMPARE(logLines().size(), 1);
        err(6, QStringLiteral("B"));
        err(5, QStringLiteral("A"));
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 3);
        // "<date time> : number\tdescription\tsource\tprocedure\textra\tanswer\textra"
        const QString first = lines[0];
        QVERIFY(first.contains(QStringLiteral(" : 5\tA\tsrc\tmodX: Proc\textra\t\textra")));
        // The first 19 characters are the timestamp: dd/MM/yyyy HH:mm:ss is 2+1+2+1+4+1+2+1+2+1+2
        // = 19.
        QVERIFY(QDateTime::fromString(first.left(19), QStringLiteral("dd/MM/yyyy HH:mm:ss")).isValid());
    }

    void answersByKindAndMode()
    {
        TestEnv env(false);
        // Duplicate key: Ignore without a window, status bar in dialog mode.
        int shown = 0;
        frmError::SetTestResponder([&](const QString&) { ++shown; return 2; });
        // The responder would answer 2, but 3022 returns 3 (Ignore) without calling it, so shown
        // stays 0.
        QCOMPARE(Global::HandleError(3022, QStringLiteral("dup"), {}, QStringLiteral("p"), {}, Global::ModeDialogAndLog), 3);
        QCOMPARE(shown, 0);
        QCOMPARE(Global::LastStatusText(), QStringLiteral("3022: dup"));
        // Another error shows the window; the report's first line is only the number and ": ".
        QString report;
        frmError::SetTestResponder([&](const QString& r) { report = r; return 2; });
        QCOMPARE(Global::HandleError(11, QStringLiteral("Deling door nul"), QStringLiteral("s"), QStringLiteral("modX: Y"), {}, Global::ModeDialog), 2);
        const QStringList parts = report.split(QStringLiteral("\r\n"));
        QCOMPARE(parts.value(0), QStringLiteral("11: "));
        QCOMPARE(parts.value(1), QStringLiteral("Deling door nul"));
        QCOMPARE(parts.value(2), QStringLiteral("module: modX: Y"));
        // A later log-only error carries the answer still held from the window: Retry.
        QCOMPARE(Global::HandleError(12, QStringLiteral("x"), {}, QStringLiteral("p"), {}, Global::ModeLog), 2);
        QVERIFY(logLines().last().contains(QStringLiteral("\tRetry\t")));
        // Closing the window without a button answers Ignore.
        frmError w;
        // A newly made frmError starts with the choice at 3, and Press(1) then overwrites it.
        QCOMPARE(gErrorChoice, 3);
        w.Press(1);
        QCOMPARE(gErrorChoice, 1);
    }

    void lockConflictsRetryThenAbort()
    {
        TestEnv env(false);
        // With the count starting at 49, the first conflict still answers Retry (2), and the
        // second answers 1 and sets the count back to 0.
        gLockRetries = 49;
        QCOMPARE(Global::HandleError(3260, QStringLiteral("locked"), {}, QStringLiteral("p"), {}, Global::ModeLog), 2);
        QCOMPARE(Global::HandleError(3260, QStringLiteral("locked"), {}, QStringLiteral("p"), {}, Global::ModeLog), 1);
        QCOMPARE(gLockRetries, 0);
        // Per statement: the database layer starts each statement's count afresh.
        QVERIFY(Global::LockConflictWait(3260, QStringLiteral("locked"), QStringLiteral("UPDATE"), 1));
    }

    void appendToMissingFolderIsSwallowed()
    {
        TestEnv env(false);
        // The folder does not exist, so the append cannot succeed; the call must return without
        // throwing or stopping the test.
        CFile::AppendToFile(QStringLiteral("/nonexistent-folder/x/log.txt"), QStringLiteral("line"));
        CFile::AppendToFile(gAppLogFile, QStringLiteral("a"));
        QFile f(gAppLogFile);
        // The log is created with no read rights for group or others.
        QCOMPARE(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each write ends the text with CRLF, and SaveFile below replaces the whole content in the
        // same way.
        QCOMPARE(f.readAll(), QByteArray("a\r\n"));
        CFile::SaveFile(gAppLogFile, QStringLiteral("new"));
        QCOMPARE(CFile::GetFile(gAppLogFile), QStringLiteral("new\r\n"));
    }
};

QTEST_MAIN(GlobalTest)
#include "Global_test.moc"
