/*
 * Tests the database update runner, the card key set up when tables are prepared, the start-up
 * catalogue check, cage sequence filling and the country list offer. The runner tests use plugAll
 * to replace the step of each listed update with a stub. Each stub adds its id to the shared ran()
 * list and writes a marker row into tblParams. It fails only for the id given as failing. The
 * tests then read ran(), the dbUpdate rows and the marker rows to check order, single runs and
 * rollback. cleanup removes the stubs, the Security settings group and the stored card key check,
 * so no test sees state left by another.
 */
#include "core/app/GlobalMain.h"
#include "core/app/Globals.h"
#include "core/db/Schema.h"
#include "core/db/mDbUpdate.h"
#include "core/db/modCardKey.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {
// Each test calls this right after making its TestEnv and before Schema::Ensure or PrepareTables,
// which build the tables from these declarations.
void declareTables()
{
    const QString core = QStringLiteral("core");
    Schema::Declare(TableBuilder(QStringLiteral("tblParams"), core).TextCi(QStringLiteral("paramName")).Text(QStringLiteral("paramValue")).Text(QStringLiteral("paramDescription")).Key({QStringLiteral("paramName")}));
    Schema::Declare(TableBuilder(QStringLiteral("tblHotelParams"), core)
                        .Long(QStringLiteral("HotelParamsID"))
                        .TextCi(QStringLiteral("HotelParamText"))
                        .Text(QStringLiteral("HotelParamPrompt"))
                        .Long(QStringLiteral("HotelParamType"))
                        .Memo(QStringLiteral("HotelParamInfo"))
                        .Long(QStringLiteral("HotelParamDependency"), 0)
                        .Text(QStringLiteral("Category"))
                        .Key({QStringLiteral("HotelParamsID")})
                        .Unique({QStringLiteral("HotelParamText")}));
    Schema::Declare(TableBuilder(QStringLiteral("tblRights"), core).Long(QStringLiteral("RightID")).Text(QStringLiteral("RightDescription")).TextCi(QStringLiteral("RightCode")).Long(QStringLiteral("Sequence")).Key({QStringLiteral("RightID")}));
    Schema::Declare(TableBuilder(QStringLiteral("tblGetallen"), core).Long(QStringLiteral("nummer")).Key({QStringLiteral("nummer")}));
    Schema::Declare(TableBuilder(QStringLiteral("tblRents"), core).Id().Long(QStringLiteral("ItemID")));
    // ActiveID defaults to 1, so cages inserted without it count as active in the sequence test;
    // only the cage "Z" sets it to 0 and so gets no place.
    Schema::Declare(TableBuilder(QStringLiteral("tblCages"), core).Id().Text(QStringLiteral("Name")).Long(QStringLiteral("ActiveID"), 1));
    Schema::Declare(TableBuilder(QStringLiteral("tblCagesSequence"), core).Id().Long(QStringLiteral("ItemsID")).Long(QStringLiteral("Sequence")));
}

// The order in which plugged-in updates ran.
QStringList& ran()
{
    // A function-local static, so the stubs and the assertions share one list across tests;
    // plugAll clears it and nothing else does.
    static QStringList r;
    return r;
}

// The stub returns false only when its own id equals failing; with the default null string every
// stub reports success.
void plugAll(const QString& failing = QString())
{
    ran().clear();
    for (const mDbUpdate::SchemaUpdate& u : mDbUpdate::SchemaUpdates()) {
        // Copied so that each lambda captures its own id by value and keeps it after the loop
        // moves on.
        const QString id = u.id;
        mDbUpdate::SetUpdateFunction(id, [id, failing](Database& db) {
            ran() << id;
            // The marker row U_<id> lets a test see whether a step's writes survived: a failed
            // step's marker must be rolled back.
            db.Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue) VALUES (:n, 'x')"), {{QStringLiteral(":n"), QStringLiteral("U_") + id}});
            return id != failing;
        });
    }
}

