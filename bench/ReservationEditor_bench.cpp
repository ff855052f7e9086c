// Opening and saving one large reservation in the editor (50 stays, 200 extras, 50 payments),
// in a hotel with ten years of history (300 cages), on both engines, beside the engine's own read
// of what the opened editor shows. Aims: open at most 30 ms and 3 times the engine's read; save under 50 ms.
#include <QMessageBox>

#include "app/Wiring.h"
#include "bench/BenchHotel.h"
#include "bench/BenchRows.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/ui/CHFGrid.h"
#include "reservation/ReservationEditor.h"
#include "reservation/ui/LineSaves.h"
#include "reservation/ui/frmRes.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStays = 50, kExtras = 200, kPayments = 50;

// One reservation of the fixture hotel filled up to the sizes above.
qint64 generate(Database& db, const FixtureHotel& f)
{
    const qint64 res = f.resOption;
    const QList<qint64> cages{f.cageK1, f.cageK2, f.cageK3, f.cageC1, f.cageF1, f.cageG1};
    std::vector<QVariantList> stays;
    for (int i = 0; i < kStays; ++i) {
        const QDateTime from(QDate(2027, 1, 1).addDays(i * 3), QTime(12, 0));
        stays.push_back({res, cages[i % cages.size()], from, from.addDays(2), 3, 20.0, 60.0, 21.0, u"verblijf %1"_s.arg(i), i % 2});
    }
    insertMany(db, u"tblRents"_s, {u"ResID"_s, u"ItemID"_s, u"DateFrom"_s, u"DateTo"_s, u"TimeTotal"_s, u"Price"_s, u"SubTotal"_s, u"BTW"_s, db.QuoteIdentifier(u"Desc"_s), u"Props"_s},
               stays);
    Recordset ids = db.Open(u"SELECT ID FROM tblRents WHERE ResID = :p ORDER BY ID"_s, {{u":p"_s, res}});
    QList<qint64> rents;
    for (; !ids.IsEOF(); ids.MoveNext())
        rents << ids.Long(u"ID"_s);
    std::vector<QVariantList> extras;
    for (int i = 0; i < kExtras; ++i)
        extras.push_back({res, u"H"_s, f.itemBrush, i % 3 == 0 ? 0 : rents[i % rents.size()], u"borstel %1"_s.arg(i),
                          QDateTime(QDate(2027, 1, 1).addDays(i % 150), QTime()), 2.5, 21.0, 2, 5.0, i % 3 == 0 ? 0 : 16});
    insertMany(db, u"tblHires"_s, {u"ResID"_s, u"HireType"_s, u"ItemID"_s, u"ForRentID"_s, u"Name1"_s, u"DateFrom"_s, u"Price"_s, u"BTW"_s, u"TimeTotal"_s, u"SubTotal"_s, u"Props"_s},
               extras);
    std::vector<QVariantList> payments;
    for (int i = 0; i < kPayments; ++i)
        payments.push_back({res, i % 2 ? rents[i % rents.size()] : 0, u"Cash"_s, QDateTime(QDate(2026, 12, 1).addDays(i % 30), QTime()),
                            10.0 + i, u"betaling %1"_s.arg(i), 0});
    insertMany(db, u"tblPayments"_s, {u"ResID"_s, u"ForRentID"_s, db.QuoteIdentifier(u"Type"_s), db.QuoteIdentifier(u"Date"_s), u"Total"_s, db.QuoteIdentifier(u"Desc"_s), u"BonID"_s},
               payments);
    return res;
}

