#include "core/ui/MainViews.h"
#include "masterdata/BoardRefresh.h"
#include "app/MasterWindows.h"
#include "masterdata/ui/frmCagePricesType.h"
#include "masterdata/ui/frmClosedDays.h"
#include "masterdata/ui/frmPeriods.h"
#include "masterdata/ui/MasterGridWindow.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
// Two desks on a type grid: what desk A types in its window, what desk B commits meanwhile on a
// connection of its own, and what must be stored after A closes its window.
using DeskA = std::function<void(clsComboGrid&, const FixtureHotel&)>;
using DeskB = std::function<void(Database&, const FixtureHotel&)>;
using Stored = std::function<void(Database&, const FixtureHotel&, clsComboGrid&)>;

// A cell typed in, in the row of a stored record.
DeskA typeIn(qint64 FixtureHotel::*record, const QString& field, const QString& text)
{
    return [=](clsComboGrid& g, const FixtureHotel& f) {
        g.SetText(g.Cells().RowOfKey(QString::number(f.*record)), field, text);
        g.SetDataChanged();
    };
}
DeskB sql(qint64 FixtureHotel::*record, const QString& statement)
{
    return [=](Database& db, const FixtureHotel& f) { db.Execute(statement, {{u":p"_s, f.*record}}); };
}
// The stored values of one record (fields in order), joined by "|".
Stored values(const QString& select, qint64 FixtureHotel::*record, const QString& expected)
{
    return [=](Database& db, const FixtureHotel& f, clsComboGrid&) {
        Recordset rs = db.Open(select, {{u":p"_s, f.*record}});
        QStringList got;
        for (int i = 0; i < rs.FieldCount(); ++i)
            got << (rs.IsEOF() ? u"(geen)"_s : rs.Text(rs.FieldName(i)));
        QCOMPARE(got.join(u'|'), expected);
    };
}
}  // namespace

