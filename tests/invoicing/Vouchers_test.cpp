/*
 * Tests the gift vouchers: the pure helpers for validity months, due dates, the auto-number flag
 * and failed-payment messages, the List filter, Delete refusals, and the frmCadeaubon card and
 * frmSearchCadeaubon list windows, including changes made meanwhile through a second connection.
 * The list opens each card through the static CardRunner hook, which a test sets to drive the
 * card, and cleanup resets it before the environment goes. LetterWriter is replaced in the same
 * way to capture the print data. Clock::SetNow fixes today, and MParams::SetParam sets the
 * numbering and the validity.
 */
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "invoicing/Vouchers.h"
#include "invoicing/ui/frmCadeaubon.h"
#include "invoicing/ui/frmSearchCadeaubon.h"
#include "stays/VoucherSpending.h"
#include "stays/modDataPools.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypedKeys.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class VouchersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    Database& db() { return env->db(); }
    // Inserts a voucher worth 25 with fixed issue and due dates; by default it is active and
    // unused, so it is usable.
    qint64 voucher(qint64 nbr, const QString& name, bool active = true, bool used = false)
    {
        return db().Insert(u"tblCadeaubons"_s, {{u"CBNbr"_s, nbr}, {u"CBName"_s, name}, {u"CBValue"_s, 25.0}, {u"CBIssueDate"_s, QDate(2026, 12, 1)},
                                                {u"CBDueDate"_s, QDate(2027, 1, 1)}, {u"CBActive"_s, active}, {u"CBUsed"_s, used}});
    }
    // Collects the names that Vouchers::List returns for a filter, in list order.
    QStringList names(const Vouchers::Filter& f)
    {
        QStringList l;
        for (const Vouchers::Row& r : Vouchers::List(db(), f))
            l << r.name;
        return l;
    }
    qint64 count() { return db().Scalar(u"SELECT COUNT(*) FROM tblCadeaubons"_s).toLongLong(); }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init() { env = std::make_unique<TestEnv>(); }

    // A payment's store that failed keeps the typing only when nothing can have been stored and a
    // next save can store it, and the message says so only then.
    void failedPaymentStore_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("head");
        // Only a record lock keeps the typing on screen; a voucher spent elsewhere or a commit of
        // unknown outcome does not, and each has its own heading.
        QTest::newRow("held by another desk") << DbErr::RecordLocked << u"database is locked"_s << true
                                              << u"De betaling werd niet bewaard; uw wijzigingen staan nog op het scherm."_s;
        QTest::newRow("voucher spent elsewhere") << DbErr::Generic << VoucherSpending::kSpent << false << u"De betaling werd niet bewaard."_s;
        QTest::newRow("outcome of the commit unknown") << DbErr::CommitUnknown << u"verbinding verbroken"_s << false
                                                       << u"De betaling werd mogelijk toch bewaard; het rooster toont wat bewaard is."_s;
    }
    void failedPaymentStore()
    {
        QFETCH(int, number);
        QFETCH(QString, description);
        QFETCH(bool, kept);
        QFETCH(QString, head);
        const DbError e(number, description);
        QCOMPARE(VoucherSpending::TypingKept(e), kept);
        // The full message is the heading, a newline, then the error number, a colon and the
        // description; for example head + "\n" + number + ": " + description.
        QCOMPARE(VoucherSpending::NotStoredMessage(e), head + u"\n%1: %2"_s.arg(number).arg(description));
    }
    void cleanup()
    {
        // The static hook may still hold a lambda that captures locals of the finished test by
        // reference; clearing it keeps the next test from calling that lambda.
        frmSearchCadeaubon::CardRunner() = {};
        env.reset();
    }

    void validity_data()
    {
        QTest::addColumn<QDate>("issue");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QDate>("due");
        // The end of the month is clipped: issued on 31 January, one month later lands on the last
        // day of February, the 28th or the 29th in a leap year.
        QTest::newRow("end of January to February") << QDate(2009, 1, 31) << u"1"_s << QDate(2009, 2, 28);
        QTest::newRow("leap year") << QDate(2008, 1, 31) << u"1"_s << QDate(2008, 2, 29);
        // "2,7" counts as two whole months, and text that is no number counts as one month.
        QTest::newRow("whole months only") << QDate(2009, 3, 15) << u"2,7"_s << QDate(2009, 5, 15);
        QTest::newRow("no number: one month") << QDate(2009, 3, 15) << u"x"_s << QDate(2009, 4, 15);
    }
    void validity()
    {
        QFETCH(QDate, issue);
        QFETCH(QString, months);
        QFETCH(QDate, due);
        const int m = Vouchers::ValidityMonths(months);
        QCOMPARE(Vouchers::DueDate(issue, m), due);
        // The computed due date is the earliest one accepted; a day earlier gives the message with
        // the month count.
        QVERIFY(Vouchers::CheckDueDate(due, issue, m).isEmpty());
        QCOMPARE(Vouchers::CheckDueDate(due.addDays(-1), issue, m), u"Geldigheidsduur van Cadeaubon (%1 maand) in acht nemen"_s.arg(m));
        // IsAutoNumber accepts YES and ja regardless of case and rejects NO and empty text.
        QVERIFY(Vouchers::IsAutoNumber(u"YES"_s) && Vouchers::IsAutoNumber(u"ja"_s) && !Vouchers::IsAutoNumber(u"NO"_s) && !Vouchers::IsAutoNumber({}));
    }

    // Prefix search with wildcards, without regard to case; the flags; pick mode's own list.
    void listFilter()
    {
        voucher(1, u"Jan Peeters"_s);
        voucher(2, u"JANSSENS"_s, true, true);
        voucher(3, u"Marijan"_s, false);
        voucher(12, u"Piet"_s);
        Vouchers::Filter f;
        f.name = u"jan"_s;
        // "jan" matches only at the start and ignores case, so Marijan is left out; "*jan" matches
        // anywhere and brings Marijan in.
        QCOMPARE(names(f), (QStringList{u"Jan Peeters"_s, u"JANSSENS"_s}));
        f.name = u"*jan"_s;
        QCOMPARE(names(f), (QStringList{u"Jan Peeters"_s, u"JANSSENS"_s, u"Marijan"_s}));
        f.name = u"100%"_s;
        // A '%' in the typed text does not act as a wildcard, so "100%" matches nothing.
        QVERIFY(names(f).isEmpty());
        f = {};
        f.number = u"1"_s;
        // The number also matches as a prefix: "1" finds vouchers 1 and 12.
        QCOMPARE(names(f), (QStringList{u"Jan Peeters"_s, u"Piet"_s}));
        QVERIFY(!f.IsDefault());
        f = {};
        QVERIFY(f.IsDefault());
        // The default filter lists all four vouchers, the inactive and the used one included.
        QCOMPARE(names(f).size(), 4);
        f.pickMode = true;
        // Pick mode lists only the active, unused vouchers.
        QCOMPARE(names(f), (QStringList{u"Jan Peeters"_s, u"Piet"_s}));
        QVERIFY(Vouchers::CanTakeOver(f, 2));
        f.used = Qt::Checked;
        QCOMPARE(names(f), (QStringList{u"JANSSENS"_s}));
        QVERIFY(!Vouchers::CanTakeOver(f, 1));
        // Sorting on CBName with the flag set puts Piet, the last name alphabetically, first.
        QCOMPARE(Vouchers::List(db(), {}, u"CBName"_s, true).first().name, u"Piet"_s);
    }

    // A spent voucher stays, whether a reservation's or a bill's payment spent it or it is only
    // marked used; the refusal names the reservation when there is one. An open voucher goes.
    void deleteSpentRefused_data()
    {
        QTest::addColumn<QString>("spentBy");
        QTest::addColumn<QString>("refusal");
        const QString tail = u"\nEr kan niet worden gewist !"_s;
        QTest::newRow("reservation payment") << u"reservation"_s << u"De cadeaubon is reeds aangewend!\nZie reservatie R000042"_s + tail;
        QTest::newRow("bill payment") << u"bill"_s << u"De cadeaubon is reeds aangewend!\n"_s + tail;
        QTest::newRow("marked used") << u"flag"_s << u"De cadeaubon is reeds aangewend!\n"_s + tail;
        QTest::newRow("open") << QString() << QString();
    }
    void deleteSpentRefused()
    {
        QFETCH(QString, spentBy);
        QFETCH(QString, refusal);
        // Every spent case also sets the used flag; the bill case clears it again below.
        const qint64 id = voucher(1, u"Jan"_s, true, !spentBy.isEmpty());
        if (spentBy == u"reservation"_s) {
            const qint64 res = db().Insert(u"tblReservations"_s, {{u"ResNum"_s, u"R000042"_s}});
            db().Insert(u"tblPayments"_s, {{u"ResID"_s, res}, {u"BonID"_s, id}});
        } else if (spentBy == u"bill"_s) {
            db().Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, 9}, {u"Payment"_s, 25.0}, {u"BonID"_s, id}});
            db().Execute(u"UPDATE tblCadeaubons SET CBUsed = 0 WHERE CBID = :p"_s, {{u":p"_s, id}});  // the payment alone refuses
        }
        // Delete returns the refusal text and an empty string when the voucher is gone, so the row
        // count follows the refusal.
        QCOMPARE(Vouchers::Delete(db(), id), refusal);
        QCOMPARE(count(), refusal.isEmpty() ? 0 : 1);
    }

    // The card was opened; before "Wissen Cadeaubon" another desk renamed the voucher or changed
    // its value. The voucher stays as that desk stored it and the user is told; alone it goes.
    void deleteAfterAnotherDesk_data()
    {
        QTest::addColumn<QString>("deskB");
        QTest::addColumn<QString>("told");
        QTest::newRow("alone") << QString() << QString();
        QTest::newRow("renamed there") << u"UPDATE tblCadeaubons SET CBName = 'Jan Peeters' WHERE CBID = :p"_s
                                       << u"De cadeaubon 000001 werd gewijzigd: Naam: nu \"Jan Peeters\""_s;
        QTest::newRow("value changed there") << u"UPDATE tblCadeaubons SET CBValue = 30 WHERE CBID = :p"_s
                                             << u"De cadeaubon 000001 werd gewijzigd: Waarde: nu \"30"_s;
    }
    void deleteAfterAnotherDesk()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, told);
        const qint64 id = voucher(1, u"Jan"_s);
        frmCadeaubon card;
        // The card shows the voucher as read now; the later delete compares against this copy.
        card.ShowVoucher(Vouchers::Read(db(), id), false, 1);
        if (!deskB.isEmpty())
            env->OpenAnother()->Execute(deskB, {{u":p"_s, id}});
        env->AnswerMessages(Msg::Ok);
        env->ClearMessages();
        card.cmdDelete_Click();
        if (told.isEmpty()) {
            QCOMPARE(count(), 0);
            // A successful delete leaves mAction as "DELETE"; a refused one leaves it empty.
            QCOMPARE(card.mAction, u"DELETE"_s);
            return;
        }
        QCOMPARE(count(), 1);
        QVERIFY(card.mAction.isEmpty());
        const QString said = env->Messages().join(u"\n"_s);
        QVERIFY2(said.contains(told) && said.contains(u"De cadeaubon werd niet gewist."_s), qPrintable(said));
    }

    // A new voucher with automatic numbering: Cancel gives the number back, OK stores the card
    // with its due date; the issue date is today (31 January: valid until 28 February).
    void newVoucherFromTheList()
    {
        // Today is fixed at the 31st of January, so one month of validity ends on 28 February.
        Clock::SetNow(QDateTime(QDate(2027, 1, 31), QTime(10, 0)));
        MParams::SetParam(u"CADEAU_AUTONUMBER"_s, u"YES"_s);
        MParams::SetParam(u"CADEAU_TIME"_s, u"1"_s);
        frmSearchCadeaubon list;
        list.Init(QString(), true);
        QString shownNumber;
        // The first card is cancelled, so its drawn number must go back to the pool.
        frmSearchCadeaubon::CardRunner() = [&](frmCadeaubon& card) {
            shownNumber = card.txtNumber->text();
            card.cmdCancel_Click();
        };
        list.cmdNew_Click();
        const QString first = shownNumber;
        QCOMPARE(count(), 0);
        frmSearchCadeaubon::CardRunner() = [&](frmCadeaubon& card) {
            shownNumber = card.txtNumber->text();
            QVERIFY(card.txtNumber->isReadOnly());
            QCOMPARE(card.MonthView1->selectedDate(), QDate(2027, 2, 28));
            env->AnswerMessages(Msg::Ok);
            card.cmdOK_Click();
            // The value is checked before the name: the first OK reports the missing amount, the
            // second the missing name.
            QCOMPARE(env->Messages().value(0), u"Bedrag ontbreekt!"_s);
            QTest::keyClicks(card.txtValue, u"25,5"_s);
            card.cmdOK_Click();
            QCOMPARE(env->Messages().value(1), u"Naam ontbreekt!"_s);
            // Leading and trailing newlines are stripped, so the stored name is "Voor Jan".
            card.txtName->setPlainText(u"\nVoor Jan\n"_s);
            card.cmdOK_Click();
        };
        list.cmdNew_Click();
        QCOMPARE(shownNumber, first);  // the cancelled number came back first
        QCOMPARE(count(), 1);
        const Vouchers::Voucher v = Vouchers::Read(db(), list.Current()->id);
        // Number6 gives the six-digit form that the card shows.
        QCOMPARE(Vouchers::Number6(v.number), first);
        QCOMPARE(v.value, 25.5);
        QCOMPARE(v.name, u"Voor Jan"_s);
        QCOMPARE(v.issueDate, QDate(2027, 1, 31));
        QCOMPARE(v.dueDate, QDate(2027, 2, 28));
        QVERIFY(v.active && !v.used);
        QCOMPARE(list.lblCount->text(), u"1 Records gevonden"_s);

        // The letter gets the voucher's placeholders.
        QList<clsParam> letter;
        // The replaced writer returns true and keeps the placeholders in order: number, formatted
        // value, due date as dd/MM/yyyy, name.
        frmSearchCadeaubon::LetterWriter() = [&](const QList<clsParam>& data) {
            letter = data;
            return true;
        };
        list.cmdPrint->click();
        QCOMPARE(letter.value(0).Value, first);
        QCOMPARE(letter.value(1).Value, MParams::FormatCurrency(25.5));
        QCOMPARE(letter.value(2).Value, u"28/02/2027"_s);
        QCOMPARE(letter.value(3).Value, u"Voor Jan"_s);
    }

    // Automatic numbering skips every number a voucher already carries (numbered by hand before),
    // whatever the pool holds; the value is read to the cent.
    void automaticNumberSkipsNumbersInUse_data()
    {
        QTest::addColumn<QList<qint64>>("byHand");
        QTest::addColumn<QList<qint64>>("pool");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("drawn");
        QTest::addColumn<double>("stored");
        // Columns: numbers set by hand, rows seeded into the pool, typed value, expected number (0
        // when nothing is made), stored value.
        QTest::newRow("pool never used") << QList<qint64>{1, 2} << QList<qint64>{} << u"25"_s << qint64(3) << 25.0;
        QTest::newRow("pool at 2") << QList<qint64>{1, 2} << QList<qint64>{2} << u"25"_s << qint64(3) << 25.0;
        // With 1, 2 and 4 taken and the pool at 1, the gap at 3 is drawn.
        QTest::newRow("a gap is used") << QList<qint64>{1, 2, 4} << QList<qint64>{1} << u"25"_s << qint64(3) << 25.0;
        // The returned 3 is already in use by hand, so 7 is drawn instead.
        QTest::newRow("given back but taken by hand") << QList<qint64>{3} << QList<qint64>{3, 7} << u"25"_s << qint64(7) << 25.0;
        QTest::newRow("given back and free") << QList<qint64>{1} << QList<qint64>{2, 7} << u"25"_s << qint64(2) << 25.0;
        // "12,345" is rounded to 12.35; "0,004" rounds to 0 and counts as a missing amount, so
        // nothing is stored.
        QTest::newRow("value to the cent") << QList<qint64>{} << QList<qint64>{} << u"12,345"_s << qint64(1) << 12.35;
        QTest::newRow("value of 0,004 is missing") << QList<qint64>{} << QList<qint64>{} << u"0,004"_s << qint64(0) << 0.0;
    }
    void automaticNumberSkipsNumbersInUse()
    {
        QFETCH(QList<qint64>, byHand);
        QFETCH(QList<qint64>, pool);
        QFETCH(QString, value);
        QFETCH(qint64, drawn);
        QFETCH(double, stored);
        MParams::SetParam(u"CADEAU_AUTONUMBER"_s, u"YES"_s);
        for (qint64 n : byHand)
            voucher(n, u"Hand %1"_s.arg(n));
        for (qint64 n : pool)
            db().Execute(u"INSERT INTO cbnumber ([Number]) VALUES (:n)"_s, {{u":n"_s, n}});
        frmSearchCadeaubon list;
        list.Init(QString(), true);
        env->AnswerMessages(Msg::Ok);
        frmSearchCadeaubon::CardRunner() = [&](frmCadeaubon& card) {
            QTest::keyClicks(card.txtValue, value);
            card.txtName->setPlainText(u"Nieuw"_s);
            card.cmdOK_Click();
            // A refused OK leaves mAction empty; Cancel then closes the card so that cmdNew_Click
            // returns.
            if (card.mAction.isEmpty())
                card.cmdCancel_Click();
        };
        list.cmdNew_Click();
        const qint64 made = db().Scalar(u"SELECT COUNT(*) FROM tblCadeaubons WHERE CBName = 'Nieuw'"_s).toLongLong();
        QCOMPARE(made, qint64(drawn ? 1 : 0));
        if (!drawn) {
            QCOMPARE(env->Messages().value(0), u"Bedrag ontbreekt!"_s);
            return;
        }
        Recordset rs = db().Open(u"SELECT CBNbr, CBValue FROM tblCadeaubons WHERE CBName = 'Nieuw'"_s);
        QCOMPARE(rs.Long(u"CBNbr"_s), drawn);
        QCOMPARE(rs.Dbl(u"CBValue"_s), stored);
        // Exactly one voucher carries the drawn number, so it never duplicates a number set by
        // hand.
        QCOMPARE(db().Scalar(u"SELECT COUNT(*) FROM tblCadeaubons WHERE CBNbr = :n"_s, {{u":n"_s, drawn}}).toLongLong(), qint64(1));
    }

    // CADEAU_TIME read where it is used: a stored number out of every sensible range still gives a
    // due date after the issue, and the voucher made with it is valid that long.
    void validityKeptInRange_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("due");
        // Eleven or twenty nines and the largest int all end 100 years after the issue, zero and
        // negative values fall back to one month, and twelve gives one year.
        QTest::newRow("eleven nines") << u"99999999999"_s << QDate(2127, 1, 31);
        QTest::newRow("twenty nines") << QString(20, u'9') << QDate(2127, 1, 31);
        QTest::newRow("largest whole") << u"2147483647"_s << QDate(2127, 1, 31);
        QTest::newRow("negative") << u"-5"_s << QDate(2027, 2, 28);
        QTest::newRow("zero") << u"0"_s << QDate(2027, 2, 28);
        QTest::newRow("twelve") << u"12"_s << QDate(2028, 1, 31);
    }
    void validityKeptInRange()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, due);
        Clock::SetNow(QDateTime(QDate(2027, 1, 31), QTime(10, 0)));
        MParams::SetParam(u"CADEAU_AUTONUMBER"_s, u"YES"_s);
        MParams::SetParam(u"CADEAU_TIME"_s, stored);
        frmSearchCadeaubon list;
        list.Init(QString(), true);
        QDate shown;
        frmSearchCadeaubon::CardRunner() = [&](frmCadeaubon& card) {
            shown = card.MonthView1->selectedDate();
            QTest::keyClicks(card.txtValue, u"10"_s);
            card.txtName->setPlainText(u"Lang"_s);
            card.cmdOK_Click();
        };
        list.cmdNew_Click();
        QCOMPARE(shown, due);
        Recordset rs = db().Open(u"SELECT CBDueDate FROM tblCadeaubons WHERE CBName = 'Lang'"_s);
        // The voucher must exist, so the due date read back is that of the stored card.
        QVERIFY(!rs.IsEOF());
        QCOMPARE(rs.Date(u"CBDueDate"_s).date(), due);
    }

    // Manual numbering: a number that exists, or 0, cannot be left.
    void manualNumberChecked()
    {
        MParams::SetParam(u"CADEAU_AUTONUMBER"_s, u"NO"_s);
        voucher(7, u"Jan"_s);
        frmCadeaubon card;
        card.ShowNew(0, false, Clock::Today(), 1);
        QVERIFY(!card.txtNumber->isReadOnly());
        // An empty number, which counts as 0, is refused.
        QVERIFY(!card.txtNumber_Validate());
        QTest::keyClicks(card.txtNumber, u"7"_s);
        env->ClearMessages();
        QVERIFY(!card.txtNumber_Validate());
        QCOMPARE(env->Messages().value(0), u"Cadeaubonnummer 000007 is reeds aangemaakt!"_s);
        // Backspace removes the 7 so that the typed 8, a free number, passes.
        QTest::keyClick(card.txtNumber, Qt::Key_Backspace);
        QTest::keyClicks(card.txtNumber, u"8"_s);
        QVERIFY(card.txtNumber_Validate());
    }

    // A number typed by hand and found free when OK is pressed, but stored by another desk before
    // this card's store: the store refuses it, says so, and the card stays open with its typing.
    void manualNumberTakenMeanwhile_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new voucher") << false;
        QTest::newRow("number of a voucher changed") << true;
    }
    void manualNumberTakenMeanwhile()
    {
        QFETCH(bool, edit);
        MParams::SetParam(u"CADEAU_AUTONUMBER"_s, u"NO"_s);
        MParams::SetParam(u"CADEAU_TIME"_s, u"1"_s);
        // Only the edit case needs an existing voucher; 0 is never used otherwise.
        const qint64 jan = edit ? voucher(5, u"Jan"_s) : 0;
        auto other = env->OpenAnother();
        frmSearchCadeaubon list;
        list.Init(QString(), true);
        env->AnswerMessages(Msg::Ok);
        bool stayedOpen = false;
        QString typedName;
        frmSearchCadeaubon::CardRunner() = [&](frmCadeaubon& card) {
            card.show();
            card.txtNumber->setFocus();
            // Selecting everything makes the typed 9 replace the whole number, including the 5 of
            // the voucher being edited.
            card.txtNumber->selectAll();
            QTest::keyClicks(card.txtNumber, u"9"_s);
            if (!edit) {
                QTest::keyClicks(card.txtValue, u"25"_s);
                card.txtName->setPlainText(u"Piet"_s);
            }
            // The other desk stores voucher 9 between this card's check and its store.
            const auto store = card.Store;
            // The original Store is copied into the lambda by value, since card.Store is
            // reassigned here; the wrapper adds voucher 9 through the other connection and then
            // calls that copy.
            card.Store = [&, store](const Vouchers::Voucher& v) {
                Vouchers::Voucher theirs;
                theirs.number = 9;
                theirs.name = u"Andere werkpost"_s;
                theirs.value = 10;
                theirs.issueDate = theirs.dueDate = Clock::Today();
                Vouchers::Add(*other, theirs);
                store(v);
            };
            env->ClearMessages();
            QTest::mouseClick(card.cmdOK, Qt::LeftButton);
            // Open means still visible and not finished with "OK".
            stayedOpen = card.isVisible() && card.mAction != u"OK"_s;
            typedName = card.txtName->toPlainText();
            // Cancel closes the card so that the list call returns.
            card.cmdCancel_Click();
        };
        if (edit)
            list.cmdEdit_Click();
        else
            list.cmdNew_Click();
        QVERIFY(stayedOpen);
        QCOMPARE(typedName, edit ? u"Jan"_s : u"Piet"_s);
        QVERIFY2(env->Messages().join(u'|').contains(u"Cadeaubonnummer 000009 is reeds aangemaakt!"_s), qPrintable(env->Messages().join(u'|')));
        // Only the other desk's voucher 9 exists, and in the edit case Jan keeps number 5.
        QCOMPARE(db().Scalar(u"SELECT COUNT(*) FROM tblCadeaubons WHERE CBNbr = 9"_s).toLongLong(), 1);
        QCOMPARE(db().Scalar(u"SELECT CBName FROM tblCadeaubons WHERE CBNbr = 9"_s).toString(), u"Andere werkpost"_s);
        if (edit)
            QCOMPARE(Vouchers::Read(db(), jan).number, 5);
    }

    // Pick mode lists the usable vouchers and takes the current one over with Enter.
    void pickMode()
    {
        voucher(1, u"Jan"_s, true, true);
        const qint64 usable = voucher(2, u"Piet"_s);
        frmSearchCadeaubon list;
        list.Init(QString(), false);
        // Pick mode hides New and Print; isVisibleTo is used because the window is not yet shown.
        QVERIFY(!list.cmdNew->isVisible() && !list.cmdPrint->isVisibleTo(&list));
        // Only the usable voucher is listed.
        QCOMPARE(list.DBGrid1->rowCount(), 1);
        QVERIFY(list.cmdOvernemen->isEnabled());
        // Searching with the used box checked lists the spent voucher, so Overnemen is disabled;
        // cmdSearch_Click(1) enables it again and disables its own button.
        list.Check1->setCheckState(Qt::Checked);
        list.cmdSearch_Click(0);
        QVERIFY(!list.cmdOvernemen->isEnabled());
        list.cmdSearch_Click(1);
        QVERIFY(list.cmdOvernemen->isEnabled());
        QVERIFY(!list.cmdSearch[1]->isEnabled());
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.DBGrid1->setFocus();
        // Enter in the grid accepts the dialog and sets mCBID to the current voucher.
        QTest::keyClick(list.DBGrid1, Qt::Key_Return);
        QCOMPARE(list.result(), int(QDialog::Accepted));
        QCOMPARE(list.mCBID, usable);
    }

    // In pick mode Enter in a search box filters and moves on, and Enter on the flag boxes after
    // them takes nothing over: "Overnemen" is pressed only itself (or Enter in the list).
    void pickModeEnterInTheFiltersTakesNothing()
    {
        voucher(2, u"Piet"_s);
        frmSearchCadeaubon list;
        list.Init(QString(), false);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(list.cmdOvernemen->isEnabled());
        list.txtZoek[0]->setFocus();
        QTest::keyClicks(list.txtZoek[0], u"2"_s);
        QTest::keyClick(list.txtZoek[0], Qt::Key_Return);
        // Enter in the first search box moves focus to the second box.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list.txtZoek[1]));
        for (QWidget* box : std::initializer_list<QWidget*>{list.Check1, list.ChkActive})
            TypedKeys::PressEnter(box);
        QVERIFY(list.isVisible());
        // The dialog has no result yet and no voucher was taken over, and the filter still lists
        // the one voucher.
        QCOMPARE(list.result(), 0);
        QCOMPARE(list.mCBID, qint64(0));
        QCOMPARE(list.DBGrid1->rowCount(), 1);
    }
};

QTEST_MAIN(VouchersTest)
#include "Vouchers_test.moc"
