/*
 * Checks how modHouse orders cages on the board, tells garages from other cages by their code,
 * picks and rewrites the VAT code of each cage, and clears a preferred animal type from cages.
 * Each database test builds its own TestEnv and FixtureHotel, so no test depends on rows another
 * one wrote.
 */
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "masterdata/modHouse.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

class modHouseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Separators and rows of inactive cages read as one empty row; unplaced active cages follow
    // the placed ones by name.
    void boardOrder()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // Multiplying every sequence by 10 opens gaps, so the rows placed at 15, 16 and 25 fall
        // between K1, K2 and K3, as the expected list shows.
        db.Execute(QStringLiteral("UPDATE tblCagesSequence SET [Sequence] = [Sequence] * 10"));
        db.Insert(QStringLiteral("tblCagesSequence"), {{QStringLiteral("ItemsID"), 0}, {QStringLiteral("Sequence"), 15}});
        // No cage has this ID, so this sequence row counts as a separator; with the ItemsID 0 row
        // right before it, the two give a single empty row.
        db.Insert(QStringLiteral("tblCagesSequence"), {{QStringLiteral("ItemsID"), 987654}, {QStringLiteral("Sequence"), 16}});
        // A placed but inactive cage also reads as an empty row, the one between K2 and K3.
        db.Insert(QStringLiteral("tblCagesSequence"), {{QStringLiteral("ItemsID"), f.cageInactive}, {QStringLiteral("Sequence"), 25}});
        // Aap has no sequence row at all, so it comes after every placed cage and sorts by name
        // ahead of cageNoPlace and Zebra.
        const qint64 aap = db.Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("Aap")}, {QStringLiteral("Code"), QStringLiteral("A1")}, {QStringLiteral("ActiveID"), 1}});
        // A row without a sequence is no place either, however the engine sorts NULL.
        const qint64 zebra = db.Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("Zebra")}, {QStringLiteral("Code"), QStringLiteral("Z1")}, {QStringLiteral("ActiveID"), 1}});
        db.Insert(QStringLiteral("tblCagesSequence"), {{QStringLiteral("ItemsID"), zebra}, {QStringLiteral("Sequence"), QVariant()}});

        auto ids = [](const QList<modHouse::BoardRow>& rows) {
            QList<qint64> out;
            for (const auto& r : rows)
                out << r.cageId;
            return out;
        };
        // With true, each empty row is kept and its cageId is 0; with false, as in the second call
        // below, the empty rows are left out and the order otherwise stays the same.
        const QList<modHouse::BoardRow> rows = modHouse::BoardOrder(db, true);
        QCOMPARE(ids(rows), (QList<qint64>{f.cageK1, 0, f.cageK2, 0, f.cageK3, f.cageC1, f.cageC2, f.cageF1, f.cageG1, aap, f.cageNoPlace, zebra}));
        QCOMPARE(rows.at(0).name, QStringLiteral("Kooi 1"));
        // Zebra is last and, like every unplaced cage, carries kNoPlace as its sequence.
        QCOMPARE(rows.last().sequence, modHouse::kNoPlace);
        QVERIFY(rows.at(1).name.isEmpty());
        QCOMPARE(ids(modHouse::BoardOrder(db, false)),
                 (QList<qint64>{f.cageK1, f.cageK2, f.cageK3, f.cageC1, f.cageC2, f.cageF1, f.cageG1, aap, f.cageNoPlace, zebra}));
    }

    // A garage's code begins with the letter G in either case; nothing is trimmed first.
    void garages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("garage");
        QTest::newRow("G1") << QStringLiteral("G1") << true;
        QTest::newRow("lower case g2") << QStringLiteral("g2") << true;
        // Only the first character counts and nothing is trimmed, so the leading blank makes this
        // no garage.
        QTest::newRow("blank before g2") << QStringLiteral(" g2") << false;
        QTest::newRow("G further on") << QStringLiteral("KG") << false;
        QTest::newRow("K1") << QStringLiteral("K1") << false;
        // A null code is no garage and gets the ordinary VAT code.
        QTest::newRow("no code") << QString() << false;
    }
    void garages()
    {
        QFETCH(QString, code);
        QFETCH(bool, garage);
        QCOMPARE(modHouse::IsGarage(code), garage);
        // The second argument is the code for ordinary cages and the third the code for garages.
        QCOMPARE(modHouse::CageVatCode(code, QStringLiteral("B"), QStringLiteral("A")), garage ? QStringLiteral("A") : QStringLiteral("B"));
    }

    void vatCodeOfEachKind()
    {
        QCOMPARE(modHouse::CageVatCode(QStringLiteral("G1"), QStringLiteral("B"), QStringLiteral("A")), QStringLiteral("A"));
        QCOMPARE(modHouse::CageVatCode(QStringLiteral("K1"), QStringLiteral("B"), QStringLiteral("A")), QStringLiteral("B"));
    }

    // New VAT settings reach every cage by its kind; a type that goes clears the cages meant for it.
    void vatCodesAndPreferredType()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const int cages = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCages")).toInt();
        // The count is the number of cages whose code changed, which here is every cage.
        QCOMPARE(modHouse::RewriteVatCodes(db, QStringLiteral("C"), QStringLiteral("D")), cages);
        auto vat = [&](qint64 id) {
            return db.Scalar(QStringLiteral("SELECT BTWCode FROM tblCages WHERE ID = :p"), {{QStringLiteral(":p"), id}}).toString();
        };
        QCOMPARE(vat(f.cageG1), QStringLiteral("D"));
        QCOMPARE(vat(f.cageK1), QStringLiteral("C"));
        // Run again with the same codes, it changes no row and returns 0.
        QCOMPARE(modHouse::RewriteVatCodes(db, QStringLiteral("C"), QStringLiteral("D")), 0);
        MParams::SetParam(QStringLiteral("ROOM_BTW"), QStringLiteral("B"));
        MParams::SetParam(QStringLiteral("ROOM_BTW_G"), QStringLiteral("A"));
        // With no codes passed, CageVatCode reads them from the ROOM_BTW and ROOM_BTW_G
        // parameters.
        QCOMPARE(modHouse::CageVatCode(QStringLiteral("G7")), QStringLiteral("A"));
        // The parameter codes differ from the C and D just written, so every cage changes once
        // more.
        QCOMPARE(modHouse::RewriteVatCodes(db), cages);
        QCOMPARE(vat(f.cageG1), QStringLiteral("A"));

        QCOMPARE(modHouse::ClearPreferredAnimalType(db, f.catType), 2);  // the two cat cages
        // The cleared column holds NULL and not a zero key.
        QVERIFY(db.Scalar(QStringLiteral("SELECT PreferedAnamalTypeID FROM tblCages WHERE ID = :c"), {{QStringLiteral(":c"), f.cageC1}}).isNull());
    }
};

QTEST_MAIN(modHouseTest)
#include "modHouse_test.moc"