Q_DECLARE_METATYPE(DeskA)
Q_DECLARE_METATYPE(DeskB)
Q_DECLARE_METATYPE(Stored)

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

    // The cage types, rate types, animal types and races share the cage list's save: desk A's
    // "Sluiten" writes only what A typed. What desk B committed meanwhile stays; a field both
    // changed keeps B's value and A is told, with the window left open on A's typing; a row A
    // typed in that B deleted is not made again. Alone, A saves as before.
    void typeGridsTwoDesks_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<DeskA>("deskA");
        QTest::addColumn<DeskB>("deskB");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QString>("told");
        const QString cageType = u"SELECT Type, Reserve FROM tblCageTypes WHERE CageTypeID = :p"_s;
        const DeskA renameLarge = typeIn(&FixtureHotel::typeLarge, u"Type"_s, u"XL KOOI"_s);
        const DeskB nothing = [](Database&, const FixtureHotel&) {};

        QTest::newRow("cage types alone") << u"frmCageTypes"_s << renameLarge << nothing
                                          << values(cageType, &FixtureHotel::typeLarge, u"XL KOOI|0"_s) << QString();
        QTest::newRow("cage types: reserve meanwhile")
            << u"frmCageTypes"_s << renameLarge << sql(&FixtureHotel::typeLarge, u"UPDATE tblCageTypes SET Reserve = 2 WHERE CageTypeID = :p"_s)
            << values(cageType, &FixtureHotel::typeLarge, u"XL KOOI|2"_s) << QString();
        QTest::newRow("cage types: same name")
            << u"frmCageTypes"_s << renameLarge << sql(&FixtureHotel::typeLarge, u"UPDATE tblCageTypes SET Type = 'REUS' WHERE CageTypeID = :p"_s)
            << values(cageType, &FixtureHotel::typeLarge, u"REUS|0"_s)
            << u"Op een andere werkpost werd intussen gewijzigd wat u hier ook wijzigde; die rijen werden hier daarom niet bewaard. "
               "Deze velden werden daar anders ingevuld:\n- Kooitype 'XL KOOI', Type: nu \"REUS\"\n\nUw tekst staat nog in de lijst. Bewaart u opnieuw, "
               "dan wordt uw tekst toch bewaard."_s;
        QTest::newRow("cage types: deleted meanwhile")
            << u"frmCageTypes"_s << renameLarge << sql(&FixtureHotel::typeLarge, u"DELETE FROM tblCageTypes WHERE CageTypeID = :p"_s)
            << values(u"SELECT COUNT(*) FROM tblCageTypes WHERE CageTypeID = :p OR Type IN ('XL KOOI', 'GROTE KOOI')"_s,
                      &FixtureHotel::typeLarge, u"0"_s)
            << u"Het kooitype 'XL KOOI' werd intussen op een andere werkpost gewist; wat u er wijzigde, werd niet bewaard en het "
               "kooitype werd niet opnieuw aangemaakt."_s;
        QTest::newRow("rate types: channel rate meanwhile")
            << u"frmRateTypes"_s << typeIn(&FixtureHotel::rateDefault, u"RateType"_s, u"BASIS"_s)
            << sql(&FixtureHotel::rateDefault, u"UPDATE tblRatesTypes SET Stardekk = '9' WHERE RateTypeID = :p"_s)
            << values(u"SELECT RateType, Stardekk FROM tblRatesTypes WHERE RateTypeID = :p"_s, &FixtureHotel::rateDefault, u"BASIS|9"_s)
            << QString();
        QTest::newRow("animal types: renamed meanwhile")
            << u"frmAnimalTypes"_s << typeIn(&FixtureHotel::dogType, u"Vacc1"_s, u"Rabies"_s)
            << sql(&FixtureHotel::dogType, u"UPDATE tblAnimalTypes SET AnimalType = 'Honden' WHERE AnimalTypeID = :p"_s)
            << values(u"SELECT AnimalType, Vacc1, AnimalTypeActive FROM tblAnimalTypes WHERE AnimalTypeID = :p"_s, &FixtureHotel::dogType,
                      u"Honden|Rabies|1"_s)
            << QString();
        QTest::newRow("races: renamed meanwhile")
            << u"frmAnimalRaces"_s << typeIn(&FixtureHotel::labrador, u"AnimalRaceRemarks"_s, u"groot"_s)
            << sql(&FixtureHotel::labrador, u"UPDATE tblAnimalRace SET AnimalRaceName = 'Labrador retriever' WHERE AnimalRaceID = :p"_s)
            << values(u"SELECT AnimalRaceName, AnimalRaceRemarks FROM tblAnimalRace WHERE AnimalRaceID = :p"_s, &FixtureHotel::labrador,
                      u"Labrador retriever|groot"_s)
            << QString();
    }
    void typeGridsTwoDesks()
    {
        QFETCH(QString, window);
        QFETCH(DeskA, deskA);
        QFETCH(DeskB, deskB);
        QFETCH(Stored, stored);
        QFETCH(QString, told);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        MasterWindows::Register();
        std::unique_ptr<QWidget> widget(MainViews::Create(window, nullptr));
        auto* w = qobject_cast<MasterGridWindow*>(widget.get());
        QVERIFY(w);
        deskA(*w->gr_Types, f);
        {
            std::unique_ptr<Database> b = env.OpenAnother();
            deskB(*b, f);
        }
        env.ClearMessages();
        w->cmdClose_Click();
        stored(db, f, *w->gr_Types);
        QCOMPARE(env.Messages(), told.isEmpty() ? QStringList() : QStringList{told});
        // Typing held back keeps the window open, so the user can save it again.
        QCOMPARE(w->result() == QDialog::Accepted, !told.startsWith(u"Op een andere werkpost"_s));
        BoardRefresh::SetRepaint({});
    }
};

QTEST_MAIN(MasterWindowsTest)
#include "MasterWindows_test.moc"
