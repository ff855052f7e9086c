#include "core/ui/MainViews.h"
#include "masterdata/BoardRefresh.h"
#include "app/MasterWindows.h"
#include "masterdata/ui/frmCagePricesType.h"
#include "masterdata/ui/frmClosedDays.h"
#include "masterdata/ui/frmPeriods.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

class MasterWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // The main window finds the windows by the names of its menus; closing the period window
    // without a board around does no harm.
    void registeredByName()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        MasterWindows::Register();
        std::unique_ptr<QWidget> prices(MainViews::Create(QStringLiteral("frmCagePricesType"), nullptr));
        QVERIFY(qobject_cast<frmCagePricesType*>(prices.get()));
        std::unique_ptr<QWidget> periods(MainViews::Create(QStringLiteral("frmPeriods"), nullptr));
        QVERIFY(qobject_cast<frmPeriods*>(periods.get()));
        std::unique_ptr<QWidget> closed(MainViews::Create(QStringLiteral("frmClosedDays"), nullptr));
        auto* days = qobject_cast<frmClosedDays*>(closed.get());
        QVERIFY(days);
        days->cmdClose->click();
        BoardRefresh::SetRepaint({});
    }
};

QTEST_MAIN(MasterWindowsTest)
#include "MasterWindows_test.moc"
