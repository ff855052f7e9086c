#include "core/db/Database.h"
#include "core/ui/frmGetDate.h"
#include "masterdata/ui/frmCagePricesType.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"
#include "tests/support/MasterLogIn.h"

#include <QCalendarWidget>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

class frmCagePricesTypeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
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
        QCOMPARE(w.cboDates->count(), 1);
        w.NewList(QDate(2027, 1, 1), QStringLiteral("25"), false);
        QCOMPARE(w.cboDates->count(), 2);
        QCOMPARE(w.cboDates->currentText(), QStringLiteral("01-01-2027"));
        w.ListRoomType->setCurrentRow(w.ListRoomType->row(w.ListRoomType->findItems(QStringLiteral("HONDENKOOI"), Qt::MatchExactly).first()));
        QCOMPARE(w.txtPrijsHSWe[4]->text(), QStringLiteral("25,00"));
        QCOMPARE(w.BoxColour(4, 5), frmCagePricesType::kBaseColour);

        w.txtPrijsLSMa[0]->setText(QStringLiteral("30"));
        w.BoxLeft(0, 0);
        QCOMPARE(w.txtPrijsHSMa[4]->text(), QStringLiteral("30,00"));
        QCOMPARE(w.txtPrijsLSWe[0]->text(), QStringLiteral("25,00"));
        QVERIFY(w.m_Changed);
        w.Option1[11]->setChecked(true);  // Saturday "WE"
        w.Option1[13]->setChecked(true);
        w.cmdSave_Click();
        QVERIFY(!w.m_Changed);
        const qint64 list = w.SelectedListId();
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l"), {{QStringLiteral(":l"), list}}).toInt(), 30);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l AND Price = 30"), {{QStringLiteral(":l"), list}}).toInt(), 15);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT Days FROM tblRoomWeekDays WHERE ID = :l"), {{QStringLiteral(":l"), list}}).toInt(), 31);

        w.txtPrijsLSMa[0]->setText(QStringLiteral("abc"));
        w.BoxLeft(0, 0);
        QCOMPARE(w.txtPrijsLSMa[0]->text(), QStringLiteral("30,00"));

        env.AnswerMessages(Msg::Ok);
        w.cmdDelete_Click();
        QCOMPARE(w.cboDates->count(), 1);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l"), {{QStringLiteral(":l"), list}}).toInt(), 0);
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
        for (const QLabel* l : w.fraCodering->findChildren<QLabel*>()) {
            texts << l->text();
            colours << l->palette().color(QPalette::WindowText);
        }
        QCOMPARE(texts, QStringList({QStringLiteral("Ingegeven"), QStringLiteral("Basisprijs"), QStringLiteral("Gewijzigd")}));

        w.NewList(QDate(2027, 1, 1), QStringLiteral("25"), false);
        w.ListRoomType->setCurrentRow(w.ListRoomType->row(w.ListRoomType->findItems(QStringLiteral("HONDENKOOI"), Qt::MatchExactly).first()));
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
        const QString sql = QStringLiteral(
            "SELECT Price FROM tblTypePrice WHERE ID = :l AND CageTypeID = :t AND SeasonLevel = 0 "
            "AND WeekDayOrWeekend = 0 AND Persons = 1");
        const Params key = {{QStringLiteral(":l"), f.priceList}, {QStringLiteral(":t"), f.typeDogs}};
        const double before = db.Scalar(sql, key).toDouble();
        w.txtPrijsLSMa[0]->setText(QStringLiteral("99"));
        w.txtPrijsLSWe[2]->setText(QStringLiteral("twee"));  // pasted, never left
        const QString days = QStringLiteral("SELECT Days FROM tblRoomWeekDays WHERE ID = :l");
        const int daysBefore = db.Scalar(days, {{QStringLiteral(":l"), f.priceList}}).toInt();
        w.Option1[9]->setChecked(true);  // Friday "WE"
        w.cmdSave_Click();
        QCOMPARE(env.Messages().last(), QStringLiteral("'twee' is geen geldige prijs: er werd niets bewaard"));
        QCOMPARE(db.Scalar(sql, key).toDouble(), before);
        QCOMPARE(db.Scalar(days, {{QStringLiteral(":l"), f.priceList}}).toInt(), daysBefore);
        QCOMPARE(w.txtPrijsLSMa[0]->text(), QStringLiteral("99"));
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
        const double base = w.m_BasePrice;
        w.m_RunDateDialog = [&](frmGetDate& dlg) {
            dlg.Form_Load();
            [&] { QCOMPARE(dlg.BasePrice(), base); }();
            dlg.MonthView1->setSelectedDate(QDate(2027, 3, 1));
            return int(QDialog::Accepted);
        };
        w.cmdNewCopy->click();
        QCOMPARE(w.cboDates->currentText(), QStringLiteral("01-03-2027"));
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID = :l"), {{QStringLiteral(":l"), w.SelectedListId()}}).toInt(),
                 db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblTypePrice WHERE ID <> :l"), {{QStringLiteral(":l"), w.SelectedListId()}}).toInt());
        w.m_RunDateDialog = [&](frmGetDate& dlg) {
            dlg.Form_Load();
            [&] {
                QCOMPARE(dlg.windowTitle(), QStringLiteral("Wijzig datum"));
                QCOMPARE(dlg.MonthView1->selectedDate(), QDate(2027, 3, 1));
            }();
            dlg.MonthView1->setSelectedDate(QDate(2027, 4, 1));
            return int(QDialog::Accepted);
        };
        w.cmdChangeDate->click();
        QCOMPARE(w.cboDates->currentText(), QStringLiteral("01-04-2027"));
        w.m_RunDateDialog = [](frmGetDate&) { return int(QDialog::Rejected); };
        w.cmdNew->click();
        QCOMPARE(w.cboDates->count(), 2);
    }

    // Enter and arrow down leave a price box like Tab, which formats it.
    void enterMovesOn()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db());
        frmCagePricesType w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.ListRoomType->setCurrentRow(0);
        w.txtPrijsLSMa[0]->setFocus();
        w.txtPrijsLSMa[0]->setText(QStringLiteral("12"));
        QTest::keyClick(w.txtPrijsLSMa[0], Qt::Key_Return);
        QVERIFY(!w.txtPrijsLSMa[0]->hasFocus());
        QCOMPARE(w.txtPrijsLSMa[0]->text(), QStringLiteral("12,00"));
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
        QCOMPARE(box->text(), typed);
        env.ClearMessages();
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(!box->hasFocus());
        if (shown.isEmpty()) {
            QCOMPARE(env.Messages(), QStringList{discount ? QStringLiteral("'%1' is geen geldig bedrag voor de korting").arg(typed)
                                                          : QStringLiteral("'%1' is geen geldige prijs").arg(typed)});
            QCOMPARE(box->text(), before);
            QVERIFY(!w.m_Changed);
        } else {
            QVERIFY(env.Messages().isEmpty());
            QCOMPARE(box->text(), shown);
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
        if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRatesTypes")).toInt() < 2)
            db.Insert(QStringLiteral("tblRatesTypes"), {{QStringLiteral("RateType"), QStringLiteral("PROMO")}});
        QString refusal;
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
        if (saveFails)
            w.txtDiscount->setText(QStringLiteral("twee"));  // pasted, never left
        w.txtPrijsLSMa[0]->setFocus();
        QTest::keyClick(w.txtPrijsLSMa[0], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.txtPrijsLSMa[0], QStringLiteral("77"));
        QTest::keyClick(w.txtPrijsLSMa[0], Qt::Key_Tab);
        QVERIFY(w.m_Changed);

        env.AnswerMessages(Msg::Button(answer));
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
        const bool stays = answer == Msg::Cancel || saveFails;
        QCOMPARE(db.Scalar(cell, key).toDouble(), answer == Msg::Yes && !saveFails ? 77.0 : stored);
        QCOMPARE(w.isVisible(), change != QLatin1String("close") || stays);
        if (stays) {
            // Everything as it was: the choices, the typed prices and the red save button.
            QCOMPARE(w.ListRoomType->currentRow(), dogs);
            const auto selectedType = [&] {
                const QList<QListWidgetItem*> items = w.ListRoomType->selectedItems();
                return items.size() == 1 ? w.ListRoomType->row(items.first()) : -1;
            };
            QTRY_COMPARE(selectedType(), dogs);  // also after a click on another type
            QCOMPARE(w.ListRates->currentRow(), 0);
            QCOMPARE(w.cboDates->currentIndex(), 0);
            QCOMPARE(w.txtPrijsLSMa[0]->text(), QStringLiteral("77,00"));
            QCOMPARE(w.BoxColour(0, 0), frmCagePricesType::kChangedColour);
            QVERIFY(w.m_Changed);
        } else if (change != QLatin1String("close")) {
            QCOMPARE(w.ListRoomType->currentRow(), change == QLatin1String("type") ? dogs + 1 : dogs);
            QCOMPARE(w.ListRates->currentRow(), change == QLatin1String("rate") ? 1 : 0);
            QCOMPARE(w.cboDates->currentIndex(), change == QLatin1String("list") ? 1 : 0);
            QVERIFY(!w.m_Changed);
            QVERIFY(w.txtPrijsLSMa[0]->text() != QStringLiteral("77,00"));
        }
    }

    void withoutRightNothingChanges()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db, QStringLiteral("Bart"));
        frmCagePricesType w;
        QVERIFY(!w.cmdSave->isEnabled());
        QVERIFY(!w.cmdNew->isEnabled());
        QVERIFY(w.txtPrijsLSMa[0]->isReadOnly());
        w.NewList(QDate(2027, 1, 1), QStringLiteral("25"), false);
        env.AnswerMessages(Msg::Ok);
        w.cmdDelete_Click();
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoomWeekDays")).toInt(), 1);
    }
};

QTEST_MAIN(frmCagePricesTypeTest)
#include "frmCagePricesType_test.moc"
