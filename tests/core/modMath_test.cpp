/*
 * Data-driven checks of modMath's lenient conversions, fixed formatting, comparisons, small text
 * and date helpers, card number validation and EnsureNumbers. The Nz conversions turn null, blank
 * or unparsable input into 0, empty text, false or an invalid date rather than failing. Formatting
 * writes a decimal comma, point thousands and day-first dates whatever QLocale default is set,
 * while reading takes either separator. The EnsureNumbers cases declare tblGetallen through Schema
 * on a TestEnv database. EnsureNumbers takes no database argument, and its results are read back
 * from that table and compared with a full range.
 */
#include "core/app/Globals.h"
#include "core/db/Schema.h"
#include "core/util/modMath.h"
#include "tests/support/TestDb.h"

using namespace modMath;

namespace {
QVariant null() { return QVariant(); }
// The no-break space sits between the euro sign and the amount in the amount pattern and in its
// output.
QString nbsp() { return QString(QChar(0x00A0)); }

// Declares tblGetallen keyed on nummer, creates it, then inserts the given starting rows with one
// parameterised INSERT each.
void declareNumbers(Database& db, const QList<int>& rows)
{
    Schema::Declare(TableBuilder(QStringLiteral("tblGetallen"), QStringLiteral("core")).Long(QStringLiteral("nummer")).Key({QStringLiteral("nummer")}));
    Schema::Ensure(db);
    for (int n : rows)
        db.Execute(QStringLiteral("INSERT INTO tblGetallen (nummer) VALUES (:p)"), {{QStringLiteral(":p"), n}});
}

// Reads nummer back in ascending order so the list can be compared with range().
QList<int> storedNumbers(Database& db)
{
    QList<int> out;
    Recordset rs = db.Open(QStringLiteral("SELECT nummer FROM tblGetallen ORDER BY nummer"));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        out << int(rs.Long(QStringLiteral("nummer")));
    return out;
}

// Inclusive at both ends, so range(0, 10) holds 11 numbers.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}
}

class modMathTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // NzLong rounds halves to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 12,75 gives
    // 13. A date and text that is only partly a number give 0, and true gives 1.
    void numbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("asLong");
        QTest::addColumn<double>("asDouble");
        QTest::newRow("null") << null() << 0 << 0.0;
        QTest::newRow("empty") << QVariant(QString()) << 0 << 0.0;
        QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << 0 << 0.0;
        QTest::newRow("text 12") << QVariant(QStringLiteral("12")) << 12 << 12.0;
        QTest::newRow("decimal comma") << QVariant(QStringLiteral(" 12,75 ")) << 13 << 12.75;
        QTest::newRow("decimal point") << QVariant(QStringLiteral("12.5")) << 12 << 12.5;
        // "1.234,5" reads the point as thousands and the comma as decimals. "12.5" alone reads its
        // point as the decimal sign.
        QTest::newRow("thousands and comma") << QVariant(QStringLiteral("1.234,5")) << 1234 << 1234.5;
        QTest::newRow("half to even down") << QVariant(2.5) << 2 << 2.5;
        QTest::newRow("half to even up") << QVariant(3.5) << 4 << 3.5;
        QTest::newRow("negative half") << QVariant(-2.5) << -2 << -2.5;
        // 3e10 lies above the 32-bit range, so NzLong gives 0 while NzDouble keeps the value.
        QTest::newRow("too big for long") << QVariant(3e10) << 0 << 3e10;
        QTest::newRow("a date is no number") << QVariant(QDate(2009, 12, 31)) << 0 << 0.0;
        QTest::newRow("yes") << QVariant(true) << 1 << 1.0;
        QTest::newRow("number and text") << QVariant(QStringLiteral("12abc")) << 0 << 0.0;
    }
    void numbers()
    {
        QFETCH(QVariant, value);
        QFETCH(int, asLong);
        QFETCH(double, asDouble);
        QCOMPARE(NzLong(value), asLong);
        QCOMPARE(NzDouble(value), asDouble);
    }

    // NzString writes doubles with a comma and no thousands sign, and dates day first with a time
    // only when one is set. NzBool is true for non-zero numbers and for the texts "True" and "-1",
    // and false for other text and for 0.
    void texts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asBool");
        QTest::newRow("null") << null() << QString() << false;
        QTest::newRow("text") << QVariant(QStringLiteral("Tavo")) << QStringLiteral("Tavo") << false;
        QTest::newRow("double") << QVariant(12.5) << QStringLiteral("12,5") << true;
        QTest::newRow("big double has no thousands sign") << QVariant(1234567.25) << QStringLiteral("1234567,25") << true;
        QTest::newRow("long") << QVariant(0) << QStringLiteral("0") << false;
        QTest::newRow("date") << QVariant(QDate(2009, 12, 31)) << QStringLiteral("31/12/2009") << false;
        QTest::newRow("half day") << QVariant(QDateTime(QDate(2009, 12, 31), QTime(12, 0))) << QStringLiteral("31/12/2009 12:00:00") << false;
        QTest::newRow("text true") << QVariant(QStringLiteral("True")) << QStringLiteral("True") << true;
        QTest::newRow("text -1") << QVariant(QStringLiteral("-1")) << QStringLiteral("-1") << true;
    }
    void texts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(bool, asBool);
        QCOMPARE(NzString(value), text);
        QCOMPARE(NzBool(value), asBool);
    }

    // NzDate and NzTime give the same QDateTime for each row. Text is read day first, with "09"
    // becoming 2009. A time alone lands on 30 December 1899. Numbers, letters and impossible dates
    // such as 31 February give an invalid QDateTime.
    void dates_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime none;
        QTest::newRow("null") << null() << none;
        QTest::newRow("empty") << QVariant(QString()) << none;
        QTest::newRow("letters") << QVariant(QStringLiteral("morgen")) << none;
        QTest::newRow("number") << QVariant(40000) << none;
        QTest::newRow("day month year") << QVariant(QStringLiteral("31/12/2009")) << QDateTime(QDate(2009, 12, 31), QTime(0, 0));
        QTest::newRow("no such day") << QVariant(QStringLiteral("31/02/2009")) << none;
        QTest::newRow("short year") << QVariant(QStringLiteral("1/2/09")) << QDateTime(QDate(2009, 2, 1), QTime(0, 0));
        QTest::newRow("with time") << QVariant(QStringLiteral("5/1/2010 12:00")) << QDateTime(QDate(2010, 1, 5), QTime(12, 0));
        QTest::newRow("database form") << QVariant(QStringLiteral("2010-01-05 12:00:00")) << QDateTime(QDate(2010, 1, 5), QTime(12, 0));
        QTest::newRow("bare time") << QVariant(QStringLiteral("14:30")) << QDateTime(QDate(1899, 12, 30), QTime(14, 30));
        QTest::newRow("QDate") << QVariant(QDate(2008, 2, 29)) << QDateTime(QDate(2008, 2, 29), QTime(0, 0));
    }
    void dates()
    {
        QFETCH(QVariant, value);
        QFETCH(QDateTime, expected);
        QCOMPARE(NzDate(value), expected);
        QCOMPARE(NzTime(value), expected);
    }

    // Each row lists six formatters' outputs for one value. Numbers give empty date forms and
    // dates give empty decimal forms. FormatDayMonth writes a number in its own digits and returns
    // non-date text as it is.
    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("twoDec");
        QTest::addColumn<double>("round2");
        QTest::addColumn<QString>("dmy");
        QTest::addColumn<QString>("us");
        QTest::addColumn<QString>("dayMonth");
        QTest::addColumn<QString>("time");
        QTest::newRow("amount") << QVariant(12.5) << QStringLiteral("12,50") << 12.5 << QString() << QString() << QStringLiteral("12,5") << QString();
        // A half goes away from zero on the decimal form, also where the double lies just below it.
        QTest::newRow("2.675") << QVariant(2.675) << QStringLiteral("2,68") << 2.68 << QString() << QString() << QStringLiteral("2,675") << QString();
        QTest::newRow("1.005") << QVariant(1.005) << QStringLiteral("1,01") << 1.01 << QString() << QString() << QStringLiteral("1,005") << QString();
        QTest::newRow("-0.125") << QVariant(-0.125) << QStringLiteral("-0,13") << -0.13 << QString() << QString() << QStringLiteral("-0,125") << QString();
        // -0.001 rounds to zero and prints without a sign, while FormatDayMonth keeps "-0,001".
        QTest::newRow("tiny negative") << QVariant(-0.001) << QStringLiteral("0,00") << 0.0 << QString() << QString() << QStringLiteral("-0,001") << QString();
        QTest::newRow("comma text") << QVariant(QStringLiteral("7,1")) << QStringLiteral("7,10") << 7.1 << QString() << QString() << QStringLiteral("7,1") << QString();
        QTest::newRow("null") << null() << QString() << 0.0 << QString() << QString() << QString() << QString();
        QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << QString() << 0.0 << QString() << QString() << QStringLiteral("abc") << QString();
        // FormatDateUS puts the month first without leading zeros. FormatDateDMY pads day and
        // month to two digits, and FormatTime pads hours and minutes.
        QTest::newRow("date") << QVariant(QDateTime(QDate(2009, 3, 7), QTime(8, 5))) << QString() << 0.0 << QStringLiteral("07/03/2009")
                              << QStringLiteral("3/7/2009") << QStringLiteral("7/3") << QStringLiteral("08:05");
        // A date held as text is parsed first, so a text without a time prints 00:00.
        QTest::newRow("date text") << QVariant(QStringLiteral("31/12/2009")) << QString() << 0.0 << QStringLiteral("31/12/2009")
                                   << QStringLiteral("12/31/2009") << QStringLiteral("31/12") << QStringLiteral("00:00");
    }
    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, twoDec);
        QFETCH(double, round2);
        QFETCH(QString, dmy);
        QFETCH(QString, us);
        QFETCH(QString, dayMonth);
        QFETCH(QString, time);
        QCOMPARE(Format2Dec(value), twoDec);
        QCOMPARE(Round2(value), round2);
        QCOMPARE(FormatDateDMY(value), dmy);
        QCOMPARE(FormatDateUS(value), us);
        QCOMPARE(FormatDayMonth(value), dayMonth);
        QCOMPARE(FormatTime(value), time);
    }

    // In these patterns "0.00" means two decimals and "#,##0.00" adds thousands groups. The output
    // uses a comma for decimals and a point between groups. A negative amount puts the minus
    // before the euro sign, 1234567.255 rounds up to ,26, "0" rounds 3.456 to 3, and non-numeric
    // input gives empty text.
    void amountPatterns()
    {
        const QString euro = QStringLiteral("€") + nbsp() + QStringLiteral("0.00");
        QCOMPARE(FormatAmount(12.5, euro), QStringLiteral("€") + nbsp() + QStringLiteral("12,50"));
        QCOMPARE(FormatAmount(-5, euro), QStringLiteral("-€") + nbsp() + QStringLiteral("5,00"));
        QCOMPARE(FormatAmount(1234567.255, QStringLiteral("#,##0.00")), QStringLiteral("1.234.567,26"));
        QCOMPARE(FormatAmount(3.456, QStringLiteral("0")), QStringLiteral("3"));
        QCOMPARE(FormatAmount(QStringLiteral("x"), euro), QString());
    }

    // Amounts read "21,50" whatever the computer's language; reading takes both separators.
    void amountsIgnoreTheSystemLocale_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    }
    // The default QLocale is switched and then restored, so the same results under C and US
    // English show the formatting ignores it.
    void amountsIgnoreTheSystemLocale()
    {
        QFETCH(QLocale, system);
        const QLocale before;
        QLocale::setDefault(system);
        QCOMPARE(Format2Dec(21.5), QStringLiteral("21,50"));
        QCOMPARE(FormatAmount(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1.234,50"));
        QCOMPARE(NzString(QVariant(21.5)), QStringLiteral("21,5"));
        QCOMPARE(NzDouble(QStringLiteral("21,50")), 21.5);
        QCOMPARE(NzDouble(QStringLiteral("21.50")), 21.5);
        QLocale::setDefault(before);
    }

    void maxAndMin()
    {
        // Ties give the second argument, which tells equal texts of another case apart.
        QCOMPARE(MaxOf(QVariant(QStringLiteral("a")), QVariant(QStringLiteral("a"))), QVariant(QStringLiteral("a")));
        // An int and a double of equal value tie, so the second argument, the double, comes back.
        QCOMPARE(MaxOf(QVariant(5), QVariant(5.0)).typeId(), int(QMetaType::Double));
        QCOMPARE(MinOf(QVariant(5), QVariant(5.0)).typeId(), int(QMetaType::Double));
        // A number and a numeric text compare by value, so 10 beats 3. Each side is returned in
        // its own type.
        QCOMPARE(MaxOf(QVariant(3), QVariant(QStringLiteral("10"))), QVariant(QStringLiteral("10")));
        QCOMPARE(MinOf(QVariant(3), QVariant(QStringLiteral("10"))), QVariant(3));
        // "1/1/2009" is read as a date and loses to 2 January 2009.
        QCOMPARE(MaxOf(QVariant(QDate(2009, 1, 2)), QVariant(QStringLiteral("1/1/2009"))), QVariant(QDate(2009, 1, 2)));
        // A number against non-numeric text gives an invalid QVariant.
        QVERIFY(!MaxOf(QVariant(3), QVariant(QStringLiteral("abc"))).isValid());
        QCOMPARE(MaxOf(2.0, 7.5), 7.5);
        QCOMPARE(MinOf(QDate(2009, 1, 2), QDate(2009, 1, 1)), QDate(2009, 1, 1));
    }

    void smallRoutines()
    {
        // An address passes with text before the @ and a dot with text on both sides of it after
        // the @.
        QVERIFY(IsEmailAddress(QStringLiteral("a@b.c")));
        QVERIFY(IsEmailAddress(QStringLiteral("info@tavo.be")));
        QVERIFY(!IsEmailAddress(QStringLiteral("info@tavobe")));
        QVERIFY(!IsEmailAddress(QStringLiteral("@tavo.be")));
        QVERIFY(!IsEmailAddress(QStringLiteral("info@tavo.")));
        // SqlQuote doubles each single quote.
        QCOMPARE(SqlQuote(QStringLiteral("'t Hof van 'O'")), QStringLiteral("''t Hof van ''O''"));
        // Every day of February 2008 maps to the 29th, the leap day.
        for (int d = 1; d <= 29; ++d)
            QCOMPARE(EndOfMonth(QDate(2008, 2, d)), QDate(2008, 2, 29));
        QCOMPARE(EndOfMonth(QDate(2009, 12, 5)), QDate(2009, 12, 31));
        QCOMPARE(QuarterOf(QDate(2009, 3, 31)), 1);
        QCOMPARE(QuarterOf(QDate(2009, 10, 1)), 4);
        // A value that is no date gives quarter 0.
        QCOMPARE(QuarterOf(QStringLiteral("geen")), 0);
        QCOMPARE(RemoveChars(QStringLiteral("4111 - 1111 - 1111 - 1111"), QStringLiteral("0123456789")), QStringLiteral("4111111111111111"));
        // RemoveChars keeps only the characters found in its second argument, matched without
        // regard to case, so "aBc-A" with "a" keeps "aA".
        QCOMPARE(RemoveChars(QStringLiteral("aBc-A"), QStringLiteral("a")), QStringLiteral("aA"));
    }

    // A number passes by prefix, length and check digit. Numbers starting 2014 need 15 digits but
    // no check digit, a leading 7 fails, and blanks are not stripped first.
    void cardNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("visa 16") << QStringLiteral("4111111111111111") << true;
        QTest::newRow("visa one digit changed") << QStringLiteral("4111111111111112") << false;
        QTest::newRow("visa 13") << QStringLiteral("4222222222222") << true;
        // A number starting with 4 is refused at 15 digits, while 13 and 16 pass.
        QTest::newRow("visa 15 long") << QStringLiteral("411111111111116") << false;
        QTest::newRow("mastercard") << QStringLiteral("5555555555554444") << true;
        QTest::newRow("amex") << QStringLiteral("378282246310005") << true;
        QTest::newRow("diners 300-305") << QStringLiteral("30569309025904") << true;
        QTest::newRow("diners 36") << QStringLiteral("36000000000008") << true;
        QTest::newRow("discover") << QStringLiteral("6011111111111117") << true;
        QTest::newRow("jcb") << QStringLiteral("3530111333300000") << true;
        QTest::newRow("2014 needs no check digit") << QStringLiteral("201400000000001") << true;
        QTest::newRow("2014 wrong length") << QStringLiteral("2014000000000001") << false;
        QTest::newRow("starts with 7") << QStringLiteral("7111111111111111") << false;
        QTest::newRow("with blanks") << QStringLiteral("4111 1111 1111 1111") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void cardNumbers()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(IsValidCardNumber(number), valid);
    }

    // EnsureNumbers(n) leaves tblGetallen holding every number from 0 to n. A smaller n later
    // leaves the table as it is, and 1000 extends it from 10.
    void ensureNumbersDoubles()
    {
        TestEnv env(false);
        declareNumbers(env.db(), {0, 1});
        EnsureNumbers(10);
        QCOMPARE(storedNumbers(env.db()), range(0, 10));
        EnsureNumbers(5);  // already long enough
        QCOMPARE(storedNumbers(env.db()), range(0, 10));
        EnsureNumbers(1000);
        QCOMPARE(storedNumbers(env.db()), range(0, 1000));
    }

    void ensureNumbersStartsFromNothing()
    {
        // Without 0 and 1 the doubling could never begin; they are added first.
        TestEnv env(false);
        // First only 0 is present, then the table is emptied entirely, and both times the full
        // range results.
        declareNumbers(env.db(), {0});
        EnsureNumbers(6);
        QCOMPARE(storedNumbers(env.db()), range(0, 6));
        env.db().Execute(QStringLiteral("DELETE FROM tblGetallen"));
        EnsureNumbers(3);
        QCOMPARE(storedNumbers(env.db()), range(0, 3));
    }
};

QTEST_MAIN(modMathTest)
#include "modMath_test.moc"
