#include "core/app/CUser.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "relations/Customers.h"
#include "relations/ui/frmSearchCustomer.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {
qint64 addCustomer(Database& db, const QVariant& last, const QVariant& first = u""_s)
{
    return db.Insert(u"tblCustomers"_s, {{u"LastName"_s, last}, {u"FirstName"_s, first}});
}

bool exists(Database& db, qint64 id)
{
    return db.Scalar(u"SELECT COUNT(*) FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, id}}).toInt() == 1;
}

QString field(Database& db, qint64 id, const QString& name)
{
    return db.Scalar(u"SELECT "_s + name + u" FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, id}}).toString();
}
}

class frmSearchCustomerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup()
    {
        gUser = CUser();
        frmSearchCustomer::Hook() = {};
    }

    // A chooser opened with a name filters at once and shows the given customer; "Overnemen"
    // hands its ID back and leaves the window loaded; Esc hands back nothing.
    void choiceAndCancel()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        LogIn(env.db());
        addCustomer(env.db(), u"JANSSEN"_s);
        {
            frmSearchCustomer w;
            w.Init(u"jans"_s, f.custJanssens, false);
            w.show();
            QCOMPARE(w.List().Count(), 2);
            QCOMPARE(w.CurrentKey(), f.custJanssens);
            QCOMPARE(w.lblRecordCount->text(), u"2 Records gevonden"_s);
            QVERIFY(!w.cmdOK[1]->isVisible());
            QVERIFY(!w.cmdDelete->isVisible());
            QVERIFY(w.OptPeriode[2]->isChecked());
            QTest::mouseClick(w.cmdOK[0], Qt::LeftButton);
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QVERIFY(!w.isVisible());
            QCOMPARE(w.m_gID, f.custJanssens);
            QCOMPARE(w.property("m_gID").toLongLong(), f.custJanssens);
        }
        {
            frmSearchCustomer w;
            w.Init(QString(), 0, false);
            w.show();
            QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QCOMPARE(w.m_gID, 0);
        }
        {
            // An empty list: nothing to take over, and a double-click hands back 0.
            frmSearchCustomer w;
            w.Init(u"zzz"_s, 0, false);
            w.show();
            QVERIFY(!w.cmdOK[0]->isEnabled());
            QCOMPARE(w.lblRecordCount->text(), u"Géén Records gevonden"_s);
            QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(w.m_gID, 0);
        }
    }

    // By keyboard alone: a search text, Enter, Down into the list, Enter takes its customer.
    void keyboardOnly()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        LogIn(env.db());
        const qint64 second = addCustomer(env.db(), u"JANSSENS"_s, u"ZOE"_s);
        frmSearchCustomer w;
        w.Init(QString(), 0, false);
        w.show();
        QApplication::setActiveWindow(&w);
        w.txtZoek[0]->setFocus();
        QTest::keyClicks(w.txtZoek[0], u"janssens"_s);
        QTest::keyClick(w.txtZoek[0], Qt::Key_Return);
        QCOMPARE(w.List().Count(), 2);
        QTest::keyClick(w.txtZoek[0], Qt::Key_Down);
        QVERIFY(w.DBGrid1->hasFocus());
        const qint64 chosen = w.CurrentKey();
        QVERIFY(chosen == second || chosen == f.custJanssens);
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.m_gID, chosen);
    }

    // The main window opens it by name with its arguments as properties; "Nieuwe klant" makes an
    // empty customer and hands it back.
    void openedByNameAndNewCustomer()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        frmSearchCustomer w;
        w.setProperty("m_NameFilter", u"dup"_s);
        w.setProperty("m_gID", 0);
        w.setProperty("m_EditMode", false);
        w.show();
        QCOMPARE(w.txtZoek[0]->text(), u"dup"_s);
        QCOMPARE(w.List().Count(), 1);
        QVERIFY(w.cmdNew[0]->isVisible());
        QVERIFY(!w.cmdNew[1]->isVisible());
        w.cmdNew_Click(0);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(w.m_gID != 0);
        QCOMPARE(field(env.db(), w.m_gID, u"LastName"_s), QString());
    }

    // Typed search texts with Enter; quotes, "%" and the wildcards; "Wis Filter ".
    void searchBoxes()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        addCustomer(env.db(), u"D'HONDT"_s);
        addCustomer(env.db(), u"100% DIER"_s);
        frmSearchCustomer w;
        w.Init(QString(), 0, true);
        w.show();
        QCOMPARE(w.List().Count(), 5);
        QVERIFY(!w.cmdOK[1]->isEnabled());
        QTest::keyClicks(w.txtZoek[0], u"d'h"_s);
        QTest::keyClick(w.txtZoek[0], Qt::Key_Return);
        QCOMPARE(w.List().Count(), 1);
        QCOMPARE(w.CurrentValue(u"LastName"_s).toString(), u"D'HONDT"_s);
        QVERIFY(w.cmdSearch[1]->isEnabled());
        QVERIFY(w.cmdOK[1]->isEnabled());
        w.txtZoek[0]->setText(u"1?0%"_s);
        QTest::keyClick(w.txtZoek[0], Qt::Key_Enter);
        QCOMPARE(w.List().Count(), 1);
        w.txtZoek[0]->setText(u"%"_s);
        w.Filter();
        QCOMPARE(w.lblRecordCount->text(), u"Géén Records gevonden"_s);
        w.txtZoek[0]->setText(u"*"_s);
        w.txtZoek[2]->setText(u"8000"_s);
        w.Filter();
        QCOMPARE(w.List().Count(), 1);
        QCOMPARE(w.CurrentValue(u"LastName"_s).toString(), u"JANSSENS"_s);
        QTest::mouseClick(w.cmdSearch[1], Qt::LeftButton);
        QCOMPARE(w.List().Count(), 5);
        QVERIFY(!w.cmdSearch[1]->isEnabled());
        QVERIFY(!w.cmdOK[1]->isEnabled());
        QVERIFY(w.txtZoek[2]->text().isEmpty());
    }

    // The list opens by last name ascending; a click on that header turns it, another header
    // sorts ascending, and the header shows the arrow.
    void headerSort()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        frmSearchCustomer w;
        w.Init(QString(), 0, true);
        w.show();
        const int last = w.List().ColumnIndex(u"LastName"_s), first = w.List().ColumnIndex(u"FirstName"_s);
        QCOMPARE(w.List().Value(0, last).toString(), u"DUPONT"_s);
        w.HeaderClick(last);
        QCOMPARE(w.List().Value(0, last).toString(), u"PEETERS"_s);
        QCOMPARE(w.DBGrid1->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        w.HeaderClick(first);
        QCOMPARE(w.List().Value(0, first).toString(), u"JAN"_s);
        QCOMPARE(w.DBGrid1->horizontalHeader()->sortIndicatorSection(), first);
        QCOMPARE(w.DBGrid1->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        QVERIFY(w.DBGrid1->isColumnHidden(0));
        QVERIFY(w.DBGrid1->isColumnHidden(w.List().ColumnIndex(u"Nat"_s)));
    }

    // Before the user sized them, the list's columns are as wide as the texts they show: a long
    // place name on the last row is not cut to "9040 ...".
    void columnsFitTheirTexts()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        // Widths the earlier tests' windows stored are the user's; here none are.
        QSettings().remove(u"frmSearchCustomer_DBGrid1"_s);
        env.db().Insert(u"tblCustomers"_s, {{u"LastName"_s, u"ZWARTS"_s}, {u"FirstName"_s, u"ELS"_s}, {u"Place"_s, u"9040 SINT-AMANDSBERG"_s}});
        frmSearchCustomer w;
        w.Init(QString(), 0, true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int col = w.List().ColumnIndex(u"Place"_s);
        const int margin = w.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        // Whole pixels: a text a fraction wider than its room is broken at its blank.
        const int needed = int(std::ceil(QFontMetricsF(w.DBGrid1->font()).horizontalAdvance(u"9040 SINT-AMANDSBERG"_s))) + 2 * margin + 1;
        QVERIFY2(w.DBGrid1->columnWidth(col) >= needed, qPrintable(QString::number(w.DBGrid1->columnWidth(col))));
        // A short column keeps the usual width.
        QVERIFY(w.DBGrid1->columnWidth(w.List().ColumnIndex(u"FirstName"_s)) >= w.DBGrid1->horizontalHeader()->defaultSectionSize());
    }

    // Merging moves reservations and animals to the current customer, closes the editor when it
    // shows a merged customer, and leaves customers outside the filter alone.
    void merge()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 copy = addCustomer(db, u"JANSSENS"_s, u"P"_s);
        const qint64 res = db.Insert(u"tblReservations"_s, {{u"CustID"_s, copy}, {u"ResState"_s, u"O"_s}});
        const qint64 animal = db.Insert(u"tblAnimals"_s, {{u"OwnerID"_s, copy}, {u"AnimalName"_s, u"Bobby"_s}});
        bool editorClosed = false;
        frmSearchCustomer::Hook().editorCustomer = [copy] { return copy; };
        frmSearchCustomer::Hook().closeEditor = [&editorClosed] { editorClosed = true; };
        frmSearchCustomer w;
        w.Init(u"janssens"_s, f.custJanssens, true);
        w.show();
        QCOMPARE(w.List().Count(), 2);
        // Merging waits for a filter asked for in this window.
        QVERIFY(!w.cmdOK[1]->isEnabled());
        w.Filter();
        QVERIFY(w.cmdOK[1]->isEnabled());
        env.AnswerMessages(Msg::Cancel);
        w.cmdOK_Click(1);
        QVERIFY(exists(db, copy));
        env.AnswerMessages(Msg::Ok);
        w.cmdOK_Click(1);
        QCOMPARE(env.Messages().last(), u"Replace the 2 records with the selected record?"_s);
        QVERIFY(editorClosed);
        QVERIFY(!exists(db, copy));
        QVERIFY(exists(db, f.custDupont));
        QCOMPARE(db.Scalar(u"SELECT CustID FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, res}}).toLongLong(), f.custJanssens);
        QCOMPARE(db.Scalar(u"SELECT OwnerID FROM tblAnimals WHERE AnimalID = :p"_s, {{u":p"_s, animal}}).toLongLong(), f.custJanssens);
        QCOMPARE(w.List().Count(), 1);
        QCOMPARE(w.lblRecordCount->text(), u"1 Records gevonden"_s);
    }

    // A command acts only on the customers as the list showed them: another desk's change made
    // after the list read them stays, the user is told, and nothing is written.
    void commandsAfterAnotherDesk_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("deskBSql");
        QTest::addColumn<QString>("told");
        QTest::newRow("merge into a card deleted") << u"merge-into-copy"_s << u"DELETE FROM tblCustomers WHERE ID = :copy"_s
                                                   << u"De klant om te behouden werd gewist"_s;
        QTest::newRow("merge away a card changed") << u"merge"_s << u"UPDATE tblCustomers SET GSM = '0477 11 22 33' WHERE ID = :copy"_s
                                                   << u"GSM: nu \"0477 11 22 33\""_s;
        QTest::newRow("merge away a card deleted") << u"merge"_s << u"DELETE FROM tblCustomers WHERE ID = :copy"_s << u"werd gewist"_s;
        QTest::newRow("undo over a cell changed") << u"undo"_s << u"UPDATE tblCustomers SET Street = 'DORPSSTRAAT 9' WHERE ID = :keep"_s
                                                  << u"\"DORPSSTRAAT 9\" bewaard in het veld Straat"_s;
    }
    void commandsAfterAnotherDesk()
    {
        QFETCH(QString, command);
        QFETCH(QString, deskBSql);
        QFETCH(QString, told);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const qint64 copy = addCustomer(db, u"JANSSENS"_s, u"P"_s);
        const qint64 res = command == u"merge"_s ? db.Insert(u"tblReservations"_s, {{u"CustID"_s, copy}, {u"ResState"_s, u"O"_s}}) : 0;
        const qint64 keep = command == u"merge-into-copy"_s ? copy : f.custJanssens;
        frmSearchCustomer w;
        w.Init(u"janssens"_s, keep, true);
        w.show();
        w.Filter();
        QCOMPARE(w.CurrentKey(), keep);
        QCOMPARE(w.List().Count(), 2);
        for (int row = 0; row < w.List().Count(); ++row)
            w.List().Value(row, u"GSM"_s);  // the list shows every row
        if (command == u"undo"_s)
            QVERIFY(w.Model()->setData(w.Model()->index(w.CurrentRow(), w.List().ColumnIndex(u"Street"_s)), u"markt 1"_s));
        const int reservations = Customers::ReservationCount(db, f.custJanssens);

        std::unique_ptr<Database> deskB = env.OpenAnother();
        deskB->Execute(QString(deskBSql).replace(u":copy"_s, QString::number(copy)).replace(u":keep"_s, QString::number(keep)));
        const QString street = field(db, f.custJanssens, u"Street"_s);
        const QString gsm = field(db, copy, u"GSM"_s);
        const int customers = db.Scalar(u"SELECT COUNT(*) FROM tblCustomers"_s).toInt();

        env.ClearMessages();
        env.AnswerMessages(Msg::Ok);
        if (command == u"undo"_s)
            QTest::keyClick(w.DBGrid1, Qt::Key_Z, Qt::ControlModifier);
        else
            w.cmdOK_Click(1);
        QVERIFY2(!env.Messages().isEmpty() && env.Messages().last().contains(told), qPrintable(env.Messages().join(u"\n"_s)));
        // Desk B's change stays and nothing else was written.
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCustomers"_s).toInt(), customers);
        QCOMPARE(field(db, f.custJanssens, u"Street"_s), street);
        QCOMPARE(field(db, copy, u"GSM"_s), gsm);
        QCOMPARE(Customers::ReservationCount(db, f.custJanssens), reservations);
        if (res != 0)
            QCOMPARE(db.Scalar(u"SELECT CustID FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, res}}).toLongLong(), copy);
        // The list shows what is stored now.
        QCOMPARE(w.List().Count(), exists(db, copy) ? 2 : 1);
    }

    // "Sluiten" in management mode removes empty customers nothing refers to; the window unloads.
    void closeCleansUp()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        const qint64 empty = addCustomer(db, u" "_s);
        const qint64 used = addCustomer(db, u""_s);
        db.Insert(u"tblReservations"_s, {{u"CustID"_s, used}, {u"ResState"_s, u"X"_s}});
        {
            frmSearchCustomer w;
            w.Init(QString(), 0, true);
            w.show();
            // Esc does not close the register in management mode.
            QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
            QVERIFY(w.isVisible());
            QTest::mouseClick(w.cmdClose, Qt::LeftButton);
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(!w.isVisible());
        }
        QVERIFY(!exists(db, empty));
        QVERIFY(exists(db, used));
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCustomers"_s).toInt(), 4);
    }

    // Delete is offered only for a customer without reservations; the next row becomes current.
    void deleteCustomer()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        const qint64 alone = addCustomer(db, u"ALLEEN"_s);
        frmSearchCustomer w;
        w.Init(QString(), alone, true);
        w.show();
        QCOMPARE(w.CurrentKey(), alone);
        QVERIFY(w.cmdDelete->isEnabled());
        QTest::keyClick(w.DBGrid1, Qt::Key_F5);
        QCOMPARE(w.SelectedTabKey(), u"Fiche"_s);
        w.cmdDelete_Click();
        QVERIFY(!exists(db, alone));
        QCOMPARE(w.SelectedTabKey(), u"Lijst"_s);
        QCOMPARE(w.CurrentValue(u"LastName"_s).toString(), u"DUPONT"_s);
        QVERIFY(!w.cmdDelete->isEnabled());
        QVERIFY(w.cmdAnimals->isVisible());
        QVERIFY(w.cmdAnimals->isEnabled());
    }

    // A customer another desk changed after the card showed it (a second connection commits as
    // the other desk does) is deleted only after a question that names the change.
    void deleteCustomerChangedElsewhere()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        const qint64 alone = addCustomer(db, u"ALLEEN"_s);
        frmSearchCustomer w;
        w.Init(QString(), alone, true);
        w.show();
        QTest::keyClick(w.DBGrid1, Qt::Key_F5);
        env.OpenAnother()->Execute(u"UPDATE tblCustomers SET Telephone = '09 222 33 44' WHERE ID = :p"_s, {{u":p"_s, alone}});
        env.AnswerMessages(Msg::No);
        env.ClearMessages();
        w.cmdDelete_Click();
        QVERIFY(exists(db, alone));
        QVERIFY2(!env.Messages().isEmpty() && env.Messages().last().contains(u"09 222 33 44"_s), qPrintable(env.Messages().join(u'\n')));
        env.AnswerMessages(Msg::Yes);
        w.cmdDelete_Click();
        QVERIFY(!exists(db, alone));
    }

    // While the question about another desk's change is open, that desk types an e-mail: "Ja"
    // answers the question as it was shown, so the card does not go with the e-mail no one was
    // asked about; it is asked about in its turn ("Nee" keeps the card).
    void deleteCustomerChangedWhileAsked()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        const qint64 alone = addCustomer(db, u"ALLEEN"_s);
        frmSearchCustomer w;
        w.Init(QString(), alone, true);
        w.show();
        QTest::keyClick(w.DBGrid1, Qt::Key_F5);
        auto other = env.OpenAnother();
        other->Execute(u"UPDATE tblCustomers SET Telephone = '09 222 33 44' WHERE ID = :p"_s, {{u":p"_s, alone}});
        ChangedWhileAsked desk(
            [&] { other->Execute(u"UPDATE tblCustomers SET EMail = 'b@voorbeeld.be' WHERE ID = :p"_s, {{u":p"_s, alone}}); });
        w.cmdDelete_Click();
        QVERIFY(exists(db, alone));
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(u"b@voorbeeld.be"_s), qPrintable(desk.asked[1]));
        QCOMPARE(db.TransLevel(), 0);
    }

    // The card writes its edits when another row becomes current; "Annuleren" drops them; a
    // new customer typed on the card is written when the list tab is chosen.
    void card()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        frmSearchCustomer w;
        w.Init(QString(), f.custJanssens, true);
        w.show();
        QTest::keyClick(w.DBGrid1, Qt::Key_F5);
        QCOMPARE(w.txtCust[0]->text(), u"JANSSENS"_s);
        // Enter types nothing in the card's boxes, its remark included.
        const QString remarks = w.txtRemarks->toPlainText();
        w.txtRemarks->setPlainText(u"bijt"_s);
        w.txtRemarks->setFocus();
        w.txtRemarks->moveCursor(QTextCursor::End);
        QTest::keyClick(w.txtRemarks, Qt::Key_Return);
        QTest::keyClicks(w.txtRemarks, u"!"_s);
        QCOMPARE(w.txtRemarks->toPlainText(), u"bijt!"_s);
        w.txtRemarks->setPlainText(remarks);
        w.txtCust[10]->setText(u"0499 11 22 33"_s);
        w.cmdAnnuleer_Click();
        QCOMPARE(w.txtCust[10]->text(), u"050 12 34 56"_s);
        w.txtCust[10]->setText(u"0499 11 22 33"_s);
        w.SetCurrentKey(f.custDupont);
        QCOMPARE(field(db, f.custJanssens, u"Telephone"_s), u"0499 11 22 33"_s);
        QCOMPARE(w.txtCust[0]->text(), u"DUPONT"_s);

        gCapitals = true;
        w.cmdNew_Click(1);
        QVERIFY(w.Adding());
        QTest::keyClicks(w.txtCust[0], u"Nieuwe"_s);
        QCOMPARE(w.txtCust[0]->text(), u"NIEUWE"_s);
        gCapitals = false;
        QTest::keyClick(w.txtCust[0], Qt::Key_F2);
        QVERIFY(!w.Adding());
        QCOMPARE(w.CurrentValue(u"LastName"_s).toString(), u"NIEUWE"_s);
        QCOMPARE(w.List().Count(), 4);
    }

    // Desk A has a customer on the card while desk B changes its GSM and remarks. Leaving the
    // card writes only what A typed: nothing over B's values when A typed nothing (a remark's
    // line breaks and a street longer than its box are no typing); A's own field next to B's
    // change; and a field B changed too is held back with a message, A's text on the card, the
    // card and the window staying, until A leaves again and so writes it knowingly.
    void cardWritesOnlyWhatWasTyped_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("box");  // the box A types in (-1: none)
        for (const char* way : {"tabKey", "tabClick", "row", "ok", "close", "closeBox", "choice"}) {
            QTest::addRow("%s, nothing typed", way) << QString::fromLatin1(way) << -1;
            QTest::addRow("%s, telephone typed", way) << QString::fromLatin1(way) << 10;
            QTest::addRow("%s, GSM typed", way) << QString::fromLatin1(way) << 19;
        }
    }
    void cardWritesOnlyWhatWasTyped()
    {
        QFETCH(QString, way);
        QFETCH(int, box);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QString street = u"KERKSTRAAT "_s + QString(120, u'1');
        db.Execute(u"UPDATE tblCustomers SET Street = :s, GSM = '0470 11 11 11', Remarks = :r WHERE ID = :p"_s,
                   {{u":s"_s, street}, {u":r"_s, u"eerste\r\ntweede"_s}, {u":p"_s, f.custJanssens}});
        const bool choice = way == u"choice"_s;
        frmSearchCustomer w;
        w.Init(QString(), f.custJanssens, !choice);
        w.show();
        QTest::keyClick(w.DBGrid1, Qt::Key_F5);
        QCOMPARE(w.txtCust[0]->text(), u"JANSSENS"_s);
        const QString typed = u"0499 22 33 44"_s;
        if (box >= 0) {
            w.txtCust[box]->setFocus();
            w.txtCust[box]->selectAll();
            QTest::keyClicks(w.txtCust[box], typed);
        }
        std::unique_ptr<Database> deskB = env.OpenAnother();
        const QString remarksB = u"van B\r\nbijten"_s;
        deskB->Execute(u"UPDATE tblCustomers SET GSM = '0475 99 99 99', Remarks = :r WHERE ID = :p"_s,
                       {{u":r"_s, remarksB}, {u":p"_s, f.custJanssens}});
        env.ClearMessages();
        auto leave = [&] {
            if (way == u"tabKey"_s)
                QTest::keyClick(w.txtCust[0], Qt::Key_F2);
            else if (way == u"tabClick"_s)
                QTest::mouseClick(w.TabStrip1, Qt::LeftButton, {}, w.TabStrip1->tabRect(2).center());
            else if (way == u"row"_s)
                w.SetCurrentKey(f.custDupont);
            else if (way == u"ok"_s)
                QTest::mouseClick(w.cmdOK[3], Qt::LeftButton);
            else if (way == u"close"_s)
                QTest::mouseClick(w.cmdClose, Qt::LeftButton);
            else if (way == u"closeBox"_s)
                w.close();
            else
                QTest::mouseClick(w.cmdOK[2], Qt::LeftButton);
        };
        auto left = [&] {
            if (way == u"tabKey"_s || way == u"ok"_s)
                return w.SelectedTabKey() == u"Lijst"_s;
            if (way == u"tabClick"_s)
                return w.SelectedTabKey() == u"Historiek"_s;
            if (way == u"row"_s)
                return w.CurrentKey() == f.custDupont;
            return !w.isVisible();
        };
        leave();
        QCOMPARE(field(db, f.custJanssens, u"Remarks"_s), remarksB);
        QCOMPARE(field(db, f.custJanssens, u"Street"_s), street);
        if (box == 19) {
            QCOMPARE(env.Messages().size(), 1);
            const QString message = env.Messages().first();
            QVERIFY2(message.startsWith(u"Op een andere werkpost werd deze klant intussen gewijzigd."_s), qPrintable(message));
            QVERIFY2(message.contains(u"- GSM: nu \"0475 99 99 99\""_s), qPrintable(message));
            QCOMPARE(field(db, f.custJanssens, u"GSM"_s), u"0475 99 99 99"_s);
            // The card stays with A's text, and shows B's remarks beside it.
            QVERIFY(!left());
            QVERIFY(w.isVisible());
            QCOMPARE(w.SelectedTabKey(), u"Fiche"_s);
            QCOMPARE(w.TabStrip1->currentIndex(), 1);
            QCOMPARE(w.CurrentKey(), f.custJanssens);
            QCOMPARE(w.txtCust[19]->text(), typed);
            QCOMPARE(w.txtRemarks->toPlainText(), u"van B\nbijten"_s);
            env.ClearMessages();
            leave();
            QCOMPARE(field(db, f.custJanssens, u"GSM"_s), typed);
            QCOMPARE(field(db, f.custJanssens, u"Remarks"_s), remarksB);
        } else {
            QCOMPARE(field(db, f.custJanssens, u"GSM"_s), u"0475 99 99 99"_s);
            QCOMPARE(field(db, f.custJanssens, u"Telephone"_s), box == 10 ? typed : u"050 12 34 56"_s);
        }
        QCOMPARE(env.Messages(), QStringList());
        QVERIFY(left());
        if (choice)
            QCOMPARE(w.m_gID, f.custJanssens);
        // After a write the card shows what B stored in the fields A left alone.
        if (box == 10 && way != u"row"_s)
            QCOMPARE(w.txtCust[19]->text(), u"0475 99 99 99"_s);
    }

    // A customer deleted at another desk while typed on the card: the leave says so and makes
    // no new row.
    void cardOfDeletedCustomer()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        const qint64 alone = addCustomer(db, u"ALLEEN"_s);
        frmSearchCustomer w;
        w.Init(QString(), alone, true);
        w.show();
        QTest::keyClick(w.DBGrid1, Qt::Key_F5);
        w.txtCust[10]->setFocus();
        QTest::keyClicks(w.txtCust[10], u"09 222 33 44"_s);
        env.OpenAnother()->Execute(u"DELETE FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, alone}});
        const int before = db.Scalar(u"SELECT COUNT(*) FROM tblCustomers"_s).toInt();
        env.ClearMessages();
        QTest::keyClick(w.txtCust[10], Qt::Key_F2);
        QCOMPARE(env.Messages(), QStringList{u"Deze klant werd intussen op een andere werkpost gewist. Wat u op de fiche typte, werd niet bewaard."_s});
        QCOMPARE(w.SelectedTabKey(), u"Lijst"_s);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCustomers"_s).toInt(), before);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCustomers WHERE Telephone = '09 222 33 44'"_s).toInt(), 0);
    }

    // A cell typed in the list is stored trimmed and in capitals; Ctrl+Z puts the old value back.
    void gridEditAndUndo()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        frmSearchCustomer w;
        w.Init(QString(), f.custJanssens, true);
        w.show();
        const int street = w.List().ColumnIndex(u"Street"_s);
        QVERIFY(w.Model()->setData(w.Model()->index(w.CurrentRow(), street), u"  markt 1 "_s));
        QCOMPARE(field(db, f.custJanssens, u"Street"_s), u"MARKT 1"_s);
        QCOMPARE(w.Model()->index(w.CurrentRow(), street).data().toString(), u"MARKT 1"_s);
        QTest::keyClick(w.DBGrid1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field(db, f.custJanssens, u"Street"_s), u"Kerkstraat 1"_s);
        // The countries are chosen, not typed.
        QVERIFY(!(w.Model()->flags(w.Model()->index(0, w.List().ColumnIndex(u"Country"_s))) & Qt::ItemIsEditable));
    }

    // A cell typed in the list over a value another desk changed meanwhile is not written: the
    // message names what is stored there, and the list shows it. A customer deleted meanwhile
    // gets no write either; another field than the one the other desk changed is written.
    void gridEditAfterAnotherDesk()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        frmSearchCustomer w;
        w.Init(QString(), f.custJanssens, true);
        w.show();
        const int street = w.List().ColumnIndex(u"Street"_s);
        const int place = w.List().ColumnIndex(u"Place"_s);
        QCOMPARE(w.Model()->index(w.CurrentRow(), street).data().toString(), u"Kerkstraat 1"_s);
        std::unique_ptr<Database> other = env.OpenAnother();
        other->Execute(u"UPDATE tblCustomers SET Street = 'Dorpsstraat 9' WHERE ID = :p"_s, {{u":p"_s, f.custJanssens}});
        env.ClearMessages();
        QVERIFY(!w.Model()->setData(w.Model()->index(w.CurrentRow(), street), u"markt 1"_s));
        QCoreApplication::processEvents();  // the message follows the grid's edit
        QCOMPARE(field(db, f.custJanssens, u"Street"_s), u"Dorpsstraat 9"_s);
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().contains(u"Straat is daar nu \"Dorpsstraat 9\""_s), qPrintable(env.Messages().first()));
        QCOMPARE(w.Model()->index(w.CurrentRow(), street).data().toString(), u"Dorpsstraat 9"_s);
        // Ctrl+Z has nothing of this edit to put back.
        QTest::keyClick(w.DBGrid1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field(db, f.custJanssens, u"Street"_s), u"Dorpsstraat 9"_s);
        // The list shows the stored value now: typing over it is written.
        env.ClearMessages();
        QVERIFY(w.Model()->setData(w.Model()->index(w.CurrentRow(), place), u"9000 gent"_s));
        QCOMPARE(field(db, f.custJanssens, u"Place"_s), u"9000 GENT"_s);
        QVERIFY(env.Messages().isEmpty());

        other->Execute(u"DELETE FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, f.custJanssens}});
        const int before = db.Scalar(u"SELECT COUNT(*) FROM tblCustomers"_s).toInt();
        QVERIFY(!w.Model()->setData(w.Model()->index(w.CurrentRow(), street), u"markt 2"_s));
        QCoreApplication::processEvents();
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().contains(u"gewist"_s), qPrintable(env.Messages().first()));
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCustomers"_s).toInt(), before);
    }

    // The pick-a-row dialog hands a country back into the card and into the list.
    void returnResult()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        frmSearchCustomer w;
        w.Init(QString(), f.custPeeters, true);
        w.show();
        w.ReturnResult(u"NATIONALITY"_s, {{u"Code10"_s, u"nl"_s}, {u"Name"_s, u"Nederland"_s}, {u"Nat"_s, QString()}});
        QCOMPARE(w.txtCust[2]->text(), u"NL"_s);
        QCOMPARE(w.txtCust[4]->text(), u"NEDERLAND"_s);
        w.ReturnResult(u"PLACE"_s, {{u"Name"_s, u"9000 gent"_s}});
        QCOMPARE(w.txtCust[5]->text(), u"9000 GENT"_s);
        QVERIFY(w.SaveCard());
        QCOMPARE(field(db, f.custPeeters, u"Code10"_s), u"NL"_s);
        QCOMPARE(field(db, f.custPeeters, u"Place"_s), u"9000 GENT"_s);
        w.ReturnResult(u"DB_COUNTRY"_s, {{u"Code10"_s, u"fr"_s}, {u"Name"_s, u"Frankrijk"_s}});
        QCOMPARE(field(db, f.custPeeters, u"AdresCountry"_s), u"FRANKRIJK"_s);
        QCOMPARE(field(db, f.custPeeters, u"AdresCode10"_s), u"FR"_s);
        QCOMPARE(w.CurrentValue(u"AdresCountry"_s).toString(), u"FRANKRIJK"_s);
    }

    // The history follows the current row; a double-click opens the reservation for a user with
    // the right RESERVATIONS only.
    void historyOpensReservation()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        qint64 opened = 0;
        frmSearchCustomer::Hook().openReservation = [&opened](qint64 id) { opened = id; };
        frmSearchCustomer w;
        w.Init(QString(), f.custDupont, true);
        w.show();
        QTest::keyClick(w.DBGrid1, Qt::Key_F6);
        QCOMPARE(w.SelectedTabKey(), u"Historiek"_s);
        QCOMPARE(w.DBGridHistoriek->model()->rowCount(), 2);
        // Every caption and value shows whole.
        for (int c = 0; c < w.DBGridHistoriek->model()->columnCount(); ++c) {
            if (w.DBGridHistoriek->isColumnHidden(c))
                continue;
            const QFontMetrics fm(w.DBGridHistoriek->font());
            int needed = fm.horizontalAdvance(w.DBGridHistoriek->model()->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < 2; ++r)
                needed = std::max(needed, fm.horizontalAdvance(w.DBGridHistoriek->model()->index(r, c).data().toString()));
            QVERIFY2(w.DBGridHistoriek->columnWidth(c) >= needed, qPrintable(QString::number(c)));
        }
        // "&Alles" stands on the reservation that runs today.
        QCOMPARE(w.DBGridHistoriek->currentIndex().row(), 1);
        QVERIFY(w.cmdCopy->isEnabled());
        QVERIFY(!w.cmdPrintHistory->isEnabled());
        w.DBGridHistoriek_DblClick(1);
        QCOMPARE(opened, f.resCheckedIn);
        w.OptPeriode_Click(1);
        QCOMPARE(w.DBGridHistoriek->model()->rowCount(), 1);
        w.SetCurrentKey(f.custJanssens);
        QCOMPARE(w.DBGridHistoriek->model()->rowCount(), 0);
        w.OptPeriode_Click(2);
        QCOMPARE(w.DBGridHistoriek->model()->rowCount(), 2);
        QVERIFY(w.cmdPrintHistory->isEnabled());
        w.cmdPrintHistory_Click();
        QVERIFY(env.Messages().last().contains(u"HISTORY"_s));

        opened = 0;
        gUser = CUser();
        w.DBGridHistoriek_DblClick(0);
        QCOMPARE(opened, 0);
    }
};

QTEST_MAIN(frmSearchCustomerTest)
#include "frmSearchCustomer_test.moc"
