/*
 * Tests frmCagePricesType, the window that edits cage price lists: a list is a row of
 * tblRoomWeekDays (date, base price DayPrice, Days, Discount, Nights), and its cells are rows of
 * tblTypePrice keyed by list, rate type, cage type, season level, week or weekend, and persons.
 * Tests choose a cage type in ListRoomType, type into the txtPrijs box arrays or the discount, run
 * BoxLeft, cmdSave_Click or Save, and read the stored values back by SQL. m_RunDateDialog replaces
 * running frmGetDate, so each test fills that dialog itself and returns its result.
 * DeskA/DeskB/Stored rows model a second workstation committing on its own connection between A's
 * typing and A's save.
 */
#include "core/db/Database.h"
#include "core/ui/frmGetDate.h"
#include "masterdata/ui/frmCagePricesType.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TypedKeys.h"

#include <QCalendarWidget>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {
// Two desks on the price window: what desk A does in its window, what desk B commits meanwhile on
// a connection of its own, and what must be stored after A's "Opslaan".
using DeskA = std::function<void(frmCagePricesType&)>;
using DeskB = std::function<void(Database&, const FixtureHotel&)>;
using Stored = std::function<void(Database&, const FixtureHotel&, frmCagePricesType&)>;

// Types an amount into a price box as the user does, and leaves it.
void typeBox(QLineEdit* box, const QString& text)
{
    // Ctrl+A selects the old text so the typed keys replace it; Tab then moves the focus away,
    // which runs the box's leave handling (formatting, range check, colour) as it does for a user.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// A dog cage cell of the fixture's list (rate 1); -1 when it is not stored.
double dogCell(Database& db, const FixtureHotel& f, int season, int weekend, int persons)
{
    // Season, weekend and persons are the three coordinates of a box: (0, 0, 1) is the cell the
    // "same box" row's message names as "Laag Seizoen, Week, 1 pers". When no row matches, v is
    // invalid and the -1 is returned.
    const QVariant v = db.Scalar(QStringLiteral("SELECT Price FROM tblTypePrice WHERE ID = :l AND RateTypeID = :r AND CageTypeID = :t "
                                                "AND SeasonLevel = :s AND WeekDayOrWeekend = :w AND Persons = :p"),
                                 {{QStringLiteral(":l"), f.priceList}, {QStringLiteral(":r"), f.rateDefault}, {QStringLiteral(":t"), f.typeDogs}, {QStringLiteral(":s"), season}, {QStringLiteral(":w"), weekend}, {QStringLiteral(":p"), persons}});
    return v.isValid() ? v.toDouble() : -1;
}

// The column name is spliced into the SQL text because a column cannot be a bound parameter;
// callers pass only fixed literal names.
QVariant listField(Database& db, const FixtureHotel& f, const QString& field)
{
    return db.Scalar(QStringLiteral("SELECT %1 FROM tblRoomWeekDays WHERE ID = :l").arg(field), {{QStringLiteral(":l"), f.priceList}});
}

// Wraps one statement as a DeskB. :l is always bound to the fixture's list, and :t (the dog cage
// type) only when the text mentions it, so statements on tblRoomWeekDays get just :l.
DeskB sql(const QString& statement)
{
    return [statement](Database& db, const FixtureHotel& f) {
        Params p{{QStringLiteral(":l"), f.priceList}};
        if (statement.contains(QStringLiteral(":t")))
            p.append({QStringLiteral(":t"), f.typeDogs});
        db.Execute(statement, p);
    };
}

void showDogs(frmCagePricesType& w)
{
    // .first() takes for granted that the fixture has a HONDENKOOI cage type; selecting it loads
    // the dog prices into the boxes.
    w.ListRoomType->setCurrentRow(w.ListRoomType->row(w.ListRoomType->findItems(QStringLiteral("HONDENKOOI"), Qt::MatchExactly).first()));
}
}  // namespace

// Lets the std::function types serve as QTest data columns, so addColumn and QFETCH accept them.
Q_DECLARE_METATYPE(DeskA)
Q_DECLARE_METATYPE(DeskB)
Q_DECLARE_METATYPE(Stored)

class frmCagePricesTypeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // Resets the global user, since tests log in as different users (Anna, Bart) and a login would
    // otherwise carry into the next test.
    void cleanup() { gUser = CUser(); }

    // A blank list shows the base price in green; saving without edits stores every cell at it;
    // a raised box is stored as shown; Monday to Friday "Week" stores 31.
    void newListSaveAndRaise()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db, QStringLiteral("Anna"));
        frmCagePricesType w;
        // The fixture holds one list; NewList adds a second one dated 1 January 2027 and makes it
        // current, shown as dd-MM-yyyy.
        QCOMPARE(w.cboDates->count(), 1);
        w.NewList(QDate(2027, 1, 1), QStringLiteral("25"), false);
        QCOMPARE(w.cboDates->count(), 2);
        QCOMPARE(w.cboDates->currentText(), QStringLiteral("01-01-2027"));
        w.ListRoomType->setCurrentRow(w.ListRoomType->row(w.ListRoomType->findItems(QStringLiteral("HONDENKOOI"), Qt::MatchExactly).first()));
        // A new list has no stored cells, so each box shows the base price 25 with two decimals
        // and a decimal comma.
        QCOMPARE(w.txtPrijsHSWe[4]->text(), QStringLiteral("25,00"));
        QCOMPARE(w.BoxColour(4, 5), frmCagePricesType::kBaseColour);

        // setText does not leave the box, so BoxLeft(0, 0) runs the leave handling by hand.
        w.txtPrijsLSMa[0]->setText(QStringLiteral("30"));
        w.BoxLeft(0, 0);
        // Raising low-season week box 0 to 30 carries the amount to the other week boxes (here
        // high-season box 4) but not to the weekend boxes, which keep 25.
        QCOMPARE(w.txtPrijsHSMa[4]->text(), QStringLiteral("30,00"));
        QCOMPARE(w.txtPrijsLSWe[0]->text(), QStringLiteral("25,00"));
        QVERIFY(w.m_Changed);
        w.Option1[11]->setChecked(true);  // Saturday "WE"
        w.Option1[13]->setChecked(true);
        w.cmdSave_Click();
        QVERIFY(!w.m_Changed);
        const qint64 list = w.SelectedListId();
        // Worked count: 30 cells are stored for the new list, 15 at the raised 30 (the week boxes)
        // and so 15 at the base 25; the boxes left untouched are stored too.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l"), {{QStringLiteral(":l"), list}}).toInt(), 30);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l AND Price = 30"), {{QStringLiteral(":l"), list}}).toInt(), 15);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT Days FROM tblRoomWeekDays WHERE ID = :l"), {{QStringLiteral(":l"), list}}).toInt(), 31);

        // Junk typed and left is thrown away: the box shows its stored 30,00 again.
        w.txtPrijsLSMa[0]->setText(QStringLiteral("abc"));
        w.BoxLeft(0, 0);
        QCOMPARE(w.txtPrijsLSMa[0]->text(), QStringLiteral("30,00"));

        // The delete asks before it removes the list; Ok lets it go ahead, taking the list's cells
        // with it.
        env.AnswerMessages(Msg::Ok);
        w.cmdDelete_Click();
        QCOMPARE(w.cboDates->count(), 1);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l"), {{QStringLiteral(":l"), list}}).toInt(), 0);
        // f is built only for its side effects on the database here.
        Q_UNUSED(f);
    }

    // The legend names the three colours a price box takes: stored, base price, changed.
    void legendExplainsTheBoxColours()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db, QStringLiteral("Anna"));
        frmCagePricesType w;
        QCOMPARE(w.fraCodering->title(), QStringLiteral("Codering voor prijzen"));
        QVERIFY(w.fraCodering->isVisibleTo(&w));
        QStringList texts;
        QList<QColor> colours;
        // The labels are paired with their text colours; the compare of the texts below pins their
        // order, so colours[0], [1] and [2] stand for stored, base price and changed.
        for (const QLabel* l : w.fraCodering->findChildren<QLabel*>()) {
            texts << l->text();
            colours << l->palette().color(QPalette::WindowText);
        }
        QCOMPARE(texts, QStringList({QStringLiteral("Ingegeven"), QStringLiteral("Basisprijs"), QStringLiteral("Gewijzigd")}));

        w.NewList(QDate(2027, 1, 1), QStringLiteral("25"), false);
        w.ListRoomType->setCurrentRow(w.ListRoomType->row(w.ListRoomType->findItems(QStringLiteral("HONDENKOOI"), Qt::MatchExactly).first()));
        // A new list's box takes the base colour, after a save the stored colour, and after an
        // edit is left the changed colour.
        QCOMPARE(w.BoxColour(0, 0), colours[1]);
        w.cmdSave_Click();
        QCOMPARE(w.BoxColour(0, 0), colours[0]);
        QVERIFY(colours[0] != colours[1] && colours[0] != colours[2]);
        w.txtPrijsLSMa[0]->setText(QStringLiteral("31"));
        w.BoxLeft(0, 0);
        QCOMPARE(w.BoxColour(0, 0), colours[2]);
    }

    // A price box holding text that is no amount stops the whole save: nothing is stored and
    // the edits stay on screen.
    void junkStopsTheSave()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCagePricesType w;
        w.ListRoomType->setCurrentRow(w.ListRoomType->row(w.ListRoomType->findItems(QStringLiteral("HONDENKOOI"), Qt::MatchExactly).first()));
        // The low-season, week, one-person cell of the dog cage type in the fixture's list.
        const QString sql = QStringLiteral(
            "SELECT Price FROM tblTypePrice WHERE ID = :l AND CageTypeID = :t AND SeasonLevel = 0 "
            "AND WeekDayOrWeekend = 0 AND Persons = 1");
        const Params key = {{QStringLiteral(":l"), f.priceList}, {QStringLiteral(":t"), f.typeDogs}};
        const double before = db.Scalar(sql, key).toDouble();
        w.txtPrijsLSMa[0]->setText(QStringLiteral("99"));
        // The junk is never left, so no leave check sees it; only the save's own check of every
        // box does.
        w.txtPrijsLSWe[2]->setText(QStringLiteral("twee"));  // pasted, never left
        const QString days = QStringLiteral("SELECT Days FROM tblRoomWeekDays WHERE ID = :l");
        const int daysBefore = db.Scalar(days, {{QStringLiteral(":l"), f.priceList}}).toInt();
        w.Option1[9]->setChecked(true);  // Friday "WE"
        w.cmdSave_Click();
        // The refusal covers the whole save: neither the valid 99 nor the weekday choice is
        // written, as the next three checks show.
        QCOMPARE(env.Messages().last(), QStringLiteral("'twee' is geen geldige prijs: er werd niets bewaard"));
        QCOMPARE(db.Scalar(sql, key).toDouble(), before);
        QCOMPARE(db.Scalar(days, {{QStringLiteral(":l"), f.priceList}}).toInt(), daysBefore);
        QCOMPARE(w.txtPrijsLSMa[0]->text(), QStringLiteral("99"));
        // With the junk replaced, the same edits save in full: the cell takes 99 and Days takes
        // 15.
        w.txtPrijsLSWe[2]->setText(QStringLiteral("40"));
        w.cmdSave_Click();
        QCOMPARE(db.Scalar(sql, key).toDouble(), 99.0);
        QCOMPARE(db.Scalar(days, {{QStringLiteral(":l"), f.priceList}}).toInt(), 15);
    }

    // The copy's date dialog starts with the base price of the list shown; the change of date
    // with its date too; a cancel changes nothing.
    void dateDialogs()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        frmCagePricesType w;
        // Read before the copy, so the dialog's base price can be compared with the list that was
        // shown.
        const double base = w.m_BasePrice;
        w.m_RunDateDialog = [&](frmGetDate& dlg) {
            dlg.Form_Load();
            // QCOMPARE returns from its enclosing function on failure; the outer lambda must
            // return an int, so the check sits in a lambda of its own that is called at once.
            [&] { QCOMPARE(dlg.BasePrice(), base); }();
            dlg.MonthView1->setSelectedDate(QDate(2027, 3, 1));
            return int(QDialog::Accepted);
        };
        w.cmdNewCopy->click();
        QCOMPARE(w.cboDates->currentText(), QStringLiteral("01-03-2027"));
        // The new list's cell count equals that of all other lists together; with the fixture's
        // single list, the copy holds every cell.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l"), {{QStringLiteral(":l"), w.SelectedListId()}}).toInt(),
                 db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID <> :l"), {{QStringLiteral(":l"), w.SelectedListId()}}).toInt());
        w.m_RunDateDialog = [&](frmGetDate& dlg) {
            dlg.Form_Load();
            [&] {
                QCOMPARE(dlg.windowTitle(), QStringLiteral("Wijzig datum"));
                // "Wijzig datum" seeds the dialog with the list's current date, the 1 March set by
                // the copy above.
                QCOMPARE(dlg.MonthView1->selectedDate(), QDate(2027, 3, 1));
            }();
            dlg.MonthView1->setSelectedDate(QDate(2027, 4, 1));
            return int(QDialog::Accepted);
        };
        w.cmdChangeDate->click();
        QCOMPARE(w.cboDates->currentText(), QStringLiteral("01-04-2027"));
        // A rejected dialog makes no list: the chooser keeps its two lists, the fixture's and the
        // copy.
        w.m_RunDateDialog = [](frmGetDate&) { return int(QDialog::Rejected); };
        w.cmdNew->click();
        QCOMPARE(w.cboDates->count(), 2);
    }

    // The base price typed into the date dialog of a new list: one that shows as 0,00 counts as
    // missing and no list is made; one that shows as a price is stored to the cent.
    void basePriceShownAsZeroIsMissing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");  // -1: no list made
        // Amounts are rounded to cents: 0,004 and 0,001 become 0,00 and count as missing, 0,005
        // rounds up to 0,01, and 12,345 becomes 12,35.
        QTest::newRow("0,004") << QStringLiteral("0,004") << QString() << -1.0;
        QTest::newRow("0,001") << QStringLiteral("0,001") << QString() << -1.0;
        QTest::newRow("0") << QStringLiteral("0") << QString() << -1.0;
        QTest::newRow("0,005 is a cent") << QStringLiteral("0,005") << QStringLiteral("0,01") << 0.01;
        QTest::newRow("12,345") << QStringLiteral("12,345") << QStringLiteral("12,35") << 12.35;
        QTest::newRow("25") << QStringLiteral("25") << QStringLiteral("25,00") << 25.0;
    }
    void basePriceShownAsZeroIsMissing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        frmCagePricesType w;
        const int lists = w.cboDates->count();
        QStringList missing;
        w.m_RunDateDialog = [&](frmGetDate& dlg) {
            dlg.Form_Load();
            dlg.MonthView1->setSelectedDate(QDate(2027, 3, 1));
            // Typed key by key into the dialog, then confirmed with its own Ok, so the dialog's
            // check and rounding run; its result goes back to the window.
            QTest::keyClicks(dlg.txtBasePrice, typed);
            dlg.cmdOk->click();
            [&] { QCOMPARE(dlg.txtBasePrice->text(), shown); }();
            // The messages are copied here, before the window adds any of its own.
            missing = env.Messages();
            return dlg.result();
        };
        w.cmdNew->click();
        // The list is looked up by its date, because no list id exists when none was made.
        const QVariant price = db.Scalar(QStringLiteral("SELECT DayPrice FROM tblRoomWeekDays WHERE DateFrom = :d"),
                                         {{QStringLiteral(":d"), QDateTime(QDate(2027, 3, 1), QTime(0, 0))}});
        if (stored < 0) {
            QVERIFY(missing.contains(QStringLiteral("Basisprijs ontbreekt")));
            QVERIFY(!price.isValid() || price.isNull());
            QCOMPARE(w.cboDates->count(), lists);
            // Straight to the records, as another window would: refused with the same message.
            QString refusal;
            // The same rule holds in the records: NewBlank returns 0 and fills refusal, so a
            // window that skips the dialog cannot make the list either.
            QCOMPARE(CagePriceLists::NewBlank(db, QDate(2027, 3, 1), typed, refusal), qint64(0));
            QCOMPARE(refusal, QStringLiteral("Basisprijs ontbreekt"));
        } else {
            QVERIFY(!missing.contains(QStringLiteral("Basisprijs ontbreekt")));
            QCOMPARE(price.toDouble(), stored);
        }
    }

    // Enter and arrow down leave a price box like Tab, which formats it.
    void enterMovesOn()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db());
        frmCagePricesType w;
        // The window is shown and made active so the key events and focus changes reach it as they
        // do for a user.
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.ListRoomType->setCurrentRow(0);
        w.txtPrijsLSMa[0]->setFocus();
        w.txtPrijsLSMa[0]->setText(QStringLiteral("12"));
        QTest::keyClick(w.txtPrijsLSMa[0], Qt::Key_Return);
        QVERIFY(!w.txtPrijsLSMa[0]->hasFocus());
        // Return left the box and formatted 12 as 12,00, as Tab does.
        QCOMPARE(w.txtPrijsLSMa[0]->text(), QStringLiteral("12,00"));
    }

    // Enter typed in "Nachten" or the discount presses no button: "Nieuwe Blanco Lijst" asks no
    // date, nothing is asked or stored, and the window stays with the typing.
    void enterInTheDiscountPressesNothing_data()
    {
        QTest::addColumn<bool>("nights");
        QTest::newRow("Nachten") << true;
        QTest::newRow("korting") << false;
    }
    void enterInTheDiscountPressesNothing()
    {
        QFETCH(bool, nights);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        LogIn(env.db());
        frmCagePricesType w;
        int asked = 0;
        // Counts the date dialogs; Rejected means an accidental press of "Nieuwe Blanco Lijst"
        // adds no list but still shows in asked.
        w.m_RunDateDialog = [&](frmGetDate&) {
            ++asked;
            return int(QDialog::Rejected);
        };
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        showDogs(w);
        const int lists = w.cboDates->count();
        const QVariant storedNights = listField(env.db(), f, QStringLiteral("Nights"));
        const QVariant storedDiscount = listField(env.db(), f, QStringLiteral("Discount"));
        // UpDown1 is the spin box for "Nachten", txtDiscount the discount box; both get the same
        // key sequence.
        QWidget* box = nights ? static_cast<QWidget*>(w.UpDown1) : w.txtDiscount;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("7"));
        TypedKeys::PressEnter(box);
        QCOMPARE(asked, 0);
        QVERIFY(env.Messages().isEmpty());
        QVERIFY(w.isVisible());
        QCOMPARE(w.cboDates->count(), lists);
        if (nights)
            QCOMPARE(w.UpDown1->value(), 7);
        else
            QVERIFY(w.txtDiscount->text().startsWith(QStringLiteral("7")));
        // The stored Nights and Discount are unchanged, so the Enter saved nothing.
        QCOMPARE(listField(env.db(), f, QStringLiteral("Nights")), storedNights);
        QCOMPARE(listField(env.db(), f, QStringLiteral("Discount")), storedDiscount);
    }

    // Amounts typed into a price box or the discount and left with Tab: a negative one or one
    // beyond the largest a box takes is refused with the window's own message and the box holds
    // what it held before; up to the largest, 0 included, the amount is taken.
    void amountRange_data()
    {
        QTest::addColumn<bool>("discount");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // empty: refused
        for (const bool discount : {false, true}) {
            const char* box = discount ? "discount" : "price";
            QTest::addRow("%s negative", box) << discount << QStringLiteral("-5") << QString();
            QTest::addRow("%s 99999999999", box) << discount << QStringLiteral("99999999999") << QString();
            // 100000 is one cent beyond 99999,99, the largest amount a box takes.
            QTest::addRow("%s one cent beyond", box) << discount << QStringLiteral("100000") << QString();
            QTest::addRow("%s largest", box) << discount << QStringLiteral("99999,99") << QStringLiteral("99999,99");
            QTest::addRow("%s zero", box) << discount << QStringLiteral("0") << QStringLiteral("0,00");
        }
    }
    void amountRange()
    {
        QFETCH(bool, discount);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        frmCagePricesType w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.ListRoomType->setCurrentRow(w.ListRoomType->row(w.ListRoomType->findItems(QStringLiteral("HONDENKOOI"), Qt::MatchExactly).first()));
        QLineEdit* box = discount ? w.txtDiscount : w.txtPrijsLSWe[0];
        const QString before = box->text();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        // The typed text stands unfiltered in the box, so any refusal comes only when the box is
        // left.
        QCOMPARE(box->text(), typed);
        env.ClearMessages();
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(!box->hasFocus());
        if (shown.isEmpty()) {
            QCOMPARE(env.Messages(), QStringList{discount ? QStringLiteral("'%1' is geen geldig bedrag voor de korting").arg(typed)
                                                          : QStringLiteral("'%1' is geen geldige prijs").arg(typed)});
            // A refused amount puts back what the box held and does not mark the window changed.
            QCOMPARE(box->text(), before);
            QVERIFY(!w.m_Changed);
        } else {
            QVERIFY(env.Messages().isEmpty());
            QCOMPARE(box->text(), shown);
            // An amount taken but equal to what was shown does not count as a change.
            QCOMPARE(w.m_Changed, shown != before);
        }
    }

    // Prices typed and not saved: choosing another cage type, rate type or list, or closing,
    // asks "Wijzigingen opslaan?". Ja saves them first (a save that fails keeps the window as
    // it was), Nee drops them and goes on, Annuleren keeps them and the choice made before.
    void unsavedPricesAsk_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveFails");
        for (const char* change : {"type", "rate", "list", "close"}) {
            QTest::addRow("%s Ja", change) << QString::fromLatin1(change) << int(Msg::Yes) << false;
            QTest::addRow("%s Nee", change) << QString::fromLatin1(change) << int(Msg::No) << false;
            QTest::addRow("%s Annuleren", change) << QString::fromLatin1(change) << int(Msg::Cancel) << false;
        }
        QTest::newRow("type Ja, the save fails") << QStringLiteral("type") << int(Msg::Yes) << true;
        QTest::newRow("close Ja, the save fails") << QStringLiteral("close") << int(Msg::Yes) << true;
    }
    void unsavedPricesAsk()
    {
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        // The "rate" rows need a second rate type to move to; PROMO is added only when the fixture
        // has fewer than two.
        if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRatesTypes")).toInt() < 2)
            db.Insert(QStringLiteral("tblRatesTypes"), {{QStringLiteral("RateType"), QStringLiteral("PROMO")}});
        QString refusal;
        // A second list, dated 2027, gives the "list" rows a list to move to; the window still
        // opens on the fixture's list, at index 0.
        QVERIFY(CagePriceLists::NewBlank(db, QDate(2027, 1, 1), QStringLiteral("30"), refusal) > 0);
        frmCagePricesType w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.SelectedListId(), f.priceList);
        const int dogs = w.ListRoomType->row(w.ListRoomType->findItems(QStringLiteral("HONDENKOOI"), Qt::MatchExactly).first());
        w.ListRoomType->setCurrentRow(dogs);
        QCOMPARE(w.ListRates->currentRow(), 0);
        QVERIFY(env.Messages().isEmpty());  // nothing typed yet: no question

        const QString cell = QStringLiteral(
            "SELECT Price FROM tblTypePrice WHERE ID = :l AND RateTypeID = :r AND CageTypeID = :t AND SeasonLevel = 0 "
            "AND WeekDayOrWeekend = 0 AND Persons = 1");
        const Params key = {{QStringLiteral(":l"), f.priceList}, {QStringLiteral(":r"), f.rateDefault}, {QStringLiteral(":t"), f.typeDogs}};
        const double stored = db.Scalar(cell, key).toDouble();
        // Junk in the discount box, never left, makes the save that a Ja starts fail, as in
        // junkStopsTheSave.
        if (saveFails)
            w.txtDiscount->setText(QStringLiteral("twee"));  // pasted, never left
        w.txtPrijsLSMa[0]->setFocus();
        QTest::keyClick(w.txtPrijsLSMa[0], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.txtPrijsLSMa[0], QStringLiteral("77"));
        QTest::keyClick(w.txtPrijsLSMa[0], Qt::Key_Tab);
        QVERIFY(w.m_Changed);

        // Each question this test raises is answered with the row's button.
        env.AnswerMessages(Msg::Button(answer));
        // Each change is made with a real click or arrow key, so it goes through the window's own
        // handling, which asks before the new choice takes effect.
        if (change == QLatin1String("type")) {
            QListWidgetItem* cats = w.ListRoomType->item(dogs + 1);
            QTest::mouseClick(w.ListRoomType->viewport(), Qt::LeftButton, {}, w.ListRoomType->visualItemRect(cats).center());
        } else if (change == QLatin1String("rate")) {
            w.ListRates->setFocus();
            QTest::keyClick(w.ListRates, Qt::Key_Down);
        } else if (change == QLatin1String("list")) {
            w.cboDates->setFocus();
            QTest::keyClick(w.cboDates, Qt::Key_Down);
        } else {
            QTest::mouseClick(w.cmdClose, Qt::LeftButton);
        }
        QVERIFY(env.Messages().contains(QStringLiteral("Wijzigingen opslaan?")));
        // The window stays as it was on Annuleren and when the Ja's save fails.
        const bool stays = answer == Msg::Cancel || saveFails;
        // The cell holds 77 only when a Ja saved it; otherwise it keeps the value read before the
        // typing.
        QCOMPARE(db.Scalar(cell, key).toDouble(), answer == Msg::Yes && !saveFails ? 77.0 : stored);
        QCOMPARE(w.isVisible(), change != QLatin1String("close") || stays);
        if (stays) {
            // Everything as it was: the choices, the typed prices and the red save button.
            QCOMPARE(w.ListRoomType->currentRow(), dogs);
            const auto selectedType = [&] {
                const QList<QListWidgetItem*> items = w.ListRoomType->selectedItems();
                return items.size() == 1 ? w.ListRoomType->row(items.first()) : -1;
            };
            // QTRY_COMPARE retries while events are processed, so a selection put back after the
            // click's events have run still counts.
            QTRY_COMPARE(selectedType(), dogs);  // also after a click on another type
            QCOMPARE(w.ListRates->currentRow(), 0);
            QCOMPARE(w.cboDates->currentIndex(), 0);
            QCOMPARE(w.txtPrijsLSMa[0]->text(), QStringLiteral("77,00"));
            QCOMPARE(w.BoxColour(0, 0), frmCagePricesType::kChangedColour);
            QVERIFY(w.m_Changed);
        } else if (change != QLatin1String("close")) {
            // On Nee, or on a Ja that saved, the change goes ahead: the chosen type, rate or list
            // moves on by one, m_Changed is cleared and the box no longer shows 77,00.
            QCOMPARE(w.ListRoomType->currentRow(), change == QLatin1String("type") ? dogs + 1 : dogs);
            QCOMPARE(w.ListRates->currentRow(), change == QLatin1String("rate") ? 1 : 0);
            QCOMPARE(w.cboDates->currentIndex(), change == QLatin1String("list") ? 1 : 0);
            QVERIFY(!w.m_Changed);
            QVERIFY(w.txtPrijsLSMa[0]->text() != QStringLiteral("77,00"));
        }
    }

    // Desk A types a price (or the weekdays or the discount) while desk B commits another change
    // to the same list; A's "Opslaan" writes only what A changed. B's boxes and settings stay; a
    // box or setting both changed keeps B's value, A is told what is stored now and A's amount
    // stays on screen; a list B deleted is not written at all. Alone, A saves as before.
    void twoDesks_data()
    {
        QTest::addColumn<DeskA>("deskA");
        QTest::addColumn<DeskB>("deskB");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QString>("told");
        // Types 21 into the low-season, week, one-person box, the cell typed21 checks.
        const DeskA lowWeekOne = [](frmCagePricesType& w) { typeBox(w.txtPrijsLSMa[0], QStringLiteral("21")); };
        const auto typed21 = [](Database& db, const FixtureHotel& f) { QCOMPARE(dogCell(db, f, 0, 0, 1), 21.0); };
        // held and again are the fixed start and end of the message about held-back boxes; a row's
        // expected text is held, one line per box, then again.
        const QString held = QStringLiteral(
            "Op een andere werkpost werden intussen dezelfde prijzen van deze lijst gewijzigd. Deze vakken werden daar anders "
            "ingevuld en werden hier niet bewaard:\n");
        const QString again = QStringLiteral("\n\nUw bedragen staan nog op het scherm. Bewaart u opnieuw, dan worden ze toch bewaard.");

        QTest::newRow("alone") << lowWeekOne << DeskB([](Database&, const FixtureHotel&) {})
                               << Stored([=](Database& db, const FixtureHotel& f, frmCagePricesType& w) {
                                      typed21(db, f);
                                      // Alone, the high-season weekend two-person cell keeps the
                                      // fixture's 42.
                                      QCOMPARE(dogCell(db, f, 2, 1, 2), 42.0);
                                      QVERIFY(!w.m_Changed);
                                  })
                               << QString();
        QTest::newRow("another box")
            << lowWeekOne
            << sql(QStringLiteral("UPDATE tblTypePrice SET Price = 77 WHERE ID = :l AND CageTypeID = :t AND SeasonLevel = 2 "
                                  "AND WeekDayOrWeekend = 1 AND Persons = 2"))
            << Stored([=](Database& db, const FixtureHotel& f, frmCagePricesType& w) {
                   typed21(db, f);
                   QCOMPARE(dogCell(db, f, 2, 1, 2), 77.0);
                   // After the save, A's window shows B's 77 in that box, the value now stored.
                   QCOMPARE(w.txtPrijsHSWe[1]->text(), QStringLiteral("77,00"));  // shown as stored now
               })
            << QString();
        QTest::newRow("the list's discount")
            << lowWeekOne << sql(QStringLiteral("UPDATE tblRoomWeekDays SET Discount = 5, Nights = 3 WHERE ID = :l"))
            << Stored([=](Database& db, const FixtureHotel& f, frmCagePricesType&) {
                   typed21(db, f);
                   // B's discount and nights survive A's save, since A changed neither.
                   QCOMPARE(listField(db, f, QStringLiteral("Discount")).toDouble(), 5.0);
                   QCOMPARE(listField(db, f, QStringLiteral("Nights")).toInt(), 3);
               })
            << QString();
        QTest::newRow("another weekday")
            << DeskA([](frmCagePricesType& w) { w.Option1[1]->click(); })                 // Monday "WE"
            << sql(QStringLiteral("UPDATE tblRoomWeekDays SET Days = 15 WHERE ID = :l"))  // Friday "WE"
            << Stored([](Database& db, const FixtureHotel& f, frmCagePricesType&) {
                   // Both changes land: A's Monday and B's Friday together give a stored 14, where
                   // B alone had stored 15.
                   QCOMPARE(listField(db, f, QStringLiteral("Days")).toInt(), 14);
               })
            << QString();
        QTest::newRow("same box")
            << lowWeekOne
            << sql(QStringLiteral("UPDATE tblTypePrice SET Price = 23 WHERE ID = :l AND CageTypeID = :t AND SeasonLevel = 0 "
                                  "AND WeekDayOrWeekend = 0 AND Persons = 1"))
            << Stored([](Database& db, const FixtureHotel& f, frmCagePricesType& w) {
                   QCOMPARE(dogCell(db, f, 0, 0, 1), 23.0);
                   // B's 23 is kept and A is told; A's 21 stays on screen in the changed colour
                   // with m_Changed set, so a later save writes it (see
                   // heldBoxGoesWithTheNextSave).
                   QCOMPARE(w.txtPrijsLSMa[0]->text(), QStringLiteral("21,00"));
                   QCOMPARE(w.BoxColour(0, 0), frmCagePricesType::kChangedColour);
                   QVERIFY(w.m_Changed);
               })
            << held + QStringLiteral("- Laag Seizoen, Week, 1 pers: nu \"23,00\"") + again;
        QTest::newRow("same discount")
            << DeskA([](frmCagePricesType& w) {
                   w.txtDiscount->setFocus();
                   QTest::keyClick(w.txtDiscount, Qt::Key_A, Qt::ControlModifier);
                   QTest::keyClicks(w.txtDiscount, QStringLiteral("4"));
                   QTest::keyClick(w.txtDiscount, Qt::Key_Tab);
               })
            << sql(QStringLiteral("UPDATE tblRoomWeekDays SET Discount = 5 WHERE ID = :l"))
            << Stored([](Database& db, const FixtureHotel& f, frmCagePricesType& w) {
                   QCOMPARE(listField(db, f, QStringLiteral("Discount")).toDouble(), 5.0);
                   // A's 4,00 stays on screen while the stored discount is B's 5.
                   QCOMPARE(w.txtDiscount->text(), QStringLiteral("4,00"));
               })
            << held + QStringLiteral("- Korting: nu \"5,00\"") + again;
        QTest::newRow("list deleted")
            << lowWeekOne << DeskB([](Database& db, const FixtureHotel& f) { CagePriceLists::Delete(db, f.priceList); })
            << Stored([](Database& db, const FixtureHotel& f, frmCagePricesType& w) {
                   QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoomWeekDays")).toInt(), 0);
                   QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l"), {{QStringLiteral(":l"), f.priceList}}).toInt(), 0);
                   // Nothing is made again: no list row, no cells, and the chooser is empty.
                   QCOMPARE(w.cboDates->count(), 0);
               })
            << QStringLiteral(
                   "Deze prijslijst werd intussen op een andere werkpost gewist. Wat u typte, werd niet bewaard en de "
                   "prijslijst werd niet opnieuw aangemaakt.");
    }
    void twoDesks()
    {
        QFETCH(DeskA, deskA);
        QFETCH(DeskB, deskB);
        QFETCH(Stored, stored);
        QFETCH(QString, told);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db, QStringLiteral("Anna"));
        frmCagePricesType w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        showDogs(w);
        // A types first; B then commits on a connection of its own, closed when the block ends,
        // before A saves.
        deskA(w);
        QVERIFY(w.m_Changed);
        {
            std::unique_ptr<Database> b = env.OpenAnother();
            deskB(*b, f);
        }
        env.ClearMessages();
        // A mouse click on cmdSave goes through the button's signal, as it does for a user.
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        stored(db, f, w);
        // Exactly the row's message, or none when told is empty.
        QCOMPARE(env.Messages(), told.isEmpty() ? QStringList() : QStringList{told});
    }

    // "Datum wijzigen" and "Lijst Verwijderen" after another desk changed the list (a second
    // connection commits as that desk does): the date dialog writes only what was typed there, and
    // refuses what the other desk changed too; the delete asks first, naming the change.
    void listCommandsAgainstAnotherDesk_data()
    {
        QTest::addColumn<QString>("command");  // "date" or "delete"
        QTest::addColumn<QString>("price");    // the base price typed in the date dialog ("" as shown)
        QTest::addColumn<QString>("told");     // "" nothing said (the delete's own question aside)
        QTest::addColumn<double>("priceAfter");
        QTest::addColumn<bool>("moved");       // the list starts on 01/02/2026 afterwards (date) / is gone (delete)
        QTest::newRow("date: only the date typed") << u"date"_s << QString() << QString() << 50.0 << true;
        // With a base price typed while B had set 50, the date dialog is refused and told about
        // the change: DayPrice stays 50 and the date does not move.
        QTest::newRow("date: price typed too") << u"date"_s << u"48"_s << u"Basisprijs: nu \"50,00\""_s << 50.0 << false;
        QTest::newRow("delete: Nee") << u"delete"_s << QString() << u"- Basisprijs: nu \"50,00\""_s << 50.0 << false;
        QTest::newRow("delete: Ja") << u"delete"_s << QString() << u"- Basisprijs: nu \"50,00\""_s << 50.0 << true;
    }
    void listCommandsAgainstAnotherDesk()
    {
        QFETCH(QString, command);
        QFETCH(QString, price);
        QFETCH(QString, told);
        QFETCH(double, priceAfter);
        QFETCH(bool, moved);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db, QStringLiteral("Anna"));
        frmCagePricesType w;
        showDogs(w);
        // B raises the base price to 50 after the window has read the list.
        env.OpenAnother()->Execute(QStringLiteral("UPDATE tblRoomWeekDays SET DayPrice = 50 WHERE ID = :l"), {{QStringLiteral(":l"), f.priceList}});
        env.ClearMessages();
        const auto stored = [&](const char* field) {
            return db.Scalar(QStringLiteral("SELECT %1 FROM tblRoomWeekDays WHERE ID = :l").arg(QLatin1String(field)), {{QStringLiteral(":l"), f.priceList}});
        };
        if (command == u"date"_s) {
            w.m_RunDateDialog = [&](frmGetDate& dlg) {
                dlg.Form_Load();
                dlg.MonthView1->setSelectedDate(QDate(2026, 2, 1));
                if (!price.isEmpty())
                    dlg.txtBasePrice->setText(price);
                return int(QDialog::Accepted);
            };
            w.cmdChangeDate->click();
            QCOMPARE(stored("DayPrice").toDouble(), priceAfter);
            QCOMPARE(stored("DateFrom").toDateTime().date() == QDate(2026, 2, 1), moved);
            QCOMPARE(env.Messages().size(), told.isEmpty() ? 0 : 1);
        } else {
            // The delete's own question "Ok", the one about the change as the row says.
            const bool yes = QTest::currentDataTag() == QByteArray("delete: Ja");
            // The mutable counter answers the first question (the delete's own confirmation) with
            // Ok and the second (about B's change) with the row's Ja or Nee.
            Msg::SetHandler([yes, asked = 0](const Msg::Request&) mutable {
                Msg::Answer a;
                a.button = ++asked == 1 ? Msg::Ok : yes ? Msg::Yes : Msg::No;
                return a;
            });
            w.cmdDelete_Click();
            // Two messages: the confirmation and the question naming B's change.
            QCOMPARE(env.Messages().size(), 2);
            QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoomWeekDays WHERE ID = :l"), {{QStringLiteral(":l"), f.priceList}}).toInt(),
                     moved ? 0 : 1);
        }
        if (!told.isEmpty())
            QVERIFY2(env.Messages().last().contains(told), qPrintable(env.Messages().last()));
    }

    // Changed there again while the question about its first change is open, the list does not
    // go on its "Ja": it is asked about once more, the new base price named.
    void deleteChangedWhileAsked()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db, QStringLiteral("Anna"));
        frmCagePricesType w;
        showDogs(w);
        auto other = env.OpenAnother();
        other->Execute(QStringLiteral("UPDATE tblRoomWeekDays SET DayPrice = 50 WHERE ID = :l"), {{QStringLiteral(":l"), f.priceList}});
        // As the test's own description puts it, B's second change, to 55, comes while the first
        // question is open; desk.asked collects the questions shown.
        ChangedWhileAsked desk(
            [&] { other->Execute(QStringLiteral("UPDATE tblRoomWeekDays SET DayPrice = 55 WHERE ID = :l"), {{QStringLiteral(":l"), f.priceList}}); });
        w.cmdDelete_Click();
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(QStringLiteral("Basisprijs: nu \"55,00\"")), qPrintable(desk.asked[1]));
        // The list is still stored: a Ja given to a question about an older change does not delete
        // it.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoomWeekDays WHERE ID = :l"), {{QStringLiteral(":l"), f.priceList}}).toInt(), 1);
    }

    // A box held back counts as typed over what is stored now: saving again writes it.
    void heldBoxGoesWithTheNextSave()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db, QStringLiteral("Anna"));
        frmCagePricesType w;
        showDogs(w);
        w.txtPrijsLSMa[0]->setText(QStringLiteral("21"));
        // A types 21 and leaves the box before B stores 23 in the same cell.
        w.BoxLeft(0, 0);
        env.OpenAnother()->Execute(QStringLiteral("UPDATE tblTypePrice SET Price = 23 WHERE ID = :l AND CageTypeID = :t AND "
                                                  "SeasonLevel = 0 AND WeekDayOrWeekend = 0 AND Persons = 1"),
                                   {{QStringLiteral(":l"), f.priceList}, {QStringLiteral(":t"), f.typeDogs}});
        // Save reports false when a box was held back, and B's 23 stays stored.
        QVERIFY(!w.Save());
        QCOMPARE(dogCell(db, f, 0, 0, 1), 23.0);
        env.ClearMessages();
        // The second Save writes A's 21 without a message, since the held box now counts as typed
        // over B's 23.
        QVERIFY(w.Save());
        QCOMPARE(env.Messages(), QStringList());
        QCOMPARE(dogCell(db, f, 0, 0, 1), 21.0);
        QVERIFY(!w.m_Changed);
    }

    // On a new list every box shows the base price in green; saving stores those boxes at it,
    // but a cell another desk stored meanwhile keeps that desk's price, and after another desk
    // changed the base price the boxes left green stay unstored (they follow the new base price).
    void baseBoxesLeaveAnotherDesksCells()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db, QStringLiteral("Anna"));
        frmCagePricesType w;
        w.NewList(QDate(2027, 1, 1), QStringLiteral("25"), false);
        const qint64 list = w.SelectedListId();
        showDogs(w);
        w.txtPrijsLSMa[0]->setText(QStringLiteral("26"));
        w.BoxLeft(0, 0);
        const auto cells = [&](const QString& where) {
            return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l AND ") + where, {{QStringLiteral(":l"), list}}).toInt();
        };
        // B stores one cell of the new list (season 2, weekend, 5 persons) at 40 before A saves.
        env.OpenAnother()->Execute(QStringLiteral("INSERT INTO tblTypePrice (ID, RateTypeID, CageTypeID, SeasonLevel, WeekDayOrWeekend, "
                                                  "Persons, Price) VALUES (:l, :r, :t, 2, 1, 5, 40)"),
                                   {{QStringLiteral(":l"), list}, {QStringLiteral(":r"), f.rateDefault}, {QStringLiteral(":t"), f.typeDogs}});
        QVERIFY(w.Save());
        QCOMPARE(cells(QStringLiteral("Price = 26")), 15);  // the week boxes, raised
        QCOMPARE(cells(QStringLiteral("Price = 25")), 14);  // the weekend boxes left green
        // Worked count: 15 week cells at 26, 14 weekend cells at 25 and B's one cell at 40 make
        // the 30 cells; A's green box did not overwrite B's 40.
        QCOMPARE(cells(QStringLiteral("Price = 40")), 1);

        // The next list: another desk moves the base price before this one saves.
        w.NewList(QDate(2027, 6, 1), QStringLiteral("25"), false);
        const qint64 june = w.SelectedListId();
        w.txtPrijsLSMa[0]->setText(QStringLiteral("26"));
        w.BoxLeft(0, 0);
        env.OpenAnother()->Execute(QStringLiteral("UPDATE tblRoomWeekDays SET DayPrice = 28 WHERE ID = :l"), {{QStringLiteral(":l"), june}});
        QVERIFY(w.Save());
        // After B moved the base price to 28, A's save stores only the 15 raised week cells; the
        // green boxes stay unstored, and the base price stays B's 28.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l"), {{QStringLiteral(":l"), june}}).toInt(), 15);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT DayPrice FROM tblRoomWeekDays WHERE ID = :l"), {{QStringLiteral(":l"), june}}).toDouble(), 28.0);
    }

    void withoutRightNothingChanges()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        // Bart lacks the right: saving and new lists are off and the boxes are read-only.
        LogIn(db, QStringLiteral("Bart"));
        frmCagePricesType w;
        QVERIFY(!w.cmdSave->isEnabled());
        QVERIFY(!w.cmdNew->isEnabled());
        QVERIFY(w.txtPrijsLSMa[0]->isReadOnly());
        w.NewList(QDate(2027, 1, 1), QStringLiteral("25"), false);
        env.AnswerMessages(Msg::Ok);
        w.cmdDelete_Click();
        // tblRoomWeekDays holds one row afterwards, as many as the fixture's single list.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoomWeekDays")).toInt(), 1);
    }
};

QTEST_MAIN(frmCagePricesTypeTest)
#include "frmCagePricesType_test.moc"
