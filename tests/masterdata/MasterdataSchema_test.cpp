/*
 * Checks the schema a fresh test database gets: the seeded first rows, seeding that is skipped
 * when a table already holds rows, column defaults that inserts leave to the database, unique and
 * non-unique keys, child rows that are deleted with their owner, and name comparisons that ignore
 * case. Each test opens its own TestEnv, so nothing carries over between tests or data rows. Most
 * checks count rows through the count helper below; the schema tests call Schema::Ensure and
 * Schema::Find directly.
 */
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "tests/support/TestDb.h"

namespace {
// Returns the first value of the query as a 64-bit integer; params defaults to none, so plain
// COUNT(*) queries need no argument.
qint64 count(Database& db, const QString& sql, const Params& params = {})
{
    return db.Scalar(sql, params).toLongLong();
}
}

class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // A new database already holds rate type 1 named STANDAARD and exactly two animal types; in ID
    // order the first is Hond, active and with Vacc1 filled, and the second is Kat.
    void newDatabaseHoldsTheFirstRows()
    {
        TestEnv env;
        Database& db = env.db();
        QCOMPARE(db.Scalar(QStringLiteral("SELECT RateType FROM tblRatesTypes WHERE RateTypeID = 1")).toString(),
                 QStringLiteral("STANDAARD"));
        Recordset rs = db.Open(QStringLiteral("SELECT AnimalType, AnimalTypeActive, Vacc1 FROM tblAnimalTypes ORDER BY AnimalTypeID"));
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(rs.Text(QStringLiteral("AnimalType")), QStringLiteral("Hond"));
        QVERIFY(rs.Bool(QStringLiteral("AnimalTypeActive")));
        QVERIFY(!rs.IsNull(QStringLiteral("Vacc1")));
        // RecordCount of 2 above guarantees a second record to move to.
        rs.MoveNext();
        QCOMPARE(rs.Text(QStringLiteral("AnimalType")), QStringLiteral("Kat"));
    }

    // The seeds go into an empty table only: a renamed default rate or a removed animal type
    // must not come back at the next start.
    void firstRowsAreNotWrittenAgain()
    {
        TestEnv env;
        Database& db = env.db();
        db.Execute(QStringLiteral("UPDATE tblRatesTypes SET RateType = 'BASIS' WHERE RateTypeID = 1"));
        db.Execute(QStringLiteral("DELETE FROM tblAnimalTypes WHERE AnimalType = 'Kat'"));
        // Ensure runs on tables that are no longer in their seeded state: one renamed rate row and
        // one animal type left after Kat was deleted. Each count staying at 1 shows that nothing
        // was added back to either table.
        Schema::Ensure(db);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM tblRatesTypes")), 1);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM tblAnimalTypes")), 1);
    }

    // Each row names a table, the one field the insert fills, the field whose default is checked,
    // and the value expected there; a QString expectation is compared as text, anything else as a
    // double.
    void defaultsTheCodeReliesOn_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("given");  // the one field the writer fills
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("placeholder customer has an empty first name")
            << "tblCustomers"
            << "LastName"
            << "FirstName" << QVariant(QString());
        QTest::newRow("new animal is castrated") << "tblAnimals"
                                                 << "AnimalName"
                                                 << "AnimalCastrated" << QVariant(1);
        QTest::newRow("new extra has VAT code A") << "tblExtraItems"
                                                  << "Name"
                                                  << "BTWCode" << QVariant(QStringLiteral("A"));
        QTest::newRow("new extra is an ordinary extra") << "tblExtraItems"
                                                        << "Name"
                                                        << "HireType" << QVariant(QStringLiteral("H"));
        QTest::newRow("new price list: every day a week day") << "tblRoomWeekDays"
                                                              << "DayPrice"
                                                              << "Days" << QVariant(127);
        QTest::newRow("new price list: no discount") << "tblRoomWeekDays"
                                                     << "DayPrice"
                                                     << "Discount" << QVariant(0.0);
        QTest::newRow("new price list: no threshold") << "tblRoomWeekDays"
                                                      << "DayPrice"
                                                      << "Nights" << QVariant(0);
        QTest::newRow("new price is not the standard one") << "tblPrice"
                                                           << "ItemID"
                                                           << "Def" << QVariant(QString());
    }

    void defaultsTheCodeReliesOn()
    {
        QFETCH(QString, table);
        QFETCH(QString, given);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        TestEnv env;
        Database& db = env.db();
        // The name fields get a text and every other given field (DayPrice, ItemID) gets 5; for
        // example the tblRoomWeekDays rows insert DayPrice 5 and leave Days, Discount and Nights
        // to their defaults.
        const QVariant value = given == QLatin1String("LastName") || given == QLatin1String("AnimalName") || given == QLatin1String("Name")
                                   ? QVariant(QStringLiteral("nieuw gast"))
                                   : QVariant(5);
        db.Insert(table, {{given, value}});
        Recordset rs = db.Open(QStringLiteral("SELECT * FROM %1").arg(table));
        QCOMPARE(rs.RecordCount(), 1);
        // NULL is rejected before the compare, with the field name in the message, so the
        // empty-text expectations (FirstName, Def) require a stored empty string rather than a
        // missing value.
        QVERIFY2(!rs.IsNull(field), qPrintable(field + QStringLiteral(" is NULL")));
        if (expected.typeId() == QMetaType::QString)
            QCOMPARE(rs.Text(field), expected.toString());
        else
            QCOMPARE(rs.Dbl(field), expected.toDouble());
    }

    // The standard price comes first when readers sort Def descending, also beside prices
    // stored without a Def.
    void standardPriceSortsFirst()
    {
        TestEnv env;
        Database& db = env.db();
        // Only the second of the three prices has Def 'S'; the others leave Def to its default.
        db.Insert(QStringLiteral("tblPrice"), {{QStringLiteral("ItemID"), 1}, {QStringLiteral("Price"), 3.5}});
        db.Insert(QStringLiteral("tblPrice"), {{QStringLiteral("ItemID"), 1}, {QStringLiteral("Price"), 9.0}, {QStringLiteral("Def"), QStringLiteral("S")}});
        db.Insert(QStringLiteral("tblPrice"), {{QStringLiteral("ItemID"), 1}, {QStringLiteral("Price"), 1.0}});
        // Def DESC must put the 'S' row first, so the first record is 9.0, although it was
        // inserted second and 1.0 is the lowest price.
        Recordset rs = db.Open(QStringLiteral("SELECT Price FROM tblPrice WHERE ItemID = 1 ORDER BY Def DESC, PriceBase, Price"));
        QCOMPARE(rs.Dbl(QStringLiteral("Price")), 9.0);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("unique");
        // The six fields of one price cell; the last one, Persons, is the field the test varies.
        const QStringList cell = {"ID", "RateTypeID", "CageTypeID", "SeasonLevel", "WeekDayOrWeekend", "Persons"};
        QTest::newRow("one cage price per cell") << "tblTypePrice" << cell << true;
        QTest::newRow("one garage price per cell") << "tblGaragePrice" << cell << true;
        QTest::newRow("one row per cage and animal type") << "tblLinkCageAnimalType" << QStringList{"CageID", "AnimalTypeID"} << true;
        QTest::newRow("one price list per first day") << "tblRoomWeekDays" << QStringList{"DateFrom"} << true;
        QTest::newRow("an animal linked twice to a stay") << "tblRentAnimalLink" << QStringList{"RentID", "AnimalID"} << false;
        QTest::newRow("a cage pair linked twice") << "tblCageLink" << QStringList{"CageIDA", "CageIDB"} << false;
    }

    void keys()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        QFETCH(bool, unique);
        TestEnv env;
        Database& db = env.db();
        Params row;
        for (const QString& f : fields)
            row.append({f, f == QLatin1String("DateFrom") ? QVariant(QDate(2027, 1, 1)) : QVariant(1)});
        db.Insert(table, row);
        Params other = row;
        // Only the last key field is bumped with nextValue, so Persons goes from 1 to 2 and
        // DateFrom from 2027-01-01 to 2027-01-02; the second row differs from the first in that
        // field alone.
        other.last().second = nextValue(other.last().second);
        db.Insert(table, other);  // differs in the last key field: always allowed
        if (unique) {
            // A third copy of the first row must fail with DbErr::DuplicateKey; QFAIL is reached
            // only if the insert was stored.
            try {
                db.Insert(table, row);
                QFAIL("a second row with the same key was stored");
            } catch (const DbError& e) {
                QCOMPARE(e.number, DbErr::DuplicateKey);
            }
        } else {
            // Tables without a unique key take the exact duplicate, which is why the expected
            // count below is 3 instead of 2.
            db.Insert(table, row);
        }
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), unique ? 2 : 3);
    }

    // Each row gives the owning table, the child table and the child's field that holds the
    // owner's key; tblCageLink appears twice, once for each of its two cage fields.
    void rowsGoWithTheirOwner_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("link");
        QTest::newRow("animal links with their stay") << "tblRents"
                                                      << "tblRentAnimalLink"
                                                      << "RentID";
        QTest::newRow("children with their register entry") << "tblPolice"
                                                            << "tblPoliceChildern"
                                                            << "PoliceID";
        QTest::newRow("cage prices with their list") << "tblRoomWeekDays"
                                                     << "tblTypePrice"
                                                     << "ID";
        QTest::newRow("garage prices with their list") << "tblRoomWeekDays"
                                                       << "tblGaragePrice"
                                                       << "ID";
        QTest::newRow("prices with their extra") << "tblExtraItems"
                                                 << "tblPrice"
                                                 << "ItemID";
        QTest::newRow("animal types with their cage") << "tblCages"
                                                      << "tblLinkCageAnimalType"
                                                      << "CageID";
        QTest::newRow("links with the first cage") << "tblCages"
                                                   << "tblCageLink"
                                                   << "CageIDA";
        QTest::newRow("links with the second cage") << "tblCages"
                                                    << "tblCageLink"
                                                    << "CageIDB";
    }

    void rowsGoWithTheirOwner()
    {
        QFETCH(QString, parent);
        QFETCH(QString, child);
        QFETCH(QString, link);
        TestEnv env;
        Database& db = env.db();
        // The owner's key field is looked up through the schema, because each owner table names
        // its auto key differently and the DELETE below needs that name.
        const QString key = Schema::Find(parent)->AutoKey();
        // Two owners are inserted with no fields filled, and their new keys are kept: one owner to
        // delete and one to keep.
        const qint64 gone = db.Insert(parent, {});
        const qint64 kept = db.Insert(parent, {});
        db.Insert(child, {{link, gone}});
        db.Insert(child, {{link, kept}});
        // Deleting one owner must remove its child row and leave the other: one child left in
        // total, and it refers to the kept owner.
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(parent, key), {{QStringLiteral(":id"), gone}});
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(child)), 1);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id").arg(child, link), {{QStringLiteral(":id"), kept}}), 1);
    }

    // Names are found and joined as the user types them, whatever their case.
    void namesCompareWithoutCase()
    {
        TestEnv env;
        Database& db = env.db();
        // Stored in lower case, the name is then found with an = match on "Nieuw Gast" and with
        // LIKE 'NIEUW%'; the FirstName = '' condition also depends on the empty first-name default
        // checked above.
        db.Insert(QStringLiteral("tblCustomers"), {{QStringLiteral("LastName"), QStringLiteral("nieuw gast")}});
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM tblCustomers WHERE LastName = :n AND FirstName = ''"),
                       {{QStringLiteral(":n"), QStringLiteral("Nieuw Gast")}}),
                 1);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM tblCustomers WHERE LastName LIKE :n"), {{QStringLiteral(":n"), QStringLiteral("NIEUW%")}}),
                 1);

        // The cage's Desc "Suite" must join to the type stored as "SUITE", and the join must
        // return that type's ID.
        const qint64 type = db.Insert(QStringLiteral("tblCageTypes"), {{QStringLiteral("Type"), QStringLiteral("SUITE")}});
        db.Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("K1")}, {QStringLiteral("Desc"), QStringLiteral("Suite")}});
        QCOMPARE(db.Scalar(QStringLiteral("SELECT tblCageTypes.CageTypeID FROM tblCages INNER JOIN tblCageTypes ON tblCages.[Desc] = tblCageTypes.Type"))
                     .toLongLong(),
                 type);
    }

private:
    // Gives the next key value: a date one day later, or any other value read as an integer plus
    // one.
    static QVariant nextValue(const QVariant& v)
    {
        return v.typeId() == QMetaType::QDate ? QVariant(v.toDate().addDays(1)) : QVariant(v.toInt() + 1);
    }
};

QTEST_MAIN(SchemaTest)
#include "MasterdataSchema_test.moc"
