#include "core/db/Database.h"
#include "relations/EIdCard.h"
#include "reservation/CustomerPage.h"
#include "reservation/ReservationHeader.h"
#include "stays/ReservationCodes.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using CustomerPage::CardAction;

Q_DECLARE_METATYPE(CardAction)

// The customer page's rules: show and save, the look-ups, the customer choice, and the identity
// card's decision with what each of its paths stores.
class CustomerPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;

    Database& db() { return env->db(); }
    qint64 count(const QString& sql, qint64 id) { return db().Scalar(sql, {{u":p"_s, id}}).toLongLong(); }
    qint64 custOf(qint64 resId) { return count(u"SELECT CustID FROM tblReservations WHERE ID = :p"_s, resId); }
    bool exists(qint64 custId) { return count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID = :p"_s, custId) == 1; }
    // A new reservation with its placeholder customer.
    std::pair<qint64, qint64> placeholderReservation()
    {
        const qint64 cust = db().Insert(u"tblCustomers"_s, {{u"LastName"_s, QString(kPlaceholderCustomer)}});
        const qint64 res = db().Insert(u"tblReservations"_s, {{u"CustID"_s, cust}, {u"ResNum"_s, u"R000050"_s}, {u"ResState"_s, u"X"_s}});
        return {res, cust};
    }
    static clsEIdCard card(const QString& last = u"Janssens"_s, const QString& first = u"Piet"_s)
    {
        clsEIdCard c;
        c.sCustName = last;
        c.sCustFirstName = first;
        c.sCustNat = u"Belg"_s;
        c.sCustIDCard = u"70010112345"_s;
        c.sCardNumber = u"591234567890"_s;
        c.sCustStreet = u"Kerkstraat 12"_s;
        c.sCustPostCode = u"9000"_s;
        c.sCustGemente = u"Gent"_s;
        c.sCustCountry = u"BE"_s;
        return c;
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(db());
        db().Execute(u"DELETE FROM tblCountries"_s);
        for (const auto& [code, name, nat] : {std::tuple{"BE", "BELGIE", "Belg"}, std::tuple{"NL", "NEDERLAND", "Nederlander"},
                                               std::tuple{"FR", "FRANKRIJK", ""}})
            db().Insert(u"tblCountries"_s, {{u"Code10"_s, QString::fromLatin1(code)}, {u"Name"_s, QString::fromLatin1(name)}, {u"Nat"_s, QString::fromLatin1(nat)}});
    }
    void cleanup() { env.reset(); }

    void decide_data()
    {
        QTest::addColumn<bool>("onFile");
        QTest::addColumn<bool>("otherName");
        QTest::addColumn<bool>("alike");
        QTest::addColumn<int>("n");
        QTest::addColumn<CardAction>("action");
        QTest::newRow("on file, same person") << true << false << false << 5 << CardAction::ReplaceByHolder;
        QTest::newRow("on file, alike, one reservation") << true << true << true << 1 << CardAction::UseHolder;
        QTest::newRow("on file, alike, none") << true << true << true << 0 << CardAction::UseHolder;
        QTest::newRow("on file, not alike, one") << true << true << false << 1 << CardAction::AskAdjust;
        QTest::newRow("on file, alike, two") << true << true << true << 2 << CardAction::AskAdjust;
        QTest::newRow("on file, not alike, two") << true << true << false << 2 << CardAction::AskOverwrite;
        QTest::newRow("new, same person") << false << false << false << 3 << CardAction::TakeOver;
        QTest::newRow("new, alike, one") << false << true << true << 1 << CardAction::TakeOver;
        QTest::newRow("new, alike, none") << false << true << true << 0 << CardAction::AskAdjust;
        QTest::newRow("new, alike, two") << false << true << true << 2 << CardAction::AskAdjust;
        QTest::newRow("new, not alike") << false << true << false << 1 << CardAction::AskOverwrite;
    }
    void decide()
    {
        QFETCH(bool, onFile);
        QFETCH(bool, otherName);
        QFETCH(bool, alike);
        QFETCH(int, n);
        QFETCH(CardAction, action);
        QCOMPARE(CustomerPage::Decide({onFile, otherName, alike, n}), action);
    }

    void facts_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("otherName");
        QTest::addColumn<bool>("alike");
        QTest::newRow("placeholder") << "Nieuw Gast" << "" << false << false;
        QTest::newRow("empty page") << "" << "" << false << false;
        QTest::newRow("same, other case") << "JANSSENS" << "PIET" << false << true;
        QTest::newRow("sounds alike") << "JANSENS" << "PIETER" << true << false;
        QTest::newRow("first word alike") << "JANSSENS" << "PIET KAREL" << true << true;
        QTest::newRow("someone else") << "PEETERS" << "AN" << true << false;
    }
    void facts()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(bool, otherName);
        QFETCH(bool, alike);
        const auto facts = CustomerPage::Facts(last, first, card(), false, 0);
        QCOMPARE(facts.otherName, otherName);
        QCOMPARE(facts.alike, alike);
    }

    // The holder on file by nationality and national number, or by card number when the card
    // has none; the card's values are bound, so a quote finds nobody.
    void cardHolder()
    {
        const qint64 holder = db().Insert(u"tblCustomers"_s, {{u"LastName"_s, u"JANSSENS"_s}, {u"Code10"_s, u"BELG"_s}, {u"NationalNumber"_s, u"70010112345"_s}, {u"PCard"_s, u"591234567890"_s}});
        clsEIdCard c = card();
        QCOMPARE(CustomerPage::CardHolder(db(), c), holder);
        c.sCustIDCard.clear();
        QCOMPARE(CustomerPage::CardHolder(db(), c), holder);
        c.sCardNumber = u"x' OR '1'='1"_s;
        QCOMPARE(CustomerPage::CardHolder(db(), c), 0);
        c = card();
        c.sCustIDCard = u"x' OR NationalNumber <> '"_s;
        QCOMPARE(CustomerPage::CardHolder(db(), c), 0);
        c = card();
        c.sCardNumber.clear();
        QCOMPARE(CustomerPage::CardHolder(db(), c), 0);
    }

    // The page's customer gives way to the holder: a placeholder goes, a customer that another
    // reservation still uses stays and only the link moves.
    void replaceByHolder()
    {
        const qint64 holder = db().Insert(u"tblCustomers"_s, {{u"LastName"_s, u"JANSSENS"_s}});
        auto [res, placeholder] = placeholderReservation();
        CustomerPage::ReplaceByHolder(db(), res, placeholder, holder, CustomerPage::CompareWithHolder(db(), holder, {}));
        QCOMPARE(custOf(res), holder);
        QVERIFY(!exists(placeholder));

        CustomerPage::ReplaceByHolder(db(), f.resOption, f.custJanssens, holder, CustomerPage::CompareWithHolder(db(), holder, {}));
        QCOMPARE(custOf(f.resOption), holder);
        QVERIFY(exists(f.custJanssens));  // the confirmed reservation is still his
    }

    // The holder's record takes what the page's customer holds and it lacks; where both hold
    // another value the page's value goes in only when the user says so; the placeholder's name
    // is never taken over. Then the page's customer goes.
    void holderTakesThePageCustomer_data()
    {
        QTest::addColumn<bool>("takePage");
        QTest::newRow("Databank aanpassen: Ja") << true;
        QTest::newRow("Databank aanpassen: Neen") << false;
    }
    void holderTakesThePageCustomer()
    {
        QFETCH(bool, takePage);
        const qint64 holder = db().Insert(u"tblCustomers"_s, {{u"LastName"_s, u"JANSSENS"_s}, {u"EMail"_s, u"oud@x.be"_s}, {u"Telephone"_s, u"09 111"_s}});
        auto [res, placeholder] = placeholderReservation();
        const CustomerPage::Fields page{{u"LastName"_s, QString(kPlaceholderCustomer)}, {u"EMail"_s, u"nieuw@x.be"_s}, {u"Telephone"_s, u"09 111"_s},
                                        {u"GSM"_s, u"0477 12 34 56"_s}, {u"Remarks"_s, u"allergisch voor kippenvlees"_s}};
        CustomerPage::HolderTakeOver t = CustomerPage::CompareWithHolder(db(), holder, page);
        QCOMPARE(t.differences.size(), 1);
        const QString question = CustomerPage::HolderQuestion(t);
        QVERIFY2(question.startsWith(u"Gegevens verschillen:\n"_s) && question.contains(u": oud@x.be (hier: nieuw@x.be)\n\nDatabank aanpassen?"_s),
                 qPrintable(question));
        if (takePage)
            CustomerPage::TakePageValues(t);
        QVERIFY(!CustomerPage::ReplaceByHolder(db(), res, placeholder, holder, t).changed);
        QCOMPARE(custOf(res), holder);
        QVERIFY(!exists(placeholder));
        Recordset c = db().Open(u"SELECT * FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, holder}});
        QCOMPARE(c.Text(u"LastName"_s), u"JANSSENS"_s);
        QCOMPARE(c.Text(u"EMail"_s), takePage ? u"nieuw@x.be"_s : u"oud@x.be"_s);
        QCOMPARE(c.Text(u"GSM"_s), u"0477 12 34 56"_s);
        QCOMPARE(c.Text(u"Remarks"_s), u"allergisch voor kippenvlees"_s);
    }

    // Another desk linked the reservation to another customer while this desk still showed the
    // placeholder: this desk's choice or card holder writes nothing (no link, no placeholder
    // deleted, no animal's owner changed) and answers the customer linked now; a reservation
    // deleted meanwhile is said so.
    void linkChangedAtAnotherDesk_data()
    {
        QTest::addColumn<bool>("card");
        QTest::newRow("choice") << false;
        QTest::newRow("card holder") << true;
    }
    void linkChangedAtAnotherDesk()
    {
        QFETCH(bool, card);
        auto [res, placeholder] = placeholderReservation();
        db().Execute(u"UPDATE tblRents SET ResID = :r WHERE ID = :p"_s, {{u":r"_s, res}, {u":p"_s, f.rentOption}});
        const qint64 owner = count(u"SELECT OwnerID FROM tblAnimals WHERE AnimalID = :p"_s, f.catMinou);
        std::unique_ptr<Database> other = env->OpenAnother();
        other->Execute(u"UPDATE tblReservations SET CustID = :c WHERE ID = :r"_s, {{u":c"_s, f.custPeeters}, {u":r"_s, res}});
        const CustomerPage::LinkCheck check = card ? CustomerPage::ReplaceByHolder(db(), res, placeholder, f.custDupont, CustomerPage::CompareWithHolder(db(), f.custDupont, {}))
                                                   : CustomerPage::ChooseCustomer(db(), res, placeholder, true, f.custDupont);
        QVERIFY(check.changed);
        QCOMPARE(check.linked, f.custPeeters);
        QCOMPARE(custOf(res), f.custPeeters);
        QVERIFY(exists(placeholder));
        QCOMPARE(count(u"SELECT OwnerID FROM tblAnimals WHERE AnimalID = :p"_s, f.catMinou), owner);

        other->Execute(u"DELETE FROM tblReservations WHERE ID = :r"_s, {{u":r"_s, res}});
        QVERIFY_THROWS_EXCEPTION(ResHeaderDb::DeletedElsewhere, card ? CustomerPage::ReplaceByHolder(db(), res, f.custPeeters, f.custDupont, CustomerPage::CompareWithHolder(db(), f.custDupont, {}))
                                                                    : CustomerPage::ChooseCustomer(db(), res, f.custPeeters, false, f.custDupont));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, res), 0);
    }

    // Choosing a customer: the placeholder row goes, the reservation and its animals follow.
    void chooseCustomer()
    {
        auto [res, placeholder] = placeholderReservation();
        db().Execute(u"UPDATE tblRents SET ResID = :r WHERE ID = :p"_s, {{u":r"_s, res}, {u":p"_s, f.rentOption}});
        CustomerPage::ChooseCustomer(db(), res, placeholder, true, f.custPeeters);
        QCOMPARE(custOf(res), f.custPeeters);
        QVERIFY(!exists(placeholder));
        QCOMPARE(count(u"SELECT OwnerID FROM tblAnimals WHERE AnimalID = :p"_s, f.catMinou), f.custPeeters);
        // A real customer is not deleted when another one is chosen.
        CustomerPage::ChooseCustomer(db(), res, f.custPeeters, false, f.custDupont);
        QVERIFY(exists(f.custPeeters));

        // An animal typed in for the placeholder (owned by it, in no stay yet) goes to the chosen
        // customer, and the placeholder goes too, even when the page already showed a typed name.
        auto [next, holder] = placeholderReservation();
        const qint64 pet = db().Insert(u"tblAnimals"_s, {{u"AnimalName"_s, u"BOBBY"_s}, {u"OwnerID"_s, holder}});
        CustomerPage::ChooseCustomer(db(), next, holder, false, f.custDupont);
        QVERIFY(!exists(holder));
        QCOMPARE(count(u"SELECT OwnerID FROM tblAnimals WHERE AnimalID = :p"_s, pet), f.custDupont);
        QCOMPARE(db().Scalar(u"SELECT COUNT(*) FROM tblCustomers WHERE LastName = :p"_s, {{u":p"_s, QString(kPlaceholderCustomer)}}).toLongLong(),
                 qint64(0));
    }

    // Save and show: every box round trip, the language rule, a new row when the customer is
    // gone, the reservation linked.
    void saveAndLoad()
    {
        CustomerPage::Fields page;
        for (const auto& b : CustomerPage::Boxes())
            page[b.column] = b.column.left(b.maxLength);
        page[u"LastName"_s] = u"PEETERS"_s;
        page[CustomerPage::kLang] = QString();
        const qint64 id = CustomerPage::Save(db(), 0, f.resOption, page, u"NL"_s);
        QVERIFY(id > 0);
        QCOMPARE(custOf(f.resOption), id);
        auto loaded = CustomerPage::Load(db(), id);
        QVERIFY(loaded);
        page[CustomerPage::kLang] = u"NL"_s;
        QCOMPARE(*loaded, page);

        page[u"LastName"_s] = QString(kPlaceholderCustomer);
        page[CustomerPage::kLang] = u"FR"_s;
        QCOMPARE(CustomerPage::Save(db(), id, f.resOption, page, u"NL"_s), id);
        QCOMPARE(CustomerPage::Load(db(), id)->value(CustomerPage::kLang), QString());
        QVERIFY(!CustomerPage::Load(db(), 999999));
    }

    // Two desks on one customer: a save writes only the fields changed on this page; a field the
    // other desk changed to something else meanwhile keeps its stored value and is reported; a
    // NUL character brought along is cleaned, not a reason for the save to fail.
    void saveWritesOnlyWhatThePageChanged()
    {
        const auto loaded = CustomerPage::Load(db(), f.custJanssens);
        QVERIFY(loaded);
        std::unique_ptr<Database> other = env->OpenAnother();
        other->Execute(u"UPDATE tblCustomers SET Telephone = '09 111', Remarks = 'andere post' WHERE ID = :p"_s, {{u":p"_s, f.custJanssens}});
        CustomerPage::Fields page = *loaded;
        page[u"GSM"_s] = u"0470 12"_s + QChar(0) + u"34"_s;
        page[u"Remarks"_s] = u"deze post"_s;
        QList<ResHeaderDb::Conflict> conflicts;
        QCOMPARE(CustomerPage::Save(db(), f.custJanssens, f.resOption, page, u"NL"_s, &*loaded, &conflicts), f.custJanssens);
        const auto now = CustomerPage::Load(db(), f.custJanssens);
        QCOMPARE(now->value(u"GSM"_s), u"0470 1234"_s);
        QCOMPARE(now->value(u"Telephone"_s), u"09 111"_s);
        QCOMPARE(now->value(u"Remarks"_s), u"andere post"_s);
        QCOMPARE(conflicts.size(), 1);
        QCOMPARE(conflicts.first().column, u"Remarks"_s);
        QCOMPARE(conflicts.first().stored, u"andere post"_s);
    }

    // Leaving the nationality and country boxes fills the others as the table holds them.
    void lookups()
    {
        CustomerPage::Fields f1{{u"Code10"_s, u"be"_s}};
        QVERIFY(CustomerPage::AfterNationalityCode(db(), f1));
        QCOMPARE(f1.value(u"Code10"_s), u"BE"_s);
        QCOMPARE(f1.value(u"Country"_s), u"BELGIE"_s);
        QCOMPARE(f1.value(u"Nat"_s), u"Belg"_s);
        CustomerPage::Fields f2{{u"Country"_s, u"FRANK"_s}};
        CustomerPage::AfterNationalityCountry(db(), f2);
        QCOMPARE(f2.value(u"Nat"_s), u"FRANKRIJK"_s);  // no nationality word: the name
        CustomerPage::Fields f3{{u"Country"_s, u"ATLANTIS"_s}};
        CustomerPage::AfterNationalityCountry(db(), f3);
        QCOMPARE(f3.value(u"Nat"_s), u"ATLANTIS"_s);
        CustomerPage::Fields f4{{u"Code10"_s, u"XX"_s}, {u"Nat"_s, u"oud"_s}};
        CustomerPage::AfterNationalityCode(db(), f4);
        QCOMPARE(f4.value(u"Nat"_s), QString());
        CustomerPage::Fields f5{{u"AdresCountry"_s, u"neder"_s}};
        QVERIFY(CustomerPage::AfterAddressCountry(db(), f5));
        QCOMPARE(f5.value(u"AdresCode10"_s), u"NL"_s);
        CustomerPage::Fields f6{{u"Nat"_s, u"Nederl"_s}};
        QVERIFY(CustomerPage::AfterNationality(db(), f6));
        QCOMPARE(f6.value(u"Country"_s), u"NEDERLAND"_s);
    }

    // The card into the page: names in capitals when asked, place from postcode and
    // municipality, nationality and address country looked up, boxes the card lacks kept.
    void takeOverCard()
    {
        CustomerPage::Fields page{{u"Telephone"_s, u"09 123"_s}, {u"Remarks"_s, u"vaste klant"_s}};
        clsEIdCard c = card();
        c.sCustNat = u"be"_s;
        CustomerPage::TakeOverCard(db(), c, true, page);
        QCOMPARE(page.value(u"LastName"_s), u"JANSSENS"_s);
        QCOMPARE(page.value(u"FirstName"_s), u"PIET"_s);
        QCOMPARE(page.value(u"Street"_s), u"KERKSTRAAT 12"_s);
        QCOMPARE(page.value(u"Place"_s), u"9000 GENT"_s);
        QCOMPARE(page.value(u"Code10"_s), u"BE"_s);
        QCOMPARE(page.value(u"Nat"_s), u"Belg"_s);
        QCOMPARE(page.value(u"AdresCountry"_s), u"BELGIE"_s);
        QCOMPARE(page.value(u"NationalNumber"_s), u"70010112345"_s);
        QCOMPARE(page.value(u"Telephone"_s), u"09 123"_s);
        CustomerPage::Fields plain;
        CustomerPage::TakeOverCard(db(), c, false, plain);
        QCOMPARE(plain.value(u"LastName"_s), u"Janssens"_s);
    }

    void question()
    {
        const QString q = CustomerPage::CardQuestion(u"S\n\n"_s, CardAction::AskOverwrite, 3);
        QCOMPARE(q, u"S\n\nKlantgegevens OVERSCHRIJVEN (JA)\n       3 Reservaties\nof NIEUWE klant (NEEN)?"_s);
        QVERIFY(CustomerPage::CardSummary(card()).startsWith(u"Naam: Janssens\nVooraam: Piet\nStraat: Kerkstraat 12\n"_s));
    }
};

QTEST_MAIN(CustomerPageTest)
#include "CustomerPage_test.moc"
