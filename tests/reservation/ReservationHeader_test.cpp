/*
 * Tests the storage layer for reservation headers against a fresh test database in every test.
 * Most tests load a header by reservation id, change fields, save it, and then read raw columns
 * through stored() to see what reached tblReservations. init builds a new TestEnv and the
 * FixtureHotel rows before each test, and cleanup drops them, so no test sees another test's
 * writes. The concurrency cases use a second connection from OpenAnother to change or delete rows
 * between the load and the save. The last tests call the pure helpers for channel methods, card
 * checks, captions and date shifts directly.
 */
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/util/modMathCrypto.h"
#include "reservation/ReservationHeader.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

class ReservationHeaderTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Ids of the fixture rows (resOption, resConfirmed, custJanssens) that init rebuilds for each
    // test.
    FixtureHotel f;

    QVariant stored(qint64 resId, const QString& field)
    {
        // Reads one column past ResHeaderDb, so tests check the stored value rather than Load's
        // conversion of it; field is spliced into the SQL text, and every caller here passes a
        // literal column name.
        return gDB->Scalar(u"SELECT "_s + field + u" FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, resId}});
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        // The environment must exist before Build, which writes the fixture rows through
        // env->db().
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
    }
    // Resetting drops the test database, so the next init starts from the bare fixture.
    void cleanup() { env.reset(); }

    // Every field the header shows comes back from a save and a new load as it was typed.
    void saveAndLoadRoundTrip()
    {
        // The resOption fixture row is expected to carry number R000003 and Props 2.
        auto h = ResHeaderDb::Load(*gDB, f.resOption);
        QVERIFY(h);
        QCOMPARE(h->resNum, u"R000003"_s);
        QCOMPARE(h->pension, 2);  // Props 2: half board
        QVERIFY(!h->noStays);
        h->resPerson = u"Bart"_s;
        // Typed with a decimal comma: the column gets the number 12.5, and discountTag shows it
        // again with two decimals as "12,50".
        h->discount = u"12,5"_s;
        h->ccName = u"PIET JANSSENS"_s;
        h->ccType = u"VISA"_s;
        h->ccDate = QDate(2028, 5, 31);
        h->optionDate = QDate(2026, 12, 18);
        h->timeFrom = QDateTime(QDate(2026, 12, 20), QTime(15, 30));
        h->tCompany = u"REIZEN NV"_s;
        h->stayAim = 3;
        h->telVakantie = u"+32 (0)470/12.34.56"_s;
        h->registrationType = u"Telefoon"_s;
        h->resRemark = u"rustig hondje"_s;
        h->rentRemark = u"kooi 1"_s;
        h->hireRemark = u"borstel"_s;
        h->payRemark = u"voorschot"_s;
        h->sumRemark = u"ok"_s;
        h->paymentProofNumber = u"2026/0001"_s;
        h->extraDetail = true;
        h->rateId = 2;
        // dateTo is left as loaded, so the later check expects the fixture's end of 23/12 at noon
        // to survive the save.
        h->dateFrom = QDateTime(QDate(2026, 12, 21), QTime(12, 0));
        ResHeaderDb::Save(*gDB, *h);

        const auto back = ResHeaderDb::Load(*gDB, f.resOption);
        QVERIFY(back);
        QCOMPARE(back->resPerson, u"Bart"_s);
        // Checked on the raw column because the header field keeps the typed text, not the number.
        QCOMPARE(stored(f.resOption, u"Discount"_s).toDouble(), 12.5);
        QCOMPARE(back->ccName, u"PIET JANSSENS"_s);
        QCOMPARE(back->ccType, u"VISA"_s);
        QCOMPARE(back->ccDate, QDate(2028, 5, 31));
        QCOMPARE(back->optionDate, QDate(2026, 12, 18));
        QCOMPARE(back->timeFrom, QDateTime(QDate(2026, 12, 20), QTime(15, 30)));
        QCOMPARE(back->tCompany, u"REIZEN NV"_s);
        // After a load, tCompanyTag holds the same text as tCompany.
        QCOMPARE(back->tCompanyTag, u"REIZEN NV"_s);
        QCOMPARE(back->stayAim, 3);
        QCOMPARE(back->telVakantie, u"+32 (0)470/12.34.56"_s);
        QCOMPARE(back->registrationType, u"Telefoon"_s);
        QCOMPARE(back->resRemark, u"rustig hondje"_s);
        QCOMPARE(back->rentRemark, u"kooi 1"_s);
        QCOMPARE(back->hireRemark, u"borstel"_s);
        QCOMPARE(back->payRemark, u"voorschot"_s);
        QCOMPARE(back->sumRemark, u"ok"_s);
        QCOMPARE(back->paymentProofNumber, u"2026/0001"_s);
        QVERIFY(back->extraDetail);
        QCOMPARE(back->rateId, 2);
        QCOMPARE(back->dateFrom, QDateTime(QDate(2026, 12, 21), QTime(12, 0)));
        QCOMPARE(back->dateTo, QDateTime(QDate(2026, 12, 23), QTime(12, 0)));
        QCOMPARE(back->discountTag, u"12,50"_s);
    }

    // The meal plan lives in the low three bits of Props; the higher bits stay as they are.
    void mealPlanKeepsOtherBits_data()
    {
        QTest::addColumn<int>("props");
        QTest::addColumn<int>("plan");
        QTest::addColumn<int>("expected");
        // Expected is (props with the low three bits cleared) OR plan: 9 is 8+1, so plan 6 gives
        // 8|6 = 14; 14 with plan 0 gives 8.
        QTest::newRow("full board over 9") << 9 << 6 << 14;
        QTest::newRow("none over 14") << 14 << 0 << 8;
        QTest::newRow("half over 0") << 0 << 2 << 2;
        // A plan of -1 means nothing was chosen, so Props stays at 13 untouched.
        QTest::newRow("no plan chosen keeps 13") << 13 << -1 << 13;
    }
    void mealPlanKeepsOtherBits()
    {
        QFETCH(int, props);
        QFETCH(int, plan);
        QFETCH(int, expected);
        // Props is set on the row before the load, so the loaded header carries those high bits
        // into the save.
        gDB->Execute(u"UPDATE tblReservations SET Props = :p WHERE ID = :id"_s, {{u":p"_s, props}, {u":id"_s, f.resConfirmed}});
        auto h = ResHeaderDb::Load(*gDB, f.resConfirmed);
        QVERIFY(h);
        h->pension = plan;
        ResHeaderDb::Save(*gDB, *h);
        QCOMPARE(stored(f.resConfirmed, u"Props"_s).toInt(), expected);
    }

    // Values the user left unchosen or typed wrong never overwrite what is stored.
    void unchosenValuesLeaveTheColumn()
    {
        auto h = ResHeaderDb::Load(*gDB, f.resConfirmed);
        QVERIFY(h);
        // A zero id, a discount that is not a number and an invalid QDateTime are the unchosen or
        // wrong cases; the checks below expect the fixture's RateID 1, StayAim 1, Discount 0 and a
        // valid DateFrom to stay.
        h->rateId = 0;   // no rate selected
        h->stayAim = 0;  // no aim selected
        h->discount = u"tien"_s;
        h->dateFrom = QDateTime();
        ResHeaderDb::Save(*gDB, *h);
        QCOMPARE(stored(f.resConfirmed, u"RateID"_s).toInt(), 1);
        QCOMPARE(stored(f.resConfirmed, u"StayAim"_s).toInt(), 1);
        QCOMPARE(stored(f.resConfirmed, u"Discount"_s).toDouble(), 0.0);
        QVERIFY(stored(f.resConfirmed, u"DateFrom"_s).isValid());
        // A missing row (deleted at another desk) writes nothing and is said so.
        h->id = 999999;
        QVERIFY_THROWS_EXCEPTION(ResHeaderDb::DeletedElsewhere, ResHeaderDb::Save(*gDB, *h));
        QVERIFY(!ResHeaderDb::Load(*gDB, 999999));
    }

    // A veterinarian picked from the register and deleted there at another desk before the save
    // is not linked: the save is refused with its name, and the reservation keeps what it had.
    void vetDeletedBeforeTheSaveIsNotLinked()
    {
        // The vet is inserted on the main connection, then deleted on a second one after the
        // header points at it.
        const qint64 vet = gDB->Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, u"DR. PEETERS"_s}});
        auto h = ResHeaderDb::Load(*gDB, f.resConfirmed);
        QVERIFY(h);
        // The copy taken before any edit is handed to Save as the state the editor read.
        const ResHeader loaded = *h;
        const QVariant before = stored(f.resConfirmed, u"FirmaID"_s);
        h->firmaId = vet;
        env->OpenAnother()->Execute(u"DELETE FROM tblVeterinarian WHERE FirmaID = :p"_s, {{u":p"_s, vet}});
        try {
            ResHeaderDb::Save(*gDB, *h, &loaded);
            QFAIL("a deleted veterinarian was linked");
        } catch (const DbError& e) {
            // The refusal is a DbError whose description names the vet kind; FirmaID keeps its
            // earlier value.
            QVERIFY2(e.description.contains(u"dierenarts"_s), qPrintable(e.description));
        }
        QCOMPARE(stored(f.resConfirmed, u"FirmaID"_s), before);
    }

    // The card number and code are stored sealed and read back in clear; a number stored in
    // clear by an older version still reads.
    void cardStoredSealed()
    {
        auto h = ResHeaderDb::Load(*gDB, f.resConfirmed);
        QVERIFY(h);
        h->ccNum = u"4111111111111111"_s;
        h->ccCvc = u"123"_s;
        ResHeaderDb::Save(*gDB, *h);
        const QString num = stored(f.resConfirmed, u"CCNum"_s).toString();
        const QString cvc = stored(f.resConfirmed, u"CCCvc"_s).toString();
        // Neither raw column contains the typed digits, and both pass IsEncrypted; Load turns them
        // back into clear text.
        QVERIFY(!num.contains(u"4111111111111111"_s));
        QVERIFY(modMath::IsEncrypted(num));
        QVERIFY(!cvc.contains(u"123"_s));
        QVERIFY(modMath::IsEncrypted(cvc));
        const auto back = ResHeaderDb::Load(*gDB, f.resConfirmed);
        QCOMPARE(back->ccNum, u"4111111111111111"_s);
        QCOMPARE(back->ccCvc, u"123"_s);

        // Clear text written straight into the row stands for an unsealed value, and Load returns
        // it unchanged.
        gDB->Execute(u"UPDATE tblReservations SET CCNum = '5500000000000004', CCCvc = '999' WHERE ID = :id"_s, {{u":id"_s, f.resOption}});
        const auto old = ResHeaderDb::Load(*gDB, f.resOption);
        QCOMPARE(old->ccNum, u"5500000000000004"_s);
        QCOMPARE(old->ccCvc, u"999"_s);
    }

    // The last card of a customer is the one of the latest reservation that has one.
    void lastCardOfCustomer()
    {
        // No card has been saved yet, so LastCard gives an empty result for the customer.
        QVERIFY(!ResHeaderDb::LastCard(*gDB, f.custJanssens));
        for (auto [res, card] : {std::pair{f.resConfirmed, u"4111111111111111"_s}, std::pair{f.resOption, u"5500000000000004"_s}}) {
            auto h = ResHeaderDb::Load(*gDB, res);
            h->ccNum = card;
            // card.left(1) is "4" or "5", so ccName shows which of the two saves LastCard picked.
            h->ccName = u"HOUDER "_s + card.left(1);
            ResHeaderDb::Save(*gDB, *h);
        }
        const auto card = ResHeaderDb::LastCard(*gDB, f.custJanssens);
        QVERIFY(card);
        QCOMPARE(card->ccNum, u"5500000000000004"_s);  // the option starts on 20/12, after the 14/12 one
        QCOMPARE(card->ccName, u"HOUDER 5"_s);
    }

    void holidayPhoneWrittenAtOnce()
    {
        // SaveTelVakantie writes this one column at once; an empty QString reads back as an empty
        // text.
        ResHeaderDb::SaveTelVakantie(*gDB, f.resConfirmed, u"0470/11.22.33"_s);
        QCOMPARE(stored(f.resConfirmed, u"TelVakantie"_s).toString(), u"0470/11.22.33"_s);
        ResHeaderDb::SaveTelVakantie(*gDB, f.resConfirmed, QString());
        QCOMPARE(stored(f.resConfirmed, u"TelVakantie"_s).toString(), QString());
    }

    void stateAndNumberSave()
    {
        auto h = ResHeaderDb::Load(*gDB, f.resOption);
        h->resState = u"R"_s;
        h->userCode = u"BA"_s;
        // The state change date is given as text in dd/MM/yyyy hh:mm:ss form and must come back
        // through DbParseDate as 12/12/2026 10:00.
        h->stateChangeDate = u"12/12/2026 10:00:00"_s;
        // Changed in the header but not among the fields this save writes, so the column stays
        // empty.
        h->resRemark = u"niet mee te bewaren"_s;
        ResHeaderDb::SaveStateAndNumber(*gDB, *h);
        QCOMPARE(stored(f.resOption, u"ResState"_s).toString(), u"R"_s);
        QCOMPARE(stored(f.resOption, u"UserCode"_s).toString(), u"BA"_s);
        QCOMPARE(DbParseDate(stored(f.resOption, u"StateChangeDate"_s)), QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        QVERIFY(stored(f.resOption, u"ResRemark"_s).toString().isEmpty());
    }

    // Before a letter the state and numbers are written only while the stored state is still
    // the one the editor read, and only what the editor changed: another desk's cancellation is
    // not undone, nor a person it filled in.
    void stateAndNumberBeforeLetter_data()
    {
        QTest::addColumn<QString>("otherState");   // "": the other desk leaves the state
        QTest::addColumn<QString>("otherPerson");  // "": the other desk leaves the person
        QTest::addColumn<bool>("written");
        QTest::newRow("desk alone") << QString() << QString() << true;
        QTest::newRow("cancelled at another desk") << u"C"_s << QString() << false;
        QTest::newRow("person filled in at another desk") << QString() << u"Bart"_s << true;
    }
    void stateAndNumberBeforeLetter()
    {
        QFETCH(QString, otherState);
        QFETCH(QString, otherPerson);
        QFETCH(bool, written);
        // A snapshot taken before the other desk acts; it is both the editor's base and the
        // reference for what changed.
        const std::optional<ResHeader> loaded = ResHeaderDb::Load(*gDB, f.resOption);
        {
            // The second connection lives only in this block, so it is closed before this desk
            // saves.
            std::unique_ptr<Database> other = env->OpenAnother();
            if (!otherState.isEmpty())
                other->Execute(u"UPDATE tblReservations SET ResState = :s, CancelNum = 'C000002' WHERE ID = :id"_s,
                               {{u":s"_s, otherState}, {u":id"_s, f.resOption}});
            if (!otherPerson.isEmpty())
                other->Execute(u"UPDATE tblReservations SET ResPerson = :p WHERE ID = :id"_s, {{u":p"_s, otherPerson}, {u":id"_s, f.resOption}});
        }
        ResHeader h = *loaded;
        h.resState = u"R"_s;
        h.userCode = u"BA"_s;
        // Returns false when the stored state no longer equals the loaded one; TransLevel 0 shows
        // no transaction is left open in either case.
        QCOMPARE(ResHeaderDb::SaveStateAndNumber(*gDB, h, &*loaded), written);
        QCOMPARE(gDB->TransLevel(), 0);
        QCOMPARE(stored(f.resOption, u"ResState"_s).toString(), written ? u"R"_s : otherState);
        QCOMPARE(stored(f.resOption, u"UserCode"_s).toString(), written ? u"BA"_s : loaded->userCode);
        // h still carries the loaded person, so a person filled in elsewhere survives: only fields
        // that differ from loaded are written.
        QCOMPARE(stored(f.resOption, u"ResPerson"_s).toString(), otherPerson.isEmpty() ? loaded->resPerson : otherPerson);
        if (!written) {
            // The message compares the loaded header with a fresh load, naming each changed field
            // with its current value.
            const QString said = ResHeaderDb::StateChangedMessage(*loaded, *ResHeaderDb::Load(*gDB, f.resOption));
            QVERIFY2(said.contains(u"- Status: nu \"C\"\n- Annulatienummer: nu \"C000002\""_s), qPrintable(said));
            QVERIFY(said.contains(u"De brief werd niet afgedrukt."_s));
        }
    }

    void rNumberUnique()
    {
        // Number 12 is used by no reservation; excluding id 0 leaves every row in the check.
        QVERIFY(ResHeaderDb::IsRNumberUnique(*gDB, 12, 0));
        QVERIFY(!ResHeaderDb::IsRNumberUnique(*gDB, 1, f.resOption));  // R000001 is the confirmed one
        // Excluding the row that owns number 1 makes the number count as unique for that row.
        QVERIFY(ResHeaderDb::IsRNumberUnique(*gDB, 1, f.resConfirmed));
    }

    void veterinarianLookup()
    {
        gDB->Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, u"Dierenkliniek Oost"_s}});
        gDB->Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, u"Dierenkliniek West"_s}});
        const qint64 vet = gDB->Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, u"Dr. Peeters_50%"_s}});
        // Matching ignores case, so both clinics match the lower-case search text.
        QCOMPARE(ResHeaderDb::VeterinariansLike(*gDB, u"dierenkliniek"_s).size(), 2);
        const auto one = ResHeaderDb::VeterinariansLike(*gDB, u"dr. peeters_5"_s);
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first().first, vet);
        // A search text with quotes and OR returns no rows instead of every vet.
        QVERIFY(ResHeaderDb::VeterinariansLike(*gDB, u"x' OR '1'='1"_s).isEmpty());
    }

    void channelMethodLock_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("number");
        QTest::newRow("booking with number") << u"WEB Booking 123456"_s << true << u"123456"_s;
        QTest::newRow("booking without digit") << u"WEB Booking"_s << false << QString();
        QTest::newRow("stardekk") << u"WEB Stardekk 77"_s << true << u"77"_s;
        // Only the upper-case "WEB " prefix locks the method, yet ChannelNumber still returns the
        // trailing digits.
        QTest::newRow("lower case prefix") << u"web hotels.nl 5"_s << false << u"5"_s;
        QTest::newRow("telephone") << u"Telefoon"_s << false << QString();
    }
    void channelMethodLock()
    {
        QFETCH(QString, method);
        QFETCH(bool, locked);
        QFETCH(QString, number);
        QCOMPARE(ResHeaderDb::IsChannelBooking(method), locked);
        QCOMPARE(ResHeaderDb::ChannelNumber(method), number);
    }

    void cardCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("check");
        QTest::newRow("valid visa") << u"4111111111111111"_s << int(ResHeaderDb::CardCheck::Valid);
        // Changing only the last digit turns Valid into Invalid, so the final digit is checked
        // against the others.
        QTest::newRow("last digit changed") << u"4111111111111112"_s << int(ResHeaderDb::CardCheck::Invalid);
        // An empty text gives Empty, a result apart from Invalid.
        QTest::newRow("empty") << QString() << int(ResHeaderDb::CardCheck::Empty);
    }
    void cardCheck()
    {
        QFETCH(QString, text);
        QFETCH(int, check);
        QCOMPARE(int(ResHeaderDb::CheckCard(text)), check);
    }

    void captionAndDates()
    {
        const QDateTime from(QDate(2026, 12, 14), QTime(12, 0)), to(QDate(2026, 12, 17), QTime(12, 0));
        QCOMPARE(ResHeaderDb::CaptionName(u" Nieuw Gast "_s), u"???"_s);
        // The name is followed by three spaces and the dates with Dutch weekday abbreviations.
        QCOMPARE(ResHeaderDb::Caption(u"JANSSENS"_s, from, to), u"JANSSENS   ma 14/12/2026 - do 17/12/2026"_s);
        QDateTime a = to, b = to;
        // With both ends on 17/12, leaving the start pushes the end one day on to 18/12.
        ResHeaderDb::AfterLeavingDateFrom(a, b);
        QCOMPARE(b.date(), QDate(2026, 12, 18));
        a = to;
        b = to;
        // With both ends on 17/12, leaving the end pulls the start one day back to 16/12.
        ResHeaderDb::AfterLeavingDateTo(a, b);
        QCOMPARE(a.date(), QDate(2026, 12, 16));
        // '/' is accepted as it appears in numbers such as 0470/11.22.33; letters are refused.
        QVERIFY(ResHeaderDb::IsPhoneChar(u'/'));
        QVERIFY(!ResHeaderDb::IsPhoneChar(u'a'));
    }
};

// QTEST_MAIN supplies main and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ReservationHeaderTest)
#include "ReservationHeader_test.moc"
