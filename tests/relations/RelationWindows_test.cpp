/*
 * Tests the relation windows as other parts of the program reach them. initTestCase registers the
 * main window, the reservation editor and RelationWindows once and keeps QSettings apart for each
 * process. Before every test, init builds a fresh database with the fixture hotel, grants the
 * rights in the catalogue, loads parameters and logs in Anna; cleanup logs her out and drops the
 * database. One test opens a reservation from outside the editor and checks the save, the board
 * and the editor page. The other drives the agency chooser from a queued callback.
 */
#include "app/RelationWindows.h"
#include "board/CDSchema.h"
#include "board/ui/frmMain.h"
#include "core/app/CUser.h"
#include "core/ui/MainViews.h"
#include "core/db/Database.h"
#include "core/db/mDbUpdate.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "relations/ui/frmAgencyList.h"
#include "reservation/ui/frmRes.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

// The registers as the rest of the program reaches them: opening a reservation from a
// customer's history, and the editor's agency picker.
class RelationWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Holds the fixture's row IDs; init rebuilds it for every test, so the IDs always refer to the
    // current database.
    FixtureHotel f;

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // Test mode makes QStandardPaths use test locations, keeping the user's real files
        // untouched.
        QStandardPaths::setTestModeEnabled(true);
        // Adding the process ID keeps the settings of test runs happening at the same time apart;
        // cleanupTestCase clears them.
        QCoreApplication::setOrganizationName(u"TavoTest%1"_s.arg(QCoreApplication::applicationPid()));
        QCoreApplication::setApplicationName(u"RelationWindowsTest"_s);
        frmMain::Register();
        frmRes::Register();
        RelationWindows::Register();
    }
    void cleanupTestCase() { QSettings().clear(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        // Rights are inserted before LoadParams so that the loaded parameters and the user see
        // them.
        for (const RightRow& r : ParamCatalog::Rights())
            mDbUpdate::AddUserRights(env->db(), r);
        MParams::LoadParams();
        gUser.SetName(u"Anna"_s);
    }
    void cleanup()
    {
        gUser.LogOut();
        env.reset();
    }

    // The reservation open in the editor is saved first; the board moves to the chosen
    // reservation's arrival and the editor shows it on its customer page.
    void openReservationFromHistory()
    {
        Database& db = env->db();
        // The reservation is placed in June 2027, after the board's first range ends, so the
        // board's move to it can be observed.
        const qint64 far = db.Insert(u"tblReservations"_s, {{u"CustID"_s, f.custJanssens}, {u"ResNum"_s, u"R000099"_s}, {u"ResState"_s, u"O"_s},
                                                             {u"DateFrom"_s, QDateTime(QDate(2027, 6, 1), QTime(12, 0))},
                                                             {u"DateTo"_s, QDateTime(QDate(2027, 6, 4), QTime(12, 0))}});
        auto main = std::make_unique<frmMain>();
        main->setObjectName(u"frmMain"_s);
        main->resize(1400, 900);
        main->ShowView(QString::fromLatin1(MainViews::kReservation), true);
        auto* ed = dynamic_cast<frmRes*>(main->Editor());
        QVERIFY(ed);
        // Showing the option reservation and typing a remark creates an unsaved edit; the save it
        // must get is checked after OpenReservation.
        ed->ShowReservation(f.resOption, QString());
        ed->ShowTab(QString::fromLatin1(ResPage::Res));
        ed->txtResRem->setText(u"eerst bewaard"_s);
        QVERIFY(main->m_Schema->DateTo().date() < QDate(2027, 6, 1));

        RelationWindows::OpenReservation(far);
        QCOMPARE(db.Scalar(u"SELECT ResRemark FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, f.resOption}}).toString(), u"eerst bewaard"_s);
        QCOMPARE(ed->ResID(), far);
        QCOMPARE(ed->SelectedTabKey(), QString::fromLatin1(ResPage::Cust));
        QVERIFY(main->m_Schema->DateFrom() <= QDate(2027, 6, 1));
        QVERIFY(main->m_Schema->DateTo().date() >= QDate(2027, 6, 1));
    }

    // The editor's agency picker opens the agency register as a chooser and takes its choice;
    // Anna, without AGENCIES, can add, edit or delete no agency there.
    void editorAgencyPicker()
    {
        env->db().Insert(u"tblTCompanies"_s, {{u"Name"_s, u"ZONREIS"_s}, {u"Korting"_s, 5}});
        QList<bool> changes;
        // The callback waits in the event queue and runs only once an event loop spins, which
        // happens inside the agency chooser call below; it records the button states and whether
        // Korting can be edited, then confirms the current choice.
        QTimer::singleShot(0, [&changes] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<frmAgencyList*>(top); w && w->isVisible()) {
                    changes = {w->cmdNew->isEnabled(), w->cmdEdit->isEnabled(), w->cmdDelete->isEnabled(),
                               !w->Box(u"Korting"_s)->isReadOnly()};
                    w->cmdOK0_Click();
                }
        });
        QString name, korting;
        QVERIFY(frmRes::Chooser().agency);
        // The lower-case search text "zon" finds ZONREIS; name and discount come back through the
        // out-parameters, the discount as text.
        QVERIFY(frmRes::Chooser().agency(u"zon"_s, name, korting));
        QCOMPARE(name, u"ZONREIS"_s);
        QCOMPARE(korting, u"5"_s);
        // All four false means no add, edit or delete button is enabled and the Korting box is
        // read-only.
        QCOMPARE(changes, QList<bool>({false, false, false, false}));
    }
};

QTEST_MAIN(RelationWindowsTest)
#include "RelationWindows_test.moc"
