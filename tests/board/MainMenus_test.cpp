/*
 * Checks which main menu items and buttons a desk may use: each test takes the States from
 * Initial, passes a Desk to EnableDisable, and reads the enabled and visible flags of items by
 * name. The user helper builds a logged-in desk whose rights are a fixed list. Some tests call
 * EnableDisable again on the same States with another desk, so the flags must follow the newest
 * desk, not pile up.
 */
#include "board/MainMenus.h"
#include "tests/support/TestDb.h"

#include <QtTest>

using namespace MainMenus;

class MainMenusTest : public QObject {
    Q_OBJECT
    static Desk user(QStringList rights)
    {
        Desk d;
        d.hasUser = true;
        // The lambda holds its own copy of the list, and a right counts only when it equals an
        // entry exactly.
        d.hasRight = [rights](const QString& r) { return rights.contains(r); };
        return d;
    }
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void userFollowsRights_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QStringList>("off");
        // Each row gives the rights, the items that must be both enabled and visible, and the
        // items that must be disabled.
        QTest::newRow("statistics only") << QStringList{"STATISTICS"}
                                         << QStringList{"mnuReservations", "mnuStat", "mnuStatGeneral", "mnuLijsten", "mnuStatNis", "mnuExtra",
                                                        "mnuExtraReports", "mnuView", "mnuLogout", "btnREPORTS"}
                                         << QStringList{"mnuNewCust", "mnuCustomers", "mnuRegistrationoverview", "mnuRooms", "mnuCageLinks", "mnuNummers",
                                                        "mnuLogin", "btnRESERVATION", "mnuWeb", "mnuAccounting"};
        QTest::newRow("reservations without web") << QStringList{"RESERVATIONS"}
                                                  << QStringList{"mnuNewCust", "mnuActiveReservation1", "btnRESERVATION", "mnuReports", "mnuRegistrationoverview"}
                                                  << QStringList{"mnuWeb", "mnuLogiesManagerSync", "btnWEB", "mnuStat", "mnuStatNis", "mnuExtra"};
        QTest::newRow("reservations and web") << QStringList{"RESERVATIONS", "WEBRESERVATIONS"}
                                              << QStringList{"mnuWeb", "mnuWebReservations", "mnuLogiesManagerSync", "btnWEB"}
                                              << QStringList{"mnuLogiesManagerParams", "mnuInvoiceLayout"};
    }
    void userFollowsRights()
    {
        QFETCH(QStringList, rights);
        QFETCH(QStringList, on);
        QFETCH(QStringList, off);
        States s = Initial();
        EnableDisable(s, user(rights));
        for (const QString& n : on)
            QVERIFY2(s.value(n).enabled && s.value(n).visible, qPrintable(n));
        // Items in the off list are checked for enabled only; they may still be visible.
        for (const QString& n : off)
            QVERIFY2(!s.value(n).enabled, qPrintable(n));
        // No row sets isAdmin; adminThenLogOut shows this item visible once it is set.
        QVERIFY(!s.value("mnuInvoiceLayout").visible);
        QVERIFY(!s.value("mnuOpenDocsFolder").visible);  // without TRANSLATE
    }

    void adminThenLogOut()
    {
        States s = Initial();
        Desk admin = user({});
        admin.isAdmin = true;
        admin.cageUniqueAnimalType = true;
        EnableDisable(s, admin);
        // Every item but mnuLogin must be enabled for an admin.
        for (const Item& i : Items())
            if (i.name != QLatin1String("mnuLogin"))
                QVERIFY2(s.value(i.name).enabled, qPrintable(i.name));
        QVERIFY(s.value("mnuInvoiceLayout").visible);
        // With cageUniqueAnimalType set this item hides; for the default desk below it shows
        // again.
        QVERIFY(!s.value("mnuAnimalCageLink").visible);
        QVERIFY(!s.value("mnuLogin").enabled);

        // A default Desk has no user; passing the same States again proves that items enabled for
        // the admin are switched off.
        Desk nobody;
        EnableDisable(s, nobody);
        for (const char* n : {"mnuView", "mnuReservations", "mnuRooms", "mnuExtra", "mnuWeb", "mnuLogout", "mnuAccounting",
                              "btnREPORTS", "btnCADEAUBON"})
            QVERIFY2(!s.value(n).enabled, n);
        QVERIFY(!s.value("mnuMainBackup").visible);
        QVERIFY(s.value("mnuAnimalCageLink").visible);
        for (const char* n : {"mnuLogin", "mnuExit", "mnuAnimals", "mnuHelp", "mnuCamp"})
            QVERIFY2(s.value(n).enabled, n);
    }

    // The upload to the hotel's own site shows in the web menu only when its setting is on, and
    // then follows the web menu's rights.
    void customerWebFollowsItsSetting()
    {
        States s = Initial();
        Desk d = user({"RESERVATIONS", "WEBRESERVATIONS"});
        EnableDisable(s, d);
        QVERIFY(!s.value("mnuEditWeb").visible);
        // Same States and desk, only the setting flipped, so the change comes from customerWeb
        // alone.
        d.customerWeb = true;
        EnableDisable(s, d);
        QVERIFY(s.value("mnuEditWeb").visible && s.value("mnuEditWeb").enabled);
        // With RESERVATIONS alone the setting is on but the item must be disabled; its visibility
        // is not checked here.
        d = user({"RESERVATIONS"});
        d.customerWeb = true;
        EnableDisable(s, d);
        QVERIFY(!s.value("mnuEditWeb").enabled);
    }

    void noLogInModeHidesLogInItems()
    {
        States s = Initial();
        Desk d = user({});
        // An admin desk in the one-user mode, which hides the log-in items and the help contents.
        d.isAdmin = d.oneUser = true;
        EnableDisable(s, d);
        QVERIFY(!s.value("mnuLogin").visible);
        QVERIFY(!s.value("mnuLogout").visible);
        QVERIFY(!s.value("mnuSpace1").visible);
        QVERIFY(!s.value("mnuHelpContents").visible);
    }
};

QTEST_MAIN(MainMenusTest)
#include "MainMenus_test.moc"