// The engine alone, read forward-only into nothing: what the opened editor shows. The header
// (with whether it has stays: the date boxes), the customer of the page in front, the stays'
// cages with their animals booked and registered (the state buttons and the check-in caption)
// and the three line grids.
double engineRead(Database& db, qint64 res, qint64 customer)
{
    const QStringList sqls{
        u"SELECT tblReservations.*, tblVeterinarian.FirmaNaam, CASE WHEN EXISTS (SELECT 1 FROM tblRents WHERE tblRents.ResID = tblReservations.ID) THEN 1 ELSE 0 END AS HasStays "
        "FROM tblReservations LEFT JOIN tblVeterinarian ON tblReservations.FirmaID = tblVeterinarian.FirmaID WHERE tblReservations.ID = :p"_s,
        u"SELECT * FROM tblCustomers WHERE ID = :c"_s,
        u"SELECT tblRents.ID, tblRents.ItemID, tblCages.Code, tblRents.AnimalCount, "
        "(SELECT COUNT(tblRentAnimalLink.AnimalID) FROM tblRentAnimalLink WHERE tblRentAnimalLink.RentID = tblRents.ID) AS RegisteredAnimals "
        "FROM tblRents LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblRents.ResID = :p"_s,
        u"SELECT tblRents.*, tblCages.Name, tblCagesSequence.Sequence, tblAnimalTypes.AnimalType FROM tblRents LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID "
        "LEFT JOIN tblCagesSequence ON tblRents.ItemID = tblCagesSequence.ItemsID LEFT JOIN tblAnimalTypes ON tblRents.AnimalTypeID = tblAnimalTypes.AnimalTypeID WHERE tblRents.ResID = :p"_s,
        u"SELECT tblHires.*, tblExtraItems.Name, tblCages.Name FROM tblHires LEFT JOIN tblExtraItems ON tblHires.ItemID = tblExtraItems.ID "
        "LEFT JOIN tblRents ON tblHires.ForRentID = tblRents.ID LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblHires.ResID = :p"_s,
        u"SELECT tblCages.Code, tblRents.DateFrom, tblRents.DateTo, tblPayments.* FROM tblPayments LEFT JOIN tblRents ON tblPayments.ForRentID = tblRents.ID "
        "LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblPayments.ResID = :p"_s};
    return readForward(db, sqls, {{u":p"_s, res}, {u":c"_s, customer}});
}

void runEngine(const char* engine)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    const FixtureHotel f = FixtureHotel::Build(db);
    const qint64 res = generate(db, f);
    // Ten years of other reservations beside it, keyed after the fixture's rows.
    const int history = BenchHotel::Generate(db, 300, 10, 1000000);
    std::printf("\n%s: %d stays of history on 300 cages\n", engine, history);
    frmRes w;
    w.resize(1200, 800);
    w.show();
    // Opening: the header, the customer and every line grid filled.
    auto open = [&] {
        w.ShowReservation(res, QString());
        w.ShowRent(false);
        w.ShowHire();
        w.ShowPay();
    };
    open();
    const double openMs = timeMs(9, open);
    std::printf("%s: %d stays, %d extras, %d payments shown\n", engine, w.gr_Rent->Rows(), w.gr_Hire->Rows(), w.gr_Pay->Rows());
    // Saving: the header and one line page with its grid marked changed, page by page.
    std::vector<double> saves;
    for (const char* page : {ResPage::Rent, ResPage::Hire, ResPage::Pay}) {
        w.Editor().ShowTab(QString::fromLatin1(page));
        saves.push_back(timeMs(9, [&] {
            w.gr_Rent->DataChanged = w.gr_Hire->DataChanged = w.gr_Pay->DataChanged = true;
            w.SaveData();
        }));
    }
    const double saveMs = *std::max_element(saves.begin(), saves.end());
    const qint64 customer = db.Scalar(u"SELECT CustID FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, res}}).toLongLong();
    engineRead(db, res, customer);
    const double engineMs = timeMs(9, [&] { engineRead(db, res, customer); });
    std::printf("%s: open %.1f ms (aim <= 30), engine read %.1f ms, ratio %.2f (aim <= 3)\n", engine, openMs, engineMs, openMs / engineMs);
    std::printf("%s: save of the slowest line page %.1f ms (aim < 50), line saves plugged in: %s\n", engine, saveMs,
                LineSaves::RentSave() && LineSaves::HireSave() && LineSaves::PaySave() ? "yes" : "no");
    w.hide();
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The saves of the line grids, as the program plugs them in.
    RegisterLineOperations();
    runEngine("sqlite");
    runEngine("postgresql");
    return 0;
}
