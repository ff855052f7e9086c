#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "invoicing/InvoiceAddresses.h"
#include "invoicing/ui/frmFactuurList.h"
#include "reservation/InvoiceData.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

class frmFactuurListTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    qint64 address(const QString& name, const QString& land = {}, const QString& btw = {})
    {
        return env->db().Insert(u"tblFacturatie"_s, {{u"Naam"_s, name}, {u"Land"_s, land}, {u"BTW"_s, btw}, {u"Active"_s, 1}});
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        LogIn(env->db());
        env->db().Execute(u"INSERT INTO tblCountries (Code10, Name, Nat) VALUES ('BE', 'BELGIE', 'BELG'), ('NL', 'NEDERLAND', 'NEDERLANDER')"_s);
        env->db().Execute(u"INSERT INTO tblBTWFormat (CountryCode, Regex, Message) VALUES ('BE', '0#########', '0999999999')"_s);
    }
    void cleanup()
    {
        frmFactuurList::SetModalRunner(nullptr);
        env.reset();
    }

    void like_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("fits");
        QTest::newRow("digits") << "0123456789" << "0#########" << true;
        QTest::newRow("one short") << "012345678" << "0#########" << false;
        QTest::newRow("letter for digit") << "01234567A9" << "0#########" << false;
        QTest::newRow("set and any") << "NL123B01" << "NL###[AB]0?" << true;
        QTest::newRow("outside set") << "NL123C01" << "NL###[AB]0?" << false;
        QTest::newRow("negated set") << "X1" << "[!A-C]#" << true;
        QTest::newRow("run") << "FRXX123" << "FR*###" << true;
        QTest::newRow("dot is plain") << "AXB" << "A.B" << false;
    }
    void like()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, fits);
        QCOMPARE(InvoiceAddresses::Like(text, pattern), fits);
    }

    // A Belgian number that does not fit is light red; typing the right one and leaving the
    // field gives the normal colour back. A country without a format shows none and colours
    // nothing.
    void vatNumberColouredByItsCountry()
    {
        const qint64 be = address(u"JANSSENS BV"_s, u"BELGIE"_s, u"012345"_s);
        const qint64 nl = address(u"VAN DAM"_s, u"NEDERLAND"_s, u"012345"_s);
        env->ClearMessages();
        frmFactuurList w;
        w.Init(be, true);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));  // no caption message for the hidden columns
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.CardKey(), be);
        QCOMPARE(w.lblFormat->text(), u"0999999999"_s);
        QVERIFY(w.VatMarkedWrong());
        QLineEdit* vat = w.Box(u"BTW"_s);
        vat->setFocus();
        vat->clear();
        QTest::keyClicks(vat, u"0123456789"_s);
        QTest::keyClick(vat, Qt::Key_Tab);
        QVERIFY(!w.VatMarkedWrong());

        w.SetCurrentKey(nl);
        QCOMPARE(w.Box(u"Naam"_s)->text(), u"VAN DAM"_s);
        QVERIFY(w.lblFormat->text().isEmpty());
        QVERIFY(!w.VatMarkedWrong());
        QCOMPARE(env->db().Scalar(u"SELECT BTW FROM tblFacturatie WHERE FactID = :pID"_s, {{u":pID"_s, be}}).toString(), u"0123456789"_s);
    }

    // Post code, country and VAT number are typed in capitals; the name only with CAPITALS on.
    // A country typed by its start is completed from the list.
    void capitalsAndCountryCompletion()
    {
        MParams::SetParam(u"CAPITALS"_s, u"NO"_s);
        MParams::LoadParams();
        QVERIFY(!gCapitals);
        frmFactuurList w;
        w.Init(0, true);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cmdNew_Click();
        QTest::keyClicks(w.Box(u"Naam"_s), u"de Smet"_s);
        QTest::keyClicks(w.Box(u"PostCode"_s), u"b-8000"_s);
        QTest::keyClicks(w.Box(u"BTW"_s), u"be0123"_s);
        QCOMPARE(w.Box(u"Naam"_s)->text(), u"de Smet"_s);
        QCOMPARE(w.Box(u"PostCode"_s)->text(), u"B-8000"_s);
        QCOMPARE(w.Box(u"BTW"_s)->text(), u"BE0123"_s);
        QLineEdit* land = w.Box(u"Land"_s);
        land->setFocus();
        QTest::keyClicks(land, u"ned"_s);
        QTest::keyClick(land, Qt::Key_Tab);
        QCOMPARE(land->text(), u"NEDERLAND"_s);
        QCOMPARE(w.Box(u"Code10"_s)->text(), u"NL"_s);
    }

    void placePicked()
    {
        frmFactuurList w;
        w.Init(address(u"KLANT"_s), true);
        w.show();
        w.ReturnResult(u"PLACE"_s, {{u"Name"_s, u"8000 Brugge"_s}, {u"Postcode"_s, u"8000"_s}});
        QCOMPARE(w.Box(u"PostCode"_s)->text(), u"8000"_s);
        QCOMPARE(w.Box(u"Stad"_s)->text(), u"BRUGGE"_s);
        w.ReturnResult(u"COUNTRY"_s, {{u"Code10"_s, u"be"_s}, {u"Name"_s, u"Belgie"_s}});
        QCOMPARE(w.Box(u"Land"_s)->text(), u"BELGIE"_s);
        QCOMPARE(w.lblFormat->text(), u"0999999999"_s);
    }

    // An address a bill uses is set inactive with the two-line message instead of deleted; one
    // nothing uses is deleted. An inactive address cannot be taken over in pick mode.
    void deleteOrDeactivate()
    {
        const qint64 used = address(u"GEBRUIKT"_s);
        const qint64 free = address(u"VRIJ"_s);
        env->db().Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, 1}, {u"IFactID"_s, used}});
        frmFactuurList w;
        w.Init(used, true);
        w.show();
        env->ClearMessages();
        env->AnswerMessages(Msg::Ok);
        w.cmdDelete_Click();
        QVERIFY(env->Messages().contains(u"Er zijn reeds facturen gemaakt op dit adres\nHet adres wordt op inactief gezet"_s));
        QCOMPARE(env->db().Scalar(u"SELECT Active FROM tblFacturatie WHERE FactID = :pID"_s, {{u":pID"_s, used}}).toInt(), 0);
        w.SetCurrentKey(free);
        w.cmdDelete_Click();
        QCOMPARE(env->db().Scalar(u"SELECT COUNT(*) FROM tblFacturatie WHERE FactID = :pID"_s, {{u":pID"_s, free}}).toInt(), 0);

        frmFactuurList pick;
        pick.Init(used, false);
        pick.show();
        QVERIFY(!pick.cmdOK[0]->isEnabled());
        pick.cmdOK0_Click();
        QVERIFY(pick.isVisible());
        QCOMPARE(pick.result(), int(QDialog::Rejected));
    }

    // Another desk links the address to a reservation while this desk deletes it (its write waits
    // for the other desk's commit): the use is seen inside the delete's write, so the address is
    // set inactive, not deleted, and the reservation keeps it.
    void deleteSeesALinkMadeMeanwhile()
    {
        const qint64 addr = address(u"VRIJ"_s);
        frmFactuurList w;
        w.Init(addr, true);
        w.show();
        std::unique_ptr<Database> b = env->OpenAnother();
        b->BeginTrans(true);
        const qint64 res = b->Insert(u"tblReservations"_s, {{u"ResState"_s, u"O"_s}, {u"FactID"_s, addr}});
        int waits = 0;
        Database::SetLockHandler([&](const DbError&, int) {
            if (++waits == 1)
                b->CommitTrans();
            return waits < 5;
        });
        env->AnswerMessages(Msg::Ok);
        env->ClearMessages();
        w.cmdDelete_Click();
        Database::SetLockHandler({});
        if (b->TransLevel() > 0)
            b->CommitTrans();
        QCOMPARE(env->db().Scalar(u"SELECT COUNT(*) FROM tblFacturatie WHERE FactID = :pID"_s, {{u":pID"_s, addr}}).toInt(), 1);
        QCOMPARE(env->db().Scalar(u"SELECT Active FROM tblFacturatie WHERE FactID = :pID"_s, {{u":pID"_s, addr}}).toInt(), 0);
        QCOMPARE(env->db().Scalar(u"SELECT FactID FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, res}}).toLongLong(), addr);
        QVERIFY(env->Messages().contains(u"Er zijn reeds facturen gemaakt op dit adres\nHet adres wordt op inactief gezet"_s));
    }

    // An address whose name was emptied is not stored when the user moves on: moving to another
    // row, taking it over or closing the book shows "Naam moet ingevuld zijn!!" and stores
    // nothing of it; the card keeps what was typed, on its own row, with the focus on the name.
    // A name typed again is stored at the next move.
    void emptiedNameRefused_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("another row") << u"row"_s;
        QTest::newRow("take over") << u"take over"_s;
        QTest::newRow("close") << u"close"_s;
    }
    void emptiedNameRefused()
    {
        QFETCH(QString, way);
        const qint64 first = address(u"EERSTE"_s);
        const qint64 second = address(u"TWEEDE"_s);
        const auto stored = [&](const char* field) {
            return env->db().Scalar(u"SELECT "_s + QLatin1String(field) + u" FROM tblFacturatie WHERE FactID = :pID"_s, {{u":pID"_s, first}})
                .toString();
        };
        frmFactuurList w;
        w.Init(first, way != u"take over"_s);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.CardKey(), first);
        QLineEdit* name = w.Box(u"Naam"_s);
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(w.Box(u"Contact"_s), u"JAN"_s);
        env->ClearMessages();
        if (way == u"row"_s) {
            QTest::mouseClick(w.TabStrip1, Qt::LeftButton, {}, w.TabStrip1->tabRect(0).center());
            QCOMPARE(w.SelectedTabKey(), u"Lijst"_s);
            const QModelIndex other = w.DBGrid1->model()->index(w.List().RowOf(second), 3);
            QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, w.DBGrid1->visualRect(other).center());
        } else if (way == u"take over"_s) {
            w.cmdOK0_Click();
            QVERIFY(w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Rejected));
        } else {
            w.CloseWindow();
        }
        QCOMPARE(env->Messages(), QStringList{u"Naam moet ingevuld zijn!!"_s});
        QCOMPARE(stored("Naam"), u"EERSTE"_s);
        QVERIFY(stored("Contact").isEmpty());
        if (way == u"close"_s)
            return;
        QCOMPARE(w.CurrentKey(), first);
        QCOMPARE(w.CardKey(), first);
        QCOMPARE(w.SelectedTabKey(), u"Fiche"_s);
        QCOMPARE(QApplication::focusWidget(), name);
        QVERIFY(name->text().isEmpty());
        QCOMPARE(w.Box(u"Contact"_s)->text(), u"JAN"_s);

        QTest::keyClicks(name, u"NIEUW"_s);
        env->ClearMessages();
        QVERIFY(w.SetCurrentKey(second));
        QVERIFY(env->Messages().isEmpty());
        QCOMPARE(stored("Naam"), u"NIEUW"_s);
        QCOMPARE(stored("Contact"), u"JAN"_s);
        QCOMPARE(w.CardKey(), second);
    }

    // The reservation editor's invoice page chooses from this book: it opens on the linked
    // address and hands back the one taken over.
    void editorPicksFromTheBook()
    {
        const FixtureHotel h = FixtureHotel::Build(env->db());
        const qint64 first = address(u"EERSTE"_s);
        const qint64 second = address(u"TWEEDE"_s);
        InvoiceData::SetAddressChooser(frmFactuurList::Choose);
        qint64 openedOn = 0;
        frmFactuurList::SetModalRunner([&](frmFactuurList& w) {
            w.show();
            openedOn = w.CurrentKey();
            QVERIFY(!w.EditMode());
            w.SetCurrentKey(second);
            w.cmdOK0_Click();
        });
        const std::optional<qint64> chosen = InvoiceData::ChooseAddress(first);
        QCOMPARE(openedOn, first);
        QCOMPARE(chosen.value_or(0), second);
        InvoiceData::Link(env->db(), h.resConfirmed, *chosen);
        QCOMPARE(InvoiceData::Read(env->db(), h.resConfirmed).factId, second);

        frmFactuurList::SetModalRunner([](frmFactuurList& w) { w.CloseWindow(); });
        QVERIFY(!InvoiceData::ChooseAddress(first).has_value());
        InvoiceData::SetAddressChooser(nullptr);
    }
};

QTEST_MAIN(frmFactuurListTest)
#include "frmFactuurList_test.moc"
