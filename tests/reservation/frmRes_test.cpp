#include "board/CDSchema.h"
#include "board/ui/frmMain.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/ui/MainViews.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/db/mDbUpdate.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/ui/CHFGrid.h"
#include "core/ui/frmPassword.h"
#include "core/util/modMath.h"
#include "core/util/modMathCrypto.h"
#include "reservation/ResLineQueries.h"
#include "reservation/ui/LineSaves.h"
#include "reservation/ui/frmChangeRoomCode.h"
#include "reservation/ui/frmRes.h"
#include "reservation/ui/AnimalPage.h"
#include "relations/ui/AnimalForm.h"
#include "stays/ui/frmNewReservation.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/NewReservationAnswer.h"
#include "tests/support/TestDb.h"
#include "app/RelationWindows.h"
#include "app/Wiring.h"
#include "stays/modCampLines.h"
#include "stays/modCampReservations.h"
#include "stays/ui/frmMoveRooms.h"
#include "core/ui/GlobalApp.h"
#include "stays/DialogHosts.h"
#include "stays/DialogResult.h"
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QPushButton>

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
QString k(const char* key) { return QString::fromLatin1(key); }
QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }
}

// The editor's window: the road from the board, what the header shows and stores, the card
// guard, the three line grids and the page change that a failed save stops.
class frmResTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    std::unique_ptr<frmRes> w;

    QVariant stored(qint64 resId, const QString& field)
    {
        return gDB->Scalar(u"SELECT "_s + field + u" FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, resId}});
    }
    // The captions of the shown columns of a grid, in order.
    static QStringList shownCaptions(CHFGrid& g)
    {
        QStringList out;
        for (int c = 1; c < g.Grid().Cols(); ++c)
            if (g.Grid().ColWidth(c) != 0)
                out << g.Grid().TextMatrix(0, c);
        return out;
    }
    static QString cell(CHFGrid& g, int row, const QString& field) { return g.Grid().TextMatrix(row, g.ColIndex(field)); }
    qint64 count(const QString& sql) { return gDB->Scalar(sql).toLongLong(); }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        DeskFixture::IsolateSettings(u"frmResTest"_s);
        frmMain::Register();
        frmRes::Register();
    }
    void cleanupTestCase() { QSettings().clear(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        w = std::make_unique<frmRes>();
        w->resize(1200, 800);
        env->ClearMessages();
    }
    void cleanup()
    {
        w.reset();
        frmPassword::SetModalRunner({});
        gUser.LogOut();
        env.reset();
    }

    // The board's double-click on a free half day ends in this editor, on the new reservation
    // with its priced stay.
    void roadFromTheBoard()
    {
        int shown = 0;
        AnswerNewReservation(u"3"_s, u"1"_s, &shown);
        auto main = std::make_unique<frmMain>();
        main->resize(1400, 900);
        const int row = main->m_Schema->RowIndex(f.cageC1);
        const int col = main->m_Schema->ColIndex(at(2026, 12, 28));
        QVERIFY(row >= 0 && col >= 0);
        main->HFGridSchema_DblClick(row, col);
        frmMain::SetDialogRunner({});
        auto* ed = dynamic_cast<frmRes*>(main->Editor());
        QVERIFY(ed);
        const qint64 id = ed->ResID();
        QVERIFY(id != 0);
        QVERIFY(id != f.resOption);
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Cust));
        QCOMPARE(ed->lblCust->text().left(6), u"???   "_s);
        QVERIFY(!ed->cmdShowRoomsTab->font().bold());  // it has a stay: the dates follow it
        ed->ShowTab(k(ResPage::Rent));
        QCOMPARE(ed->SelectedTabKey(), k(ResPage::Rent));
        CHFGrid& g = *ed->gr_Rent;
        QCOMPARE(g.Rows(), 1);
        QCOMPARE(cell(g, 1, u"Name"_s), u"Kattenkooi 1"_s);
        const double subTotal = gDB->Scalar(u"SELECT SubTotal FROM tblRents WHERE ResID = :p"_s, {{u":p"_s, id}}).toDouble();
        QVERIFY(subTotal > 0);
        QCOMPARE(CHFGrid::CellNumber(cell(g, 1, u"SubTotal"_s)), subTotal);
        QCOMPARE(cell(g, 1, u"DateFrom"_s), u"28/12/2026 AM"_s);
        QCOMPARE(shown, 1);
        QCOMPARE(main->m_Schema->BoldResID(), id);
        main->CloseAllViews();
    }

    // The editor opened from the board, and opened again on another reservation, shows its whole
    // tab strip: every page's tab has room and can be clicked.
    void tabsShownOnEveryOpening()
    {
        auto main = std::make_unique<frmMain>();
        main->resize(1400, 900);
        main->show();
        // Opened, opened on others, closed and opened again.
        for (const qint64 id : {f.resOption, f.resConfirmed, f.resOption, qint64(0), f.resConfirmed}) {
            if (id == 0) {
                main->CloseAllViews();
                QVERIFY(!main->Editor() || !main->FindView(QString::fromLatin1(MainViews::kReservation)));
                continue;
            }
            main->HFGridSchema_DblClick(main->m_Schema->RowIndex(id == f.resOption ? f.cageC1 : f.cageK1),
                                        main->m_Schema->ColIndex(id == f.resOption ? at(2026, 12, 21) : at(2026, 12, 15)));
            auto* ed = dynamic_cast<frmRes*>(main->Editor());
            QVERIFY(ed);
            QCOMPARE(ed->ResID(), id);
            QTRY_VERIFY(ed->TabStrip1->isVisible());
            QVERIFY(ed->TabStrip1->count() >= 4);
            QVERIFY(ed->TabStrip1->height() > 0);
            for (int i = 0; i < ed->TabStrip1->count(); ++i)
                QVERIFY2(ed->TabStrip1->tabRect(i).width() > 0 && ed->TabStrip1->rect().intersects(ed->TabStrip1->tabRect(i)),
                         qPrintable(ed->TabStrip1->tabText(i)));
        }
        main->CloseAllViews();
    }

    // --- Typing and the roads that show another reservation ----------------------------------

    // The editor opened from the board on the option reservation, with the page given in front.
    frmRes* openedFromTheBoard(frmMain& main, const QString& page)
    {
        main.HFGridSchema_DblClick(main.m_Schema->RowIndex(f.cageC1), main.m_Schema->ColIndex(at(2026, 12, 21)));
        auto* ed = dynamic_cast<frmRes*>(main.Editor());
        if (ed)
            ed->ShowTab(page);
        return ed;
    }
    // Types into the customer's GSM box, the header's remark or the remark cell of the first
    // extra, as a receptionist does.
    static QLineEdit* typeInto(frmRes& ed, const QString& page, const QString& text)
    {
        if (page == k(ResPage::Hire)) {
            CHFGrid& g = *ed.gr_Hire;
            g.Grid().SetRow(1);
            g.Grid().SetCol(g.ColIndex(u"Desc"_s));
            ed.m_bOnHireGrid = true;
            ed.HFGridHire->setFocus();
            QTest::keyClicks(ed.HFGridHire, text.left(1));
            QTest::keyClicks(ed.Text3, text.mid(1));
            return ed.Text3;
        }
        if (page == k(ResPage::Animal)) {
            AnimalPage& animals = *ed.animalPage;
            animals.TreeView1_NodeClick(animals.TreeView1->topLevelItem(0)->child(0));
            QLineEdit* colour = animals.Form->txtColor;
            colour->setFocus();
            colour->selectAll();
            QTest::keyClicks(colour, text);
            return colour;
        }
        QLineEdit* box = page == k(ResPage::Cust) ? ed.txtCust[19] : ed.txtResRem;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        return box;
    }
    QVariant customerStored(Database& db, const QString& field)
    {
        return db.Scalar(u"SELECT "_s + field + u" FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, f.custJanssens}});
    }

    // The roads that read the open reservation anew (the toolbar's active reservation with the
    // board elsewhere, the customer register's history) or show the one just made (the free
    // cages window) store what was typed first; what another desk changed meanwhile in other
    // fields stays as well.
    void typingStoredBeforeTheEditorIsRefilled_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("page");
        for (const QString& road : {u"active"_s, u"register"_s, u"made"_s}) {
            QTest::addRow("%s, customer page", qPrintable(road)) << road << k(ResPage::Cust);
            QTest::addRow("%s, header remark", qPrintable(road)) << road << k(ResPage::Res);
            QTest::addRow("%s, extra's remark cell", qPrintable(road)) << road << k(ResPage::Hire);
            QTest::addRow("%s, animal's colour", qPrintable(road)) << road << k(ResPage::Animal);
        }
    }
    void typingStoredBeforeTheEditorIsRefilled()
    {
        QFETCH(QString, road);
        QFETCH(QString, page);
        RegisterLineOperations();
        frmMain main;
        main.resize(1400, 900);
        main.show();
        frmRes* ed = openedFromTheBoard(main, page);
        QVERIFY(ed);
        QCOMPARE(ed->SelectedTabKey(), page);
        std::unique_ptr<Database> other = env->OpenAnother();
        QLineEdit* box = typeInto(*ed, page, u"0470 11 22 33"_s);
        QCOMPARE(box->text(), u"0470 11 22 33"_s);
        other->Execute(u"UPDATE tblReservations SET SumRemark = 'andere post' WHERE ID = :id"_s, {{u":id"_s, f.resOption}});
        other->Execute(u"UPDATE tblCustomers SET Telephone = '050 11 22 33' WHERE ID = :id"_s, {{u":id"_s, f.custJanssens}});
        if (road == u"active"_s) {
            main.SchemaShowMove(u"CUSTOM"_s, u"m"_s, QDate(2027, 3, 1));
            main.Action(u"mnuActiveReservation"_s)->trigger();
        } else if (road == u"register"_s) {
            RelationWindows::OpenReservation(f.resOption, k(ResPage::Cust));
        } else {
            main.ShowMadeReservation(f.resConfirmed);
        }
        if (road == u"made"_s) {
            QCOMPARE(ed->ResID(), f.resConfirmed);
        } else if (page == k(ResPage::Hire)) {
            QCOMPARE(ed->ResID(), f.resOption);
            QCOMPARE(cell(*ed->gr_Hire, 1, u"Desc"_s), u"0470 11 22 33"_s);
        } else if (page == k(ResPage::Animal)) {
            QCOMPARE(ed->ResID(), f.resOption);
        } else {
            QCOMPARE(ed->ResID(), f.resOption);
            QCOMPARE(box->text(), u"0470 11 22 33"_s);
        }
        if (page == k(ResPage::Cust))
            QCOMPARE(customerStored(*other, u"GSM"_s).toString(), u"0470 11 22 33"_s);
        else if (page == k(ResPage::Hire))
            QCOMPARE(other->Scalar(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :p AND [Desc] = '0470 11 22 33'"_s, {{u":p"_s, f.resOption}})
                         .toInt(),
                     1);
        else if (page == k(ResPage::Animal))
            QCOMPARE(other->Scalar(u"SELECT AnimalColor FROM tblAnimals WHERE AnimalID = :p"_s, {{u":p"_s, f.catMinou}}).toString(),
                     u"0470 11 22 33"_s);
        else
            QCOMPARE(other->Scalar(u"SELECT ResRemark FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, f.resOption}}).toString(),
                     u"0470 11 22 33"_s);
        QCOMPARE(other->Scalar(u"SELECT SumRemark FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, f.resOption}}).toString(), u"andere post"_s);
        QCOMPARE(customerStored(*other, u"Telephone"_s).toString(), u"050 11 22 33"_s);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
        main.CloseAllViews();
        LineSaves::SetRentSave({});
        LineSaves::SetHireSave({});
        LineSaves::SetPaySave({});
    }

    // The save when the editor was left failed (another desk was writing the same customer): when
    // the editor comes to the front again its page is not read anew over the typing, which the
    // next save stores next to what the other desk wrote.
    void typingKeptWhenTheSaveOnLeavingFailed()
    {
        frmMain main;
        main.resize(1400, 900);
        main.show();
        frmRes* ed = openedFromTheBoard(main, k(ResPage::Cust));
        QVERIFY(ed);
        typeInto(*ed, k(ResPage::Cust), u"0470 11 22 33"_s);
        std::unique_ptr<Database> other = env->OpenAnother();
        other->BeginTrans(true);
        other->Execute(u"UPDATE tblCustomers SET Telephone = '050 11 22 33' WHERE ID = :id"_s, {{u":id"_s, f.custJanssens}});
        Database::SetLockHandler([](const DbError&, int) { return false; });
        ed->Form_Deactivate();
        Database::SetLockHandler({});
        other->CommitTrans();
        QCOMPARE(env->Messages().size(), 1);  // the failed save was told
        QCOMPARE(customerStored(*other, u"GSM"_s).toString(), QString());
        env->ClearMessages();
        ed->Form_Activate();
        QCOMPARE(ed->txtCust[19]->text(), u"0470 11 22 33"_s);
        QVERIFY(env->Messages().isEmpty());
        QVERIFY(ed->SaveData());
        QCOMPARE(customerStored(*other, u"GSM"_s).toString(), u"0470 11 22 33"_s);
        QCOMPARE(customerStored(*other, u"Telephone"_s).toString(), u"050 11 22 33"_s);
        QCOMPARE(ed->txtCust[10]->text(), u"050 11 22 33"_s);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
        main.CloseAllViews();
    }

    // "Nieuwe reservatie" and "Nieuwe Klant" go on only once the reservation shown was saved:
    // when its save fails (another desk was writing the same customer and is done just after) no
    // reservation is made and the typing stays on the screen, to be saved by the next save.
    void newReservationWaitsForTheSave_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Nieuwe reservatie") << u"mnuNewRes"_s;
        QTest::newRow("Nieuwe Klant") << u"mnuNewCust"_s;
    }
    void newReservationWaitsForTheSave()
    {
        QFETCH(QString, item);
        frmMain main;
        main.resize(1400, 900);
        main.show();
        frmRes* ed = openedFromTheBoard(main, k(ResPage::Cust));
        QVERIFY(ed);
        typeInto(*ed, k(ResPage::Cust), u"0470 11 22 33"_s);
        int searched = 0;
        frmMain::SetDialogRunner([&](QDialog& d) {
            ++searched;
            if (auto* search = d.findChild<QWidget*>(u"frmSearchCustomer"_s))
                search->setProperty("m_gID", f.custDupont);
            d.accept();
        });
        const qint64 before = count(u"SELECT COUNT(*) FROM tblReservations"_s);
        std::unique_ptr<Database> other = env->OpenAnother();
        other->BeginTrans(true);
        other->Execute(u"UPDATE tblCustomers SET Telephone = '050 11 22 33' WHERE ID = :id"_s, {{u":id"_s, f.custJanssens}});
        Database::SetLockHandler([&](const DbError&, int) {
            if (other->TransLevel() > 0)
                other->CommitTrans();
            return false;
        });
        main.Action(item)->trigger();
        Database::SetLockHandler({});
        frmMain::SetDialogRunner({});
        QCOMPARE(env->Messages().size(), 1);  // the failed save was told, once
        QCOMPARE(searched, 0);
        QCOMPARE(ed->ResID(), f.resOption);
        QCOMPARE(ed->txtCust[19]->text(), u"0470 11 22 33"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations"_s), before);
        QVERIFY(ed->SaveData());
        QCOMPARE(customerStored(*other, u"GSM"_s).toString(), u"0470 11 22 33"_s);
        QCOMPARE(customerStored(*other, u"Telephone"_s).toString(), u"050 11 22 33"_s);
        main.CloseAllViews();
    }

    // What the header page shows is what the save writes back, property bits included.
    void headerShownAndSaved()
    {
        gDB->Execute(u"UPDATE tblReservations SET Props = 9, TCompany = 'REIZEN NV', RegistrationType = 'WEB Booking 4455' WHERE ID = :id"_s,
                     {{u":id"_s, f.resOption}});
        w->ShowReservation(f.resOption, k(ResPage::Res));
        QCOMPARE(w->txtResNum->text(), u"R000003"_s);
        QCOMPARE(w->labResState->text(), u"O"_s);
        QCOMPARE(w->txtResCompany->text(), u"REIZEN NV"_s);
        QCOMPARE(w->cboPension->currentIndex(), -1);  // Props 9: plan 1 is no item
        QVERIFY(w->txtReservationMethod->isReadOnly());
        QVERIFY(!w->img2[2]->isVisibleTo(w.get()));
        QVERIFY(!w->imgWeb->isVisibleTo(w.get()));
        QCOMPARE(w->lblCust->text(), u"JANSSENS   zo 20/12/2026 - wo 23/12/2026"_s);
        QCOMPARE(w->txtDateFrom->text(), u"zo 20/12/2026"_s);

        w->txtPersonName->setText(u"Bart"_s);
        w->cboPension->setCurrentIndex(2);  // "Vol Pension!"
        w->txtResRem->setText(u"let op"_s);
        w->chkExtraDetail->setChecked(true);
        w->cboStayAim->setCurrentIndex(1);
        w->txtTelVakantie->setText(u"0470/12.34.56"_s);
        QVERIFY(w->SaveData());
        QCOMPARE(stored(f.resOption, u"Props"_s).toInt(), 14);
        QCOMPARE(stored(f.resOption, u"ResPerson"_s).toString(), u"Bart"_s);
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"let op"_s);
        QCOMPARE(stored(f.resOption, u"ExtraDetail"_s).toInt(), 1);
        QCOMPARE(stored(f.resOption, u"StayAim"_s).toInt(), 2);
        QCOMPARE(stored(f.resOption, u"TelVakantie"_s).toString(), u"0470/12.34.56"_s);
        QCOMPARE(stored(f.resOption, u"RegistrationType"_s).toString(), u"WEB Booking 4455"_s);

        // Another reservation shows its own values, never those of the one before.
        w->ShowReservation(f.resConfirmed, QString());
        QCOMPARE(w->txtPersonName->text(), u"Anna"_s);
        QCOMPARE(w->cboPension->currentIndex(), 0);
        QVERIFY(!w->chkExtraDetail->isChecked());
        QVERIFY(!w->txtReservationMethod->isReadOnly());
    }

    // A veterinarian picked in the header is deleted at another desk before the save: the save is
    // refused and says so, and the field shows the veterinarian stored again, as the message says;
    // the rest of the typing stays on the screen, and the message says that only when there is
    // some. The next save stores that typing without a word, and closing asks nothing.
    void vetDeletedElsewhereShowsTheStoredOne_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("storedVet");
        QTest::newRow("remark typed too, a vet stored") << true << u"DR. JANSSENS"_s;
        QTest::newRow("only the vet picked, none stored") << false << QString();
    }
    void vetDeletedElsewhereShowsTheStoredOne()
    {
        QFETCH(bool, typed);
        QFETCH(QString, storedVet);
        qint64 storedId = 0;
        if (!storedVet.isEmpty()) {
            storedId = gDB->Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, storedVet}});
            gDB->Execute(u"UPDATE tblReservations SET FirmaID = :v WHERE ID = :id"_s, {{u":v"_s, storedId}, {u":id"_s, f.resOption}});
        }
        const qint64 picked = gDB->Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, u"DR. PEETERS"_s}});
        w->show();
        w->ShowReservation(f.resOption, k(ResPage::Res));
        QCOMPARE(w->txtFirma->text(), storedVet);
        frmRes::Chooser().veterinarian = [picked](const QString&, qint64& id, QString& name) {
            id = picked;
            name = u"DR. PEETERS"_s;
            return true;
        };
        QTest::mouseClick(w->img2[1], Qt::LeftButton);
        frmRes::Chooser().veterinarian = {};
        QCOMPARE(w->txtFirma->text(), u"DR. PEETERS"_s);
        if (typed)
            w->txtResRem->setText(u"let op"_s);
        env->OpenAnother()->Execute(u"DELETE FROM tblVeterinarian WHERE FirmaID = :p"_s, {{u":p"_s, picked}});
        env->ClearMessages();
        QVERIFY(!w->SaveData());
        QCOMPARE(env->Messages().size(), 1);
        // The window shows the veterinarian stored, and the rest of the typing.
        QCOMPARE(w->txtFirma->text(), storedVet);
        QCOMPARE(modMath::NzLong(w->txtFirmaID->text()), storedId);
        QCOMPARE(w->txtResRem->text(), typed ? u"let op"_s : QString());
        QCOMPARE(stored(f.resOption, u"FirmaID"_s).toLongLong(), storedId);
        QVERIFY(stored(f.resOption, u"ResRemark"_s).toString().isEmpty());
        // The message says just that.
        const QString said = env->Messages().first();
        QVERIFY2(said.contains(u"De gekozen dierenarts werd gewist"_s) && said.contains(u"Er werd niets bewaard."_s), qPrintable(said));
        const QString shown = storedVet.isEmpty() ? u"geen"_s : u"\""_s + storedVet + u"\""_s;
        QVERIFY2(said.contains(u"De dierenarts toont nu wat bewaard is: "_s + shown + u"."_s), qPrintable(said));
        QCOMPARE(said.contains(u"Uw andere wijzigingen staan nog op het scherm."_s), typed);
        QVERIFY2(!said.contains(u"Het venster toont nu wat bewaard is"_s), qPrintable(said));
        // The next save stores the rest of the typing, and the close asks nothing more.
        env->ClearMessages();
        QVERIFY(w->SaveData());
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), typed ? u"let op"_s : QString());
        QCOMPARE(stored(f.resOption, u"FirmaID"_s).toLongLong(), storedId);
        w->close();
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
    }

    // A new reservation has no rate yet; the header save stores the rate its box shows, the
    // first one as it opens or the one the user chose.
    void newReservationStoresShownRate_data()
    {
        QTest::addColumn<QString>("choose");
        QTest::newRow("as shown") << QString();
        QTest::newRow("chosen") << u"WEEKEND"_s;
    }
    void newReservationStoresShownRate()
    {
        QFETCH(QString, choose);
        gDB->Insert(u"tblRatesTypes"_s, {{u"RateType"_s, u"WEEKEND"_s}});
        const qint64 res = modCamp::CreateNewReservationForCustomer(f.custJanssens, at(2027, 1, 10), at(2027, 1, 12));
        QVERIFY(res != 0);
        QCOMPARE(stored(res, u"RateID"_s).toLongLong(), 0);
        w->ShowReservation(res, k(ResPage::Res));
        w->Form_Activate();  // the rate list is filled at the first activation
        QCOMPARE(w->cboRate->currentText(), u"STANDAARD"_s);
        if (!choose.isEmpty())
            w->cboRate->setCurrentIndex(w->cboRate->findText(choose));
        const qint64 shown = w->cboRate->currentData().toLongLong();
        QVERIFY(shown > 0);
        QVERIFY(w->SaveData());
        QCOMPARE(stored(res, u"RateID"_s).toLongLong(), shown);
    }

    // The card number is stored sealed, masked on screen and shown only after the password.
    void cardGuard()
    {
        w->ShowReservation(f.resOption, k(ResPage::Res));
        QCOMPARE(w->txtResCCNum->echoMode(), QLineEdit::Password);
        QTest::keyClicks(w->txtResCCNum, u"4111x111111111112"_s);
        QCOMPARE(w->txtResCCNum->text(), u"4111111111111112"_s);
        QCOMPARE(w->txtResCCNum->palette().color(QPalette::Base), QColor(255, 192, 192));
        w->txtResCCNum->setText(u"4111111111111111"_s);
        QCOMPARE(w->txtResCCNum->palette().color(QPalette::Base), w->palette().color(QPalette::Button));
        w->txtResCCCVC->setText(u"737"_s);
        QVERIFY(w->SaveData());
        const QString num = stored(f.resOption, u"CCNum"_s).toString();
        QVERIFY(!num.contains(u"4111111111111111"_s));
        QVERIFY(!stored(f.resOption, u"CCCvc"_s).toString().contains(u"737"_s));

        int asked = 0;
        frmPassword::SetModalRunner([&](frmPassword& p) {
            ++asked;
            p.txtPassword->setText(u"fout"_s);
            p.cmdOK_Click();
        });
        w->labCCNum_DblClick();
        QCOMPARE(asked, 1);
        QCOMPARE(w->txtResCCNum->echoMode(), QLineEdit::Password);
        frmPassword::SetModalRunner([&](frmPassword& p) {
            ++asked;
            p.txtPassword->setText(modMath::CardViewPassword());
            p.cmdOK_Click();
        });
        w->labCCNum_DblClick();
        QCOMPARE(asked, 2);
        QCOMPARE(w->txtResCCNum->echoMode(), QLineEdit::Normal);
        QCOMPARE(w->txtResCCCVC->echoMode(), QLineEdit::Normal);
        QCOMPARE(w->txtResCCNum->text(), u"4111111111111111"_s);
        QVERIFY(w->SaveData());
        QCOMPARE(w->txtResCCNum->echoMode(), QLineEdit::Password);
    }

    // The three grids: their shown columns, captions and order.
    void gridColumnsAndOrder()
    {
        // A second stay without a board position, and one whose own plan is full board.
        const qint64 early = gDB->Insert(u"tblRents"_s, {{u"ResID"_s, f.resConfirmed}, {u"ItemID"_s, f.cageNoPlace}, {u"DateFrom"_s, at(2026, 12, 15, 12)}, {u"DateTo"_s, at(2026, 12, 16, 12)}, {u"TimeTotal"_s, 2}, {u"Price"_s, 20.0}, {u"SubTotal"_s, 40.0}, {u"Props"_s, 7}});
        w->show();
        w->ShowReservation(f.resConfirmed, k(ResPage::Rent));
        QCoreApplication::processEvents();
        w->ShowRent(false);
        CHFGrid& r = *w->gr_Rent;
        QCOMPARE(shownCaptions(r), (QStringList{u"Naam"_s, u"Dieren"_s, u"Type"_s, u"Pen"_s, u"Van"_s, u"Tot"_s, u"Dagen "_s,
                                                u"Prijs"_s, u"SubTotaal"_s, u"Opmerking"_s}));
        QCOMPARE(r.Rows(), 3);
        QCOMPARE(cell(r, 1, u"ID"_s), QString::number(early));  // no board position: first
        QCOMPARE(cell(r, 1, u"Pension"_s), u"V"_s);
        QCOMPARE(cell(r, 2, u"Name"_s), u"Kooi 1"_s);
        QCOMPARE(cell(r, 2, u"Pension"_s), u"-"_s);  // the reservation's plan
        QCOMPARE(cell(r, 3, u"Name"_s), u"Garage 1"_s);
        QCOMPARE(cell(r, 2, u"DateTo"_s), u"17/12/2026 PM"_s);
        QCOMPARE(cell(r, 2, u"Price"_s), u"20,00"_s);
        QCOMPARE(r.Grid().ColWidth(r.ColIndex(u"NameOccupant"_s)), 0.0);
        // The remark column takes the rest of the grid's width.
        const double desc = r.Grid().ColWidth(r.ColIndex(u"Desc"_s));
        QVERIFY2(desc > 1000, qPrintable(QString::number(desc)));
        QCOMPARE(r.Grid().ColWidth(r.ColIndex(u"SubTotal"_s)), -1.0);

        w->ShowTab(k(ResPage::Hire));
        w->ShowReservation(f.resOption, k(ResPage::Hire));
        CHFGrid& h = *w->gr_Hire;
        QCOMPARE(shownCaptions(h), (QStringList{u"Artikel"_s, u"Kooi"_s, u"Datum"_s, u"Aantal"_s, u"Prijs"_s, u"SubTotaal"_s,
                                                u"BTW"_s, u"Opmerking"_s}));
        QCOMPARE(h.Rows(), 2);
        QCOMPARE(cell(h, 1, u"ID"_s), QString::number(f.hireOption));  // reservation-wide extras first
        QCOMPARE(cell(h, 2, u"ID"_s), QString::number(f.hireDaily));
        QCOMPARE(h.Grid().CellBackColor(2, 1), CHFGrid::StayExtraColor());
        QVERIFY(!h.Grid().CellBackColor(1, 1).isValid());

        w->ShowReservation(f.resCheckedOut, k(ResPage::Pay));
        CHFGrid& p = *w->gr_Pay;
        QCOMPARE(shownCaptions(p), (QStringList{u"Voor Kooi"_s, u"Type"_s, u"Datum"_s, u"Totaal"_s, u"Opmerking"_s}));
        QCOMPARE(p.Rows(), 2);
        // A payment not tied to a stay shows " -" and sorts first.
        gDB->Execute(u"UPDATE tblPayments SET ForRentID = :r WHERE ID = :p"_s, {{u":r"_s, f.rentCheckedOut}, {u":p"_s, f.payCheckedOutCash}});
        w->ShowPay();
        QCOMPARE(cell(p, 1, u"Name"_s), u" -"_s);
        QCOMPARE(cell(p, 2, u"Name"_s), u"K1 01/12-04/12"_s);

        // A reservation without payments shows one blank line.
        w->ShowReservation(f.resOption, k(ResPage::Pay));
        QCOMPARE(w->gr_Pay->Rows(), 0);
        QCOMPARE(w->gr_Pay->Grid().Rows(), 2);
    }

    // Extras of one stay and article sort by their own text without regard to case (a letter with
    // an accent too); equal texts keep the order they were entered in.
    void extrasSortWithoutRegardToCase()
    {
        QList<qint64> ids;
        for (const QString& art : {u"bak"_s, u"Éénhoorn"_s, u"Aas"_s, u"cavia"_s, u"Bak"_s, u"éénhoorn"_s})
            ids << gDB->Insert(u"tblHires"_s, {{u"ResID"_s, f.resCancelled}, {u"HireType"_s, u"H"_s}, {u"ItemID"_s, f.itemBrush},
                                                {u"ForRentID"_s, 0}, {u"Name1"_s, art}});
        Recordset rs = ResLineQueries::HireLines(*gDB, f.resCancelled);
        QStringList order;
        for (; !rs.IsEOF(); rs.MoveNext())
            if (ids.contains(rs.Long(u"ID"_s)))
                order << rs.Text(u"Art"_s);
        QCOMPARE(order, (QStringList{u"Aas"_s, u"bak"_s, u"Bak"_s, u"cavia"_s, u"Éénhoorn"_s, u"éénhoorn"_s}));
    }

    // The last free column takes the rest of the width; a grid without one keeps its widths.
    void stretchOfTheLastFreeColumn()
    {
        double width = 0;
        QCOMPARE(ResLineQueries::StretchColumn({300, 2000, -1, 800, 0, -1, 0}, 12000, 1000, width), 5);
        QCOMPARE(width, 12000 - (0 - 1 + 0) - (300 + 2000 + 1000 + 800 + 0) - 450.0);
        QCOMPARE(ResLineQueries::StretchColumn({300, 2000, 800, 0}, 12000, 1000, width), -1);
        QCOMPARE(ResLineQueries::StretchColumn({300, -1, 800}, 12000, 1000, width), -1);  // column 1 is never taken
    }

    // The grid pages hand their grid to the record operations; a failure stops the page change.
    void lineSavesAndVeto()
    {
        int written = 0;
        LineSaves::SetHireSave([&](qint64 resId, CHFGrid& g, modCamp::HeldBack&) {
            if (resId != f.resOption || !g.DataChanged)
                return false;
            ++written;
            g.DataChanged = false;
            return true;
        });
        w->ShowReservation(f.resOption, k(ResPage::Hire));
        w->gr_Hire->DataChanged = true;
        w->txtHireRem->setText(u"met borstel"_s);
        w->TabStrip1->setCurrentIndex(w->Editor().TabPosition(k(ResPage::Pay)) - 1);
        QCOMPARE(w->SelectedTabKey(), k(ResPage::Pay));
        QCOMPARE(written, 1);
        QCOMPARE(stored(f.resOption, u"HireRemark"_s).toString(), u"met borstel"_s);

        LineSaves::SetPaySave([](qint64, CHFGrid&, modCamp::HeldBack&) -> bool { throw DbError(DbErr::RecordLocked, u"Record in gebruik"_s); });
        w->txtPayRem->setText(u"blijft staan"_s);
        w->TabStrip1->setCurrentIndex(0);
        QCOMPARE(w->SelectedTabKey(), k(ResPage::Pay));
        QCOMPARE(w->TabStrip1->currentIndex(), w->Editor().TabPosition(k(ResPage::Pay)) - 1);
        QCOMPARE(w->txtPayRem->text(), u"blijft staan"_s);
        QVERIFY(stored(f.resOption, u"PayRemark"_s).toString().isEmpty());
        QVERIFY(env->Messages().join(u"\n"_s).contains(u"Record in gebruik"_s));
        LineSaves::SetPaySave({});
        LineSaves::SetHireSave({});
        w->TabStrip1->setCurrentIndex(0);
        QCOMPARE(w->SelectedTabKey(), k(ResPage::Cust));
        QCOMPARE(stored(f.resOption, u"PayRemark"_s).toString(), u"blijft staan"_s);
    }

    // A line is changed through its dialog, never typed into the grid.
    void lineDialogsInPlaceOfEditing()
    {
        int calls = 0, row = -1;
        bool onGrid = false;
        frmRes::LineDialog().hire = [&](frmRes& ed, int r, bool on) {
            QCOMPARE(&ed, w.get());
            ++calls;
            row = r;
            onGrid = on;
        };
        w->show();
        w->ShowReservation(f.resOption, k(ResPage::Hire));
        QCoreApplication::processEvents();
        QTableView* view = w->HFGridHire;
        const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
        QVERIFY(w->gr_Hire->OnGrid);
        QVERIFY(w->m_bOnHireGrid);
        w->gr_Hire->m_Grid_DblClick();
        QCOMPARE(calls, 1);
        QCOMPARE(row, 2);
        QVERIFY(onGrid);
        QVERIFY(!w->gr_Hire->EditPending());
        frmRes::LineDialog().hire = {};
        w->hide();
    }

    // The stays grid: the remark is typed into its cell; a double-click on the departure opens the
    // stay dialog for the stored stay, and its answer is written with the day prices it handed
    // over, then shown.
    void stayEditedThroughItsDialog()
    {
        RegisterLineOperations();
        QList<qint64> opened;
        frmRes::SetStayDialogRunner([&](qint64 resId, qint64 itemId, qint64 rentId) {
            opened << resId << itemId << rentId;
            DialogResult r = DialogResult::Outcome(DialogState::New);
            r.Set(DialogKey::ItemID, f.cageC1);
            r.Set(DialogKey::Item, u"Kattenkooi 1"_s);
            r.Set(DialogKey::AnimalCount, 1);
            r.Set(DialogKey::DateFrom, at(2026, 12, 20, 12));
            r.Set(DialogKey::DateTo, at(2026, 12, 24, 12));
            r.Set(DialogKey::Price, 20.0);
            r.Set(DialogKey::SubTotal, 100.0);
            r.Set(DialogKey::TimeTotal, 5);
            gDialogResult = r;
            clsDayPrices days;
            for (int d = 20; d <= 24; ++d)
                days.append({at(2026, 12, d), 20.0, false});
            DialogHosts::Editor()->SetDayPrices(days);
        });
        w->show();
        w->ShowReservation(f.resOption, k(ResPage::Rent));
        QCoreApplication::processEvents();
        QTableView* view = w->HFGridRent;
        CHFGrid& g = *w->gr_Rent;
        auto point = [&](const char* field) { return view->visualRect(view->model()->index(0, g.ColIndex(QString::fromLatin1(field)) - 1)).center(); };

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point("Desc"));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point("Desc"));
        QVERIFY(g.EditPending());
        QVERIFY(opened.isEmpty());
        QTest::keyClick(g.TextBox(), Qt::Key_Escape);

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point("DateTo"));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point("DateTo"));
        QCOMPARE(opened, (QList<qint64>{f.resOption, f.cageC1, f.rentOption}));
        QVERIFY(!g.EditPending());
        QCOMPARE(gDB->Open(u"SELECT DateTo FROM tblRents WHERE ID = :p"_s, {{u":p"_s, f.rentOption}}).Date(u"DateTo"_s), at(2026, 12, 24, 12));
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :p"_s, {{u":p"_s, f.rentOption}}).toInt(), 5);
        QCOMPARE(cell(g, 1, u"DateTo"_s), u"24/12/2026 PM"_s);
        QVERIFY(!w->p_cDayPrices.has_value());
        frmRes::SetStayDialogRunner({});
        LineSaves::SetRentSave({});
        LineSaves::SetHireSave({});
        LineSaves::SetPaySave({});
        w->hide();
    }

    // The stays page opens the guest registration window; closing it brings a new reservation
    // back to its first page.
    void registrationWindow()
    {
        w->ShowReservation(f.resOption, k(ResPage::Rent));
        w->SetStateLetter(u"X"_s);
        QTest::mouseClick(w->cmdRegister, Qt::LeftButton);
        QVERIFY(Global::IsFormLoaded(u"frmRegisterNext"_s));
        auto* reg = w->findChild<QWidget*>(u"frmRegisterNext"_s);
        QVERIFY(reg);
        reg->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Global::IsFormLoaded(u"frmRegisterNext"_s));
        QCOMPARE(w->SelectedTabKey(), k(ResPage::Cust));
    }

    // Keys a receptionist uses: navigation buttons, F4 on the method, Up and Down in the remark.
    void keysAndButtons()
    {
        w->show();
        w->ShowReservation(f.resOption, QString());
        QVERIFY(!w->cmdDoPrev->isEnabled());
        QTest::mouseClick(w->cmdDoNext, Qt::LeftButton);
        QCOMPARE(w->SelectedTabKey(), k(ResPage::Res));
        QCOMPARE(w->CurrentPage(), w->picRes);
        QVERIFY(w->cmdDoPrev->isEnabled());
        int picked = 0;
        frmRes::Chooser().method = [&](const QString&, QString& method) {
            ++picked;
            method = u"Telefoon"_s;
            return true;
        };
        w->txtReservationMethod->setFocus();
        QTest::keyClick(w->txtReservationMethod, Qt::Key_F4);
        QCOMPARE(picked, 1);
        QCOMPARE(w->txtReservationMethod->text(), u"Telefoon"_s);
        frmRes::Chooser().method = {};
        QTest::keyClicks(w->txtResCCName, u"piet"_s);
        QCOMPARE(w->txtResCCName->text(), u"PIET"_s);
        QTest::keyClicks(w->txtTelVakantie, u"04a70"_s);
        QCOMPARE(w->txtTelVakantie->text(), u"0470"_s);
        w->hide();
    }

    // In a low window one scroll bar moves the tab strip and the pages together, by the wheel
    // over a page as by the bar; the pension box under the pointer keeps its value until it
    // has the focus.
    void wheelScrollsThePage()
    {
        w->resize(1000, 260);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->ShowReservation(f.resOption, k(ResPage::Res));
        auto* scroll = w->scrollHost;
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QVERIFY(w->VScroll->isVisible());
        QVERIFY(w->VScroll->minimum() < 0);
        QCOMPARE(w->VScroll->maximum(), 0);
        const int tabTop = w->TabStrip1->mapTo(w.get(), QPoint()).y();
        w->VScroll->setValue(w->VScroll->minimum());
        QVERIFY(w->TabStrip1->mapTo(w.get(), QPoint()).y() < tabTop);
        w->VScroll->setValue(0);
        QCOMPARE(w->TabStrip1->mapTo(w.get(), QPoint()).y(), tabTop);
        const int pension = w->cboPension->currentIndex();
        auto wheel = [this] {
            const QPointF at(w->cboPension->rect().center());
            QWheelEvent e(at, w->cboPension->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // As from the mouse: only such a wheel travels on to the parents.
            QSpontaneKeyEvent::setSpontaneous(&e);
            qApp->notify(w->cboPension, &e);
        };
        w->txtResRem->setFocus();
        wheel();
        QCOMPARE(w->cboPension->currentIndex(), pension);
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        QVERIFY(w->VScroll->value() < 0);  // the bar follows the wheel
        w->cboPension->setFocus();
        wheel();
        QVERIFY(w->cboPension->currentIndex() != pension);
        w->hide();
    }

    // On a 1366x768 main window the editor under the board shows each page's commands without
    // scrolling: the check-in on the customer page, the state buttons on the header page, the
    // totals and "Checkout" on the summary. A hotel with many cages gets a lower board (it
    // scrolls its cages) rather than an editor to scroll.
    void commandsShowUnderTheBoard_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<int>("moreCages");
        const QStringList customer{u"cmdPrintPoliceDoc_0"_s, u"cmdDelete"_s, u"cmdShowRoomsTab"_s};
        const QStringList header{u"cmdConfirmRes"_s, u"cmdOption"_s, u"cmdCancelRes"_s, u"cmdNoShow"_s, u"cmdEMailCancel"_s, u"cmdDocuments"_s, u"txtResRem"_s};
        const QStringList summary{u"txtRes_5"_s, u"txtRes_7"_s, u"cmdCheckout"_s, u"cmdPrint"_s};
        QTest::newRow("customer") << k(ResPage::Cust) << customer << 0;
        QTest::newRow("header") << k(ResPage::Res) << header << 0;
        QTest::newRow("summary") << k(ResPage::Sum) << summary << 0;
        QTest::newRow("invoice") << k(ResPage::Fac) << QStringList{u"cmdFactPrint_0"_s} << 0;
        QTest::newRow("customer, 40 cages") << k(ResPage::Cust) << customer << 33;
        QTest::newRow("header, 40 cages") << k(ResPage::Res) << header << 33;
        QTest::newRow("summary, 40 cages") << k(ResPage::Sum) << summary << 33;
    }
    void commandsShowUnderTheBoard()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, controls);
        QFETCH(int, moreCages);
        for (int i = 0; i < moreCages; ++i) {
            const qint64 cage = gDB->Insert(u"tblCages"_s, {{u"Name"_s, u"Box %1"_s.arg(i + 10)}, {u"Code"_s, u"B%1"_s.arg(i + 10)},
                                                           {u"Desc"_s, u"HONDENKOOI"_s}, {u"ActiveID"_s, 1}, {u"CageTypeID"_s, f.typeDogs},
                                                           {u"PreferedAnamalTypeID"_s, f.dogType}, {u"Persons"_s, 1}, {u"MaxPersons"_s, 2},
                                                           {u"BTWCode"_s, u"B"_s}, {u"SingleReservation"_s, 1}});
            gDB->Insert(u"tblCagesSequence"_s, {{u"ItemsID"_s, cage}, {u"Sequence"_s, 100 + i}});
        }
        auto main = std::make_unique<frmMain>();
        main->resize(1366, 768);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        main->HFGridSchema_DblClick(main->m_Schema->RowIndex(f.cageK1), main->m_Schema->ColIndex(at(2026, 12, 15)));
        auto* ed = dynamic_cast<frmRes*>(main->Editor());
        QVERIFY(ed);
        ed->ShowTab(page);
        QCOMPARE(ed->SelectedTabKey(), page);
        QTRY_VERIFY(ed->CurrentPage()->isVisible());
        QCoreApplication::processEvents();
        // Nothing to scroll, and each control within the part of the page the window shows.
        QCOMPARE(ed->scrollHost->verticalScrollBar()->maximum(), 0);
        QVERIFY(!ed->VScroll->isVisible());
        const QRect shown = QRect(ed->scrollHost->viewport()->mapTo(main.get(), QPoint()), ed->scrollHost->viewport()->size()) & main->rect();
        for (const QString& name : controls) {
            auto* c = ed->findChild<QWidget*>(name);
            QVERIFY2(c && c->isVisible(), qPrintable(name));
            QVERIFY2(shown.contains(QRect(c->mapTo(main.get(), QPoint()), c->size())), qPrintable(name));
        }
        // Without the editor the board takes its own height again.
        const int boardWithEditor = main->picSchema->height();
        main->CloseAllViews();
        if (moreCages > 0)
            QTRY_VERIFY(main->picSchema->height() > boardWithEditor);
    }

    // An exported reservation opens with its stay and extra commands off, its discount locked;
    // the payment commands stay. "&Wissen Reservatie" is off, also right after a reservation
    // that offered it, and the state label offers no prompt. Its state buttons are off, its
    // letters are offered as ever.
    void exportLock()
    {
        w->ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Res));
        QVERIFY(w->cmdCancelRes->isEnabled());
        for (const qint64 id : {f.resCheckedOut, f.resConfirmed})
            gDB->Execute(u"UPDATE tblReservations SET AccountTimeStamp = :t WHERE ID = :id"_s, {{u":t"_s, at(2026, 12, 5, 8)}, {u":id"_s, id}});
        w->ShowReservation(f.resConfirmed, QString::fromLatin1(ResPage::Res));
        for (QPushButton* b : {w->cmdConfirmRes, w->cmdOption, w->cmdCancelRes, w->cmdNoShow})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(w->cmdConfirmPrint->isEnabled());
        w->ShowReservation(f.resCancelled, QString::fromLatin1(ResPage::Cust));
        QVERIFY(w->cmdDelete->isEnabled());
        QVERIFY(!w->labResState->toolTip().isEmpty());
        w->ShowReservation(f.resCheckedOut, QString::fromLatin1(ResPage::Cust));
        QVERIFY(!w->cmdDelete->isEnabled());
        QVERIFY(w->labResState->toolTip().isEmpty());
        w->ShowReservation(f.resCheckedOut, QString());
        QVERIFY(!w->BtnNew[0]->isEnabled());
        QVERIFY(!w->BtnDelete[1]->isEnabled());
        QVERIFY(w->BtnNew[2]->isEnabled());
        QVERIFY(w->txtRes4->isReadOnly());
        QCOMPARE(w->txtFactNummer->text(), u"00000001"_s);
        w->ShowReservation(f.resOption, QString());
        QVERIFY(w->BtnNew[0]->isEnabled());
        QVERIFY(!w->txtRes4->isReadOnly());
    }

    void statePrompt_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<int>("choose");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        QTest::newRow("option to confirmed") << u"O"_s << 3 << true << u"R"_s;
        QTest::newRow("keep no-show") << u"N"_s << -1 << true << u"N"_s;
        QTest::newRow("cancelled prompt") << u"X"_s << 1 << false << QString();
    }
    void statePrompt()
    {
        QFETCH(QString, present);
        QFETCH(int, choose);
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        frmChangeRoomCode::SetModalRunner([&](frmChangeRoomCode& d) {
            QCOMPARE(d.windowTitle(), u"Wijzigen Reservatie Code"_s);
            QCOMPARE(d.State(), present);
            if (choose >= 0)
                d.Option1[choose]->setChecked(true);
            if (ok) {
                d.show();
                QTest::keyClick(&d, Qt::Key_Return);
            } else
                d.cmdCancel->click();
        });
        QCOMPARE(frmChangeRoomCode::Ask(nullptr, present), answer);
        frmChangeRoomCode::SetModalRunner({});
    }
    // The stays grid is written back by the save that leaves the page, and the header's dates
    // follow the stays; the Details delete removes a stay with its extras as chosen.
    void staysSavedAndDeleted()
    {
        RegisterLineOperations();
        w->ShowReservation(f.resOption, k(ResPage::Rent));
        CHFGrid& g = *w->gr_Rent;
        QCOMPARE(g.Grid().Rows(), 2);
        g.Grid().SetTextMatrix(1, g.ColIndex(u"DagTo"_s), u"24/12/2026 12:00:00"_s);
        g.DataChanged = true;
        QVERIFY(w->SaveData());
        QCOMPARE(gDB->Open(u"SELECT DateTo FROM tblRents WHERE ID = :p"_s, {{u":p"_s, f.rentOption}}).Date(u"DateTo"_s), at(2026, 12, 24, 12));
        QCOMPARE(stored(f.resOption, u"DateTo"_s).toString().left(10), u"2026-12-24"_s);
        QCOMPARE(w->txtDateTo->text().right(10), u"24/12/2026"_s);

        modCamp::SetRemoveExtraChooser([](const modCamp::StayToDelete&) { return std::optional(modCamp::StayExtrasChoice{}); });
        w->GetAnimalCountForPolice(f.resOption);
        QCOMPARE(w->Editor().m_cItemsInReservation.size(), 1);
        g.Grid().SetRow(1);
        w->DeleteResDetail(u"HFGridRent"_s);
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s, {{u":p"_s, f.resOption}}).toInt(), 0);
        // The animals are counted again at once, not at the next pop-up.
        QVERIFY(w->Editor().m_cItemsInReservation.isEmpty());
        QVERIFY(w->Editor().m_bNoStays);
        // An extra the choice did not name stays on the reservation without a stay.
        QCOMPARE(gDB->Scalar(u"SELECT ForRentID FROM tblHires WHERE ID = :p"_s, {{u":p"_s, f.hireDaily}}).toInt(), 0);
        modCamp::SetRemoveExtraChooser({});
        LineSaves::SetRentSave({});
        LineSaves::SetHireSave({});
        LineSaves::SetPaySave({});
    }
    // Splitting moves the chosen stays to a new reservation that the editor then shows.
    void splitMovesChosenStays()
    {
        const qint64 second = gDB->Insert(u"tblRents"_s, {{u"ResID"_s, f.resOption}, {u"ItemID"_s, f.cageK1},
                                                         {u"DateFrom"_s, at(2026, 12, 20, 12)}, {u"DateTo"_s, at(2026, 12, 22)}});
        w->ShowReservation(f.resOption, k(ResPage::Rent));
        QCOMPARE(w->gr_Rent->Grid().Rows(), 3);
        CheckListDialog::SetModalRunner([](CheckListDialog& d) {
            auto& dlg = static_cast<frmMoveRooms&>(d);
            for (int i = 0; i < dlg.List1->count(); ++i)
                dlg.List1->item(i)->setCheckState(i == 1 ? Qt::Checked : Qt::Unchecked);
            dlg.cmdOK->click();
        });
        w->SplitReservation();
        CheckListDialog::SetModalRunner({});
        const qint64 moved = gDB->Scalar(u"SELECT ResID FROM tblRents WHERE ID = :p"_s, {{u":p"_s, second}}).toLongLong()
                             + gDB->Scalar(u"SELECT ResID FROM tblRents WHERE ID = :p"_s, {{u":p"_s, f.rentOption}}).toLongLong();
        QVERIFY(moved != 2 * f.resOption);
        QVERIFY(w->ResID() != f.resOption);
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s, {{u":p"_s, w->ResID()}}).toInt(), 1);
    }
};

QTEST_MAIN(frmResTest)
#include "frmRes_test.moc"
