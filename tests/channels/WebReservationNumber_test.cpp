/*
 * Tests how Apply handles a reservation's booking number on a channel, given the reservation id,
 * its number, a channel index, the old and new numbers and a refresh flag. Apply links or creates
 * the channel's file rows, turns the reservation's day prices into web prices, renames or drops
 * rows when the number changes, and refuses a number another reservation holds on the same
 * channel. It writes its outcome to the application log, and the tests read the newest log lines.
 * A last slot drives the dialog's digit filter, option buttons and OK button. Each slot builds its
 * own TestEnv and fixture hotel, so no state carries over between slots.
 */
#include "channels/WebReservationNumber.h"
#include "channels/XmlFiles.h"
#include "channels/ui/frmWebReservationNumber.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;
using WebReservationNumber::Apply;

namespace {
// toLongLong turns a NULL or non-numeric scalar into 0, so an empty result counts as zero.
qint64 count(Database& db, const QString& sql, const Params& p = {}) { return db.Scalar(sql, p).toLongLong(); }
int webPrices(Database& db, qint64 resId, bool web)
{
    // Counts day prices across every rent of the reservation whose Web flag matches; the flag is
    // stored as 1 or 0.
    return int(count(db, u"SELECT COUNT(*) FROM tblDayPrice D INNER JOIN tblRents R ON R.ID = D.RentID WHERE R.ResID = :r AND D.Web = :w"_s,
                     {{u":r"_s, resId}, {u":w"_s, web ? 1 : 0}}));
}
}  // namespace

class WebReservationNumberTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Setting: without refresh the channel file is linked as made and the day prices become the
    // channel's; with refresh a reservation without file row gets one, queued, with its card data.
    void setNumber()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // Without refresh, Apply links the existing row named after the number, so the row must
        // exist first; channel 0 files carry the SD_ prefix.
        XmlFiles::Insert(db, u"SD_123.xml"_s);
        // An empty old number makes this a first assignment rather than a change.
        QVERIFY(Apply(db, f.resOption, u"R000003"_s, 0, QString(), u"123"_s, false).ok);
        const auto row = XmlFiles::Find(db, u"SD_123.xml"_s);
        QCOMPARE(row->state, XmlFiles::kReserved);
        QCOMPARE(row->resId, f.resOption);
        // Once linked, no non-web day price is left and at least one web price exists.
        QCOMPARE(webPrices(db, f.resOption, false), 0);
        QVERIFY(webPrices(db, f.resOption, true) > 0);
        QVERIFY(TestEnv::AppLogLines().last().contains(u" : WebNumber Set without requery R000003 SD_123.xml\t"_s));

        // The card is stored encrypted on the reservation, so the refresh path has card data to
        // copy into the new file row.
        db.Execute(u"UPDATE tblReservations SET CCNum = :c, CCName = 'J JANSSENS' WHERE ID = :r"_s,
                   {{u":c"_s, modMath::EncryptText(u"4111111111111111"_s)}, {u":r"_s, f.resConfirmed}});
        // No SD_900 row exists yet, so with refresh set Apply creates one in the modified state.
        QVERIFY(Apply(db, f.resConfirmed, u"R000001"_s, 0, QString(), u"900"_s, true).ok);
        const auto queued = XmlFiles::Find(db, u"SD_900.xml"_s);
        QVERIFY(queued);
        QCOMPARE(queued->state, XmlFiles::kModified);
        QCOMPARE(queued->resId, f.resConfirmed);
        QCOMPARE(queued->ccName, u"J JANSSENS"_s);
        // Decrypting the queued row's card gives back the same digits that were stored on the
        // reservation.
        QCOMPARE(modMath::GetCardNumber(queued->cc), u"4111111111111111"_s);
        QVERIFY(TestEnv::AppLogLines().last().contains(u" : WebNumber Set with requery R000001 SD_900.xml\t"_s));
    }

    // Changing 123 into 456 renames the reservation's file rows; a number in use by another
    // reservation of the channel changes nothing; emptying the number unlinks the reservation.
    void changeAndRemove()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        XmlFiles::Insert(db, u"SD_123.xml"_s);
        QVERIFY(Apply(db, f.resOption, u"R000003"_s, 0, QString(), u"123"_s, false).ok);
        // Passing 123 as the old number makes Apply rename SD_123 to SD_456 instead of adding a
        // row.
        QVERIFY(Apply(db, f.resOption, u"R000003"_s, 0, u"123"_s, u"456"_s, false).ok);
        QVERIFY(!XmlFiles::Find(db, u"SD_123.xml"_s));
        QCOMPARE(XmlFiles::Find(db, u"SD_456.xml"_s)->resId, f.resOption);
        QVERIFY(TestEnv::AppLogLines().last().contains(u" : WebNumber Change R000003 123 => 456\t"_s));

        // The other reservation's registration type now carries 789 for channel 0, which makes
        // that number taken.
        db.Execute(u"UPDATE tblReservations SET RegistrationType = 'WEB Stardekk 789' WHERE ID = :r"_s, {{u":r"_s, f.resConfirmed}});
        // A refused number returns ok false with the message, and the existing row is left
        // untouched.
        const WebReservationNumber::Outcome dup = Apply(db, f.resOption, u"R000003"_s, 0, u"456"_s, u"789"_s, false);
        QVERIFY(!dup.ok);
        QCOMPARE(dup.message, u"Bookingnummer reeds opgegeven!!!"_s);
        QVERIFY(XmlFiles::Find(db, u"SD_456.xml"_s));
        // With channel index 2 the same 789 is accepted, because the duplicate check applies only
        // within one channel.
        QVERIFY(Apply(db, f.resOption, u"R000003"_s, 2, u"456"_s, u"789"_s, false).ok);  // another channel's number may match

        // An empty new number removes the link: no file row and no web price remains for the
        // reservation.
        QVERIFY(Apply(db, f.resOption, u"R000003"_s, 0, u"789"_s, QString(), false).ok);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblXmlFiles WHERE ResID = :r"_s, {{u":r"_s, f.resOption}}), 0);
        QCOMPARE(webPrices(db, f.resOption, true), 0);
        QVERIFY(TestEnv::AppLogLines().last().contains(u" : WebNumber Removed R000003 789\t"_s));

        // Another number with refresh for a reservation without file row: one row queued, logged
        // as the assignment before the change; a refused number logs nothing.
        const qsizetype before = TestEnv::AppLogLines().size();
        // Between the old and new numbers Apply writes exactly two log lines, the assignment first
        // and then the change.
        QVERIFY(Apply(db, f.resConfirmed, u"R000001"_s, 0, u"789"_s, u"456"_s, true).ok);
        const QStringList lines = TestEnv::AppLogLines().mid(before);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(u" : WebNumber assignment R000001 SD_456.xml\t"_s), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(u" : WebNumber Change R000001 789 => 456\t"_s), qPrintable(lines[1]));
        const auto queued = XmlFiles::Find(db, u"SD_456.xml"_s);
        QVERIFY(queued);
        QCOMPARE(queued->state, XmlFiles::kModified);
        QCOMPARE(queued->resId, f.resConfirmed);
        // A refused Apply adds no log line, so the count stays at before + 2.
        QVERIFY(!Apply(db, f.resOption, u"R000003"_s, 0, QString(), u"789"_s, true).ok);
        QCOMPARE(TestEnv::AppLogLines().size(), before + 2);
    }

    // The window: OK only with a provider and a number; digits only; "Stardekk" offers the
    // refresh box, which stays offered for another provider.
    void window()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        frmWebReservationNumber w;
        w.m_ResID = f.resOption;
        w.m_ResNum = u"R000003"_s;
        // m_ResID and m_ResNum must be set before Form_Load reads them.
        w.Form_Load();
        QVERIFY(!w.cmdOK->isEnabled());
        QVERIFY(!w.chkRefresh->isEnabled());
        // Keys that are not digits (the letter and the space) are dropped, so "12a3 " becomes
        // "123".
        QTest::keyClicks(w.Text1, u"12a3 "_s);
        QCOMPARE(w.Text1->text(), u"123"_s);
        QVERIFY(!w.cmdOK->isEnabled());
        // OK stays disabled until a channel option is chosen, even with a number typed.
        w.Option1[0]->click();
        QVERIFY(w.cmdOK->isEnabled());
        QVERIFY(w.chkRefresh->isEnabled());
        w.Option1[2]->click();
        QVERIFY(w.chkRefresh->isEnabled());
        QCOMPARE(w.ChosenOption(), 2);
        w.cmdOK->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Option 2 names its file with the BOOKING_ prefix, where channel 0 uses SD_.
        QVERIFY(TestEnv::AppLogLines().last().contains(u"BOOKING_123.xml"_s));
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(WebReservationNumberTest)
#include "WebReservationNumber_test.moc"
