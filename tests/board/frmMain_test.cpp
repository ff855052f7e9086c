/*
 * Drives the main board window frmMain through Qt Test, with a fresh test database and fixture
 * hotel for every test. init builds the environment, installs a dialog runner that fills the
 * new-reservation dialog from the DialogScript fields, and opens a new window; cleanup tears these
 * down in reverse order. Tests call the window's slots, menu actions and timers directly, then
 * check menus, board cells, row counts and the messages the environment captured. A second
 * connection from OpenAnother plays another desk whose changes the window has not yet redrawn.
 * FakeEditor and ClosingWindow are windows whose save and close results the tests set through
 * their fields.
 */
#include "board/ui/BoardView.h"
#include "board/CDSchema.h"
#include "board/FreeRooms.h"
#include "board/MainBoard.h"
#include "board/ui/frmMain.h"
#include "board/MainInterfaces.h"
#include "core/app/CUser.h"
#include "core/util/Clock.h"
#include "core/app/Globals.h"
#include "core/settings/MParams.h"
#include "core/app/MessageService.h"
#include "core/settings/ParamCatalog.h"
#include "core/db/modBackup.h"
#include "core/ui/frmBackup.h"
#include "stays/StayDialog.h"
#include "stays/modCampReservations.h"
#include "stays/ui/frmNewReservation.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QtTest>
#include <ctime>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// An editor that can refuse to save, to see the board respect it.
class FakeEditor : public QWidget, public IReservationEditor {
public:
    // Result of every FakeEditor's SaveData. It is static so a test can set it before the board
    // builds the editor through the factory registered under "frmRes".
    static inline bool saveOk = true;
    // Counts SaveData calls over all instances; tests that read it reset it themselves, because
    // init does not.
    static inline int saves = 0;
    // Last reservation id passed to ShowReservation, returned by ResID; 0 until one is shown.
    qint64 res = 0;
    qint64 ResID() const override { return res; }
    void ShowReservation(qint64 resId, const QString&) override { res = resId; }
    // Counts the call before returning saveOk, so a test sees both that the board asked to save
    // and what the board got back.
    bool SaveData() override
    {
        ++saves;
        return saveOk;
    }
    // Static so the counts outlive the editor, which the Exit path deletes; exitEndsTheProgram
    // resets both before it starts.
    static inline int closes = 0;
    static inline bool closedWithDatabase = false;

protected:
    // Records whether gDB was still set when the close arrived, then always accepts.
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        closedWithDatabase = gDB != nullptr;  // its save still has the database
        e->accept();
    }
};

// A modeless window that may refuse its close, as a window busy with a send does.
class ClosingWindow : public QWidget {
public:
    // When true, closeEvent rejects the event and the window stays open.
    bool refuse = false;
    int closes = 0;
    bool closedWithDatabase = false;

protected:
    // Counts every close attempt, refused or not, and notes whether gDB was still set at that
    // moment.
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        closedWithDatabase = gDB != nullptr;
        // Accepts unless refuse is set; a rejected close makes the window stay open.
        e->setAccepted(!refuse);
    }
};

// Builds a local time on the whole hour. The tests use h 0 for a morning half day and h 12 for an
// afternoon half, e.g. at(2026, 12, 14, 12) is 14/12/2026 12:00.
QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// The process keeps Belgian time, as the hotel's machine does, while it lives.
struct BelgianTime {
    // Member initialisers run before the constructor body, so had and was hold TZ as it stood
    // before the constructor overwrites it.
    const bool had = qEnvironmentVariableIsSet("TZ");
    const QByteArray was = qgetenv("TZ");
    BelgianTime()
    {
        // tzset makes the C library reread TZ, so local-time conversions follow Brussels from here
        // until the destructor runs.
        qputenv("TZ", "Europe/Brussels");
        tzset();
    }
    ~BelgianTime()
    {
        // Restores the old value, or removes TZ if it was unset, then tzset again so later tests
        // see the original zone even when a QCOMPARE returned early.
        if (had)
            qputenv("TZ", was);
        else
            qunsetenv("TZ");
        tzset();
    }
};

// The new-reservation dialog as the tests fill it: days, departure half, then "Ja" or "Neen".
struct DialogScript {
    // days goes into txtDagen, ampm is the cboAMPM index (1 is used as an afternoon departure),
    // and animals goes into txtNumAnimals on each accepted showing.
    int days = 1;
    int ampm = 0;
    int animals = 1;
    // When false, every showing is answered with cmdNo ("Neen").
    bool accept = true;
    int shown = 0;        // how often the dialog came up
    int acceptTimes = 1;  // "Ja" on the first shows, "Neen" after that
    // Sets chkSameDay, used for one-day stays that leave on the arrival day.
    bool sameDay = false;
    qint64 linked = 0;               // the linked cage to choose, 0 for none
    std::function<void()> beforeYes;  // another desk's change while the dialog is open
    QList<qint64> offered;           // the linked cages the first showing offered
};
}

// Each private slot is one test, or its _data table. Helpers read the window's actions and board
// schema and query the database through gDB.
class frmMainTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Ids of the fixture's cages, animal types, rates, users and reservations, rebuilt by init for
    // every test.
    FixtureHotel f;
    // The window under test. It is created after the dialog runner is installed, so its dialogs go
    // through the script.
    std::unique_ptr<frmMain> w;
    DialogScript script;
    // Each entry is "title|text", taken from the lblPlaceholder label of a dialog that is not the
    // new-reservation dialog.
    QStringList plainWindows;  // title and text of each plain window shown

    // Writes a parameter through MParams; the name is a Latin-1 literal converted to QString.
    void setParam(const char* name, const QString& value) { MParams::SetParam(QString::fromLatin1(name), value); }
    // Makes a fresh frmMain at a fixed size. viewOptionsAreKeptPerUser uses it for a second window
    // that loads the stored view options.
    std::unique_ptr<frmMain> newWindow()
    {
        auto m = std::make_unique<frmMain>();
        m->resize(1400, 900);
        return m;
    }
    // Returns the first column of the first row as qint64. It serves COUNT(*), MAX and single-ID
    // lookups alike.
    qint64 count(const QString& sql, const Params& p = {}) { return gDB->Scalar(sql, p).toLongLong(); }
    // on and shown look up an action by its object name; shown reads visibility, which is separate
    // from being enabled.
    bool on(const QString& name) const { return w->Action(name)->isEnabled(); }
    bool shown(const QString& name) const { return w->Action(name)->isVisible(); }
    // Maps a cage and a half-day time to its board row and column through the schema. Tests check
    // both are above 0 before clicking, so a cage or day missing from the board fails visibly.
    QPair<int, int> cell(qint64 cage, const QDateTime& half) const
    {
        return {w->m_Schema->RowIndex(cage), w->m_Schema->ColIndex(half)};
    }
    // Registers the "frmRes" view factory to build a FakeEditor parented to the given widget, so
    // the board's editor is one the tests control.
    static void registerEditor()
    {
        MainViews::Register(QStringLiteral("frmRes"), [](QWidget* parent) {
            auto* e = new FakeEditor;
            e->setParent(parent);
            return static_cast<QWidget*>(e);
        });
    }

    // A cage and its linked cage as another desk leaves them: the linked cage out of order inside
    // the stay or on its last morning, the cage or the linked cage set passive.
    void otherDesk(Database& other, const QString& change)
    {
        // Each change writes through the other desk's connection. Kooi 3 out of order from 20/12
        // to 21/12 falls inside a 19/12–22/12 stay. From 22/12 00:00 to 22/12 00:00 it touches
        // only the last morning. Setting ActiveID to 0 makes a cage passive.
        const QHash<QString, std::function<void()>> changes{
            {u"linked out of order inside"_s, [&] { other.Insert(u"tblOutOfOrder"_s, {{u"ItemID"_s, f.cageK3}, {u"From"_s, at(2026, 12, 20)}, {u"To"_s, at(2026, 12, 21)}}); }},
            {u"linked out of order on the last morning"_s, [&] { other.Insert(u"tblOutOfOrder"_s, {{u"ItemID"_s, f.cageK3}, {u"From"_s, at(2026, 12, 22)}, {u"To"_s, at(2026, 12, 22)}}); }},
            {u"cage set passive"_s, [&] { other.Execute(u"UPDATE tblCages SET ActiveID = 0 WHERE ID = :id"_s, {{u":id"_s, f.cageK2}}); }},
            {u"linked cage set passive"_s, [&] { other.Execute(u"UPDATE tblCages SET ActiveID = 0 WHERE ID = :id"_s, {{u":id"_s, f.cageK3}}); }},
        };
        // An empty or unknown change writes nothing; the "free linked cage" rows rely on this.
        if (changes.contains(change))
            changes[change]();
    }
    // Builds the rows shared by the two linked-cage tests. withPath true repeats each case for a
    // stay into an existing reservation. An empty message means the booking is expected to
    // succeed.
    static void otherDeskRows(bool withPath)
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("intoReservation");
        QTest::addColumn<QString>("message");
        // o is the out-of-order refusal and p the passive refusal; both out-of-order cases expect
        // o, both passive cases expect p.
        const QString o = u"KOOI IN ONDERHOUD, datums of kooi aanpassen!!!"_s, p = u"KOOI PASSIEF, datums of kooi aanpassen!!!"_s;
        for (const bool into : withPath ? QList<bool>{false, true} : QList<bool>{false}) {
            const QString path = into ? u"stay into a reservation: "_s : u"new reservation: "_s;
            // No change and no message: the linked cage is free and active, so the booking must go
            // through.
            QTest::newRow(qPrintable(path + u"free linked cage"_s)) << QString() << into << QString();
            QTest::newRow(qPrintable(path + u"linked out of order inside"_s)) << u"linked out of order inside"_s << into << o;
            QTest::newRow(qPrintable(path + u"linked out of order on the last morning"_s)) << u"linked out of order on the last morning"_s << into << o;
            QTest::newRow(qPrintable(path + u"cage set passive"_s)) << u"cage set passive"_s << into << p;
            QTest::newRow(qPrintable(path + u"linked cage set passive"_s)) << u"linked cage set passive"_s << into << p;
        }
    }

