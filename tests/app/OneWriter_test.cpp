#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "invoicing/Bills.h"
#include "masterdata/CagePriceLists.h"
#include "masterdata/Seasons.h"
#include "masterdata/ui/frmCageSequence.h"
#include "masterdata/ui/clsComboGrid.h"
#include "stays/modCampReservations.h"
#include "stays/modDataPools.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Two desks save at once. Desk B reads first (its window shows what is stored); desk A's save runs
// whole inside a transaction of desk A that is still open (its commit comes late); then desk B
// saves on its own connection and answers what desk B is told. What stored answers is the same
// whichever desk's save came first.
using Save = std::function<QString()>;
struct Race {
    std::function<void(Database& deskA, const FixtureHotel&)> deskA;
    std::function<Save(TestEnv&, Database& deskB, const FixtureHotel&)> deskB;
    std::function<QString(Database&, const FixtureHotel&)> stored;
};

// Desk A books the family cage F1 from 5 to 7 January.
void bookF1(Database& deskA, const FixtureHotel& f)
{
    modCamp::NewStay s;
    s.resId = f.resConfirmed;
    s.itemId = f.cageF1;
    s.animalTypeId = f.dogType;
    s.dateFrom = QDateTime(QDate(2027, 1, 5), QTime(12, 0));
    s.dateTo = QDateTime(QDate(2027, 1, 7), QTime(12, 0));
    QString why;
    if (modCamp::BookStay(deskA, s, &why) == 0)
        qFatal("desk A's booking refused: %s", qPrintable(why));
}

// Desk B in the cage list: does something to F1's row; its save closes the window and answers the
// message it is shown.
Save cageListOnF1(TestEnv& env, const FixtureHotel& f, const std::function<void(frmCageSequence&)>& act)
{
    auto w = std::make_shared<frmCageSequence>();
    clsComboGrid& g = *w->gr_Rooms;
    g.SetCurrent(g.Cells().RowOfKey(QString::number(f.cageF1)), g.ColIndex(u"Name"_s));
    act(*w);
    return [&env, w] {
        env.ClearMessages();
        w->cmdClose_Click();
        return env.Messages().join(u'\n');
    };
}

