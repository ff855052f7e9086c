/*
 * Builds each listed window in turn and fails any whose smallest allowed size does not fit 1366 by
 * 738 pixels, which is the screen less its title bar. The data function registers one row per
 * window, each carrying a Make factory. The test function calls that factory only after init has
 * made a fresh TestEnv and put the desk on its database, so each window is built against new data.
 * The window lives in a unique_ptr local to the test and is destroyed before cleanup drops the
 * environment. Settings are isolated once for the whole run, not per row.
 */
#include "tests/support/DeskFixture.h"
#include "tests/support/TestDb.h"
#include "board/ui/frmAllMessages.h"
#include "board/ui/frmDateMemo.h"
#include "board/ui/frmFreeRooms.h"
#include "board/ui/frmMain.h"
#include "board/ui/frmMessages.h"
#include "board/ui/frmShortMessages.h"
#include "channels/ui/frmEditWeb.h"
#include "channels/ui/frmGetWebUpdate.h"
#include "channels/ui/frmLogiesManager.h"
#include "channels/ui/frmUpdateWeb.h"
#include "channels/ui/frmWebReservationNumber.h"
#include "channels/ui/frmWebReservations.h"
#include "channels/ui/frmWebSync.h"
#include "core/ui/frmBackup.h"
#include "core/ui/frmData.h"
#include "core/ui/frmData2.h"
#include "core/ui/frmError.h"
#include "core/ui/frmGetDataValue.h"
#include "core/ui/frmGetDate.h"
#include "core/ui/frmInfo.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmParams.h"
#include "core/ui/frmPassword.h"
#include "core/ui/frmPrinters.h"
#include "core/ui/frmSplash.h"
#include "core/ui/frmUsers.h"
#include "documents/ui/frmAnimalColumns.h"
#include "documents/ui/frmDocuments.h"
#include "documents/ui/frmPreview.h"
#include "invoicing/ui/frmAccounting.h"
#include "invoicing/ui/frmBTWTarieven.h"
#include "invoicing/ui/frmCadeaubon.h"
#include "invoicing/ui/frmFactuurList.h"
#include "invoicing/ui/frmInvoice.h"
#include "invoicing/ui/frmInvoiceLayout.h"
#include "invoicing/ui/frmInvoiceList.h"
#include "invoicing/ui/frmMoveExtra.h"
#include "invoicing/ui/frmNummers.h"
#include "invoicing/ui/frmPayMethods.h"
#include "invoicing/ui/frmSearchCadeaubon.h"
#include "masterdata/ui/frmAnimalRaces.h"
#include "masterdata/ui/frmAnimalTypes.h"
#include "masterdata/ui/frmCageLinks.h"
#include "masterdata/ui/frmCagePricesType.h"
#include "masterdata/ui/frmCageSequence.h"
#include "masterdata/ui/frmCageToAnimal.h"
#include "masterdata/ui/frmCageTypes.h"
#include "masterdata/ui/frmClosedDays.h"
#include "masterdata/ui/frmPeriods.h"
#include "masterdata/ui/frmPrices2.h"
#include "masterdata/ui/frmRateTypes.h"
#include "relations/ui/frmAgencyList.h"
#include "relations/ui/frmAnimal.h"
#include "relations/ui/frmReadEId.h"
#include "relations/ui/frmRegisterNext.h"
#include "relations/ui/frmSearchAnimal.h"
#include "relations/ui/frmSearchCustomer.h"
#include "relations/ui/frmVeterinarianList.h"
#include "reports/ui/frmChambermaid.h"
#include "reports/ui/frmLists.h"
#include "reports/ui/frmRegistrationOverview.h"
#include "reports/ui/frmReports.h"
#include "reports/ui/frmStat.h"
#include "reservation/ui/frmChangeRoomCode.h"
#include "reservation/ui/frmDeleteAnimalData.h"
#include "reservation/ui/frmRes.h"
#include "reservation/ui/frmSplitPlace.h"
#include "stays/ui/frmGetHire.h"
#include "stays/ui/frmGetPay.h"
#include "stays/ui/frmGetRent.h"
#include "stays/ui/frmMoveRooms.h"
#include "stays/ui/frmNewReservation.h"
#include "stays/ui/frmNoShow.h"
#include "stays/ui/frmRemoveExtra.h"

