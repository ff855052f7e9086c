#include "core/ui/WindowPlace.h"
#include "tests/support/TestDb.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QtTest>

class WindowPlaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init() { QSettings().clear(); }

    // What a window's keys keep comes back at the next opening; what they don't keep stays the window's own.
    void keptKeysComeBack()
    {
        {
            QWidget w;
            w.resize(420, 310);
            w.move(60, 50);
            WindowPlace::Save(w, QStringLiteral("frmTest"), WindowPlace::Height | WindowPlace::Place);
        }
        QWidget again;
        again.resize(200, 100);
        WindowPlace::Restore(again, QStringLiteral("frmTest"), WindowPlace::All);
        QCOMPARE(again.height(), 310);
        QCOMPARE(again.width(), 200);  // the width was not kept
        QCOMPARE(again.pos(), QPoint(60, 50));
    }

    // A place that would put the window out of reach is not used; a maximised window keeps nothing.
    void outOfReachAndMaximised()
    {
        QSettings s;
        s.setValue(QStringLiteral("frmTest/Top"), 10'000'000);
        s.setValue(QStringLiteral("frmTest/Left"), 10'000'000);
        s.sync();
        QWidget w;
        w.move(30, 40);
        WindowPlace::Restore(w, QStringLiteral("frmTest"), WindowPlace::All);
        QCOMPARE(w.pos(), QPoint(30, 40));

        QSettings().clear();
        QWidget big;
        big.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&big));
        WindowPlace::Save(big, QStringLiteral("frmBig"), WindowPlace::All);
        QVERIFY(!QSettings().contains(QStringLiteral("frmBig/Height")));
    }

    // A window larger than the screen is shrunk and moved inside the work area.
    void fitsTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget w;
        w.resize(area.width() + 500, area.height() + 400);
        w.move(area.right() - 10, area.bottom() - 10);
        WindowPlace::FitToScreen(&w);
        QVERIFY(w.width() <= area.width());
        QVERIFY(w.height() <= area.height());
        QVERIFY(area.contains(w.pos()));
        QVERIFY(w.x() + w.width() <= area.right() + 1);
    }

    // The main window's geometry comes back as it was left; nothing kept leaves it its own.
    void mainWindowGeometry()
    {
        QMainWindow none;
        QVERIFY(!WindowPlace::RestoreGeometry(&none, QStringLiteral("frmMain")));
        QRect was;
        {
            QMainWindow w;
            w.resize(500, 350);
            w.move(40, 30);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            was = w.geometry();
            WindowPlace::SaveGeometry(&w, QStringLiteral("frmMain"));
        }
        QMainWindow again;
        QVERIFY(WindowPlace::RestoreGeometry(&again, QStringLiteral("frmMain")));
        QCOMPARE(again.size(), was.size());
    }
};

QTEST_MAIN(WindowPlaceTest)
#include "WindowPlace_test.moc"