// Sets each listed step to an empty function, so stubs plugged in one test do not reach the next.
void unplugAll()
{
    for (const mDbUpdate::SchemaUpdate& u : mDbUpdate::SchemaUpdates())
        mDbUpdate::SetUpdateFunction(u.id, {});
}
}

class mDbUpdateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // Qt Test calls this after every test function, whether or not it passed.
    void cleanup()
    {
        unplugAll();
        // The Security group holds Security/CardPassPhrase; removing it puts this workstation back
        // on the built-in phrase.
        QSettings().remove(QStringLiteral("Security"));
        modMath::SetDatabaseCardKeyCheck(QString());
    }

    // A database the program makes gives this workstation a card pass phrase of its own and keeps
    // only its check value. A copy opened at a desk still on the built-in phrase reads none of its
    // cards (no garbage) and seals none; a desk with the copied setting reads them; cards of the
    // built-in phrase open everywhere.
    void newDatabaseHasACardKeyOfItsOwn()
    {
        // Starting without a workstation phrase, so oldCard below is sealed with the built-in
        // phrase.
        QSettings().remove(QStringLiteral("Security"));
        const QString oldCard = modMath::EncryptText(QStringLiteral("5500000000000004"));
        TestEnv env(false);
        declareTables();
        // PrepareTables returns true here, where it makes the tables, and false in the later calls
        // that open an existing database.
        QVERIFY(mDbUpdate::PrepareTables(env.db()));
        QVERIFY(!modMath::CardPassPhraseBuiltIn());
        const QString phrase = modMath::CardPassPhrase();
        // The generated phrase has at least 22 characters.
        QVERIFY(phrase.size() >= 22);
        // Only the check value of the phrase goes into the database, not the phrase itself, as the
        // scan below confirms.
        QCOMPARE(modCardKey::StoredCheck(env.db()), modMath::CardKeyCheck());
        {
            // Every tblParams column of every row is searched so that no column holds the phrase.
            Recordset rs = env.db().Open(QStringLiteral("SELECT paramName, paramValue, paramDescription FROM tblParams"));
            for (; !rs.IsEOF(); rs.MoveNext())
                for (const char* column : {"paramName", "paramValue", "paramDescription"})
                    QVERIFY(!rs.Text(QString::fromLatin1(column)).contains(phrase));
        }
        // card is sealed with the new database phrase and oldCard with the built-in one, so the
        // second desk can tell the two apart.
        const QString card = modMath::EncryptText(QStringLiteral("4111111111111111"));
        env.db().Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue) VALUES ('CARD', :pNew), ('OLDCARD', :pOld)"),
                         {{QStringLiteral(":pNew"), card}, {QStringLiteral(":pOld"), oldCard}});
        auto read = [](Database& db, const char* name) {
            return db.Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"), {{QStringLiteral(":pName"), QString::fromLatin1(name)}});
        };

        // Another desk, still on the built-in phrase.
        QSettings().remove(QStringLiteral("Security"));
        // A second connection to the same database stands in for another workstation.
        std::unique_ptr<Database> other = env.OpenAnother();
        QVERIFY(!mDbUpdate::PrepareTables(*other));
        // The workstation phrase on this desk does not match the check stored in the database.
        QVERIFY(modMath::CardKeyDiffers());
        // A card of the other phrase reads as empty text instead of garbage, and IsUnreadable
        // reports it.
        QCOMPARE(modMath::GetCardNumber(read(*other, "CARD")), QString());
        QVERIFY(modMath::IsUnreadable(read(*other, "CARD")));
        QVERIFY(modMath::CardUnreadableMessage().startsWith(QStringLiteral("Op deze werkpost kunnen de kaartnummers van deze databank niet gelezen worden")));
        QCOMPARE(modMath::GetCardNumber(read(*other, "OLDCARD")), QStringLiteral("5500000000000004"));
        // Sealing is refused with CryptError while the keys differ, so no card is written under
        // the wrong phrase.
        QVERIFY_THROWS_EXCEPTION(modMath::CryptError, modMath::EncryptText(QStringLiteral("4000123456789010")));
        // Opening at a mismatched desk leaves the stored check value as it was.
        QCOMPARE(modCardKey::StoredCheck(*other), modCardKey::StoredCheck(env.db()));  // the database keeps its key

        // A desk given the copied setting.
        QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), phrase);
        // PrepareTables rereads the setting, so the same connection now matches the database key.
        QVERIFY(!mDbUpdate::PrepareTables(*other));
        QVERIFY(!modMath::CardKeyDiffers());
        QCOMPARE(modMath::GetCardNumber(read(*other, "CARD")), QStringLiteral("4111111111111111"));
        QCOMPARE(modMath::GetCardNumber(read(*other, "OLDCARD")), QStringLiteral("5500000000000004"));
    }

    // A new database made at a workstation that has a phrase of its own takes that one; an older
    // database keeps working on the built-in phrase until a workstation with a phrase of its own
    // opens it, and then belongs to that phrase.
    void cardKeyOfAWorkstationWithItsOwnPhrase()
    {
        QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), QStringLiteral("phrase of this desk"));
        {
            TestEnv env(false);
            declareTables();
            QVERIFY(mDbUpdate::PrepareTables(env.db()));
            // The new database adopts the phrase already set at this workstation instead of
            // generating one.
            QCOMPARE(modMath::CardPassPhrase(), QStringLiteral("phrase of this desk"));
            QCOMPARE(modCardKey::StoredCheck(env.db()), modMath::CardKeyCheck());
        }
        TestEnv env(false);
        declareTables();
        Schema::Ensure(env.db());
        mDbUpdate::RecordNewDatabase(env.db());  // made by an earlier version: no check value
        QSettings().remove(QStringLiteral("Security"));
        // With no stored check and no workstation phrase, the keys count as matching, so the card
        // below is sealed with the built-in phrase.
        QVERIFY(!mDbUpdate::PrepareTables(env.db()));
        QCOMPARE(modCardKey::StoredCheck(env.db()), QString());
        QVERIFY(!modMath::CardKeyDiffers());
        const QString card = modMath::EncryptText(QStringLiteral("4111111111111111"));
        QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), QStringLiteral("phrase of this desk"));
        std::unique_ptr<Database> other = env.OpenAnother();
        // Opening at a desk with its own phrase writes that phrase's check into the database,
        // which had none.
        QVERIFY(!mDbUpdate::PrepareTables(*other));
        QCOMPARE(modCardKey::StoredCheck(env.db()), modMath::CardKeyCheck());
        // A card sealed with the built-in phrase still opens after the database has taken the
        // desk's phrase.
        QCOMPARE(modMath::GetCardNumber(card), QStringLiteral("4111111111111111"));
    }

    void newDatabaseHasEveryUpdateDone()
    {
        TestEnv env(false);
        declareTables();
        // IsNewDatabase is true before Schema::Ensure and RecordNewDatabase, and false after them.
        QVERIFY(mDbUpdate::IsNewDatabase(env.db()));
        Schema::Ensure(env.db());
        mDbUpdate::RecordNewDatabase(env.db());
        QVERIFY(!mDbUpdate::IsNewDatabase(env.db()));
        // Stubs are plugged in so that any step the runner wrongly runs would show up in ran().
        plugAll();
        QVERIFY(mDbUpdate::LoadDbUpdates(env.db()));
        QVERIFY(ran().isEmpty());
        QVERIFY(mDbUpdate::IsUpdateDone(QStringLiteral("200703.G")));
        QVERIFY(mDbUpdate::IsUpdateDone(QStringLiteral("200907.A")));
        // 200907.A is recorded but 200907.a is not found, so the lookup is case-sensitive.
        QVERIFY(!mDbUpdate::IsUpdateDone(QStringLiteral("200907.a")));  // ids compare exactly
        // RecordNewDatabase writes ten dbUpdate rows, among them 200703.G, which the runner itself
        // never writes.
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM dbUpdate")).toInt(), 10);
    }

    void olderDatabaseRunsUpdatesInOrderOnce()
    {
        TestEnv env(false);
        declareTables();
        Schema::Ensure(env.db());
        // The database starts without a dbUpdate table, so LoadDbUpdates treats every listed
        // update as pending.
        QVERIFY(!env.db().TableExists(QStringLiteral("dbUpdate")));
        plugAll();
        QVERIFY(mDbUpdate::LoadDbUpdates(env.db()));
        QStringList order;
        for (const auto& u : mDbUpdate::SchemaUpdates())
            order << u.id;
        // The stubs ran exactly once each, in the order of SchemaUpdates.
        QCOMPARE(ran(), order);
        QVERIFY(!mDbUpdate::IsUpdateDone(QStringLiteral("200703.G")));  // no step writes it
        QVERIFY(Global::SplashHistory().contains(QStringLiteral("Test for Update 8")));
        // ran() is not cleared here, so any step that ran again would make it longer than order.
        QVERIFY(mDbUpdate::LoadDbUpdates(env.db()));
        QCOMPARE(ran().size(), order.size());
        // After the second load, the in-memory list holds the ids the first run recorded.
        QVERIFY(mDbUpdate::IsUpdateDone(QStringLiteral("200805.A")));
    }

    void failingUpdateStopsAndLeavesNoRow()
    {
        TestEnv env(false);
        declareTables();
        Schema::Ensure(env.db());
        // The failing stub is the second one in the list, so one step succeeds before the runner
        // stops.
        plugAll(QStringLiteral("200806.A"));
        QVERIFY(!mDbUpdate::LoadDbUpdates(env.db()));
        QCOMPARE(ran(), (QStringList{QStringLiteral("200805.A"), QStringLiteral("200806.A")}));
        QCOMPARE(env.Messages().value(0), QStringLiteral("Update 03 niet doorgevoerd!\nU kan niet verder werken!\nNeem contact met de verdeler."));
        // After a failure the loaded list is emptied, so IsUpdateDone is false even for the
        // recorded 200805.A.
        QVERIFY(!mDbUpdate::IsUpdateDone(QStringLiteral("200805.A")));  // the list is released
        Database& db = env.db();
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM dbUpdate WHERE id = '200806.A'")).toInt(), 0);
        // Each step runs in a transaction of its own: the failed step's marker row is gone, while
        // the earlier step's dbUpdate row stays.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblParams WHERE paramName = 'U_200806.A'")).toInt(), 0);  // rolled back
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM dbUpdate WHERE id = '200805.A'")).toInt(), 1);
    }

    void updateCheckRunsCatalogueOnlyForANewVersion()
    {
        TestEnv env(false);
        declareTables();
        Database& db = env.db();
        Schema::Ensure(db);
        mDbUpdate::RecordNewDatabase(db);
        db.Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue) VALUES ('ROOM_BTW', 'B'), ('LEFT_MARGIN', 'abc')"));
        db.Execute(QStringLiteral("INSERT INTO tblRents (ItemID) VALUES (0), (4)"));

        Global::ClearSplashHistory();
        // With false the HotelParams catalogue is processed; with true, further down, it is
        // skipped.
        QVERIFY(mDbUpdate::UpdateCheck(db, false));
        QVERIFY(Global::SplashHistory().contains(QStringLiteral("Processing HotelParams")));
        QCOMPARE(Global::SplashHistory().last(), QStringLiteral("UpdateCheck Done"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'ROOM_BTW'")).toString(), QStringLiteral("B"));
        // The catalogue adds ROOM_BTW_G with value "A" but leaves the existing ROOM_BTW value "B"
        // alone.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'ROOM_BTW_G'")).toString(), QStringLiteral("A"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblParams WHERE paramName = 'ADMIN_PASSWORD'")).toInt(), 1);
        // LEFT_MARGIN "abc" is not a number, so gLeftMargin takes 6; "25" below gives 25.
        QCOMPARE(mDbUpdate::gLeftMargin, 6);                                              // not a number
        // After the false run both tblRents rows, with ItemID 0 and 4, are still there; after the
        // true run below only one is left.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRents")).toInt(), 2);  // not alone: stays kept

        db.Execute(QStringLiteral("UPDATE tblParams SET paramValue = '25' WHERE paramName = 'LEFT_MARGIN'"));
        Global::ClearSplashHistory();
        QVERIFY(mDbUpdate::UpdateCheck(db, true));
        QVERIFY(!Global::SplashHistory().contains(QStringLiteral("Processing HotelParams")));
        QCOMPARE(mDbUpdate::gLeftMargin, 25);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRents")).toInt(), 1);  // alone: stays without cage go
    }

    void cagesGetTheNextPlaces_data()
    {
        QTest::addColumn<int>("placed");
        QTest::addColumn<QList<int>>("expected");  // places of the cages "N1", "N2" after the run
        // With cages at places 1 to 5, N1 gets 6 and N2 gets 7; with none placed, they get 1 and
        // 2.
        QTest::newRow("after places 1 to 5") << 5 << QList<int>{6, 7};
        QTest::newRow("empty order") << 0 << QList<int>{1, 2};
    }
    void cagesGetTheNextPlaces()
    {
        QFETCH(int, placed);
        QFETCH(QList<int>, expected);
        TestEnv env(false);
        declareTables();
        Database& db = env.db();
        Schema::Ensure(db);
        for (int i = 1; i <= placed; ++i) {
            const qint64 id = db.Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("A%1").arg(i)}});
            db.Insert(QStringLiteral("tblCagesSequence"), {{QStringLiteral("ItemsID"), id}, {QStringLiteral("Sequence"), i}});
        }
        // N2 has the place 999 ("none"), N1 no row; an inactive cage stays without a place.
        const qint64 n2 = db.Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("N2")}});
        // Place 999 is treated as unplaced; N2 is inserted before N1 yet is placed after it.
        db.Insert(QStringLiteral("tblCagesSequence"), {{QStringLiteral("ItemsID"), n2}, {QStringLiteral("Sequence"), 999}});
        const qint64 n1 = db.Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("N1")}});
        db.Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("Z")}, {QStringLiteral("ActiveID"), 0}});
        mDbUpdate::AutoFilltblCagesSequence();
        auto place = [&](qint64 id) {
            return db.Scalar(QStringLiteral("SELECT Sequence FROM tblCagesSequence WHERE ItemsID = :i"), {{QStringLiteral(":i"), id}}).toInt();
        };
        QCOMPARE(place(n1), expected[0]);
        QCOMPARE(place(n2), expected[1]);
        // N1 gains a row, N2's row is renumbered rather than doubled, and Z gets none: placed + 2
        // rows.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCagesSequence")).toInt(), placed + 2);
    }

    // A new database is offered the delivered country list; a list already in the base folder
    // (put there to ask for a rebuild) is left as it is.
    void newDatabaseIsOfferedTheCountryList()
    {
        QTemporaryDir base, exe, share;
        const QString name = QStringLiteral("ISO3166CountryCodes.csv");
        auto write = [&](const QString& folder, const QByteArray& text) {
            QFile f(QDir(folder).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        auto read = [&] {
            QFile f(QDir(base.path()).filePath(name));
            // A missing file reads as an empty array, so the first check below also covers the
            // case where no file exists.
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // With the list in neither source folder, nothing is copied and false is returned; exe is
        // listed before share.
        QVERIFY(!mDbUpdate::OfferCountryList(base.path(), {exe.path(), share.path()}));
        QVERIFY(read().isEmpty());
        write(share.path(), "delivered");
        QVERIFY(mDbUpdate::OfferCountryList(base.path(), {exe.path(), share.path()}));
        QCOMPARE(read(), QByteArray("delivered"));
        write(base.path(), "own list");
        // An existing list in the base folder is kept, and the call still returns true.
        QVERIFY(mDbUpdate::OfferCountryList(base.path(), {exe.path(), share.path()}));
        QCOMPARE(read(), QByteArray("own list"));
    }
};

QTEST_MAIN(mDbUpdateTest)
#include "mDbUpdate_test.moc"