#include <QLayout>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
using Make = std::function<std::unique_ptr<QWidget>()>;
// The smallest screen the desk uses, less the window's title bar.
constexpr int kScreenWidth = 1366;
// Full height. The check subtracts kTitleBar from it, so a window may need at most 768 - 30 = 738
// pixels of height.
constexpr int kScreenHeight = 768;
// Taken off the height only; the width limit stays the full 1366.
constexpr int kTitleBar = 30;
}
// Registers the factory type with Qt's meta-type system, so QTest::addColumn<Make> and QFETCH can
// carry a std::function inside each row's QVariant.
Q_DECLARE_METATYPE(Make)

// Every window fits the desk's smallest screen: its minimum size leaves no field or button below
// or beside the screen's edge.
class WindowSizesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Runs once before all rows, so what it sets up is shared by every window built later.
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // The isolation is named after this test and done only once, so every row runs under the
        // same isolated settings.
        DeskFixture::IsolateSettings(u"WindowSizesTest"_s);
    }
    // Runs before each row. The environment is replaced for each window, and AtTheDesk gets the
    // new database, which must exist before the row's factory builds its window.
    void init()
    {
        env = std::make_unique<TestEnv>();
        DeskFixture::AtTheDesk(env->db());
    }
    // Runs after each row. By then the window built in fitsTheSmallestScreen has already gone with
    // its unique_ptr, so no window outlives the database it was built on.
    void cleanup() { env.reset(); }

    // One row per window, tagged with the class name so a failure names the window. The lambdas
    // are only stored here; no window is constructed until the test function calls make(), after
    // init has run for that row.
    void fitsTheSmallestScreen_data()
    {
        QTest::addColumn<Make>("make");
        QTest::newRow("frmAllMessages") << Make([] { return std::make_unique<frmAllMessages>(); });
        QTest::newRow("frmDateMemo") << Make([] { return std::make_unique<frmDateMemo>(); });
        QTest::newRow("frmFreeRooms") << Make([] { return std::make_unique<frmFreeRooms>(); });
        QTest::newRow("frmMain") << Make([] { return std::make_unique<frmMain>(); });
        QTest::newRow("frmMessages") << Make([] { return std::make_unique<frmMessages>(); });
        QTest::newRow("frmShortMessages") << Make([] { return std::make_unique<frmShortMessages>(); });
        QTest::newRow("frmEditWeb") << Make([] { return std::make_unique<frmEditWeb>(); });
        QTest::newRow("frmGetWebUpdate") << Make([] { return std::make_unique<frmGetWebUpdate>(); });
        QTest::newRow("frmLogiesManager") << Make([] { return std::make_unique<frmLogiesManager>(); });
        // This window's constructor takes a string; an empty QString is passed, as only the
        // window's size is checked.
        QTest::newRow("frmUpdateWeb") << Make([] { return std::make_unique<frmUpdateWeb>(QString()); });
        QTest::newRow("frmWebReservationNumber") << Make([] { return std::make_unique<frmWebReservationNumber>(); });
        QTest::newRow("frmWebReservations") << Make([] { return std::make_unique<frmWebReservations>(); });
        QTest::newRow("frmWebSync") << Make([] { return std::make_unique<frmWebSync>(); });
        QTest::newRow("frmBackup") << Make([] { return std::make_unique<frmBackup>(); });
        QTest::newRow("frmData") << Make([] { return std::make_unique<frmData>(); });
        QTest::newRow("frmData2") << Make([] { return std::make_unique<frmData2>(); });
        QTest::newRow("frmError") << Make([] { return std::make_unique<frmError>(); });
        QTest::newRow("frmGetDataValue") << Make([] { return std::make_unique<frmGetDataValue>(); });
        QTest::newRow("frmGetDate") << Make([] { return std::make_unique<frmGetDate>(); });
        QTest::newRow("frmInfo") << Make([] { return std::make_unique<frmInfo>(); });
        QTest::newRow("frmLogin") << Make([] { return std::make_unique<frmLogin>(); });
        QTest::newRow("frmParams") << Make([] { return std::make_unique<frmParams>(); });
        QTest::newRow("frmPassword") << Make([] { return std::make_unique<frmPassword>(); });
        QTest::newRow("frmPrinters") << Make([] { return std::make_unique<frmPrinters>(); });
        QTest::newRow("frmSplash") << Make([] { return std::make_unique<frmSplash>(); });
        QTest::newRow("frmUsers") << Make([] { return std::make_unique<frmUsers>(); });
        QTest::newRow("frmAnimalColumns") << Make([] { return std::make_unique<frmAnimalColumns>(); });
        QTest::newRow("frmDocuments") << Make([] { return std::make_unique<frmDocuments>(); });
        QTest::newRow("frmPreview") << Make([] { return std::make_unique<frmPreview>(); });
        QTest::newRow("frmAccounting") << Make([] { return std::make_unique<frmAccounting>(); });
        QTest::newRow("frmBTWTarieven") << Make([] { return std::make_unique<frmBTWTarieven>(); });
        QTest::newRow("frmCadeaubon") << Make([] { return std::make_unique<frmCadeaubon>(); });
        QTest::newRow("frmFactuurList") << Make([] { return std::make_unique<frmFactuurList>(); });
        QTest::newRow("frmInvoice") << Make([] { return std::make_unique<frmInvoice>(); });
        QTest::newRow("frmInvoiceLayout") << Make([] { return std::make_unique<frmInvoiceLayout>(); });
        QTest::newRow("frmInvoiceList") << Make([] { return std::make_unique<frmInvoiceList>(); });
        QTest::newRow("frmMoveExtra") << Make([] { return std::make_unique<frmMoveExtra>(); });
        QTest::newRow("frmNummers") << Make([] { return std::make_unique<frmNummers>(); });
        QTest::newRow("frmPayMethods") << Make([] { return std::make_unique<frmPayMethods>(); });
        QTest::newRow("frmSearchCadeaubon") << Make([] { return std::make_unique<frmSearchCadeaubon>(); });
        QTest::newRow("frmAnimalRaces") << Make([] { return std::make_unique<frmAnimalRaces>(); });
        QTest::newRow("frmAnimalTypes") << Make([] { return std::make_unique<frmAnimalTypes>(); });
        QTest::newRow("frmCageLinks") << Make([] { return std::make_unique<frmCageLinks>(); });
        QTest::newRow("frmCagePricesType") << Make([] { return std::make_unique<frmCagePricesType>(); });
        QTest::newRow("frmCageSequence") << Make([] { return std::make_unique<frmCageSequence>(); });
        QTest::newRow("frmCageToAnimal") << Make([] { return std::make_unique<frmCageToAnimal>(); });
        QTest::newRow("frmCageTypes") << Make([] { return std::make_unique<frmCageTypes>(); });
        QTest::newRow("frmClosedDays") << Make([] { return std::make_unique<frmClosedDays>(); });
        QTest::newRow("frmPeriods") << Make([] { return std::make_unique<frmPeriods>(); });
        QTest::newRow("frmPrices2") << Make([] { return std::make_unique<frmPrices2>(); });
        QTest::newRow("frmRateTypes") << Make([] { return std::make_unique<frmRateTypes>(); });
        QTest::newRow("frmAgencyList") << Make([] { return std::make_unique<frmAgencyList>(); });
        QTest::newRow("frmAnimal") << Make([] { return std::make_unique<frmAnimal>(); });
        QTest::newRow("frmReadEId") << Make([] { return std::make_unique<frmReadEId>(); });
        // The constructor takes an id and a Hooks value; id 0 and default-constructed Hooks are
        // passed, enough to build the window for measuring.
        QTest::newRow("frmRegisterNext") << Make([] { return std::make_unique<frmRegisterNext>(qint64(0), frmRegisterNext::Hooks{}); });
        QTest::newRow("frmSearchAnimal") << Make([] { return std::make_unique<frmSearchAnimal>(); });
        QTest::newRow("frmSearchCustomer") << Make([] { return std::make_unique<frmSearchCustomer>(); });
        QTest::newRow("frmVeterinarianList") << Make([] { return std::make_unique<frmVeterinarianList>(); });
        QTest::newRow("frmChambermaid") << Make([] { return std::make_unique<frmChambermaid>(); });
        QTest::newRow("frmLists") << Make([] { return std::make_unique<frmLists>(); });
        QTest::newRow("frmRegistrationOverview") << Make([] { return std::make_unique<frmRegistrationOverview>(); });
        QTest::newRow("frmReports") << Make([] { return std::make_unique<frmReports>(); });
        QTest::newRow("frmStat") << Make([] { return std::make_unique<frmStat>(); });
        QTest::newRow("frmChangeRoomCode") << Make([] { return std::make_unique<frmChangeRoomCode>(); });
        QTest::newRow("frmDeleteAnimalData") << Make([] { return std::make_unique<frmDeleteAnimalData>(); });
        QTest::newRow("frmRes") << Make([] { return std::make_unique<frmRes>(); });
        // The constructor takes a string argument; a fixed literal is passed.
        QTest::newRow("frmSplitPlace") << Make([] { return std::make_unique<frmSplitPlace>(u"Gent"_s); });
        QTest::newRow("frmGetHire") << Make([] { return std::make_unique<frmGetHire>(); });
        QTest::newRow("frmGetPay") << Make([] { return std::make_unique<frmGetPay>(); });
        QTest::newRow("frmGetRent") << Make([] { return std::make_unique<frmGetRent>(); });
        QTest::newRow("frmMoveRooms") << Make([] { return std::make_unique<frmMoveRooms>(); });
        QTest::newRow("frmNewReservation") << Make([] { return std::make_unique<frmNewReservation>(); });
        QTest::newRow("frmNoShow") << Make([] { return std::make_unique<frmNoShow>(); });
        QTest::newRow("frmRemoveExtra") << Make([] { return std::make_unique<frmRemoveExtra>(); });
    }
    // For the current row: build the window, polish it, activate its layout, then compare the
    // larger of its explicit minimum and its minimum hint with the screen.
    void fitsTheSmallestScreen()
    {
        QFETCH(Make, make);
        std::unique_ptr<QWidget> w = make();
        // Applies the style before measuring, so the size hints below reflect the polished window
        // rather than unstyled defaults.
        w->ensurePolished();
        // Activating the layout makes it set the window's minimum size from its children now, not
        // at first show. Without this step a window that was never shown can report a minimum of
        // 0x0 and pass whatever it holds. Windows without a layout skip this step and are judged
        // on their own minimum and hint.
        if (w->layout())
            w->layout()->activate();
        // expandedTo takes the larger value in each direction. A minimum of 0x0 with a hint of
        // 900x700 gives 900x700. A minimum of 1400x500 with the same hint gives 1400x700, which
        // fails on width.
        const QSize least = w->minimumSize().expandedTo(w->minimumSizeHint());
        // Both limits are inclusive: 1366x738 passes, while 1367 wide or 739 high fails. The
        // message carries the row tag and the size found, such as "<tag>: at least 1400x700".
        QVERIFY2(least.width() <= kScreenWidth && least.height() <= kScreenHeight - kTitleBar,
                 qPrintable(u"%1: at least %2x%3"_s.arg(QString::fromLatin1(QTest::currentDataTag())).arg(least.width()).arg(least.height())));
    }
};

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WindowSizesTest)
#include "WindowSizes_test.moc"
