#include "board/MainBoard.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/ui/TableGrid.h"
#include "core/ui/frmData.h"
#include "core/ui/frmData2.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/RefusingTable.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// What a desk does that ends in a refusal it is told in a box; set up on the desk's connection,
// with the other desk's connection at hand to change what the desk showed.
using Refused = std::function<void()>;
using Setup = std::function<Refused(Database& desk, Database& other, const FixtureHotel&)>;

// A new row of the countries' or languages' grid with a code that is already there.
Setup codeTwice(bool language)
{
    return [language](Database&, Database&, const FixtureHotel&) -> Refused {
        auto w = std::make_shared<frmData2>();
        w->Form_Activate();
        return [w, language] {
            TableGrid* g = language ? w->Languages() : w->Countries();
            const int row = g->RowCount();
            g->Edit(row, language ? 1 : 3, language ? u"en"_s : u"xx"_s);
            g->Edit(row, language ? 2 : 4, u"Dubbel"_s);
            QVERIFY(!g->SaveRow(row));
        };
    };
}
}  // namespace

Q_DECLARE_METATYPE(Setup)

// A desk that tells its user of a refusal found inside a write tells it once the write has ended:
// another desk writes while the box is still open.
class NoBoxInWriteTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void theRefusalIsToldAfterTheRollback_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("told");  // the refusal's box begins so

        QTest::newRow("country code twice") << codeTwice(false) << u"Er bestaat al een land met Code 'XX'."_s;
        QTest::newRow("language code twice") << codeTwice(true) << u"Er bestaat al een taal met Code 'EN'."_s;
        QTest::newRow("word changed elsewhere deleted")
            << Setup([](Database& desk, Database& other, const FixtureHotel&) -> Refused {
                   desk.Execute(u"INSERT INTO tblDictionary (Code, [Text]) VALUES ('NL_HOND', 'Hond')"_s);
                   auto w = std::make_shared<frmData>();
                   w->Form_Activate();
                   other.Execute(u"UPDATE tblDictionary SET [Text] = 'Hondje' WHERE Code = 'NL_HOND'"_s);
                   return [w] { QVERIFY(!w->DeleteRow(0)); };
               })
            << u"Dit woord werd intussen op een andere werkpost gewijzigd of gewist"_s;
        QTest::newRow("board reservation without its customer")
            << Setup([](Database& desk, Database&, const FixtureHotel& f) -> Refused {
                   RefusingTable::Refuse(desk, u"tblCustomers"_s, u"INSERT"_s);
                   MainBoard::StayRequest stay;
                   stay.itemId = f.cageK1;
                   stay.dateFrom = QDateTime(QDate(2027, 5, 3), QTime(12, 0));
                   stay.dateTo = QDateTime(QDate(2027, 5, 5), QTime(12, 0));
                   stay.animalTypeId = f.dogType;
                   stay.rateTypeId = f.rateDefault;
                   stay.days = 2;
                   return [&desk, stay] { QCOMPARE(MainBoard::MakeReservation(desk, stay).resId, 0); };
               })
            << u"3146: "_s;
    }
    void theRefusalIsToldAfterTheRollback()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, told);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        std::unique_ptr<Database> other = env.OpenAnother();
        const Refused refused = setup(env.db(), *other, f);

        // At each box the other desk tries to write, and gives up at the first wait.
        QStringList shown;
        Msg::SetHandler([&](const Msg::Request& r) {
            QString free = u"free"_s;
            try {
                other->BeginTrans(true);
                other->Rollback();
            } catch (const DbError& e) {
                free = u"held: "_s + e.description;
            }
            shown << r.text.left(told.size()) + u" / "_s + free;
            return Msg::Answer{Msg::DefaultAnswer(r), r.defaultText};
        });
        Database::SetLockHandler([](const DbError&, int) { return false; });
        refused();
        Database::SetLockHandler({});
        Msg::SetHandler({});
        QVERIFY2(shown.contains(told + u" / free"_s), qPrintable(shown.join(u'\n')));
        for (const QString& s : shown)
            QVERIFY2(s.endsWith(u" / free"_s), qPrintable(s));
    }
};

QTEST_MAIN(NoBoxInWriteTest)
#include "NoBoxInWrite_test.moc"
