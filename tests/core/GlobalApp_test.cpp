/*
 * Tests Global's form and path helpers against real Qt widgets and files. A form counts as loaded
 * by its exact, case-sensitive object name, so every widget is named through named() before it is
 * checked. UnloadForm and UnloadAllButMain close forms and queue their deletion; the tests flush
 * the DeferredDelete events to see which widgets survive. The path tests swap the global gBasePath
 * for a moment. The file and combo-box tests check the answers for empty paths, folders and null
 * boxes, and the error recorded in Msg::History.
 */
#include "core/ui/GlobalApp.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "tests/support/TestDb.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
// Sets the object name that Global looks forms up by. It returns the same widget, so one
// expression can create it, name it and pass it on.
QWidget* named(QWidget* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A window that refuses to close, as one with unsaved changes may.
class Stubborn : public QDialog {
protected:
    // Ignoring the close event keeps the dialog open. That is how UnloadAllButMain is shown to
    // leave such a window loaded.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};
}

class GlobalAppTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void loadedMeansExistingUntilUnloaded()
    {
        // The dialog is never shown, so "loaded" here means "exists", not "visible". The next
        // checks show that the name must match exactly: "frmlogin" does not find "frmLogin".
        auto* login = named(new QDialog, "frmLogin");
        QVERIFY(Global::IsFormLoaded(QStringLiteral("frmLogin")));  // hidden still counts
        QVERIFY(!Global::IsFormLoaded(QStringLiteral("frmlogin")));
        QVERIFY(!Global::IsFormLoaded(QStringLiteral("frmMain")));
        // A QPointer turns null once its widget is deleted. That shows whether UnloadForm really
        // queued the deletion, and not only hid the form.
        QPointer<QWidget> guard(login);
        QVERIFY(Global::UnloadForm(login));
        QVERIFY(!Global::IsFormLoaded(QStringLiteral("frmLogin")));  // at once, before the deferred delete
        // Runs the queued deleteLater. Only after this does the guard turn null, while the loaded
        // check above already failed before it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    void unloadAllButMainLeavesOnlyTheMainWindow()
    {
        // Named frmMain and holding the MDI area, this is the window GetMainForm must return and
        // UnloadAllButMain must spare.
        QMainWindow main;
        main.setObjectName(QStringLiteral("frmMain"));
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        area->addSubWindow(named(new QWidget, "frmRes"));
        area->addSubWindow(named(new QWidget, "frmData"));
        // Dialogs parented to the main window, so unloading them is not just a side effect of the
        // main window going away.
        for (const char* n : {"frmLogin", "frmSearchCustomer", "frmPassword"})
            named(new QDialog(&main), n)->show();
        // No parent, so nothing deletes it but the explicit delete at the end of the test.
        auto* stubborn = named(new Stubborn, "frmStubborn");

        QCOMPARE(Global::GetMainForm(), &main);
        // Called twice: the second call, on forms already closed or queued for deletion, must
        // still end in the same state.
        Global::UnloadAllButMain();
        Global::UnloadAllButMain();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* n : {"frmRes", "frmData", "frmLogin", "frmSearchCustomer", "frmPassword"})
            QVERIFY2(!Global::IsFormLoaded(QString::fromLatin1(n)), n);
        // The MDI subwindow frames are gone too, not only the widgets inside them.
        QVERIFY(area->subWindowList().isEmpty());
        QVERIFY(Global::IsFormLoaded(QStringLiteral("frmMain")));
        QVERIFY(Global::IsFormLoaded(QStringLiteral("frmStubborn")));
        delete stubborn;
    }

    void appPath_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("noSlash");
        QTest::addColumn<QString>("slash");
        // A trailing slash is stripped for the no-slash form and added for the slash form. The
        // root "/" stays "/" both ways.
        QTest::newRow("folder") << QStringLiteral("/opt/tavo") << QStringLiteral("/opt/tavo") << QStringLiteral("/opt/tavo/");
        QTest::newRow("trailing slash") << QStringLiteral("/opt/tavo/") << QStringLiteral("/opt/tavo") << QStringLiteral("/opt/tavo/");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/") << QStringLiteral("/");
    }
    void appPath()
    {
        QFETCH(QString, base);
        // gBasePath is global state read by the path helpers, so it is saved here and put back
        // after the checks.
        const QString saved = gBasePath;
        gBasePath = base;
        QTEST(Global::AppPathNoSlash(), "noSlash");
        QTEST(Global::AppPathSlash(), "slash");
        gBasePath = saved;
    }

    void fileChecks()
    {
        TestEnv env(false);
        const QString file = QDir(env.dataPath()).filePath(QStringLiteral("a.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(Global::FileExists(file));
        QVERIFY(!Global::FileExists(env.dataPath()));  // a folder is no file
        QVERIFY(!Global::FileExists(QString()));
        QVERIFY(!Global::FileExists(file + QStringLiteral(".not")));
        QVERIFY(!Global::IsNetworkFolder(env.dataPath()));
        QVERIFY(!Global::IsNetworkFolder(QString()));
    }

    void dropComboList()
    {
        TestEnv env(false);
        QComboBox box;
        box.addItems({QStringLiteral("a"), QStringLiteral("b")});
        // A real box returns 1. A null box returns 0 and records exactly one message, titled with
        // the function name and starting "Error: 91. ".
        QCOMPARE(Global::DropComboBoxList(&box, false), 1);
        QCOMPARE(Global::DropComboBoxList(nullptr, true), 0);
        QCOMPARE(Msg::History().size(), 1);
        QCOMPARE(Msg::History().constFirst().title, QStringLiteral("DropComboBoxList"));
        QVERIFY(Msg::History().constFirst().text.startsWith(QStringLiteral("Error: 91. ")));
    }
};

QTEST_MAIN(GlobalAppTest)
#include "GlobalApp_test.moc"