// F1 as stored, with the stays that hold it.
QString f1Stored(Database& db, const FixtureHotel& f)
{
    const Params p{{u":p"_s, f.cageF1}};
    Recordset rs = db.Open(u"SELECT Name, ActiveID FROM tblCages WHERE ID = :p"_s, p);
    if (rs.IsEOF())
        return u"F1 gone, stays %1"_s.arg(db.Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ItemID = :p"_s, p).toInt());
    return u"%1 %2, stays %3"_s.arg(rs.Text(u"Name"_s))
        .arg(rs.Long(u"ActiveID"_s) != 0 ? u"active"_s : u"passive"_s)
        .arg(db.Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ItemID = :p"_s, p).toInt());
}
}  // namespace

Q_DECLARE_METATYPE(Race)

// One desk writes at a time on either engine: a check made inside a save holds until its commit.
class OneWriterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gUser = CUser(); }

    // Desk B's save begins while desk A's is not committed yet: it waits for desk A, its checks
    // then see what desk A stored, and it is refused with its message, having stored nothing.
    void theSecondSaveSeesTheFirst_data()
    {
        QTest::addColumn<Race>("race");
        QTest::addColumn<QString>("refusal");  // what desk B is told begins so
        QTest::addColumn<QString>("stored");

        const auto april = [](int day) { return QDate(2027, 4, day); };
        QTest::newRow("overlapping seasons")
            << Race{[april](Database& a, const FixtureHotel&) { QCOMPARE(Seasons::Apply(a, 0, u"Pasen"_s, april(1), april(15), true), QString()); },
                    [april](TestEnv&, Database& b, const FixtureHotel&) -> Save {
                        return [&b, april] { return Seasons::Apply(b, 0, u"Lente"_s, april(10), april(20), false); };
                    },
                    [april](Database& db, const FixtureHotel&) {
                        const QList<Seasons::Period> around = Seasons::Overlapping(db, QDateTime(april(1), QTime()), QDateTime(april(30), QTime()));
                        QStringList names;
                        for (const Seasons::Period& p : around)
                            names << p.name;
                        return names.join(u',') + u" level on 12/04: "_s + QString::number(Seasons::LevelOn(around, april(12)));
                    }}
            << u"Datum 'Van' valt binnen de periode 'Pasen'"_s << u"Pasen level on 12/04: 2"_s;

        QTest::newRow("cage deleted while booked")
            << Race{bookF1,
                    [](TestEnv& env, Database&, const FixtureHotel& f) { return cageListOnF1(env, f, [](frmCageSequence& w) { w.cmdDeleteRoom_Click(); }); },
                    f1Stored}
            << u"Voor de kooi 'Familiekooi' zijn reeds reservaties gemaakt: ze kan niet gewist worden. Er werd niets bewaard."_s
            << u"Familiekooi active, stays 1"_s;

        QTest::newRow("cage set passive while booked")
            << Race{bookF1,
                    [](TestEnv& env, Database&, const FixtureHotel& f) {
                        return cageListOnF1(env, f, [](frmCageSequence& w) { w.cmdChangeState_Click(); });
                    },
                    f1Stored}
            << u"Kooi 'Familiekooi': Deze kooi is vanaf vandaag nog geboekt en kan niet op Passief gezet worden:"_s
            << u"Familiekooi active, stays 1"_s;

        const auto moveBoth = [](Database& db, const FixtureHotel& f) {
            return Bills::MoveExtras(db, f.resOption, {f.hireOption, f.hireDaily}, u"NL"_s, QDate(2026, 12, 12));
        };
        QTest::newRow("extras moved onto a bill twice")
            << Race{[moveBoth](Database& a, const FixtureHotel& f) { QVERIFY(moveBoth(a, f) > 0); },
                    [moveBoth](TestEnv&, Database& b, const FixtureHotel& f) -> Save {
                        return [&b, &f, moveBoth] {
                            try {
                                moveBoth(b, f);
                            } catch (const DbError& e) {
                                return e.description;
                            } catch (const AsShown::Refused& e) {
                                return e.message;
                            }
                            return QString();
                        };
                    },
                    [](Database& db, const FixtureHotel& f) {
                        const Params res{{u":r"_s, f.resOption}};
                        TransGuard peek(db, true);  // the pool's next number, given back with the rollback
                        const qint64 next = modData::GetNextNumber(db, QString::fromLatin1(modData::kPoolBill));
                        return u"bills %1, lines %2, extras left %3, the next bill number follows the last by %4"_s
                            .arg(db.Scalar(u"SELECT COUNT(*) FROM tblInvoices WHERE IOldResID = :r"_s, res).toInt())
                            .arg(db.Scalar(u"SELECT COUNT(*) FROM tblInvoiceList WHERE InvoiceID IN (SELECT InvoiceID FROM tblInvoices WHERE IOldResID = :r)"_s, res).toInt())
                            .arg(db.Scalar(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :r"_s, res).toInt())
                            .arg(next - db.Scalar(u"SELECT MAX(InvoiceNbr) FROM tblInvoices"_s).toLongLong());
                    }}
            << u"Op een andere werkpost werd intussen gewijzigd wat dit venster toonde:\n- Een gekozen extra werd gewist"_s << u"bills 1, lines 2, extras left 0, the next bill number follows the last by 1"_s;

        const auto newList = [](Database& db) {
            QString refusal;
            try {
                CagePriceLists::NewBlank(db, QDate(2027, 3, 1), u"25"_s, refusal);
            } catch (const DbError& e) {
                return e.description;
            }
            return refusal;
        };
        QTest::newRow("two price lists from one day")
            << Race{[newList](Database& a, const FixtureHotel&) { QCOMPARE(newList(a), QString()); },
                    [newList](TestEnv&, Database& b, const FixtureHotel&) -> Save { return [&b, newList] { return newList(b); }; },
                    [](Database& db, const FixtureHotel&) {
                        return u"lists from 01/03/2027: %1"_s.arg(
                            db.Scalar(u"SELECT COUNT(*) FROM tblRoomWeekDays WHERE DateFrom = :d"_s, {{u":d"_s, QDateTime(QDate(2027, 3, 1), QTime(0, 0))}}).toInt());
                    }}
            << u"Er bestaat al een prijslijst geldig vanaf 01-03-2027"_s << u"lists from 01/03/2027: 1"_s;
    }
    void theSecondSaveSeesTheFirst()
    {
        QFETCH(Race, race);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        LogIn(env.db());
        std::unique_ptr<Database> deskA = env.OpenAnother();
        Database& deskB = env.db();
        const Save saveB = race.deskB(env, deskB, f);

        // Desk A's save, its commit still to come.
        deskA->BeginTrans(true);
        race.deskA(*deskA, f);
        if (QTest::currentTestFailed())
            return;
        // Desk B waits for desk A's lock; desk A commits on the first wait.
        int waits = 0;
        Database::SetLockHandler([&](const DbError&, int) {
            if (++waits == 1)
                deskA->CommitTrans();
            return waits < 5;
        });
        const QString told = saveB();
        Database::SetLockHandler({});
        if (deskA->TransLevel() > 0)
            deskA->CommitTrans();

        QVERIFY2(told.startsWith(refusal), qPrintable(told));
        QVERIFY(waits >= 1);
        QCOMPARE(race.stored(deskB, f), stored);
    }
};

QTEST_MAIN(OneWriterTest)
#include "OneWriter_test.moc"
