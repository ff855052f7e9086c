// The messages overview over one year of a hotel with ten years of stays (300 cages): the list
// read with the persons of every stay, against the engine's own read of the listed rows (the
// overview's statement read forward-only into nothing), on SQLite and (when TAVO_PGHOST is set)
// PostgreSQL. Aim: at most 200 ms.
#include "bench/BenchHotel.h"
#include "bench/BenchRows.h"
#include "board/MessageOverview.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
using BenchHotel::kCentre;

// A message on every fourth stay of the year before kCentre, guest-register persons on half of those.
int addMessages(Database& db, const QDate& first, const QDate& last)
{
    Recordset rs = db.Open(u"SELECT ID, ResID, DateFrom FROM tblRents WHERE DateFrom >= :pFirst AND DateFrom < :pLast ORDER BY ID"_s,
                           {{u":pFirst"_s, first}, {u":pLast"_s, last}});
    std::vector<QVariantList> messages, people;
    int i = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++i) {
        if (i % 4)
            continue;
        const QDateTime created = rs.Date(u"DateFrom"_s).addSecs(3600 + i % 3600);
        messages.push_back({rs.Long(u"ResID"_s), rs.Long(u"ID"_s), created, u"Bart"_s, u"Boodschap %1"_s.arg(i), i % 8 ? QVariant(created.addDays(1)) : QVariant()});
        if (i % 8 == 0)
            people.push_back({rs.Long(u"ID"_s), u"Gast%1"_s.arg(i), u"Voornaam"_s});
    }
    TransGuard t(db, true);
    insertMany(db, u"tblMessages"_s, {u"ResID"_s, u"RentID"_s, u"Created"_s, u"CreatedBy"_s, u"Message"_s, u"Delivered"_s}, messages);
    insertMany(db, u"tblPolice"_s, {u"ForRentID"_s, u"Name"_s, u"GivenNames"_s}, people);
    t.Commit();
    db.Execute(u"ANALYZE"_s);
    return int(messages.size());
}

void runEngine(const char* engine)
{
    if (!BenchHotel::UseEngine(engine))
        return;
    TestEnv env;
    Database& db = env.db();
    const int stays = BenchHotel::Generate(db, 300, 10);
    const QDate first = kCentre.addYears(-1), last = kCentre;
    const int messages = addMessages(db, first, last);
    std::printf("\n%s: 300 cages, 10 years, %d stays, %d messages in the year listed\n", engine, stays, messages);

    int listed = 0;
    auto list = [&] { listed = int(MessageOverview::List(db, first, last, 0, MessageOverview::Filter::Both).size()); };
    // What is shown, read by the engine alone.
    const QString sql = u"SELECT tblMessages.ResID, tblMessages.RentID, tblMessages.Created, tblCages.Name, tblMessages.Message, "
                        "tblMessages.Delivered, tblRents.ItemID FROM ((tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID) "
                        "INNER JOIN tblCagesSequence ON tblCages.ID = tblCagesSequence.ItemsID) "
                        "INNER JOIN tblMessages ON tblRents.ID = tblMessages.RentID "
                        "WHERE tblRents.DateFrom <= :pLast AND tblRents.DateTo >= :pFirst ORDER BY tblCagesSequence.Sequence, tblMessages.Created"_s;
    const Params values{{u":pLast"_s, DbDateText(QDateTime(last, QTime(0, 0)))}, {u":pFirst"_s, DbDateText(QDateTime(first, QTime(0, 0)))}};
    list();
    readForward(db, {sql}, values);
    const double listMs = timeMs(5, list);
    const double engineMs = timeMs(5, [&] { readForward(db, {sql}, values); });
    std::printf("%s: messages overview of one year: %d rows in %.1f ms (aim <= 200), engine read %.1f ms, ratio %.2f\n", engine, listed,
                listMs, engineMs, listMs / engineMs);
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    runEngine("sqlite");
    runEngine("postgresql");
    return 0;
}
