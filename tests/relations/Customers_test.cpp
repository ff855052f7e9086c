/*
 * Checks Customers against a test database: the search filter built by SearchTerms, sorting and
 * loading by chunk in the KeyedList that MakeList returns, merging customers inside one
 * transaction, the clean-up of empty customers, writing one typed field, refusing to delete a
 * customer, lookups of countries and places, and the reservation history. Each test opens its own
 * TestEnv. The helpers below add a customer, read the last names a list shows, and check whether a
 * customer row still exists.
 */
#include "core/db/Database.h"
#include "relations/Customers.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// FirstName defaults to an empty string rather than NULL, while street and place default to NULL.
// The clean-up test relies on this difference.
qint64 addCustomer(Database& db, const QVariant& last, const QVariant& first = u""_s, const QVariant& street = {}, const QVariant& place = {})
{
    return db.Insert(u"tblCustomers"_s, {{u"LastName"_s, last}, {u"FirstName"_s, first}, {u"Street"_s, street}, {u"Place"_s, place}});
}

// The names come back in the list's own order, so callers sort them when the engine's ordering
// does not matter.
QStringList listed(KeyedList& list)
{
    QStringList names;
    for (int r = 0; r < list.Count(); ++r)
        names << list.Value(r, u"LastName"_s).toString();
    return names;
}

bool exists(Database& db, qint64 id)
{
    // True only when exactly one row has this ID.
    return db.Scalar(u"SELECT COUNT(*) FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, id}}).toInt() == 1;
}
}

class CustomersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // The search boxes: a bound pattern from the start of the column, "*" and "?" the only
    // wildcards, quotes and "%" and "_" plain letters, placeholders and nameless rows never listed.
    void filter_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("filtered");
        // These are the eleven customers a filter can show. The kPlaceholder row, "Nieuw Gast" and
        // the row with a NULL last name are left out of every expected list, although the table
        // holds all fourteen.
        const QStringList all{u"50% KORTING"_s, u"500 DIEREN"_s, u"A\\B BV"_s, u"D'HONDT"_s, u"JAN_DE"_s, u"JANSEN"_s,
                              u"JANSSENS"_s,    u"de Smet"_s,    u"ÉLISE"_s,   u"Öztürk"_s,  u"İLHAN"_s};
        // With nothing typed, SetFilter reports false and the list shows every listable customer.
        QTest::newRow("nothing typed") << "" << "" << "" << all << false;
        // A star alone, with blanks in the other boxes, also counts as no filter.
        QTest::newRow("a star alone") << "*" << " " << "  " << all << false;
        QTest::newRow("start, any case") << "jan" << "" << "" << QStringList{u"JAN_DE"_s, u"JANSEN"_s, u"JANSSENS"_s} << true;
        QTest::newRow("the whole name") << "jansen" << "" << "" << QStringList{u"JANSEN"_s} << true;
        QTest::newRow("star first") << "*sen" << "" << "" << QStringList{u"JANSEN"_s, u"JANSSENS"_s} << true;
        QTest::newRow("accent, any case") << "éli" << "" << "" << QStringList{u"ÉLISE"_s} << true;
        QTest::newRow("small letters stored, capitals typed") << "DE SM" << "" << "" << QStringList{u"de Smet"_s} << true;
        QTest::newRow("accent stored in capitals, typed small") << "özt" << "" << "" << QStringList{u"Öztürk"_s} << true;
        QTest::newRow("accent typed in capitals") << "ÖZTÜ" << "" << "" << QStringList{u"Öztürk"_s} << true;
        // Typed "i" finds İLHAN, even though the small-letter form of İ is longer than the
        // capital.
        QTest::newRow("letter longer in small letters") << "i" << "" << "" << QStringList{u"İLHAN"_s} << true;
        QTest::newRow("backslash is a letter") << "a\\b" << "" << "" << QStringList{u"A\\B BV"_s} << true;
        // The backslash stays a plain letter while the star after it still stands for any text, so
        // "a\*v" matches "A\B BV".
        QTest::newRow("backslash before a star") << "a\\*v" << "" << "" << QStringList{u"A\\B BV"_s} << true;
        // Here both characters are plain letters, and no name begins with "A\%".
        QTest::newRow("backslash before a percent") << "a\\%" << "" << "" << QStringList{} << true;
        QTest::newRow("star inside") << "j*ens" << "" << "" << QStringList{u"JANSSENS"_s} << true;
        QTest::newRow("question mark") << "ja?se" << "" << "" << QStringList{u"JANSEN"_s} << true;
        QTest::newRow("underscore is a letter") << "jan_" << "" << "" << QStringList{u"JAN_DE"_s} << true;
        QTest::newRow("percent is a letter") << "50%" << "" << "" << QStringList{u"50% KORTING"_s} << true;
        QTest::newRow("quote") << "d'h" << "" << "" << QStringList{u"D'HONDT"_s} << true;
        QTest::newRow("surrounding blanks") << "  d'h  " << "" << "" << QStringList{u"D'HONDT"_s} << true;
        QTest::newRow("first name too") << "jan" << "pi" << "" << QStringList{u"JANSSENS"_s} << true;
        // The address box matches the start of the street ("Brugstraat 3"). D'HONDT is not found,
        // because his place "8000 BRUGGE" does not begin with "brug".
        QTest::newRow("street") << "" << "" << "brug" << QStringList{u"JANSSENS"_s} << true;
        // "80" matches the start of the place "8000 BRUGGE", but not "8500 kortrijk".
        QTest::newRow("or place") << "" << "" << "80" << QStringList{u"D'HONDT"_s} << true;
        QTest::newRow("accented street") << "" << "" << "ÉGL" << QStringList{u"Öztürk"_s} << true;
        QTest::newRow("place in small letters") << "" << "" << "8500 KORT" << QStringList{u"de Smet"_s} << true;
        // The typed SQL is matched as plain text and finds nothing. The count of 14 checked below
        // shows the table is still there.
        QTest::newRow("nothing found") << "x'; DROP TABLE tblCustomers; --" << "" << "" << QStringList{} << true;
    }
    void filter()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, address);
        QFETCH(QStringList, expected);
        QFETCH(bool, filtered);
        TestEnv env;
        Database& db = env.db();
        addCustomer(db, u"JANSSENS"_s, u"PIET"_s, u"Brugstraat 3"_s, u"9000 GENT"_s);
        addCustomer(db, u"JANSEN"_s, u"KAREL"_s);
        addCustomer(db, u"JAN_DE"_s);
        addCustomer(db, u"D'HONDT"_s, u""_s, u"Kerkstraat"_s, u"8000 BRUGGE"_s);
        addCustomer(db, u"50% KORTING"_s);
        addCustomer(db, u"500 DIEREN"_s);
        addCustomer(db, u"ÉLISE"_s);
        addCustomer(db, u"de Smet"_s, u""_s, u"Markt 1"_s, u"8500 kortrijk"_s);
        addCustomer(db, u"Öztürk"_s, u""_s, u"Église 4"_s);
        addCustomer(db, u"A\\B BV"_s);
        addCustomer(db, u"İLHAN"_s);
        addCustomer(db, Customers::kPlaceholder);
        addCustomer(db, u"Nieuw Gast"_s);
        addCustomer(db, QVariant());
        auto list = Customers::MakeList(db);
        QCOMPARE(list->SetFilter(Customers::SearchTerms(last, first, address)), filtered);
        list->SetSort(list->ColumnIndex(u"LastName"_s), false);
        list->Refresh();
        // Engines order punctuation differently; which rows are found is what counts here.
        QStringList names = listed(*list);
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        // Fourteen rows were added, and no filter removes any of them.
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCustomers"_s).toInt(), 14);
    }

    // A header click sorts ascending, the same header again turns the direction, another header
    // starts ascending; keys read a chunk at a time and values a page at a time still come right
    // past the first chunk and page.
    void sortAndPages()
    {
        TestEnv env;
        Database& db = env.db();
        // Two whole key chunks plus five rows, so some keys lie past the second chunk boundary.
        const int n = KeyedList::kKeyChunk * 2 + 5;
        {
            // The rows are added inside one transaction, which Commit closes before the list reads
            // them.
            TransGuard t(db, true);
            for (int i = 0; i < n; ++i)
                addCustomer(db, u"K%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"F%1"_s.arg(n - i, 4, 10, QLatin1Char('0')));
            t.Commit();
        }
        auto list = Customers::MakeList(db);
        const int last = list->ColumnIndex(u"LastName"_s), firstName = list->ColumnIndex(u"FirstName"_s);
        list->SortBy(last);
        list->Refresh();
        QCOMPARE(list->Count(), n);
        // The last row lies past the first chunk and page, and its value is still the right one.
        QCOMPARE(list->Value(n - 1, last).toString(), u"K%1"_s.arg(n - 1, 4, 10, QLatin1Char('0')));
        // The row at index kPageSize is the first row of the second page.
        QCOMPARE(list->Value(KeyedList::kPageSize, last).toString(), u"K%1"_s.arg(KeyedList::kPageSize, 4, 10, QLatin1Char('0')));
        // A key of a chunk not read yet is found by reading every key.
        const qint64 far = db.Scalar(u"SELECT ID FROM tblCustomers WHERE LastName = 'K1000'"_s).toLongLong();
        QCOMPARE(list->LoadedRowOf(far), -1);
        QCOMPARE(list->RowOf(far), 1000);
        // Once RowOf has read the keys, LoadedRowOf finds the row without reading again.
        QCOMPARE(list->LoadedRowOf(far), 1000);
        // Sorting by the same column a second time turns the direction to descending, so K(n-1)
        // comes first.
        list->SortBy(last);
        list->Refresh();
        QVERIFY(list->SortDescending());
        QCOMPARE(list->Value(0, last).toString(), u"K%1"_s.arg(n - 1, 4, 10, QLatin1Char('0')));
        // A different column starts ascending again, so F0001 (i = n - 1) is first.
        list->SortBy(firstName);
        list->Refresh();
        QVERIFY(!list->SortDescending());
        QCOMPARE(list->Value(0, firstName).toString(), u"F0001"_s);
        const qint64 key = list->Key(3);
        QCOMPARE(list->RowOf(key), 3);
        // After Remove, the key is no longer in the list, and the count drops by one without a
        // Refresh.
        list->Remove(key);
        QCOMPARE(list->Count(), n - 1);
        QCOMPARE(list->RowOf(key), -1);
    }

    // Reservations and animals of every merged customer go to the one that stays, in one go;
    // customers the filter did not find stay as they are.
    void mergeMovesEveryReference()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 copy = addCustomer(db, u"JANSSENS"_s, u"P."_s);
        const qint64 animal = db.Insert(u"tblAnimals"_s, {{u"OwnerID"_s, copy}, {u"AnimalName"_s, u"Bobby"_s}});
        const qint64 res = db.Insert(u"tblReservations"_s, {{u"CustID"_s, copy}, {u"ResState"_s, u"O"_s}});
        auto list = Customers::MakeList(db);
        list->SetFilter(Customers::SearchTerms(u"janss"_s, {}, {}));
        list->Refresh();
        // The two rows are the fixture's JANSSENS and the copy added above.
        QCOMPARE(list->Count(), 2);
        // A customer added later that the filter would find is not merged: the merge acts on the
        // rows the list shows.
        const qint64 later = addCustomer(db, u"JANSSENS-LATER"_s);
        // The kept customer is itself among the keys, and it survives the merge.
        Customers::Merge(db, f.custJanssens, list->Keys());
        QVERIFY(exists(db, f.custJanssens));
        QVERIFY(!exists(db, copy));
        QVERIFY(exists(db, later));
        QVERIFY(exists(db, f.custDupont));
        QCOMPARE(db.Scalar(u"SELECT CustID FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, res}}).toLongLong(), f.custJanssens);
        QCOMPARE(db.Scalar(u"SELECT OwnerID FROM tblAnimals WHERE AnimalID = :p"_s, {{u":p"_s, animal}}).toLongLong(), f.custJanssens);
        // The counts now include the copy's reservation and animal, moved to the kept customer.
        QCOMPARE(Customers::ReservationCount(db, f.custJanssens), 3);
        QCOMPARE(Customers::AnimalCount(db, f.custJanssens), 3);
        // Dupont was never in the list, and his reservations stay his.
        QCOMPARE(Customers::ReservationCount(db, f.custDupont), 2);
    }

    // A merge that fails leaves everything as it was.
    void mergeFailsWhole()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // Without tblAnimals, moving the animals fails, which makes Merge throw part of the way
        // through.
        db.Execute(u"DROP TABLE tblAnimals"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, Customers::Merge(db, f.custJanssens, {f.custJanssens, f.custDupont}));
        // Dupont and his reservations are still there, so whatever the merge wrote before the
        // failure was undone.
        QVERIFY(exists(db, f.custDupont));
        QCOMPARE(Customers::ReservationCount(db, f.custDupont), 2);
        // No transaction is left open after the exception.
        QCOMPARE(db.TransLevel(), 0);
    }

    // Closing the register removes empty customers nothing refers to, and nothing else.
    void cleanUpOnClose()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 empty = addCustomer(db, u""_s, u""_s);
        const qint64 blanks = addCustomer(db, u"   "_s, u" "_s, u""_s, QVariant());
        const qint64 someNull = addCustomer(db, QVariant(), u""_s, QVariant(), u" "_s);
        const qint64 allNull = addCustomer(db, QVariant(), QVariant(), QVariant(), QVariant());
        const qint64 withRes = addCustomer(db, u""_s);
        db.Insert(u"tblReservations"_s, {{u"CustID"_s, withRes}, {u"ResState"_s, u"X"_s}});
        const qint64 withAnimal = addCustomer(db, u" "_s);
        db.Insert(u"tblAnimals"_s, {{u"OwnerID"_s, withAnimal}, {u"AnimalName"_s, u"Kat"_s}});
        const qint64 leadingBlank = addCustomer(db, u" VERMEULEN"_s);
        const qint64 onlyStreet = addCustomer(db, u""_s, u""_s, u"Dorp 1"_s);

        // Three customers go: blank strings, blanks only, and NULLs mixed with blanks. A row that
        // is NULL in every field stays. So does a row with a reservation (even one in state X) or
        // an animal, a name with a leading blank, and a row with only a street.
        QCOMPARE(Customers::CleanUp(db), 3);
        for (qint64 gone : {empty, blanks, someNull})
            QVERIFY(!exists(db, gone));
        for (qint64 kept : {allNull, withRes, withAnimal, leadingBlank, onlyStreet, f.custJanssens, f.custPeeters})
            QVERIFY(exists(db, kept));
        // The kept customer's blank last name reads back empty, while " VERMEULEN" keeps its
        // leading blank.
        QCOMPARE(db.Scalar(u"SELECT LastName FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, withAnimal}}).toString(), QString());
        QCOMPARE(db.Scalar(u"SELECT LastName FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, leadingBlank}}).toString(), u" VERMEULEN"_s);
    }

    // A field typed in the list: trimmed, in capitals but the e-mail address; an emptied country
    // takes its code (and the nationality) along; a date must be one.
    void writeField()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // An empty return means the value was written. Here the street is trimmed and put in
        // capitals.
        QCOMPARE(Customers::WriteField(db, f.custJanssens, u"Street"_s, u"  markt 5 "_s), QString());
        // The e-mail address is only trimmed, and its case stays as typed.
        QCOMPARE(Customers::WriteField(db, f.custJanssens, u"EMail"_s, u" Piet@Example.be "_s), QString());
        // A blank country also clears Code10 and Nat, as the read-back below checks.
        QCOMPARE(Customers::WriteField(db, f.custJanssens, u"Country"_s, u"  "_s), QString());
        QCOMPARE(Customers::WriteField(db, f.custJanssens, u"AdresCountry"_s, QString()), QString());
        // The date is read day first, so 3/4/1970 is 3 April 1970.
        QCOMPARE(Customers::WriteField(db, f.custJanssens, u"BornDate"_s, u"3/4/1970"_s), QString());
        // An impossible date is not written; the call returns a message instead of throwing.
        QVERIFY(!Customers::WriteField(db, f.custJanssens, u"BornDate"_s, u"31/02/1970"_s).isEmpty());
        // The ID column cannot be written this way, and asking to do so throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, Customers::WriteField(db, f.custJanssens, u"ID"_s, u"5"_s));
        // A column name holding SQL text is refused with DbError rather than written into the
        // statement.
        QVERIFY_THROWS_EXCEPTION(DbError, Customers::WriteField(db, f.custJanssens, u"LastName = 'x', FirstName"_s, u"5"_s));
        const QVariantMap c = Customers::Read(db, f.custJanssens);
        QCOMPARE(c.value(u"Street"_s).toString(), u"MARKT 5"_s);
        QCOMPARE(c.value(u"EMail"_s).toString(), u"Piet@Example.be"_s);
        for (const char* gone : {"Country", "Code10", "Nat", "AdresCountry", "AdresCode10"})
            QCOMPARE(c.value(QLatin1String(gone)).toString(), QString());
        QCOMPARE(c.value(u"BornDate"_s).toDate(), QDate(1970, 4, 3));
    }

    void deleteRefusesACustomerWithReservations()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        QVERIFY_THROWS_EXCEPTION(DbError, Customers::Delete(db, f.custPeeters));  // a cancelled reservation counts
        QVERIFY(exists(db, f.custPeeters));
        const qint64 alone = addCustomer(db, u"ALLEEN"_s);
        // A customer with no reservations is deleted.
        Customers::Delete(db, alone);
        QVERIFY(!exists(db, alone));
    }

    void lookUps()
    {
        TestEnv env;
        Database& db = env.db();
        // Emptying both tables leaves only the rows added below, so the lookups work on a known
        // set.
        db.Execute(u"DELETE FROM tblCountries"_s);
        db.Execute(u"DELETE FROM tblPlaces"_s);
        db.Insert(u"tblCountries"_s, {{u"Code10"_s, u"BE"_s}, {u"Name"_s, u"BELGIE"_s}, {u"Nat"_s, u"Belg"_s}});
        db.Insert(u"tblCountries"_s, {{u"Code10"_s, u"BG"_s}, {u"Name"_s, u"BULGARIJE"_s}, {u"Nat"_s, QString()}});
        db.Insert(u"tblPlaces"_s, {{u"Name"_s, u"8000 BRUGGE"_s}, {u"Postcode"_s, u"8000"_s}});
        db.Insert(u"tblPlaces"_s, {{u"Name"_s, u"1000 BRUSSEL"_s}, {u"Postcode"_s, u"1000"_s}});
        // A code lookup matches from the start in any case; here "b" gives BELGIE.
        QCOMPARE(Customers::CountryByCode(db, u"b"_s)->name, u"BELGIE"_s);
        QCOMPARE(Customers::CountryByName(db, u"bul"_s)->code10, u"BG"_s);
        // An unknown country name gives no result.
        QVERIFY(!Customers::CountryByName(db, u"Wakanda"_s));
        // The place lookup also matches from the start, so "80" finds "8000 BRUGGE".
        QCOMPARE(*Customers::PlaceByName(db, u"80"_s), u"8000 BRUGGE"_s);
        QVERIFY(Customers::StartsWithPostcode(u"8000 brugge"_s));
        // "0" and a text without a postcode both fail the postcode test.
        QVERIFY(!Customers::StartsWithPostcode(u"0"_s));
        QVERIFY(!Customers::StartsWithPostcode(u"brugge"_s));
        // With false, the rows come out by town name: BRUGGE comes before BRUSSEL, although 1000
        // is lower than 8000.
        Recordset byTown = db.Open(Customers::PlacesChooserSql(false));
        QCOMPARE(byTown.Text(u"Name"_s), u"8000 BRUGGE"_s);
        // Gemeente is the name after the postcode, and it keeps the blank in front.
        QCOMPARE(byTown.Text(u"Gemeente"_s), u" BRUGGE"_s);
        Recordset countries = db.Open(Customers::CountriesChooserSql());
        // A country with an empty nationality is still offered.
        QCOMPARE(countries.RecordCount(), 2);
    }

    // The history by period, with the stays grouped by cage type and dates.
    void history()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // A fixed "today" makes the split between past and future stays the same on every run.
        const QDate today(2026, 12, 12);
        Recordset all = Customers::History(db, f.custJanssens, Customers::Period::All, today);
        // The garage stay has no cage type and is no history line.
        QCOMPARE(all.RecordCount(), 2);
        QCOMPARE(all.Long(u"ID"_s), f.resConfirmed);
        // Aantal counts the equal stays merged into one line; here there is one.
        QCOMPARE(all.Long(u"Aantal"_s), 1);
        // A line shows the cage type name followed by the stay's dates as dd/MM/yy.
        QCOMPARE(all.Text(u"Cage"_s), u"HONDENKOOI   14/12/26 - 17/12/26"_s);
        Recordset future = Customers::History(db, f.custJanssens, Customers::Period::Future, today);
        QCOMPARE(future.RecordCount(), 2);
        const QList<clsParam> letter = Customers::HistoryLetterData(future);
        QCOMPARE(letter.size(), 2);
        // There is one letter line per history line, and its Key is the reservation ID as text.
        QCOMPARE(letter[0].Key, QString::number(f.resConfirmed));
        QCOMPARE(Customers::History(db, f.custJanssens, Customers::Period::Past, today).RecordCount(), 0);

        Recordset past = Customers::History(db, f.custDupont, Customers::Period::Past, today);
        QCOMPARE(past.RecordCount(), 1);
        QCOMPARE(past.Long(u"ID"_s), f.resCheckedOut);
        Recordset dupont = Customers::History(db, f.custDupont, Customers::Period::All, today);
        QCOMPARE(dupont.RecordCount(), 2);
        QCOMPARE(Customers::HistoryRowOfToday(dupont, today), 1);  // checked in 10/12 - 13/12

        // A cancelled reservation shows "Canceled" beside a stay it kept and gets no letter line.
        db.Insert(u"tblRents"_s, {{u"ResID"_s, f.resCancelled}, {u"ItemID"_s, f.cageK1},
                                   {u"DateFrom"_s, QDateTime(QDate(2027, 1, 5), QTime(12, 0))},
                                   {u"DateTo"_s, QDateTime(QDate(2027, 1, 8), QTime(12, 0))}});
        Recordset cancelled = Customers::History(db, f.custPeeters, Customers::Period::Future, today);
        QCOMPARE(cancelled.RecordCount(), 2);
        // Neither future line of the cancelled reservation yields a letter line.
        QVERIFY(Customers::HistoryLetterData(cancelled).isEmpty());
        // A customer without reservations has no history.
        QCOMPARE(Customers::History(db, addCustomer(db, u"NIEMAND"_s), Customers::Period::All, today).RecordCount(), 0);
    }

    // Two stays of one reservation in one cage type with the same dates make one line counted twice.
    void historyCountsEqualStays()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // Moving the G1 stay into cage K2 gives it a cage type and puts it beside another stay of
        // that type with the same dates.
        db.Execute(u"UPDATE tblRents SET ItemID = :k2 WHERE ID = :g1"_s, {{u":k2"_s, f.cageK2}, {u":g1"_s, f.rentConfirmedG1}});
        Recordset future = Customers::History(db, f.custJanssens, Customers::Period::Future, QDate(2026, 12, 12));
        QCOMPARE(future.RecordCount(), 2);
        // The two equal stays now make one line with Aantal 2, and there are still two lines in
        // all.
        QCOMPARE(future.Long(u"Aantal"_s), 2);
        QCOMPARE(Customers::HistoryLetterData(future).size(), 2);
    }
};

QTEST_MAIN(CustomersTest)
#include "Customers_test.moc"