private slots:
    // Runs once: settings are isolated under this test's name, and the window class and the
    // FakeEditor factory are registered for every test that follows.
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // Settings of this run only: the engines' runs go side by side.
        DeskFixture::IsolateSettings(QStringLiteral("frmMainTest"));
        frmMain::Register();
        registerEditor();
    }
    // Leaves no stored settings behind in the isolated settings store.
    void cleanupTestCase() { QSettings().clear(); }

    // Order matters: settings are cleared before the window is built so its view options load from
    // defaults, the fixture needs the new database, and the dialog runner must exist before the
    // window that uses it.
    void init()
    {
        QSettings().clear();
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        script = DialogScript{};
        plainWindows.clear();
        // Every dialog the window runs counts as a showing. Any dialog other than
        // frmNewReservation has its placeholder text recorded, if it has one, and is rejected.
        frmMain::SetDialogRunner([this](QDialog& d) {
            ++script.shown;
            auto* dlg = qobject_cast<frmNewReservation*>(&d);
            if (!dlg) {
                if (auto* l = d.findChild<QLabel*>(QStringLiteral("lblPlaceholder")))
                    plainWindows << d.windowTitle() + QLatin1Char('|') + l->text();
                d.reject();
                return;
            }
            // Only on the first showing: the dates are filled before cboConnect's entries are read
            // into offered, and the entry with data 0 (no linked cage) is skipped.
            if (script.shown == 1) {
                dlg->txtDagen->setText(QString::number(script.days));
                dlg->cboAMPM->setCurrentIndex(script.ampm);
                dlg->chkSameDay->setChecked(script.sameDay);
                for (int i = 0; i < dlg->cboConnect->count(); ++i)
                    if (dlg->cboConnect->itemData(i).toLongLong() != 0)
                        script.offered << dlg->cboConnect->itemData(i).toLongLong();
            }
            // Answers "Neen" when accept is off or after acceptTimes showings. This ends the loop
            // where a refused booking brings the dialog back, which is why refusals expect two
            // showings.
            if (!script.accept || script.shown > script.acceptTimes) {
                dlg->cmdNo->click();
                return;
            }
            // Fields are filled again on every accepted showing, not only the first.
            dlg->txtDagen->setText(QString::number(script.days));
            dlg->cboAMPM->setCurrentIndex(script.ampm);
            dlg->chkSameDay->setChecked(script.sameDay);
            dlg->txtNumAnimals->setText(QString::number(script.animals));
            // findData returns -1 when the cage is not offered, which leaves the combo box with no
            // current entry.
            if (script.linked != 0)
                dlg->cboConnect->setCurrentIndex(dlg->cboConnect->findData(script.linked));
            // Runs another desk's change after the fields are filled and before "Ja", so the
            // booking meets a database the open dialog has not seen.
            if (script.beforeYes)
                script.beforeYes();
            dlg->cmdYes->click();
        });
        // ClearMessages drops whatever the window's construction reported, so tests see only their
        // own messages.
        w = newWindow();
        env->ClearMessages();
    }
    // The window goes first while the database still exists. gDB is set back because an Exit test
    // leaves it null. The log-out and the environment reset follow.
    void cleanup()
    {
        w.reset();
        frmMain::SetDialogRunner({});
        gDB = &env->db();  // an Exit closed it
        gUser.LogOut();
        env.reset();
    }

    // --- Menus by user -----------------------------------------------------------------------

    void menusFollowTheUser_data()
    {
        // who is the user to set, empty for a log-out through the menu itself. The three lists
        // name actions expected enabled and visible, disabled, and hidden.
        QTest::addColumn<QString>("who");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("nobody after log-out")
            << "" << QStringList{"mnuLogin", "mnuExit", "mnuAnimals", "mnuAnimalTypes", "mnuHelp", "mnuInfo"}
            << QStringList{"mnuLogout", "mnuAccounting", "mnuReservations", "mnuView", "mnuRooms", "mnuExtra", "mnuWeb",
                           "mnuCadeaubons", "btnREPORTS", "btnRESERVATION", "btnINVOICE", "btnWEB", "btnCADEAUBON"}
            << QStringList{"mnuMainBackup", "mnuOpenDocsFolder", "mnuSpace2"};
        QTest::newRow("administrator")
            << CUser::kAdminName
            << QStringList{"mnuLogout", "mnuNummers", "mnuInvoiceLayout", "mnuReservations", "mnuAccounting", "mnuMainBackup",
                           "btnREPORTS", "btnRESERVATION", "btnINVOICE", "btnWEB", "btnCADEAUBON", "mnuOpenDocsFolder"}
            << QStringList{"mnuLogin"} << QStringList{};
        QTest::newRow("Anna: prices and reservations")
            << "Anna"
            << QStringList{"mnuLogout", "mnuView", "mnuReservations", "mnuNewCust", "mnuNewRes", "mnuRooms", "mnuRoomsequence",
                           "mnuCageLinks", "mnuExtra", "mnuBTW", "btnREPORTS", "btnRESERVATION"}
            << QStringList{"mnuLogin", "mnuNummers", "mnuStat", "mnuSluiting", "mnuCustomers", "mnuWeb", "mnuAccounting",
                           "btnINVOICE", "btnWEB", "btnCADEAUBON", "mnuLogiesManagerParams"}
            << QStringList{"mnuInvoiceLayout", "mnuOpenDocsFolder"};
        QTest::newRow("Bart: no rights")
            << "Bart" << QStringList{"mnuLogout", "mnuView", "mnuRefresh", "btnREPORTS", "mnuAnimals"}
            << QStringList{"mnuReservations", "mnuNewCust", "mnuRooms", "mnuExtra", "mnuReports", "btnRESERVATION", "mnuNummers"}
            << QStringList{"mnuInvoiceLayout"};
    }
    void menusFollowTheUser()
    {
        QFETCH(QString, who);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, hidden);
        // An empty name clicks the real mnuLogout; otherwise the name is set and the menus are
        // recomputed directly.
        if (who.isEmpty())
            w->Click(QStringLiteral("mnuLogout"));
        else {
            gUser.SetName(who);
            w->EnableDisableMenus();
        }
        for (const QString& n : enabled)
            QVERIFY2(on(n) && shown(n), qPrintable(n));
        for (const QString& n : disabled)
            QVERIFY2(!on(n), qPrintable(n));
        for (const QString& n : hidden)
            QVERIFY2(!shown(n), qPrintable(n));
        // Log-in stays visible for every user; for the administrator it is listed as disabled yet
        // still shown.
        QVERIFY(shown(QStringLiteral("mnuLogin")));
    }

    // Anna's right is withdrawn at another desk, or Anna deleted there, while her menus still
    // offer it: the click asks the database, opens nothing, says why, and the menus follow.
    void aMenuAsksTheRightAgain_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("withdrawn") << false;
        QTest::newRow("user deleted") << true;
    }
    // Anna's menus are computed while she holds the PRICES right. Another desk then removes it or
    // deletes her, and the click is expected to notice without a redraw in between.
    void aMenuAsksTheRightAgain()
    {
        QFETCH(bool, deleted);
        gUser.SetName(QStringLiteral("Anna"));
        w->EnableDisableMenus();
        QVERIFY(on(QStringLiteral("mnuRoomsequence")));
        // The user's ID comes through count, which returns the first column of the first row.
        const Params anna{{QStringLiteral(":u"), count(QStringLiteral("SELECT ID FROM tblUsers WHERE Name = 'Anna'"))}};
        std::unique_ptr<Database> other = env->OpenAnother();
        if (deleted) {
            // Her rights rows go before her user row, so no right is left pointing at a deleted
            // user.
            other->Execute(QStringLiteral("DELETE FROM tblUserRights WHERE UserID = :u"), anna);
            other->Execute(QStringLiteral("DELETE FROM tblUsers WHERE ID = :u"), anna);
        } else {
            other->Execute(QStringLiteral("DELETE FROM tblUserRights WHERE UserID = :u AND RightID IN "
                                          "(SELECT RightID FROM tblRights WHERE RightCode = 'PRICES')"),
                           anna);
        }
        env->ClearMessages();
        w->Click(QStringLiteral("mnuRoomsequence"));
        QVERIFY(plainWindows.isEmpty());
        QVERIFY(!w->OpenedWindows().contains(QStringLiteral("frmCageSequence")));
        // One message naming the menu caption, no plain window, no frmCageSequence, and the menu
        // disabled afterwards.
        QCOMPARE(env->Messages(),
                 QStringList{QStringLiteral("U hebt geen recht meer op \"Kooien Lijst\"; uw rechten werden intussen gewijzigd.")});
        QVERIFY(!on(QStringLiteral("mnuRoomsequence")));
        // Resets the global user to a default CUser so the next test does not start as Anna.
        gUser = CUser();
    }

    // A window any user may open shows itself by the rights as they stand when it is opened: a
    // right withdrawn at another desk no longer counts there, and the menus follow.
    void openingAWindowReadsTheRightsAgain()
    {
        // Opening any window is expected to reload Anna's rights: after mnuAnimalTypes, PRICES is
        // gone from gUser and mnuRoomsequence is disabled.
        gUser.SetName(QStringLiteral("Anna"));
        w->EnableDisableMenus();
        QVERIFY(on(QStringLiteral("mnuRoomsequence")));
        TakeRightAway(*env->OpenAnother(), f.userAnna, QStringLiteral("PRICES"), false);
        w->Click(QStringLiteral("mnuAnimalTypes"));
        QVERIFY(!gUser.HasRight(QStringLiteral("PRICES")));
        QVERIFY(!on(QStringLiteral("mnuRoomsequence")));
    }

    void noLogInModeHidesLogInAndOut()
    {
        // In MultiUser mode log-in and log-out are hidden while other menus stay usable. The
        // animal-cage link menu hides once CAGE_UNIQUE_ANIMALTYPE is YES.
        gUser.MultiUser();
        w->EnableDisableMenus();
        QVERIFY(!shown(QStringLiteral("mnuLogin")));
        QVERIFY(!shown(QStringLiteral("mnuLogout")));
        QVERIFY(on(QStringLiteral("mnuNummers")));
        QVERIFY(shown(QStringLiteral("mnuAnimalCageLink")));
        setParam("CAGE_UNIQUE_ANIMALTYPE", QStringLiteral("YES"));
        w->EnableDisableMenus();
        QVERIFY(!shown(QStringLiteral("mnuAnimalCageLink")));
    }

    // The first two clicks open real windows, which show in OpenedWindows. Cage sequence then
    // brings up plain windows whose title and text must use a menu caption.
    void itemsOfLaterWindowsOpenAPlainWindow()
    {
        gUser.MultiUser();
        w->EnableDisableMenus();
        w->Click(QStringLiteral("mnuDocLayOut"));
        w->Click(QStringLiteral("mnuCageLinks"));
        QCOMPARE(w->OpenedWindows(), (QStringList{"frmAnimalColumns", "frmCageLinks"}));
        // The user reads the menu's caption, never the window's internal name.
        w->Click(QStringLiteral("mnuRoomsequence"));
        QVERIFY(!plainWindows.isEmpty());
        const QHash<QString, QString> captions{{"frmAnimalColumns", "Documenten lay-out"}, {"frmCageLinks", "Communicerende Kooien"}, {"frmCageSequence", "Kooien Lijst"}};
        for (const QString& shown : plainWindows) {
            const QString title = shown.section(QLatin1Char('|'), 0, 0);
            QVERIFY2(captions.values().contains(title), qPrintable(shown));
            // Each plain window reads "caption|caption: dit venster is nog niet beschikbaar.".
            QCOMPARE(shown, title + QStringLiteral("|") + title + QStringLiteral(": dit venster is nog niet beschikbaar."));
        }
        // Active reservation with none open gives MainBoard::kNoActiveReservation as the first
        // message.
        w->Click(QStringLiteral("mnuActiveReservation"));
        QCOMPARE(env->Messages().value(0), MainBoard::kNoActiveReservation);
        env->ClearMessages();
        w->Click(QStringLiteral("mnuAccounting"));
        // Accounting may run without a message; any message it gives must start with the text
        // checked here.
        QVERIFY2(env->Messages().isEmpty() || env->Messages().value(0).startsWith(QStringLiteral("Update 18")), qPrintable(env->Messages().join('|')));
    }

    // The status bar reads the whole version, even in a window too narrow for every panel.
    void statusBarShowsTheWholeVersion()
    {
        // A narrow window, shown and exposed so the status bar lays out, must still give the APP
        // label at least the width of its text.
        w->resize(700, 500);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->StatusPanel(QStringLiteral("APP")), QStringLiteral("Versie 1.0.0"));
        auto* app = w->StatusBar1->findChild<QLabel*>(QStringLiteral("APP"));
        QVERIFY(app);
        QVERIFY(app->width() >= app->fontMetrics().horizontalAdvance(app->text()));
    }

    // Compaction: "No" keeps working and compacts at the close, "Cancel" changes nothing. A server
    // database is never compacted from here.
    void compactionFollowsTheAnswer()
    {
        // Cancel leaves no compaction request. No asks for compaction at the close, but only when
        // the database dialect has a file, so a server database never gets one.
        gUser.MultiUser();
        w->EnableDisableMenus();
        QTemporaryDir folder;
        // Points the backup folder setting at a temporary directory so the compaction path writes
        // nothing outside it.
        QSettings().setValue(QString::fromLatin1(modBackup::kFolderSetting), folder.path());
        env->AnswerMessages(Msg::Cancel);
        w->Click(QStringLiteral("mnuCompact"));
        QVERIFY(!w->CompactRequested());
        env->AnswerMessages(Msg::No);
        w->Click(QStringLiteral("mnuCompact"));
        QCOMPARE(w->CompactRequested(), gDB->Dialect().HasFile());
    }

    // The daily backup fails once (the folder cannot be made), then the folder becomes usable and
    // the error window is closed or the settings are stored again: the next check of the main
    // window's own timer makes the backup.
    void dailyBackupRunsAgainAfterAFailedTry_data()
    {
        QTest::addColumn<bool>("bySettings");
        QTest::newRow("error window closed") << false;
        QTest::newRow("settings stored again") << true;
    }
    // The main window's backup timer is fired by hand. The backup first fails, then must succeed
    // once the error window is gone or the settings are saved again.
    void dailyBackupRunsAgainAfterAFailedTry()
    {
        QFETCH(bool, bySettings);
        gUser.MultiUser();
        w->EnableDisableMenus();
        // A file database also needs gDatabasePath for the copy; a server database has no file to
        // set.
        if (gDB->Dialect().HasFile())
            gDatabasePath = gDB->Path();
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"backup"_s);
        // A plain file is created at the folder's path, so making the folder fails on the first
        // try.
        QFile blocker(folder);  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // This computer is the backup station, the time is 09:00 and the timestamp is empty, so a
        // backup is due at the first check.
        setParam("BACKUP_STATION", modBackup::ComputerName());
        setParam("BACKUP_TIME", u"09:00"_s);
        setParam("BACKUP_PATH", folder);
        setParam("BACKUP_TIMESTAMP", QString());
        // Ten timeout signals sent directly. One failure among them shows the timer does not retry
        // on every tick while a failure is pending.
        const auto check = [&] {
            for (int i = 0; i < 10; ++i)
                QMetaObject::invokeMethod(w->BackupTimer, "timeout", Qt::DirectConnection);
        };
        check();
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY(env->Messages().first().startsWith(QLatin1String(modBackup::kMsgBackupFailed)));
        QPointer<frmBackupError> error = w->findChild<frmBackupError*>();
        QVERIFY(error);
        check();
        check();
        QCOMPARE(env->Messages().size(), 1);  // it waits while the error window is open

        // Removing the blocking file lets the folder be created on the next try.
        QVERIFY(QFile::remove(folder));
        if (bySettings) {
            // The runner is replaced so the settings dialog is accepted with OK; storing the
            // settings must leave the timer running.
            frmMain::SetDialogRunner([](QDialog& d) {
                if (auto* settings = qobject_cast<frmBackup*>(&d))
                    settings->cmdOK->click();
            });
            w->Click(u"mnuBackupSettings"_s);
            QVERIFY(w->BackupTimer->isActive());
        } else {
            error->close();
        }
        // Processes pending deleteLater calls, so the QPointer reads null if the error window was
        // deleted, in either path.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!error);
        check();
        QCOMPARE(env->Messages().size(), 1);
        // One backup file, one message in all, and the timestamp set to the fixture's current
        // time.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        QCOMPARE(MParams::GetParam(u"BACKUP_TIMESTAMP"_s), u"12/12/2026 10:00:00"_s);
    }

    // --- The board ---------------------------------------------------------------------------

    void movesTheBoard_data()
    {
        // With today 12/12/2026, a custom date in week layout spans from the day before to 13 days
        // later: 11/12–25/12. Right moves 7 days to 18/12–1/1 and left to 4/12–18/12. A custom
        // 10/3/2027 gives 3/3–17/3 in week layout and 10/2–10/4 in month layout. Month right moves
        // one month, from 5/12–5/2 to 5/1–5/3.
        QTest::addColumn<bool>("week");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QDate>("custom");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate today(2026, 12, 12);
        QTest::newRow("week right") << true << "RIGHT" << QDate() << QDate(2026, 12, 18) << QDate(2027, 1, 1);
        QTest::newRow("week left") << true << "LEFT" << QDate() << QDate(2026, 12, 4) << QDate(2026, 12, 18);
        QTest::newRow("month right") << false << "RIGHT" << QDate() << QDate(2027, 1, 5) << QDate(2027, 3, 5);
        QTest::newRow("month refresh") << false << "REFRESH" << QDate() << QDate(2026, 12, 5) << QDate(2027, 2, 5);
        QTest::newRow("month current") << false << "CURRENT" << QDate() << QDate(2026, 12, 5) << QDate(2027, 2, 5);
        QTest::newRow("week custom") << true << "CUSTOM" << QDate(2027, 3, 10) << QDate(2027, 3, 3) << QDate(2027, 3, 17);
        QTest::newRow("month custom") << false << "CUSTOM" << QDate(2027, 3, 10) << QDate(2027, 2, 10) << QDate(2027, 4, 10);
        QTest::newRow("custom today") << true << "CUSTOM" << today << QDate(2026, 12, 11) << QDate(2026, 12, 25);
    }
    void movesTheBoard()
    {
        QFETCH(bool, week);
        QFETCH(QString, word);
        QFETCH(QDate, custom);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // Index 0 picks the week layout and 1 the month layout; the stored showNames is expected
        // to follow the week layout.
        w->mnuShowNames_Click(week ? 0 : 1);
        // Every row first goes to today through CUSTOM, so the move word always starts from the
        // same range.
        w->SchemaShowMove(QStringLiteral("CUSTOM"), QStringLiteral("m"), Clock::Today());
        w->SchemaShowMove(word, QStringLiteral("m"), custom);
        QCOMPARE(w->BoardRange().from, from);
        QCOMPARE(w->BoardRange().to, to);
        // Only RIGHT is checked for the toolbar date, which then equals the new start of the
        // range.
        if (word == QLatin1String("RIGHT"))
            QCOMPARE(w->dtDate->date(), from);
        QCOMPARE(MainBoard::LoadViewOptions().showNames, week);
    }

    // "Ga naar Vandaag" after scrolling away shows today's column, and a date picked in the
    // toolbar shows that day; the toolbar's date follows every move of the board.
    void goingToADayBringsItIntoView_data()
    {
        QTest::addColumn<bool>("week");
        QTest::newRow("week") << true;
        QTest::newRow("month") << false;
    }
    // A day counts as in view when both its morning and afternoon columns lie between the first
    // shown column and the last visible one.
    void goingToADayBringsItIntoView()
    {
        QFETCH(bool, week);
        gUser.MultiUser();
        w->EnableDisableMenus();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->mnuShowNames_Click(week ? 0 : 1);
        BoardView* board = w->HFGridSchema;
        auto inView = [&](const QDate& d) {
            const int col = w->m_Schema->ColIndex(QDateTime(d, QTime(0, 0)));
            return col >= board->LeftCol() && col + 1 <= board->LastVisibleCol();
        };
        const QDate today = Clock::Today();
        // Scrolling 60 days moves today out of view before "Ga naar Vandaag" is pressed.
        board->ScrollDays(60);
        QVERIFY(!inView(today));
        w->Action(QStringLiteral("btnCALENDAR"))->trigger();
        QVERIFY(inView(today));
        QCOMPARE(w->dtDate->date(), today);

        // Moving right sets the toolbar date to the new start of the range and scrolls back to the
        // first column after the fixed ones.
        w->Action(QStringLiteral("btnMOVERIGHT"))->trigger();
        QCOMPARE(w->dtDate->date(), w->BoardRange().from);
        QCOMPARE(board->LeftCol(), CDSchema::FixedCols);

        // Five months and three days on, after a further scroll, is used to check that a date
        // picked in the toolbar is brought into view.
        const QDate later = today.addMonths(5).addDays(3);
        board->ScrollDays(30);
        w->dtDate->setDate(later);
        QVERIFY(inView(later));
        QCOMPARE(w->dtDate->date(), later);
        const QDate near = later.addDays(4);  // on the board already: only scrolled to
        board->ScrollDays(-60);
        w->dtDate->setDate(near);
        QVERIFY(inView(near));

        // Printing moves the board to the printed period and back; the day asked for stays.
        {
            // PrintCapture is scoped so printing ends before the toolbar date is checked; at least
            // one PDF page must have been drawn.
            PrintCapture capture;
            w->cmdPrintSchema->click();
            QVERIFY(!capture.PdfPages(PrintCapture::PdfText::DrawingOrder).isEmpty());
        }
        QCOMPARE(w->dtDate->date(), near);
    }

    void viewOptionsAreKeptPerUser()
    {
        // Week layout, names on the grid, payment check and invoice check are set; a second window
        // must load the same choices.
        w->mnuShowNames_Click(0);
        w->mnuGridNames_Click();
        w->mnuCheckPay_Click();
        QVERIFY(w->Action(QStringLiteral("mnuCheckPayInvoice"))->isEnabled());
        w->mnuCheckPayInvoice_Click();
        auto again = newWindow();
        QVERIFY(again->m_Schema->WeekLayout());
        QVERIFY(again->m_Schema->WithNames());
        QVERIFY(again->Action(QStringLiteral("mnuCheckPayInvoice"))->isChecked());
        // Turning the payment check off must disable and uncheck the invoice option and store
        // "False" as text, which a new window then reads.
        w->mnuCheckPay_Click();  // off again: the invoice option follows
        QVERIFY(!w->Action(QStringLiteral("mnuCheckPayInvoice"))->isEnabled());
        QVERIFY(!w->Action(QStringLiteral("mnuCheckPayInvoice"))->isChecked());
        QCOMPARE(QSettings().value(QStringLiteral("params/CheckPay")).toString(), QStringLiteral("False"));
        QVERIFY(!newWindow()->Action(QStringLiteral("mnuCheckPayInvoice"))->isChecked());
    }

    void refreshInterval_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<int>("minutes");
        // Empty, zero and non-numeric values turn the timer off. A value above a day is capped at
        // 1440 minutes.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("text") << "vaak" << 0;
        QTest::newRow("five") << "5" << 5;
        QTest::newRow("above a day") << "5000" << 1440;
    }
    void refreshInterval()
    {
        QFETCH(QString, param);
        QFETCH(int, minutes);
        QCOMPARE(MainBoard::RefreshInterval(param), minutes);
        setParam(MainBoard::kParamRefreshInterval, param);
        w->StartRefreshTimer();
        // The timer ticks every kRefreshTickMs whatever the interval; RefreshCount holds the
        // minutes between redraws.
        QCOMPARE(w->RefreshTimer->isActive(), minutes > 0);
        if (minutes > 0)
            QCOMPARE(w->RefreshTimer->interval(), MainBoard::kRefreshTickMs);
        QCOMPARE(w->RefreshCount().Interval(), minutes);
    }

    void refreshRedrawsEveryIntervalMinutes()
    {
        // A two-minute interval: the first tick redraws nothing and the second reloads the board.
        setParam(MainBoard::kParamRefreshInterval, QStringLiteral("2"));
        w->StartRefreshTimer();
        const int before = w->m_Schema->CellCount();
        // Another workstation books C1 on 14/12.
        QString reason;
        // A booking written straight through MainBoard, as another workstation would, without the
        // window being told.
        MainBoard::StayRequest s{f.cageC1, 0, at(2026, 12, 13), at(2026, 12, 14, 12), 1, f.catType, f.rateDefault, 1};
        QVERIFY(MainBoard::ReserveRoom(*gDB, f.resOption, s, &reason) != 0);
        w->RefreshTimer_Timer();
        QCOMPARE(w->m_Schema->CellCount(), before);
        w->RefreshTimer_Timer();
        QVERIFY(w->m_Schema->CellCount() > before);
        // After the redraw the countdown starts again at the interval, 2.
        QCOMPARE(w->RefreshCount().Left(), 2);
    }

    void cleaningMarks()
    {
        // Cleaning marks show only when ROOM_CLEANING is YES. Kooi 2 is marked cleaned now, before
        // the board is drawn.
        setParam("ROOM_CLEANING", QStringLiteral("YES"));
        MainBoard::MarkCleaned(*gDB, f.cageK2, Clock::Now());
        w->ShowSchema(0);
        const auto& marks = w->CleaningMarks();
        QVERIFY(marks.value(f.cageK1));      // used on 04/12, never cleaned
        QVERIFY(!marks.value(f.cageK2));     // in use until today, cleaned this morning
        QVERIFY(!marks.contains(f.cageG1));  // garage
        QVERIFY(!marks.contains(f.cageF1));  // no laundry service
        const int row = w->m_Schema->RowIndex(f.cageK1);
        QCOMPARE(w->m_Schema->Picture(row, 2).index, 5);
        // Drawing the board writes no cleaning rows for the garage.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRoomsCleaned WHERE RoomID = :p"), {{":p", f.cageG1}}), 0);
    }

    // --- New reservation from the board ------------------------------------------------------

    void doubleClickMakesAPricedReservation()
    {
        // Two days leaving in the afternoon from 13/12 gives a stay from 13/12 00:00 to 15/12
        // 12:00 with three priced days, 13, 14 and 15.
        const qint64 reservations = count(QStringLiteral("SELECT COUNT(*) FROM tblReservations"));
        const qint64 marksBefore = count(QStringLiteral("SELECT COUNT(*) FROM tblWebCheckDates"));
        script.days = 2;
        script.ampm = 1;  // leaves in the afternoon
        const auto [row, col] = cell(f.cageC1, at(2026, 12, 13));
        QVERIFY(row > 0 && col > 0);
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(script.shown, 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblReservations")), reservations + 1);

        // Sorted by descending ID, so the first row is the reservation just made.
        Recordset res = gDB->Open(QStringLiteral(
            "SELECT r.ID, r.ResNum, r.ResState, c.LastName FROM tblReservations r "
            "INNER JOIN tblCustomers c ON c.ID = r.CustID ORDER BY r.ID DESC"));
        const qint64 resId = res.Long("ID");
        // The new reservation has state X and the customer "nieuw gast", and the editor opens on
        // it.
        QCOMPARE(res.Text("ResState"), QStringLiteral("X"));
        QCOMPARE(res.Text("LastName"), QStringLiteral("nieuw gast"));
        QCOMPARE(w->Editor()->ResID(), resId);

        Recordset stay = gDB->Open(QStringLiteral("SELECT * FROM tblRents WHERE ResID = :p"), {{":p", resId}});
        QCOMPARE(stay.RecordCount(), 1);
        QCOMPARE(stay.Long("ItemID"), f.cageC1);
        QCOMPARE(stay.Date("DateFrom"), at(2026, 12, 13));
        QCOMPARE(stay.Date("DateTo"), at(2026, 12, 15, 12));
        QCOMPARE(stay.Long("TimeTotal"), 3);
        QCOMPARE(stay.Long("AnimalTypeID"), f.catType);
        QVERIFY(stay.Dbl("BTW") > 0);
        const double subTotal = stay.Dbl("SubTotal");
        // The subtotal is at least three day prices; Price is the subtotal divided by the three
        // days, and the day prices add up to the subtotal.
        QVERIFY(subTotal >= 3 * FixtureHotel::kDayPrice);
        QCOMPARE(stay.Dbl("Price"), subTotal / 3);
        Recordset days = gDB->Open(QStringLiteral("SELECT [Day], Price FROM tblDayPrice WHERE RentID = :p ORDER BY [Day]"),
                                   {{":p", stay.Long("ID")}});
        QCOMPARE(days.RecordCount(), 3);
        QCOMPARE(days.Date("Day").date(), QDate(2026, 12, 13));
        double sum = 0;
        for (; !days.IsEOF(); days.MoveNext())
            sum += days.Dbl("Price");
        QCOMPARE(sum, subTotal);
        // The cat cage's type is offered to the channel manager: its days are marked.
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM tblWebCheckDates")) >= marksBefore + 3);
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM tblWebCheckDates WHERE CheckDate = :d"), {{":d", at(2026, 12, 14)}}) >= 1);
        // The board shows it.
        qint64 ref = 0, rent = 0;
        w->m_Schema->GetRefRC(row, col, ref, rent);
        QCOMPARE(ref, resId);
    }

    // The afternoon of today, 12/12 12:00, can still be booked: the dialog comes up once, and is
    // answered "Neen".
    void afternoonOfTodayCounts()
    {
        script.accept = false;
        const auto [row, col] = cell(f.cageK1, at(2026, 12, 12, 12));
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(script.shown, 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QDateTime>("arrival");
        // Index of the cage in the fixture: 0 is Kooi K1, 1 is C1 and 2 is C2.
        QTest::addColumn<qint64>("cageOf");  // 0 K1, 1 C1, 2 C2
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("shows");
        QTest::addColumn<QStringList>("messages");
        // Yesterday's afternoon: no dialog and no message. The other rows show the dialog twice,
        // once refused with the messages and once answered "Neen".
        QTest::newRow("yesterday") << at(2026, 12, 11, 12) << qint64(0) << 1 << 0 << QStringList{};
        QTest::newRow("closing day") << at(2026, 12, 25) << qint64(0) << 1 << 2
                                     << QStringList{"Sluitingsdag", "SLUITINGSDAG, datums of kooi aanpassen!!!"};
        QTest::newRow("overlapping stay") << at(2026, 12, 18) << qint64(1) << 3 << 2
                                          << QStringList{"DUBBELE RESEVATIE, datums of kooi aanpassen!!!"};
        QTest::newRow("out of order") << at(2026, 12, 13) << qint64(2) << 3 << 2
                                      << QStringList{"KOOI IN ONDERHOUD, datums of kooi aanpassen!!!"};
    }
    void refusals()
    {
        QFETCH(QDateTime, arrival);
        QFETCH(qint64, cageOf);
        QFETCH(int, days);
        QFETCH(int, shows);
        QFETCH(QStringList, messages);
        const qint64 cage = cageOf == 0 ? f.cageK1 : cageOf == 1 ? f.cageC1
                                                                 : f.cageC2;
        // The board is moved to the arrival date so the clicked cell exists.
        w->SchemaShowMove(QStringLiteral("CUSTOM"), QStringLiteral("m"), arrival.date());
        const qint64 reservations = count(QStringLiteral("SELECT COUNT(*) FROM tblReservations"));
        const qint64 numbers = count(QStringLiteral("SELECT COUNT(*) FROM tblRents"));
        script.days = days;
        const auto [row, col] = cell(cage, arrival);
        QVERIFY(row > 0 && col > 0);
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(script.shown, shows);
        QCOMPARE(env->Messages(), messages);
        // A refusal must write neither a reservation nor a stay.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblReservations")), reservations);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRents")), numbers);
    }

    // Kooi 2 with Kooi 3 as its linked cage from 19/12 to 22/12 PM, the board not refreshed since
    // another desk changed one of them a moment before: the new reservation from a double-click
    // (the dialog was already open) and a stay into an open reservation are refused with a
    // message and write nothing; a free, active linked cage is taken.
    void otherDeskChangeBeforeTheBooking_data() { otherDeskRows(true); }
    // In the stay-into-reservation path, the change comes before ReserveRoom, which must return a
    // stay only when no message is expected. In the double-click path, the change comes while the
    // dialog is open.
    void otherDeskChangeBeforeTheBooking()
    {
        QFETCH(QString, change);
        QFETCH(bool, intoReservation);
        QFETCH(QString, message);
        std::unique_ptr<Database> other = env->OpenAnother();
        const qint64 reservations = count(u"SELECT COUNT(*) FROM tblReservations"_s);
        const qint64 stays = count(u"SELECT COUNT(*) FROM tblRents"_s);
        qint64 rentId = 0;
        if (intoReservation) {
            otherDesk(*other, change);
            rentId = w->ReserveRoom(f.resOption, f.cageK2, f.cageK3, at(2026, 12, 19), at(2026, 12, 22, 12), 1, f.dogType, f.rateDefault, true);
            QCOMPARE(rentId != 0, message.isEmpty());
        } else {
            script.days = 3;
            script.ampm = 1;
            script.linked = f.cageK3;
            script.beforeYes = [&] { otherDesk(*other, change); };
            w->SchemaShowMove(u"CUSTOM"_s, u"m"_s, QDate(2026, 12, 19));
            const auto [row, col] = cell(f.cageK2, at(2026, 12, 19));
            QVERIFY(row > 0 && col > 0);
            w->HFGridSchema_DblClick(row, col);
            // The first showing still offers Kooi 3, because the dialog opened before the other
            // desk's change.
            QCOMPARE(script.offered, QList<qint64>{f.cageK3});
            QCOMPARE(script.shown, message.isEmpty() ? 1 : 2);  // after a refusal the dialog comes again
            if (message.isEmpty())
                rentId = count(u"SELECT MAX(ID) FROM tblRents"_s);
        }
        QCOMPARE(env->Messages(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations"_s), reservations);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents"_s), stays);
            return;
        }
        // An accepted booking keeps Kooi 3 as the linked cage over the full 19/12 00:00 to 22/12
        // 12:00.
        Recordset stay = gDB->Open(u"SELECT ItemID, LinkItemID, DateFrom, DateTo FROM tblRents WHERE ID = :id"_s, {{u":id"_s, rentId}});
        QCOMPARE(stay.Long("ItemID"), f.cageK2);
        QCOMPARE(stay.Long("LinkItemID"), f.cageK3);
        QCOMPARE(stay.Date("DateFrom"), at(2026, 12, 19));
        QCOMPARE(stay.Date("DateTo"), at(2026, 12, 22, 12));
    }

    // The same changes made before the dialogs open: the new-reservation dialog and the stay
    // dialog offer Kooi 3 as linked cage of Kooi 2 from 19/12 to 22/12 PM only where the booking
    // check accepts it.
    void linkedCagesOfferedAreWhatTheCheckAccepts_data() { otherDeskRows(false); }
    // The change now comes before the dialog opens, and "Neen" ends it. Both the dialog's offer
    // and StayDialog::FreeLinkedCages must match the expected list.
    void linkedCagesOfferedAreWhatTheCheckAccepts()
    {
        QFETCH(QString, change);
        w->SchemaShowMove(u"CUSTOM"_s, u"m"_s, QDate(2026, 12, 19));  // the board as it stood before the change
        std::unique_ptr<Database> other = env->OpenAnother();
        otherDesk(*other, change);
        // Setting Kooi 2 itself passive leaves Kooi 3 a free linked cage.
        const QList<qint64> expected = change.isEmpty() || change == u"cage set passive"_s ? QList<qint64>{f.cageK3} : QList<qint64>{};
        script.days = 3;
        script.ampm = 1;
        script.accept = false;
        const auto [row, col] = cell(f.cageK2, at(2026, 12, 19));
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(script.shown, 1);
        QCOMPARE(script.offered, expected);
        QList<qint64> inStayDialog;
        for (const StayDialog::Choice& c : StayDialog::FreeLinkedCages(*gDB, f.cageK2, at(2026, 12, 19), at(2026, 12, 22, 12), 0))
            inStayDialog << c.id;
        QCOMPARE(inStayDialog, expected);
    }

    // With Belgian time, on the Sundays the clocks go forward and back: a one-day stay from the
    // board (leaving the same day) and from the free-cage search runs from 00:00 to 12:00 and the
    // board shows it on that morning only; a departure stored an hour off the half day (13:00 or
    // 11:00) shows in the half day it falls in.
    void halfDaysOnTheDaysTheClocksChange_data()
    {
        // 28/3/2027 and 31/10/2027 are the Sundays when EU clocks go forward and back, so each day
        // lasts 23 or 25 hours.
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("afternoonTaken");
        for (const QDate& d : {QDate(2027, 3, 28), QDate(2027, 10, 31)}) {
            const QString name = d.toString(u"dd/MM/yyyy "_s);
            QTest::newRow(qPrintable(name + u"board"_s)) << d << u"board"_s << false;
            QTest::newRow(qPrintable(name + u"free-cage search"_s)) << d << u"free-cage search"_s << false;
            // Where 00:00 plus twelve hours as they pass lands: 13:00 in spring, 11:00 in autumn.
            QTest::newRow(qPrintable(name + u"stored off the grid"_s)) << d << u"stored"_s << (d.month() == 3);
        }
    }
    void halfDaysOnTheDaysTheClocksChange()
    {
        QFETCH(QDate, day);
        QFETCH(QString, path);
        QFETCH(bool, afternoonTaken);
        // Belgian time holds until the test returns, including an early return on a failed check.
        const BelgianTime belgian;
        const QDateTime morning(day, QTime(0, 0)), afternoon(day, QTime(12, 0));
        w->SchemaShowMove(u"CUSTOM"_s, u"m"_s, day);
        qint64 resId = 0;
        if (path == u"board"_s) {
            // Same-day departure from the morning cell makes the one-day stay.
            script.sameDay = true;
            const auto [row, col] = cell(f.cageK1, morning);
            QVERIFY(row > 0 && col > 0);
            w->HFGridSchema_DblClick(row, col);
            QCOMPARE(env->Messages(), QStringList{});
            resId = count(u"SELECT MAX(ResID) FROM tblRents WHERE ItemID = :c"_s, {{u":c"_s, f.cageK1}});
        } else if (path == u"free-cage search"_s) {
            // One booking of Kooi 1 for the dog type over a range of that single day; a refusal
            // text must be empty.
            const FreeRooms::Made made = FreeRooms::MakeReservation(*gDB, {FreeRooms::Booking{f.cageK1, u"Kooi 1"_s, 1, f.dogType}},
                                                                    FreeRooms::SearchRange(day, day), f.rateDefault);
            QCOMPARE(made.refusal, QString());
            resId = made.resId;
        } else {
            // Written directly into the option reservation, with DateTo an hour off 12:00: 13:00
            // in March, 11:00 in October.
            resId = f.resOption;
            gDB->Insert(u"tblRents"_s, {{u"ResID"_s, resId}, {u"ItemID"_s, f.cageK1}, {u"DateFrom"_s, morning},
                                        {u"DateTo"_s, QDateTime(day, QTime(day.month() == 3 ? 13 : 11, 0))}, {u"AnimalCount"_s, 1}});
        }
        QVERIFY(resId != 0);
        Recordset stay = gDB->Open(u"SELECT DateFrom, DateTo FROM tblRents WHERE ResID = :r AND ItemID = :c"_s,
                                   {{u":r"_s, resId}, {u":c"_s, f.cageK1}});
        QCOMPARE(stay.Date("DateFrom"), morning);
        // DateTo is checked only where the booking code wrote it; the stored path set it itself.
        if (path != u"stored"_s)
            QCOMPARE(stay.Date("DateTo"), afternoon);
        // The board is drawn again so it reads the stay just written.
        w->SchemaShowMove(u"CUSTOM"_s, u"m"_s, day);
        const auto [row, col] = cell(f.cageK1, morning);
        // The afternoon column comes right after the morning column, even on a 23- or 25-hour day.
        QCOMPARE(cell(f.cageK1, afternoon).second, col + 1);
        qint64 ref = 0, rent = 0;
        w->m_Schema->GetRefRC(row, col, ref, rent);
        QCOMPARE(ref, resId);
        ref = 0;
        w->m_Schema->GetRefRC(row, col + 1, ref, rent);
        QCOMPARE(ref, afternoonTaken ? resId : 0);
        // The check agrees with what the board shows of the afternoon.
        QString name, why;
        // The double-rent check from that afternoon to the next midnight must report the cage free
        // exactly when the board shows the afternoon empty.
        QCOMPARE(modCamp::NoDoubleRent(*gDB, 0, f.cageK1, 0, name, 0, 1, afternoon, QDateTime(day.addDays(1), QTime(0, 0)), &why, true),
                 !afternoonTaken);
    }

    // The road is one transaction: a customer that cannot be written takes the reservation, its
    // number and its stay along, and nothing with customer 0 is left behind.
    void failingCustomerInsertLeavesNothing()
    {
        // Existing "nieuw gast" customers are renamed and one is inserted. The partial unique
        // index then makes the booking's own new-customer insert fail.
        gDB->Execute(QStringLiteral("UPDATE tblCustomers SET LastName = 'oud' WHERE LastName = 'nieuw gast'"));
        gDB->Insert(QStringLiteral("tblCustomers"), {{QStringLiteral("LastName"), QStringLiteral("nieuw gast")}});
        gDB->Execute(QStringLiteral("CREATE UNIQUE INDEX ix_test_onecustomer ON tblCustomers (LastName) WHERE LastName = 'nieuw gast'"));
        // Every table the booking touches, counted before and after, must stay unchanged.
        const QString tables[] = {QStringLiteral("tblReservations"), QStringLiteral("tblRents"), QStringLiteral("tblDayPrice"),
                                  QStringLiteral("tblCustomers"), QStringLiteral("rnumber"), QStringLiteral("tblWebCheckDates")};
        QList<qint64> before;
        for (const QString& t : tables)
            before << count(QStringLiteral("SELECT COUNT(*) FROM ") + t);
        const auto [row, col] = cell(f.cageC1, at(2026, 12, 13));
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(script.shown, 1);
        for (int i = 0; i < before.size(); ++i)
            QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM ") + tables[i]) == before[i], qPrintable(tables[i]));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblReservations WHERE CustID = 0")), qint64(0));
        QVERIFY(!env->Messages().isEmpty());
        // No reservation is left with customer 0, a message explains the failure, and no
        // transaction is left open.
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // The customer list asks its right as it is chosen: withdrawn at another desk since the
    // log-in, no placeholder goes and the register does not open.
    void customerListAsksItsRight()
    {
        // Anna is logged in with only the CUSTOMERS right. A placeholder customer exists before
        // another desk removes that right.
        GrantAndLogIn(*gDB, QStringLiteral("Anna"), {QStringLiteral("CUSTOMERS")});
        w->EnableDisableMenus();
        QVERIFY(on(QStringLiteral("mnuCustomers")));
        const qint64 placeholder = modCamp::InsertCustomer(*gDB, true);
        env->OpenAnother()->Execute(QStringLiteral("DELETE FROM tblUserRights WHERE UserID = :u AND RightID IN "
                                                   "(SELECT RightID FROM tblRights WHERE RightCode = 'CUSTOMERS')"),
                                    {{QStringLiteral(":u"), f.userAnna}});
        env->ClearMessages();
        w->Click(QStringLiteral("mnuCustomers"));
        QVERIFY(!w->OpenedWindows().contains(QStringLiteral("frmSearchCustomer")));
        // The placeholder stays and the customer search window does not open.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblCustomers WHERE ID = :p"), {{QStringLiteral(":p"), placeholder}}), 1);
        // The click itself asks the right again and says so; the clean-up asks it inside its write too.
        QVERIFY2(env->Messages().join(QLatin1Char('\n')).contains(QStringLiteral("U hebt geen recht meer op \"Klantenlijst\"")),
                 qPrintable(env->Messages().join(QLatin1Char('\n'))));
    }

    // Anna's right to book is withdrawn at another desk, or Anna deleted there, while the
    // new-reservation dialog is open: "Ja" books nothing and says why.
    void doubleClickAsksTheRightAtTheBooking_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("withdrawn") << false;
        QTest::newRow("user deleted") << true;
    }
    // The other desk removes the RESERVATIONS right, or deletes Anna, at the last moment before
    // "Ja".
    void doubleClickAsksTheRightAtTheBooking()
    {
        QFETCH(bool, deleted);
        const qint64 reservations = count(u"SELECT COUNT(*) FROM tblReservations"_s);
        const qint64 customers = count(u"SELECT COUNT(*) FROM tblCustomers"_s);
        std::unique_ptr<Database> other = env->OpenAnother();
        script.beforeYes = [&] { TakeRightAway(*other, f.userAnna, u"RESERVATIONS"_s, deleted); };
        const auto [row, col] = cell(f.cageC1, at(2026, 12, 13));
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(script.shown, 1);
        // No reservation, no customer, a message with WriteRight's refusal text, and no open
        // transaction.
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations"_s), reservations);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers"_s), customers);
        QVERIFY2(env->Messages().join(u'\n').contains(WriteRight::RefusedText()), qPrintable(env->Messages().join(u'\n')));
        QCOMPARE(gDB->TransLevel(), 0);
    }

    void noRightNoDialog()
    {
        // Neither Bart, who has no rights, nor a logged-out user gets the dialog.
        gUser.SetName(QStringLiteral("Bart"));
        const auto [row, col] = cell(f.cageK1, at(2026, 12, 13));
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(script.shown, 0);
        gUser.LogOut();
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(script.shown, 0);
    }

    void doubleClickOnAStayOpensItsReservation()
    {
        // The cell on 15/12 of Kooi K1 belongs to the confirmed reservation, so the double-click
        // opens the editor on it instead of the dialog.
        const auto [row, col] = cell(f.cageK1, at(2026, 12, 15));
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(script.shown, 0);
        QVERIFY(w->Editor());
        QCOMPARE(w->Editor()->ResID(), f.resConfirmed);
    }

    void openReservationIsSavedFirst()
    {
        // The factory is registered again here, so this test's editor is a FakeEditor whatever an
        // earlier test registered.
        MainViews::Register(QStringLiteral("frmRes"), [](QWidget* parent) {
            auto* e = new FakeEditor;
            e->setParent(parent);
            return static_cast<QWidget*>(e);
        });
        FakeEditor::saves = 0;
        // With the save refused, the click does nothing further: one save attempt and no dialog.
        FakeEditor::saveOk = false;
        w->ShowView(QStringLiteral("frmRes"), true);
        w->Editor()->ShowReservation(f.resOption, QString());
        const auto [row, col] = cell(f.cageK1, at(2026, 12, 19));
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(FakeEditor::saves, 1);
        QCOMPARE(script.shown, 0);  // not saved: nothing else happens
        // With the save allowed, the second click saves again and then shows the dialog, answered
        // "Neen".
        FakeEditor::saveOk = true;
        script.accept = false;
        w->HFGridSchema_DblClick(row, col);
        QCOMPARE(FakeEditor::saves, 2);
        QCOMPARE(script.shown, 1);
        // Closes the editor here instead of leaving it to the window's destruction in cleanup.
        w->CloseAllViews();
    }

    // Exit closes the editor and every modeless window through their own close, then ends the
    // program; a window that refuses its close keeps the program and its main window running.
    void exitEndsTheProgram_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("every window closes") << false;
        QTest::newRow("a window refuses") << true;
    }
    // Opens the editor, the lists window and a ClosingWindow, then runs the real event loop so
    // Exit can end it.
    void exitEndsTheProgram()
    {
        QFETCH(bool, refuse);
        gUser.MultiUser();
        w->EnableDisableMenus();
        w->show();
        FakeEditor::closes = 0;
        FakeEditor::closedWithDatabase = false;
        w->ShowView(QStringLiteral("frmRes"), true);
        w->Click(QStringLiteral("mnuLijsten"));
        QPointer<QWidget> lists;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmLists") && top->isVisible())
                lists = top;
        QVERIFY(lists);
        ClosingWindow other;
        other.refuse = refuse;
        other.show();

        QTimer exit, stuck;
        exit.setSingleShot(true);
        stuck.setSingleShot(true);
        // Exit is clicked from inside the running loop. The stuck timer ends the loop with 7 after
        // 500 ms if Exit leaves the program running.
        connect(&exit, &QTimer::timeout, w.get(), [this] { w->Click(QStringLiteral("mnuExit")); });
        connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
        exit.start(0);
        stuck.start(500);
        const int rc = QCoreApplication::exec();

        // Both the editor and the other window close exactly once while gDB is still set.
        QCOMPARE(FakeEditor::closes, 1);
        QVERIFY(FakeEditor::closedWithDatabase);
        QCOMPARE(other.closes, 1);
        QVERIFY(other.closedWithDatabase);
        // When every window closes, exec returns 0, the lists window is deleted, gDB is null and
        // no top-level window is still visible.
        if (!refuse) {
            QCOMPARE(rc, 0);
            QVERIFY(!lists);  // closed as its close box closes it, and gone
            QVERIFY(!gDB);
            for (QWidget* top : QApplication::topLevelWidgets())
                QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
            return;
        }
        // A refused close keeps the main window, the refusing window and the database.
        QCOMPARE(rc, 7);  // still running when the test stopped it
        QVERIFY(w->isVisible());
        QVERIFY(other.isVisible());
        QVERIFY(gDB);
        // Once the window lets go, Exit ends the program.
        other.refuse = false;
        w->Click(QStringLiteral("mnuExit"));
        QVERIFY(!other.isVisible());
        QVERIFY(!lists);
        QVERIFY(!w->isVisible());
        QVERIFY(!gDB);
    }

    void newCustomerMenuMakesAnEmptyReservation()
    {
        // Makes a reservation with no stay and opens it in the editor.
        const qint64 id = w->ShowNewReservation(2, QDate(), 1, 0);
        QVERIFY(id != 0);
        QCOMPARE(w->Editor()->ResID(), id);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRents WHERE ResID = :p"), {{":p", id}}), 0);
        // ReserveRoom then writes its first stay; a second one on the same half days is refused.
        QVERIFY(w->ReserveRoom(id, f.cageK3, 0, at(2026, 12, 20), at(2026, 12, 22), 1, f.dogType, f.rateDefault, true) != 0);
        // A second stay on Kooi 3 from 21/12 overlaps the first, 20/12–22/12, so ReserveRoom
        // returns 0 and gives the double-reservation message.
        QCOMPARE(w->ReserveRoom(id, f.cageK3, 0, at(2026, 12, 21), at(2026, 12, 23), 1, f.dogType, f.rateDefault, true), 0);
        QCOMPARE(env->Messages().value(0), QStringLiteral("DUBBELE RESEVATIE, datums of kooi aanpassen!!!"));
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(frmMainTest)
#include "frmMain_test.moc"
