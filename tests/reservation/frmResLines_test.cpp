#include "board/ui/frmMain.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "core/ui/CHFGrid.h"
#include "core/ui/Supercombo.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "masterdata/Extras.h"
#include "reservation/LineCommands.h"
#include "reservation/ui/frmRes.h"
#include "app/Wiring.h"
#include "stays/DialogResult.h"
#include "stays/PaymentDialog.h"
#include "stays/VoucherSpending.h"
#include "stays/ReservationBalance.h"
#include "stays/ui/frmGetHire.h"
#include "stays/ui/frmGetPay.h"
#include "stays/ui/frmGetRent.h"
#include "stays/ui/frmNoShow.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/DialogHostsStandIn.h"
#include "tests/support/SaveFailure.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QTableView>
#include <QSettings>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
QString k(const char* key) { return QString::fromLatin1(key); }
QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }
}

// The editor's extras and payments edited through their dialogs, the commands beside and over
// the three line grids, and their keys.
class frmResLinesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    std::unique_ptr<frmRes> w;
    // What the dialogs were handed, one entry per dialog shown.
    QList<DialogResult> handed;

    static QString cell(CHFGrid& g, int row, const QString& field) { return g.Grid().TextMatrix(row, g.ColIndex(field)); }
    double balance(qint64 resId) { return ReservationBalance::Of(*gDB, resId); }
    qint64 count(const QString& sql, qint64 id)
    {
        return gDB->Scalar(sql, {{u":p"_s, id}}).toLongLong();
    }
    // Each dialog shown answers the next outcome; the dialog's own input is kept in handed.
    void answer(QList<DialogResult> outcomes)
    {
        frmRes::SetRowDialogRunner([this, outcomes](QDialog&) mutable {
            handed << gDialogResult;
            gDialogResult = outcomes.isEmpty() ? DialogResult::Outcome(DialogState::Cancel) : outcomes.takeFirst();
        });
    }
    DialogResult extra(qint64 itemId, const QString& text, double price, int count, qint64 props = 0, qint64 forRent = 0,
                       QLatin1String state = DialogState::New)
    {
        DialogResult r = DialogResult::Outcome(state);
        r.Set(DialogKey::Item, text);
        r.Set(DialogKey::ItemID, itemId);
        r.Set(DialogKey::ForRentID, forRent);
        r.Set(DialogKey::ForItem, forRent ? u"Kattenkooi 1"_s : QString());
        r.Set(DialogKey::DateFrom, at(2026, 12, 21));
        r.Set(DialogKey::TimeFrom, at(2026, 12, 21, 10));
        r.Set(DialogKey::Price, price);
        r.Set(DialogKey::Aantal, count);
        r.Set(DialogKey::SubTotal, price * count);
        r.Set(DialogKey::BTW, 21.0);
        r.Set(DialogKey::Props, props);
        r.Set(DialogKey::Desc, QString());
        return r;
    }

    // The centre of a line grid's cell, for the mouse.
    static QPoint cellPoint(CHFGrid& g, int row, const QString& field)
    {
        return g.View()->visualRect(g.View()->model()->index(row - 1, g.ColIndex(field) - 1)).center();
    }
    // Types text into a line's remark in place, as the desk does.
    static void typeRemark(CHFGrid& g, int row, const QString& text)
    {
        QTest::mouseClick(g.View()->viewport(), Qt::LeftButton, {}, cellPoint(g, row, u"Desc"_s));
        QTest::keyClicks(g.View(), text.left(1));
        QTest::keyClicks(g.TextBox(), text.mid(1));
        QTest::keyClick(g.TextBox(), Qt::Key_Return);
    }
    // A double click on a stay's departure: the stay dialog.
    void openStayDialog(int row)
    {
        QTest::mouseClick(w->HFGridRent->viewport(), Qt::LeftButton, {}, cellPoint(*w->gr_Rent, row, u"DateTo"_s));
        QTest::mouseDClick(w->HFGridRent->viewport(), Qt::LeftButton, {}, cellPoint(*w->gr_Rent, row, u"DateTo"_s));
    }
    // The stay dialog answers: cage cage from..to at 20 a day with the remark, its day prices
    // handed over; before it answers, then() runs (a failure armed). Counts the dialogs shown.
    int stayDialogs = 0;
    void answerStay(qint64 cage, const QString& name, const QDateTime& from, const QDateTime& to, const QString& remark,
                    std::function<void()> then = {})
    {
        frmRes::SetStayDialogRunner([=, this](qint64, qint64, qint64) {
            ++stayDialogs;
            const int days = int(from.date().daysTo(to.date())) + 1;
            DialogResult r = DialogResult::Outcome(DialogState::New);
            r.Set(DialogKey::ItemID, cage);
            r.Set(DialogKey::Item, name);
            r.Set(DialogKey::AnimalCount, 1);
            r.Set(DialogKey::DateFrom, from);
            r.Set(DialogKey::DateTo, to);
            r.Set(DialogKey::Price, 20.0);
            r.Set(DialogKey::SubTotal, 20.0 * days);
            r.Set(DialogKey::TimeTotal, days);
            r.Set(DialogKey::Desc, remark);
            gDialogResult = r;
            clsDayPrices prices;
            for (QDate d = from.date(); d <= to.date(); d = d.addDays(1))
                prices.append({QDateTime(d, QTime(0, 0)), 20.0, false});
            DialogHosts::Editor()->SetDayPrices(prices);
            if (then)
                then();
        });
    }
    QVariant stored(const QString& table, const QString& field, qint64 id)
    {
        return gDB->Scalar(u"SELECT ["_s + field + u"] FROM "_s + table + u" WHERE ID = :p"_s, {{u":p"_s, id}});
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        DeskFixture::IsolateSettings(u"frmResLinesTest"_s);
        RegisterLineOperations();
    }
    void cleanupTestCase() { QSettings().clear(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        w = std::make_unique<frmRes>();
        w->resize(1200, 800);
        w->show();
        env->ClearMessages();
        handed.clear();
    }
    void cleanup()
    {
        frmRes::SetRowDialogRunner({});
        frmRes::SetStayDialogRunner({});
        stayDialogs = 0;
        CheckListDialog::SetModalRunner({});
        frmMain::SetPopupRunner({});
        w.reset();
        gDialogResult.Clear();
        gUser.LogOut();
        env.reset();
    }

    // An extra added, changed and deleted through the editor: the grid shows each outcome at
    // once, the page's save stores it, and what the guest owes follows every step.
    void extrasFollowTheirDialog()
    {
        const double before = balance(f.resOption);
        w->ShowReservation(f.resOption, k(ResPage::Hire));
        CHFGrid& g = *w->gr_Hire;
        QCOMPARE(g.Rows(), 2);

        answer({extra(f.itemBrush, u"Borstelen"_s, 7.5, 2)});
        QTest::mouseClick(w->BtnNew[1], Qt::LeftButton);
        QCOMPARE(handed.size(), 1);
        QVERIFY(handed[0].IsEmpty());  // a new extra goes into the dialog without keys
        QCOMPARE(g.Grid().Rows(), 4);
        QCOMPARE(cell(g, 3, u"Art"_s), u"Borstelen"_s);
        QCOMPARE(cell(g, 3, u"SubTotal"_s), u"15,00"_s);
        QCOMPARE(cell(g, 3, u"Date_From"_s), u"21/12/2026"_s);
        QCOMPARE(cell(g, 3, u"HireType"_s), u"H"_s);
        w->ShowTab(k(ResPage::Pay));  // leaving the page stores it
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :p"_s, f.resOption), 3);
        QCOMPARE(balance(f.resOption), before + 15.0);

        // Changed into a daily extra of the stay: painted as such at once.
        w->ShowTab(k(ResPage::Hire));
        int row = 0;
        for (int r = 1; r < g.Grid().Rows(); ++r)
            if (cell(g, r, u"SubTotal"_s) == u"15,00"_s)
                row = r;
        QVERIFY(row > 0);
        g.Grid().SetRow(row);
        answer({extra(f.itemBrush, u"Borstelen"_s, 7.5, 3, 16, f.rentOption)});
        QTest::mouseClick(w->BtnEdit[1], Qt::LeftButton);
        QCOMPARE(handed.size(), 2);
        QCOMPARE(handed[1].State(), u"old"_s);
        QCOMPARE(handed[1].Long(DialogKey::ItemID), f.itemBrush);
        QCOMPARE(handed[1].Dbl(DialogKey::Price), 7.5);
        QCOMPARE(cell(g, row, u"SubTotal"_s), u"22,50"_s);
        QCOMPARE(cell(g, row, u"tblCages.Name"_s), u"Kattenkooi 1"_s);
        QCOMPARE(g.Grid().CellBackColor(row, 1), CHFGrid::StayExtraColor());
        w->ShowTab(k(ResPage::Pay));
        QCOMPARE(balance(f.resOption), before + 22.5);

        // Deleted after the question.
        w->ShowTab(k(ResPage::Hire));
        for (int r = 1; r < g.Grid().Rows(); ++r)
            if (cell(g, r, u"SubTotal"_s) == u"22,50"_s)
                g.Grid().SetRow(r);
        env->AnswerMessages(Msg::Yes);
        QTest::mouseClick(w->BtnDelete[1], Qt::LeftButton);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :p"_s, f.resOption), 2);
        QCOMPARE(balance(f.resOption), before);
    }

    // What a reservation's extras charge after the desk's own dialogs: the extra dialog offers the
    // standard price first after a second price was added, an extra set to 0 goes with the save,
    // a daily extra of a stay of one day counts that day, and a no-show takes the daily extras of
    // the stays it deletes along and cuts those of the stay it cuts. Each line: article, count x
    // price = amount, and the stay's cage ("-" for none, "?" for a stay that is gone).
    void extrasChargeWhatWasStayed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("charged");
        const QString optionExtras = u"Borstelen 1 x 12,50 = 12,50 -"_s;
        const QString optionDaily = u"Medicatie 4 x 3,00 = 12,00 Kattenkooi 1"_s;
        const QString brushingForTheStay = u"Borstelen 1 x 12,50 = 12,50 Kattenkooi 1"_s;
        QTest::newRow("a second price added in the prices window") << u"second price"_s << QStringList{optionExtras, brushingForTheStay, optionDaily};
        QTest::newRow("a price stored without code before") << u"price without code"_s << QStringList{optionExtras, brushingForTheStay, optionDaily};
        QTest::newRow("a stored extra set to quantity 0") << u"quantity 0"_s << QStringList{optionDaily};
        QTest::newRow("Elke Dag on a stay of one day") << u"one day"_s << QStringList{optionExtras, brushingForTheStay, optionDaily};
        QTest::newRow("the stay dialog makes a stay one day") << u"stay one day"_s
                                                              << QStringList{optionExtras, u"Medicatie 1 x 3,00 = 3,00 Kattenkooi 1"_s};
        QTest::newRow("a no-show deletes a later stay") << u"no-show deletes"_s
                                                        << QStringList{u"Medicatie 1 x 3,00 = 3,00 -"_s, u"Medicatie 1 x 3,00 = 3,00 -"_s};
        QTest::newRow("a no-show cuts the first-day stay") << u"no-show cuts"_s
                                                           << QStringList{u"Borstelen 1 x 12,50 = 12,50 Kooi 1"_s, u"Medicatie 1 x 3,00 = 3,00 -"_s};
    }
    void extrasChargeWhatWasStayed()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, charged);
        auto extraDialog = [](std::function<void(frmGetHire&)> steps) {
            frmRes::SetRowDialogRunner([steps](QDialog& d) {
                auto& dlg = dynamic_cast<frmGetHire&>(d);
                dlg.show();
                steps(dlg);
            });
        };
        auto hire = [&](qint64 res, qint64 rent, qint64 item, const QString& name, const QDateTime& day, int n, double price, int props) {
            gDB->Insert(u"tblHires"_s, {{u"ResID"_s, res}, {u"HireType"_s, u"H"_s}, {u"ItemID"_s, item}, {u"ForRentID"_s, rent}, {u"Name1"_s, name},
                                        {u"DateFrom"_s, day}, {u"TimeTotal"_s, n}, {u"Price"_s, price}, {u"SubTotal"_s, n * price},
                                        {u"BTW"_s, 21.0}, {u"Props"_s, props}});
        };
        // A new brushing through the dialog: the article chosen, its first price taken.
        QStringList offered;
        auto newBrushing = [&](bool everyDay) {
            extraDialog([&, everyDay](frmGetHire& dlg) {
                dlg.Supercombo1->SetKey(f.itemBrush);
                dlg.Supercombo1_Click();
                dlg.Supercombo1_LostFocus();
                for (int i = 0; i < dlg.cboPrice->count(); ++i)
                    offered << dlg.cboPrice->itemText(i);
                if (everyDay)
                    dlg.chkAllDays->click();
                dlg.cmdOK->click();
            });
            QTest::mouseClick(w->BtnNew[1], Qt::LeftButton);
        };
        qint64 res = f.resOption;
        if (path == u"second price"_s || path == u"price without code"_s) {
            if (path == u"second price"_s) {
                // As the prices window adds a price and types its amount and an empty code.
                const qint64 id = Extras::AddPrice(*gDB, f.itemBrush);
                QCOMPARE(Extras::SetPriceField(*gDB, id, u"Price"_s, u"9,00"_s, false), QString());
                QCOMPARE(Extras::SetPriceField(*gDB, id, u"Def"_s, QString(), false), QString());
                QCOMPARE(count(u"SELECT COUNT(*) FROM tblPrice WHERE ItemID = :p AND Def IS NULL"_s, f.itemBrush), 0);
            } else {
                gDB->Insert(u"tblPrice"_s, {{u"ItemID"_s, f.itemBrush}, {u"PriceBase"_s, u"D"_s}, {u"Price"_s, 9.0}, {u"Def"_s, QVariant()}});
            }
            w->ShowReservation(res, k(ResPage::Hire));
            newBrushing(false);
            QCOMPARE(offered, (QStringList{u"12,50"_s, u"9,00"_s}));
        } else if (path == u"quantity 0"_s) {
            w->ShowReservation(res, k(ResPage::Hire));
            CHFGrid& g = *w->gr_Hire;
            for (int r = 1; r < g.Grid().Rows(); ++r)
                if (cell(g, r, u"ID"_s).toLongLong() == f.hireOption)
                    g.Grid().SetRow(r);
            extraDialog([](frmGetHire& dlg) {
                dlg.txtAantal->selectAll();
                QTest::keyClicks(dlg.txtAantal, u"0"_s);
                QCOMPARE(dlg.txtSubTotaal->text(), u"0,00"_s);
                dlg.cmdOK->click();
            });
            QTest::mouseClick(w->BtnEdit[1], Qt::LeftButton);
        } else if (path == u"one day"_s) {
            // Booked for "1 dag": the morning of 20/12 to noon.
            gDB->Execute(u"UPDATE tblRents SET DateFrom = :pFrom, DateTo = :pTo, TimeTotal = 1, SubTotal = Price WHERE ID = :p"_s,
                         {{u":pFrom"_s, at(2026, 12, 20)}, {u":pTo"_s, at(2026, 12, 20, 12)}, {u":p"_s, f.rentOption}});
            gDB->Execute(u"UPDATE tblReservations SET DateFrom = :pFrom, DateTo = :pTo WHERE ID = :p"_s,
                         {{u":pFrom"_s, at(2026, 12, 20)}, {u":pTo"_s, at(2026, 12, 20, 12)}, {u":p"_s, res}});
            w->ShowReservation(res, k(ResPage::Hire));
            newBrushing(true);
        } else if (path == u"stay one day"_s) {
            // The stay becomes "1 dag", the morning of 20/12 to noon, in the stay dialog.
            frmRes::SetStayDialogRunner([](qint64 resId, qint64 itemId, qint64 rentId) {
                frmGetRent dlg;
                dlg.Init(resId, itemId, rentId);
                dlg.show();
                dlg.cboFrom->setCurrentIndex(0);
                dlg.cboTo->setCurrentIndex(1);
                dlg.dtDEnd->setDate(QDate(2026, 12, 20));
                dlg.DateChanged();
                QCOMPARE(dlg.Departure(), at(2026, 12, 20, 12));
                dlg.cmdOK->click();
            });
            w->ShowReservation(res, k(ResPage::Rent));
            QCoreApplication::processEvents();
            QTableView* view = w->HFGridRent;
            const QPoint departure = view->visualRect(view->model()->index(0, w->gr_Rent->ColIndex(u"DateTo"_s) - 1)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, departure);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, departure);
            frmRes::SetStayDialogRunner({});
            QCOMPARE(gDB->Open(u"SELECT DateFrom FROM tblRents WHERE ID = :p"_s, {{u":p"_s, f.rentOption}}).Date(u"DateFrom"_s), at(2026, 12, 20));
        } else {
            // The guest of the confirmed reservation never came; the desk marks it on his first day.
            res = f.resConfirmed;
            Clock::SetNow(at(2026, 12, 14, 15));
            if (path == u"no-show deletes"_s) {
                const qint64 later = gDB->Insert(u"tblRents"_s, {{u"ResID"_s, res}, {u"ItemID"_s, f.cageK3}, {u"DateFrom"_s, at(2026, 12, 15, 12)},
                                                                  {u"DateTo"_s, at(2026, 12, 17, 12)}, {u"TimeTotal"_s, 2}, {u"Price"_s, 20.0},
                                                                  {u"SubTotal"_s, 40.0}, {u"AnimalCount"_s, 1}});
                hire(res, later, f.itemBrush, u"Borstelen"_s, at(2026, 12, 15), 2, 12.5, 16);
                hire(res, later, f.itemMedicine, u"Medicatie"_s, at(2026, 12, 16), 1, 3.0, 0);
            } else {
                hire(res, f.rentConfirmedK1, f.itemBrush, u"Borstelen"_s, at(2026, 12, 14), 3, 12.5, 16);
            }
            hire(res, 0, f.itemMedicine, u"Medicatie"_s, at(2026, 12, 15), 1, 3.0, 0);
            CheckListDialog::SetModalRunner([](CheckListDialog& d) { d.cmdOK->click(); });
            w->ShowReservation(res, k(ResPage::Hire));
            QVERIFY(w->cmdNoShow->isEnabled());
            w->cmdNoShow->click();
            QCOMPARE(gDB->Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, res}}).toString(), u"N"_s);
        }
        w->ShowTab(k(ResPage::Pay));  // leaving the page stores it
        QStringList got;
        Recordset rs = gDB->Open(u"SELECT tblHires.Name1, tblHires.TimeTotal, tblHires.Price, tblHires.SubTotal, tblHires.ForRentID, tblCages.Name "
                                 "FROM (tblHires LEFT JOIN tblRents ON tblHires.ForRentID = tblRents.ID) "
                                 "LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblHires.ResID = :p"_s,
                                 {{u":p"_s, res}});
        for (; !rs.IsEOF(); rs.MoveNext())
            got << u"%1 %2 x %3 = %4 %5"_s.arg(rs.Text(u"Name1"_s), QString::number(rs.Long(u"TimeTotal"_s)), modMath::Format2Dec(rs.Value(u"Price"_s)),
                                              modMath::Format2Dec(rs.Value(u"SubTotal"_s)),
                                              rs.Long(u"ForRentID"_s) == 0 ? u"-"_s
                                              : rs.IsNull(u"Name"_s)       ? u"?"_s
                                                                           : rs.Text(u"Name"_s));
        got.sort();
        charged.sort();
        QCOMPARE(got, charged);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));
    }

    // A line whose text differs from its catalogue article travels as free text; "OK -> Nieuw"
    // opens the dialog again for a further line; an extra confirmed without article goes again.
    void extraLoopAndFreeText()
    {
        gDB->Execute(u"UPDATE tblHires SET Name1 = 'Borstelen met shampoo' WHERE ID = :p"_s, {{u":p"_s, f.hireOption}});
        w->ShowReservation(f.resOption, k(ResPage::Hire));
        CHFGrid& g = *w->gr_Hire;
        g.Grid().SetRow(1);
        answer({extra(0, u"Borstelen met shampoo"_s, 12.5, 1, 0, 0, DialogState::AddNew), extra(f.itemMedicine, u"Medicatie"_s, 3, 2),
                extra(0, QString(), 0, 0)});
        QTest::mouseClick(w->BtnEdit[1], Qt::LeftButton);
        QCOMPARE(handed.size(), 2);
        QCOMPARE(handed[0].Long(DialogKey::ItemID), 0);
        QCOMPARE(handed[0].Text(DialogKey::Item), u"Borstelen met shampoo"_s);
        QVERIFY(handed[1].IsEmpty());
        QCOMPARE(g.Grid().Rows(), 4);
        QCOMPARE(cell(g, 3, u"Art"_s), u"Medicatie"_s);
        QCOMPARE(cell(g, 3, u"SubTotal"_s), u"6,00"_s);

        // Confirmed without article: the line is not kept.
        QTest::mouseClick(w->BtnNew[1], Qt::LeftButton);
        QCOMPARE(handed.size(), 3);
        QCOMPARE(g.Grid().Rows(), 4);
    }

    // Leaving the extra dialog without an outcome removes a line made for it and keeps a stored
    // one as it was; Escape is a real key in the real dialog.
    void extraDialogLeft_data()
    {
        QTest::addColumn<bool>("newLine");
        QTest::addColumn<QString>("how");
        QTest::newRow("new line, Escape") << true << u"escape"_s;
        QTest::newRow("new line, close box") << true << u"close"_s;
        QTest::newRow("stored line, Escape") << false << u"escape"_s;
        QTest::newRow("stored line, Annuleren") << false << u"cancel"_s;
    }
    void extraDialogLeft()
    {
        QFETCH(bool, newLine);
        QFETCH(QString, how);
        frmRes::SetRowDialogRunner([how](QDialog& d) {
            auto& dlg = dynamic_cast<frmGetHire&>(d);
            dlg.show();
            if (how == u"escape"_s)
                QTest::keyClick(dlg.txtRemark, Qt::Key_Escape);
            else if (how == u"cancel"_s)
                dlg.cmdCancel->click();
            else
                dlg.close();
        });
        w->ShowReservation(f.resOption, k(ResPage::Hire));
        CHFGrid& g = *w->gr_Hire;
        const QString before = cell(g, 1, u"SubTotal"_s);
        g.Grid().SetRow(1);
        QTest::mouseClick(newLine ? w->BtnNew[1] : w->BtnEdit[1], Qt::LeftButton);
        QCOMPARE(g.Grid().Rows(), 3);
        QCOMPARE(cell(g, 1, u"SubTotal"_s), before);
        QVERIFY(gDialogResult.IsEmpty());
    }

    // A call charge is neither opened nor typed in.
    void callChargeNotEdited()
    {
        gDB->Insert(u"tblHires"_s, {{u"ResID"_s, f.resOption}, {u"HireType"_s, u"T"_s}, {u"ItemID"_s, 77}, {u"Name1"_s, u"Telefoon"_s},
                                    {u"DateFrom"_s, at(2026, 12, 21)}, {u"TimeTotal"_s, 1.0}, {u"Price"_s, 2.0}, {u"SubTotal"_s, 2.0}});
        w->ShowReservation(f.resOption, k(ResPage::Hire));
        CHFGrid& g = *w->gr_Hire;
        int row = 0;
        for (int r = 1; r < g.Grid().Rows(); ++r)
            if (cell(g, r, u"HireType"_s) == u"T"_s)
                row = r;
        QVERIFY(row > 0);
        answer({});
        g.Grid().SetRow(row);
        QTest::mouseClick(w->BtnEdit[1], Qt::LeftButton);
        w->m_bOnHireGrid = true;
        g.Grid().SetCol(g.ColIndex(u"Desc"_s));
        g.m_Grid_DblClick();
        QVERIFY(handed.isEmpty());
        QVERIFY(!g.EditPending());
    }

    // Payments: a new one proposes what is still owed, "OK -> Nieuw" goes on with the rest,
    // each is stored at once, and when nothing is owed a new payment says so and leaves no line.
    void paymentsProposeTheBalance()
    {
        const double owed = balance(f.resOption);
        QVERIFY(owed > 30);
        QStringList proposed;
        int shown = 0;
        frmRes::SetRowDialogRunner([&](QDialog& d) {
            auto& dlg = dynamic_cast<frmGetPay&>(d);
            dlg.show();
            proposed << dlg.txtPrice->text();
            dlg.cboItem->setEditText(u"CONTANT"_s);
            if (++shown == 1) {
                dlg.txtPrice->setText(u"30,00"_s);
                dlg.cmdOKNew->click();
            } else {
                dlg.cmdOK->click();
            }
        });
        w->ShowReservation(f.resOption, k(ResPage::Pay));
        QTest::mouseClick(w->BtnNew[2], Qt::LeftButton);
        QCOMPARE(proposed, (QStringList{modMath::Format2Dec(owed), modMath::Format2Dec(owed - 30)}));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :p"_s, f.resOption), 2);
        QCOMPARE(balance(f.resOption), 0.0);
        QCOMPARE(w->gr_Pay->Grid().Rows(), 3);
        QVERIFY(!w->gr_Pay->DataChanged);

        QTest::mouseClick(w->BtnNew[2], Qt::LeftButton);
        QCOMPARE(shown, 2);
        QCOMPARE(env->Messages().join(u"|"_s), u"Saldo is 0!"_s);
        QCOMPARE(w->gr_Pay->Grid().Rows(), 3);
    }

    // Leaving the payment dialog: a line without amount goes, a payment with one stays.
    void paymentCancelled()
    {
        answer({DialogResult::Outcome(DialogState::Cancel), DialogResult::Outcome(DialogState::Cancel)});
        w->ShowReservation(f.resConfirmed, k(ResPage::Pay));
        CHFGrid& g = *w->gr_Pay;
        QCOMPARE(g.Grid().Rows(), 2);
        QTest::mouseClick(w->BtnNew[2], Qt::LeftButton);
        QCOMPARE(g.Grid().Rows(), 2);
        g.Grid().SetRow(1);
        QTest::mouseClick(w->BtnEdit[2], Qt::LeftButton);
        QCOMPARE(handed.size(), 2);
        QCOMPARE(handed[1].Text(DialogKey::Total), u"40,00"_s);
        QCOMPARE(g.Grid().Rows(), 2);
        QCOMPARE(cell(g, 1, u"Total"_s), u"40,00"_s);
    }

    // A payment with a gift voucher marks the voucher used on the payment's day in the same
    // store as the payment; such a payment is not opened again from the grid.
    void voucherPayment()
    {
        DialogResult r = DialogResult::Outcome(DialogState::New);
        r.Set(DialogKey::Type, u"CADEAUBON 000002"_s);
        r.Set(DialogKey::Date, at(2024, 3, 3));
        r.Set(DialogKey::Total, 25.0);
        r.Set(DialogKey::BonID, f.voucherOpen);
        r.Set(DialogKey::ForRentID, 0);
        r.Set(DialogKey::ForItem, QString());
        r.Set(DialogKey::Desc, QString());
        answer({r});
        w->ShowReservation(f.resOption, k(ResPage::Pay));
        QTest::mouseClick(w->BtnNew[2], Qt::LeftButton);
        Recordset v = gDB->Open(u"SELECT CBUsed, CBUsedDate FROM tblCadeaubons WHERE CBID = :p"_s, {{u":p"_s, f.voucherOpen}});
        QVERIFY(v.Long(u"CBUsed"_s) != 0);
        QCOMPARE(v.Date(u"CBUsedDate"_s), at(2024, 3, 3));
        Recordset p = gDB->Open(u"SELECT Total, BonID FROM tblPayments WHERE ResID = :p"_s, {{u":p"_s, f.resOption}});
        QCOMPARE(p.Dbl(u"Total"_s), 25.0);
        QCOMPARE(p.Long(u"BonID"_s), f.voucherOpen);

        CHFGrid& g = *w->gr_Pay;
        g.Grid().SetRow(1);
        QTest::mouseClick(w->BtnEdit[2], Qt::LeftButton);
        QCOMPARE(handed.size(), 1);
    }

    // A voucher another desk spent while this desk's payment dialog was open, on a bill or on
    // another reservation, is refused when the payment is stored: the desk is told, nothing of
    // the payment is kept and the voucher keeps the other desk's use.
    void voucherSpentElsewhereRefused_data()
    {
        QTest::addColumn<bool>("onBill");
        QTest::newRow("spent on a bill") << true;
        QTest::newRow("spent on another reservation") << false;
    }
    void voucherSpentElsewhereRefused()
    {
        QFETCH(bool, onBill);
        const QDateTime spentOn = at(2026, 12, 7);
        frmRes::SetRowDialogRunner([&](QDialog&) {
            std::unique_ptr<Database> other = env->OpenAnother();
            TransGuard t(*other, true);
            if (onBill) {
                const qint64 bill = other->Insert(u"tblInvoices"_s, {{u"InvoiceNbr"_s, 9}});
                other->Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, bill}, {u"Type"_s, u"CADEAUBON 000002"_s}, {u"Date"_s, spentOn},
                                                         {u"Payment"_s, 50.0}, {u"BonID"_s, f.voucherOpen}});
            } else {
                other->Insert(u"tblPayments"_s, {{u"ResID"_s, f.resConfirmed}, {u"Type"_s, u"CADEAUBON 000002"_s}, {u"Date"_s, spentOn},
                                                  {u"Total"_s, 50.0}, {u"BonID"_s, f.voucherOpen}});
            }
            other->Execute(u"UPDATE tblCadeaubons SET CBUsed = 1, CBUsedDate = :pD WHERE CBID = :pID"_s,
                           {{u":pD"_s, spentOn}, {u":pID"_s, f.voucherOpen}});
            t.Commit();
            DialogResult r = DialogResult::Outcome(DialogState::New);
            r.Set(DialogKey::Type, u"CADEAUBON 000002"_s);
            r.Set(DialogKey::Date, at(2026, 12, 12));
            r.Set(DialogKey::Total, 50.0);
            r.Set(DialogKey::BonID, f.voucherOpen);
            r.Set(DialogKey::ForRentID, 0);
            r.Set(DialogKey::ForItem, QString());
            r.Set(DialogKey::Desc, QString());
            gDialogResult = r;
        });
        w->ShowReservation(f.resOption, k(ResPage::Pay));
        QTest::mouseClick(w->BtnNew[2], Qt::LeftButton);
        QVERIFY2(env->Messages().join(u'|').contains(u"De cadeaubon is reeds aangewend!"_s), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :p"_s, f.resOption), qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE BonID = :p"_s, f.voucherOpen), qint64(onBill ? 0 : 1));
        Recordset v = gDB->Open(u"SELECT CBUsed, CBUsedDate FROM tblCadeaubons WHERE CBID = :p"_s, {{u":p"_s, f.voucherOpen}});
        QVERIFY(v.Long(u"CBUsed"_s) != 0);
        QCOMPARE(v.Date(u"CBUsedDate"_s), spentOn);
    }

    // A payment from the dialog whose store fails (this desk's server connection ended, or the
    // payments held by another desk until the wait ran out) stays in the grid, still marked, with
    // the message that says so; the editor's next save stores it once, and its voucher once.
    void failedPaymentStaysOnScreen_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("voucher");
        for (const bool voucher : {false, true}) {
            const char* kind = voucher ? ", gift voucher" : "";
            QTest::newRow(qPrintable(u"held by another desk"_s + QString::fromLatin1(kind))) << u"held"_s << voucher;
            QTest::newRow(qPrintable(u"connection ended"_s + QString::fromLatin1(kind))) << u"ended"_s << voucher;
            QTest::newRow(qPrintable(u"connection ended before the commit"_s + QString::fromLatin1(kind))) << u"ended at commit"_s << voucher;
            QTest::newRow(qPrintable(u"answer to the commit lost"_s + QString::fromLatin1(kind))) << u"answer lost"_s << voucher;
        }
    }
    void failedPaymentStaysOnScreen()
    {
        QFETCH(QString, failure);
        QFETCH(bool, voucher);
        if (failure != u"held" && !TestDb::WantsPostgres())
            QSKIP("a SQLite file has no server connection to end");
        std::unique_ptr<Database> other = env->OpenAnother();
        int waits = 0;
        Database::SetLockHandler([&waits](const DbError&, int) { return ++waits < 3; });
        Database::SetConnectionHandler([](bool, const QString&) {});
        const qint64 pid = TestDb::WantsPostgres() ? gDB->Scalar(u"SELECT pg_backend_pid()"_s).toLongLong() : 0;
        auto endConnection = [&] { SaveFailure::EndConnection(*other, pid); };
        frmRes::SetRowDialogRunner([&](QDialog&) {
            if (failure == u"held") {
                other->BeginTrans(true);
                if (TestDb::WantsPostgres())
                    other->Execute(u"LOCK TABLE tblPayments IN EXCLUSIVE MODE"_s);
                else
                    other->Execute(u"UPDATE tblCadeaubons SET CBValue = CBValue WHERE CBID = 0"_s);
            } else if (failure == u"ended") {
                endConnection();
            } else {
                const bool lost = failure == u"answer lost";
                Database::SetCommitProbe([&, lost](Database&, bool durable) {
                    if (durable == lost)
                        endConnection();
                    return durable && lost;
                });
            }
            DialogResult r = DialogResult::Outcome(DialogState::New);
            r.Set(DialogKey::Type, voucher ? u"CADEAUBON 000002"_s : u"CONTANT"_s);
            r.Set(DialogKey::Date, at(2026, 12, 12));
            r.Set(DialogKey::Total, voucher ? 50.0 : 21.5);
            r.Set(DialogKey::BonID, voucher ? f.voucherOpen : 0);
            r.Set(DialogKey::ForRentID, 0);
            r.Set(DialogKey::ForItem, QString());
            r.Set(DialogKey::Desc, u"aan de balie"_s);
            gDialogResult = r;
        });
        w->ShowReservation(f.resOption, k(ResPage::Pay));
        QTest::mouseClick(w->BtnNew[2], Qt::LeftButton);
        Database::SetCommitProbe({});
        if (failure == u"held")
            other->Rollback();
        Database::SetLockHandler({});
        Database::SetConnectionHandler({});
        if (failure == u"answer lost") {
            // Stored: the server says so, and the grid shows the payment as stored.
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :p"_s, f.resOption), qint64(1));
            QVERIFY(!w->gr_Pay->DataChanged);
            QVERIFY(!cell(*w->gr_Pay, 1, u"ID"_s).isEmpty());
            QVERIFY2(w->SaveData(), qPrintable(env->Messages().join(u'|')));
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :p"_s, f.resOption), qint64(1));
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE BonID = :p"_s, f.voucherOpen), qint64(voucher ? 1 : 0));
            return;
        }
        const QString told = env->Messages().join(u'|');
        QVERIFY2(told.contains(u"De betaling werd niet bewaard; uw wijzigingen staan nog op het scherm."_s), qPrintable(told));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :p"_s, f.resOption), qint64(0));
        QCOMPARE(count(u"SELECT CBUsed FROM tblCadeaubons WHERE CBID = :p"_s, f.voucherOpen), qint64(0));
        CHFGrid& g = *w->gr_Pay;
        QCOMPARE(g.Grid().Rows(), 2);
        QCOMPARE(cell(g, 1, u"Total"_s), voucher ? u"50,00"_s : u"21,50"_s);
        QCOMPARE(cell(g, 1, u"Desc"_s), u"aan de balie"_s);
        QVERIFY(g.DataChanged);

        env->ClearMessages();
        QVERIFY2(w->SaveData(), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :p"_s, f.resOption), qint64(1));
        QVERIFY2(w->SaveData(), qPrintable(env->Messages().join(u'|')));
        Recordset p = gDB->Open(u"SELECT Total, BonID, Type FROM tblPayments WHERE ResID = :p"_s, {{u":p"_s, f.resOption}});
        QCOMPARE(p.RecordCount(), 1);
        QCOMPARE(p.Dbl(u"Total"_s), voucher ? 50.0 : 21.5);
        QCOMPARE(p.Long(u"BonID"_s), voucher ? f.voucherOpen : qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE BonID = :p"_s, f.voucherOpen), qint64(voucher ? 1 : 0));
        QCOMPARE(count(u"SELECT CBUsed FROM tblCadeaubons WHERE CBID = :p"_s, f.voucherOpen) != 0, voucher);
    }

    // The editor's save of an extra typed through its dialog, whose transaction fails after the
    // grid was written (the COMMIT refused, the connection ended before it, another desk holding
    // the database): nothing is stored, the extra stays in the grid unstored and marked, and the
    // next save stores it once. A lost answer to a COMMIT that was stored counts as stored.
    void failedEditorSaveKeepsTheLine_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("commit refused") << u"refused"_s;
        QTest::newRow("held by another desk") << u"held"_s;
        QTest::newRow("connection ended before the commit") << u"ended"_s;
        QTest::newRow("answer to the commit lost") << u"answer lost"_s;
    }
    void failedEditorSaveKeepsTheLine()
    {
        QFETCH(QString, failure);
        const bool ends = failure == u"ended" || failure == u"answer lost";
        if (ends && !TestDb::WantsPostgres())
            QSKIP("a SQLite file has no server connection to end");
        auto extras = [&] { return count(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :p"_s, f.resOption); };
        const qint64 before = extras();
        w->ShowReservation(f.resOption, k(ResPage::Hire));
        CHFGrid& g = *w->gr_Hire;
        answer({extra(f.itemBrush, u"Borstelen"_s, 7.5, 2)});
        QTest::mouseClick(w->BtnNew[1], Qt::LeftButton);
        int row = 0;
        for (int r = 1; r < g.Grid().Rows(); ++r)
            if (cell(g, r, u"Art"_s) == u"Borstelen"_s)
                row = r;
        QVERIFY(row > 0);
        QVERIFY(g.DataChanged);
        const QString keyBefore = cell(g, row, u"ID"_s);  // a new line's key until it is stored

        std::unique_ptr<Database> other = env->OpenAnother();
        const qint64 pid = ends ? gDB->Scalar(u"SELECT pg_backend_pid()"_s).toLongLong() : 0;
        Database::SetConnectionHandler([](bool, const QString&) {});
        Database::SetLockHandler([](const DbError&, int) { return false; });
        if (failure == u"held")
            other->BeginTrans(true);
        Database::SetCommitProbe([&](Database&, bool durable) {
            if (failure == u"refused" && !durable)
                throw DbError(DbErr::Generic, u"schijf vol"_s, u"COMMIT"_s);
            if (ends && durable == (failure == u"answer lost"))
                SaveFailure::EndConnection(*other, pid);
            return durable && failure == u"answer lost";
        });
        env->ClearMessages();
        const bool saved = w->SaveData();
        Database::SetCommitProbe({});
        Database::SetLockHandler({});
        Database::SetConnectionHandler({});
        other->Rollback();
        if (failure == u"answer lost") {
            QVERIFY2(saved, qPrintable(env->Messages().join(u'|')));
            QCOMPARE(extras(), before + 1);
            QVERIFY(cell(g, row, u"ID"_s) != keyBefore);
        } else {
            QVERIFY(!saved);
            const QString told = env->Messages().join(u'|');
            QVERIFY2(told.contains(u"uw wijzigingen staan nog op het scherm"_s), qPrintable(told));
            QCOMPARE(extras(), before);
            QCOMPARE(cell(g, row, u"Art"_s), u"Borstelen"_s);
            QCOMPARE(cell(g, row, u"ID"_s), keyBefore);
            QVERIFY(g.DataChanged);
            env->ClearMessages();
            QVERIFY2(w->SaveData(), qPrintable(env->Messages().join(u'|')));
            QCOMPARE(extras(), before + 1);
        }
        QVERIFY(!g.DataChanged);
        QVERIFY2(w->SaveData(), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(extras(), before + 1);
    }

    // Work that stores nothing waits for no other desk: while another desk holds the database,
    // "Nieuw" on the payments page and a double click on a stay's departure open their dialog at
    // once, and "Bewaren" with nothing typed answers at once, without a message.
    void nothingTypedWaitsForNoDesk_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("Nieuw on the payments page") << u"new payment"_s;
        QTest::newRow("double click on a stay's departure") << u"stay dialog"_s;
        QTest::newRow("Bewaren with nothing typed") << u"save"_s;
    }
    void nothingTypedWaitsForNoDesk()
    {
        QFETCH(QString, what);
        w->ShowReservation(f.resConfirmed, what == u"stay dialog" ? k(ResPage::Rent) : k(ResPage::Pay));
        frmRes::SetStayDialogRunner([&](qint64, qint64, qint64) { ++stayDialogs; });
        env->ClearMessages();

        SaveFailure::Armed held(*gDB, env->OpenAnother());
        held.Arm(SaveFailure::Kind::Held);
        answer({});
        if (what == u"new payment") {
            QTest::mouseClick(w->BtnNew[2], Qt::LeftButton);
            QCOMPARE(handed.size(), 1);
            QCOMPARE(w->gr_Pay->Grid().Rows(), 2);  // the dialog left, its blank line went
        } else if (what == u"stay dialog") {
            openStayDialog(1);
            QCOMPARE(stayDialogs, 1);
        } else {
            QVERIFY(w->SaveData());
        }
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));
        QVERIFY(!w->gr_Pay->DataChanged);
        QVERIFY(!w->gr_Rent->DataChanged);
    }

    // "Nieuw" while what was typed before could not be stored first (another desk holds the
    // database; on PostgreSQL also the connection ended before the COMMIT): the dialog does not
    // open, no blank line is left, the message says what happened, and the typing stays, marked,
    // for the next save.
    void newLineWhileTheSaveBeforeFails_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("failure");
        for (const SaveFailure::Kind kind : {SaveFailure::Kind::Held, SaveFailure::Kind::EndedBeforeCommit})
            for (const int grid : {0, 2})
                QTest::newRow(qPrintable(QString::fromLatin1(grid == 0 ? "stays, " : "payments, ") + QString::fromLatin1(SaveFailure::Name(kind))))
                    << grid << int(kind);
    }
    void newLineWhileTheSaveBeforeFails()
    {
        QFETCH(int, grid);
        QFETCH(int, failure);
        const auto kind = SaveFailure::Kind(failure);
        if (!SaveFailure::Possible(kind))
            QSKIP("a SQLite file has no server connection to end");
        const bool stays = grid == 0;
        const QString table = stays ? u"tblRents"_s : u"tblPayments"_s;
        const qint64 id = stays ? f.rentConfirmedK1 : f.payAdvance;
        w->ShowReservation(f.resConfirmed, stays ? k(ResPage::Rent) : k(ResPage::Pay));
        CHFGrid& g = stays ? *w->gr_Rent : *w->gr_Pay;
        const int rows = g.Grid().Rows();
        int row = 0;
        for (int r = 1; r < rows; ++r)
            if (cell(g, r, u"ID"_s) == QString::number(id))
                row = r;
        QVERIFY(row > 0);
        typeRemark(g, row, u"nog te bellen"_s);
        QVERIFY(g.DataChanged);
        frmRes::SetStayDialogRunner([&](qint64, qint64, qint64) { ++stayDialogs; });
        answer({});
        env->ClearMessages();
        {
            SaveFailure::Armed armed(*gDB, env->OpenAnother());
            armed.Arm(kind);
            QTest::mouseClick(w->BtnNew[grid], Qt::LeftButton);
        }
        QCOMPARE(stayDialogs + handed.size(), 0);
        QCOMPARE(g.Grid().Rows(), rows);
        const QString told = env->Messages().join(u'|');
        QVERIFY2(told.contains(u"Wat u in het rooster typte, werd niet bewaard en staat nog op het scherm; het venster van de "_s), qPrintable(told));
        QVERIFY2(!told.contains(u"De betaling werd niet bewaard"_s), qPrintable(told));
        QCOMPARE(cell(g, row, u"Desc"_s), u"nog te bellen"_s);
        QVERIFY(g.DataChanged);
        QVERIFY(stored(table, u"Desc"_s, id).toString() != u"nog te bellen"_s);

        env->ClearMessages();
        QVERIFY2(w->SaveData(), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(stored(table, u"Desc"_s, id).toString(), u"nog te bellen"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM "_s + table + u" WHERE ResID = :p"_s, f.resConfirmed), qint64(stays ? 2 : 1));
    }

    // A stay made a day longer in the stay dialog while every save fails (another desk holds the
    // database, or on PostgreSQL the connection ends before the first COMMIT): the step before
    // the dialog says it was not stored, the dialog still opens, and the new end and the remark
    // typed there stay on the screen, marked, until the next save stores them once with the day
    // prices the dialog handed over.
    void longerStayKeptWhenTheSavesFail_data()
    {
        QTest::addColumn<int>("failure");
        for (const SaveFailure::Kind kind : {SaveFailure::Kind::Held, SaveFailure::Kind::EndedBeforeCommit})
            QTest::newRow(SaveFailure::Name(kind)) << int(kind);
    }
    void longerStayKeptWhenTheSavesFail()
    {
        QFETCH(int, failure);
        const auto kind = SaveFailure::Kind(failure);
        if (!SaveFailure::Possible(kind))
            QSKIP("a SQLite file has no server connection to end");
        const qint64 rent = f.rentOption;
        const QDateTime end = at(2026, 12, 24, 12);
        // The stay lacks the price of its last day: the step before the dialog writes.
        gDB->Execute(u"DELETE FROM tblDayPrice WHERE RentID = :p AND [Day] >= :d"_s, {{u":p"_s, rent}, {u":d"_s, at(2026, 12, 23)}});
        w->ShowReservation(f.resOption, k(ResPage::Rent));
        CHFGrid& g = *w->gr_Rent;
        answerStay(f.cageC1, u"Kattenkooi 1"_s, at(2026, 12, 20, 12), end, u"een dag langer"_s);
        {
            SaveFailure::Armed armed(*gDB, env->OpenAnother());
            armed.Arm(kind);
            openStayDialog(1);
        }
        QCOMPARE(stayDialogs, 1);
        const QString told = env->Messages().join(u'|');
        if (kind == SaveFailure::Kind::Held) {
            // The stay's missing day price could not be added before the dialog, nor the edit after.
            QVERIFY2(told.contains(u"Fout bij het bewaren van de kooi; deze stap werd niet bewaard."_s), qPrintable(told));
            QVERIFY2(told.contains(u"De kooi werd niet bewaard; uw wijzigingen staan nog op het scherm"_s), qPrintable(told));
            QCOMPARE(stored(u"tblRents"_s, u"DateTo"_s, rent).toDateTime(), at(2026, 12, 23, 12));
            QCOMPARE(cell(g, 1, u"DateTo"_s), u"24/12/2026 PM"_s);
            QCOMPARE(cell(g, 1, u"Desc"_s), u"een dag langer"_s);
            QVERIFY(g.DataChanged);
        }
        env->ClearMessages();
        QVERIFY2(w->SaveData(), qPrintable(env->Messages().join(u'|')));
        QVERIFY2(w->SaveData(), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(stored(u"tblRents"_s, u"DateTo"_s, rent).toDateTime(), end);
        QCOMPARE(stored(u"tblRents"_s, u"Desc"_s, rent).toString(), u"een dag langer"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s, f.resOption), qint64(1));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :p"_s, rent), qint64(5));
        QCOMPARE(gDB->Scalar(u"SELECT SUM(Price) FROM tblDayPrice WHERE RentID = :p"_s, {{u":p"_s, rent}}).toDouble(), 100.0);
        QCOMPARE(cell(g, 1, u"DateTo"_s), u"24/12/2026 PM"_s);
        QVERIFY(!g.DataChanged);
    }

    // Several stays typed while another desk books the cage one of them was made longer into, or
    // deletes another of them: the stay refused is told by name, and the line deleted there
    // leaves the grid; every other line typed is stored, and the refused one stays typed, marked,
    // until its cage is free again.
    void staysRefusedAloneTheOthersStored_data()
    {
        QTest::addColumn<bool>("booked");
        QTest::newRow("cage booked at another desk") << true;
        QTest::newRow("stay deleted at another desk") << false;
    }
    void staysRefusedAloneTheOthersStored()
    {
        QFETCH(bool, booked);
        w->ShowReservation(f.resConfirmed, k(ResPage::Rent));
        CHFGrid& g = *w->gr_Rent;
        auto rowOf = [&](qint64 id) {
            for (int r = 1; r < g.Grid().Rows(); ++r)
                if (cell(g, r, u"ID"_s) == QString::number(id))
                    return r;
            return 0;
        };
        // Booked: the kennel is made a day longer; deleted: the garage below the kennel is.
        const qint64 longer = booked ? f.rentConfirmedK1 : f.rentConfirmedG1;
        const qint64 other = booked ? f.rentConfirmedG1 : f.rentConfirmedK1;
        const qint64 cage = booked ? f.cageK1 : f.cageG1;
        const QString name = cell(g, rowOf(longer), u"Name"_s);
        std::unique_ptr<Database> desk = env->OpenAnother();
        // This desk's store of the dialog fails: the longer stay waits on the screen.
        answerStay(cage, name, at(2026, 12, 14, 12), at(2026, 12, 20, 12), QString(), [&] { desk->BeginTrans(true); });
        Database::SetLockHandler([](const DbError&, int) { return false; });
        openStayDialog(rowOf(longer));
        Database::SetLockHandler({});
        desk->Rollback();
        QCOMPARE(stayDialogs, 1);
        QVERIFY(g.DataChanged);
        typeRemark(g, rowOf(longer), u"blijft langer"_s);
        typeRemark(g, rowOf(other), u"andere regel"_s);
        qint64 theirs = 0;
        if (booked)
            theirs = desk->Insert(u"tblRents"_s, {{u"ResID"_s, f.resCheckedIn}, {u"ItemID"_s, f.cageK1}, {u"AnimalCount"_s, 1},
                                                  {u"DateFrom"_s, at(2026, 12, 18, 12)}, {u"DateTo"_s, at(2026, 12, 19, 12)}});
        else
            desk->Execute(u"DELETE FROM tblRents WHERE ID = :p"_s, {{u":p"_s, other}});
        const int rows = g.Grid().Rows();
        env->ClearMessages();
        QVERIFY(!w->SaveData());
        const QString told = env->Messages().join(u'|');
        if (booked) {
            QVERIFY2(told.contains(u"Kooi "_s + name + u" is van 14/12/2026 tot 20/12/2026 niet vrij"_s), qPrintable(told));
            QVERIFY2(!told.contains(u"opnieuw ingelezen"_s), qPrintable(told));
            QCOMPARE(stored(u"tblRents"_s, u"Desc"_s, other).toString(), u"andere regel"_s);
            QCOMPARE(stored(u"tblRents"_s, u"DateTo"_s, longer).toDateTime(), at(2026, 12, 17, 12));
            QVERIFY(stored(u"tblRents"_s, u"Desc"_s, longer).toString() != u"blijft langer"_s);
            QCOMPARE(g.Grid().Rows(), rows);
            QCOMPARE(cell(g, rowOf(longer), u"Desc"_s), u"blijft langer"_s);
            QCOMPARE(cell(g, rowOf(longer), u"DateTo"_s), u"20/12/2026 PM"_s);
            QVERIFY(g.DataChanged);
            // The other desk gives the cage back: the next save stores the stay with its day prices.
            desk->Execute(u"DELETE FROM tblRents WHERE ID = :p"_s, {{u":p"_s, theirs}});
            env->ClearMessages();
            QVERIFY2(w->SaveData(), qPrintable(env->Messages().join(u'|')));
        } else {
            QVERIFY2(told.contains(u"werd intussen op een andere werkpost gewist"_s), qPrintable(told));
            QCOMPARE(g.Grid().Rows(), rows - 1);
            QCOMPARE(rowOf(longer), 1);
        }
        QCOMPARE(stored(u"tblRents"_s, u"DateTo"_s, longer).toDateTime(), at(2026, 12, 20, 12));
        QCOMPARE(stored(u"tblRents"_s, u"Desc"_s, longer).toString(), u"blijft langer"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :p"_s, longer), qint64(7));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s, f.resConfirmed), qint64(booked ? 2 : 1));
        QVERIFY(!g.DataChanged);
    }

    // "CADEAUBON" chosen in the payment dialog, the voucher picker closed without a voucher, "OK":
    // nothing is handed back, the dialog says so and asks for a voucher again; one chosen then is
    // stored with the payment, none chosen stores nothing. A voucher payment without voucher
    // handed back otherwise is refused by the store, told, and stays typed.
    void noVoucherPaymentWithoutVoucher_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("voucher chosen when asked again") << u"chosen"_s;
        QTest::newRow("no voucher chosen") << u"none"_s;
        QTest::newRow("handed back without voucher") << u"handed back"_s;
    }
    void noVoucherPaymentWithoutVoucher()
    {
        QFETCH(QString, path);
        VoucherPickerStandIn picker;
        bool shownAgain = false;
        frmRes::SetRowDialogRunner([&](QDialog& d) {
            if (path == u"handed back") {
                DialogResult r = DialogResult::Outcome(DialogState::New);
                r.Set(DialogKey::Type, u"CADEAUBON"_s);
                r.Set(DialogKey::Date, at(2026, 12, 12));
                r.Set(DialogKey::Total, 30.0);
                r.Set(DialogKey::BonID, 0);
                r.Set(DialogKey::ForRentID, 0);
                r.Set(DialogKey::ForItem, QString());
                r.Set(DialogKey::Desc, QString());
                gDialogResult = r;
                return;
            }
            auto& dlg = dynamic_cast<frmGetPay&>(d);
            dlg.show();
            dlg.cboItem->setCurrentIndex(dlg.cboItem->findText(u"CADEAUBON"_s));
            QCOMPARE(picker.calls, 1);  // closed without a voucher
            dlg.txtPrice->selectAll();
            QTest::keyClicks(dlg.txtPrice, u"30,00"_s);
            if (path == u"chosen")
                picker.answer = PickedVoucher{f.voucherOpen, 2, 50.0};
            QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
            QCOMPARE(picker.calls, 2);
            shownAgain = dlg.isVisible();
            if (path == u"chosen") {
                QCOMPARE(dlg.txtPrice->text(), u"50,00"_s);
                QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
            } else {
                QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
            }
        });
        w->ShowReservation(f.resOption, k(ResPage::Pay));
        QTest::mouseClick(w->BtnNew[2], Qt::LeftButton);
        const QString told = env->Messages().join(u'|');
        Recordset p = gDB->Open(u"SELECT Type, Total, BonID FROM tblPayments WHERE ResID = :p"_s, {{u":p"_s, f.resOption}});
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblPayments WHERE Type LIKE 'CADEAUBON%' AND (BonID = 0 OR BonID IS NULL)"_s).toLongLong(), qint64(0));
        if (path == u"chosen") {
            QVERIFY(shownAgain);
            QCOMPARE(p.RecordCount(), 1);
            QCOMPARE(p.Long(u"BonID"_s), f.voucherOpen);
            QCOMPARE(p.Dbl(u"Total"_s), 50.0);
            QCOMPARE(count(u"SELECT CBUsed FROM tblCadeaubons WHERE CBID = :p"_s, f.voucherOpen) != 0, true);
        } else if (path == u"none") {
            QVERIFY(shownAgain);
            QVERIFY2(told.contains(PaymentDialog::kVoucherMissing), qPrintable(told));
            QCOMPARE(p.RecordCount(), 0);
            QCOMPARE(w->gr_Pay->Grid().Rows(), 2);
            QVERIFY(cell(*w->gr_Pay, 1, u"Total"_s).isEmpty());
        } else {
            QVERIFY2(told.contains(VoucherSpending::kNoVoucher), qPrintable(told));
            QCOMPARE(p.RecordCount(), 0);
            QCOMPARE(cell(*w->gr_Pay, 1, u"Type"_s), u"CADEAUBON"_s);
            QVERIFY(w->gr_Pay->DataChanged);
        }
    }

    // The pop-up's items by grid, line, export and balance.
    void popupItems_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("onLine");
        QTest::addColumn<bool>("exported");
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("several");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("deletable");
        QTest::addColumn<QString>("shown");  // N new, D delete, P print, M move stays, X move extras
        const QString rent = LineCommands::kRentGrid, hire = LineCommands::kHireGrid, pay = LineCommands::kPayGrid;
        QTest::newRow("stay line") << rent << true << false << 0.0 << false << 1 << true << u"ND"_s;
        QTest::newRow("stay with registered animals") << rent << true << false << 0.0 << false << 1 << false << u"N"_s;
        QTest::newRow("two stays") << rent << true << false << 0.0 << false << 2 << true << u"NDM"_s;
        QTest::newRow("stays selected, below the lines") << rent << false << false << 0.0 << true << 1 << true << u"NM"_s;
        QTest::newRow("stays exported") << rent << true << true << 0.0 << true << 3 << true << QString();
        QTest::newRow("extra line") << hire << true << false << 0.0 << false << 2 << true << u"NDX"_s;
        QTest::newRow("below the extras") << hire << false << false << 0.0 << false << 2 << true << u"N"_s;
        QTest::newRow("extras exported") << hire << true << true << 0.0 << false << 2 << true << QString();
        QTest::newRow("payment line, balance open") << pay << true << false << 12.5 << false << 1 << true << u"NDP"_s;
        QTest::newRow("payment line, nothing owed") << pay << true << false << 0.00001 << false << 1 << true << u"DP"_s;
        QTest::newRow("blank payments, nothing owed") << pay << false << false << 0.0 << false << 1 << true << QString();
        QTest::newRow("payments of an exported reservation") << pay << true << true << -3.0 << false << 1 << true << u"NDP"_s;
    }
    void popupItems()
    {
        QFETCH(QString, grid);
        QFETCH(bool, onLine);
        QFETCH(bool, exported);
        QFETCH(double, balance);
        QFETCH(bool, several);
        QFETCH(int, lines);
        QFETCH(bool, deletable);
        QFETCH(QString, shown);
        LineCommands::PopupState s;
        s.grid = grid;
        s.onLine = onLine;
        s.exported = exported;
        s.openBalance = balance;
        s.severalSelected = several;
        s.dataLines = lines;
        s.stayDeletable = deletable;
        const LineCommands::PopupItems p = LineCommands::Popup(s);
        QString got;
        got += p.newItem ? u"N"_s : QString();
        got += p.deleteItem ? u"D"_s : QString();
        got += p.printItem ? u"P"_s : QString();
        got += p.moveRooms ? u"M"_s : QString();
        got += p.moveExtras ? u"X"_s : QString();
        QCOMPARE(got, shown);
        QCOMPARE(p.newIsDefault, p.newItem);
    }

    // A right-click on the payments grid pops the main window's "Details" up for that grid, with
    // "&Nieuw" only while something is owed.
    void rightClickPopsTheDetails()
    {
        frmMain main;
        frmRes* ed = new frmRes(&main);
        QStringList seen;
        frmMain::SetPopupRunner([&](QMenu& menu) {
            seen << menu.property("Tag").toString();
            for (QAction* a : menu.actions())
                if (a->isVisible())
                    seen << a->objectName();
        });
        ed->resize(1200, 800);
        ed->show();
        ed->ShowReservation(f.resCheckedOut, k(ResPage::Pay));
        QCoreApplication::processEvents();
        QTableView* view = ed->HFGridPay;
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(view->model()->index(0, 1)).center());
        QCOMPARE(seen, (QStringList{u"HFGridPay"_s, u"mnuDeleteResDetails"_s, u"mnuPrintResDetails"_s}));
        delete ed;
    }

    // Delete in a grid deletes nothing, neither the line nor the cell, nor the stored line when
    // the page is left afterwards; a remark typed in place first gives the page something to store.
    void deleteKeyDoesNothing_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("option");
        QTest::newRow("stays") << k(ResPage::Rent) << u"tblRents"_s << u"SubTotal"_s << false;
        QTest::newRow("extras") << k(ResPage::Hire) << u"tblHires"_s << u"SubTotal"_s << true;
        QTest::newRow("payments") << k(ResPage::Pay) << u"tblPayments"_s << u"Total"_s << false;
    }
    void deleteKeyDoesNothing()
    {
        QFETCH(QString, page);
        QFETCH(QString, table);
        QFETCH(QString, amount);
        QFETCH(bool, option);
        const qint64 res = option ? f.resOption : f.resConfirmed;
        const QString stored = u"SELECT COUNT(*) FROM "_s + table + u" WHERE ResID = :p"_s;
        const QString sum = u"SELECT SUM("_s + amount + u") FROM "_s + table + u" WHERE ResID = :p"_s;
        const qint64 lines = count(stored, res);
        const double total = gDB->Scalar(sum, {{u":p"_s, res}}).toDouble();
        QVERIFY(lines > 0);
        w->ShowReservation(res, page);
        CHFGrid& g = page == k(ResPage::Rent) ? *w->gr_Rent : page == k(ResPage::Hire) ? *w->gr_Hire : *w->gr_Pay;
        const int rows = g.Grid().Rows();
        const int desc = g.ColIndex(u"Desc"_s);
        QTest::mouseClick(g.View()->viewport(), Qt::LeftButton, {}, g.View()->visualRect(g.View()->model()->index(0, desc - 1)).center());
        QTest::keyClicks(g.View(), u"x"_s);
        QTest::keyClick(g.TextBox(), Qt::Key_Return);
        for (const QString& column : {QString(), amount}) {
            g.Grid().SetRow(1);
            if (!column.isEmpty())
                g.Grid().SetCol(g.ColIndex(column));
            const QString text = g.Grid().TextMatrix(1, g.Grid().Col());
            QTest::keyClick(g.View(), Qt::Key_Delete);
            QCOMPARE(g.Grid().Rows(), rows);
            QCOMPARE(g.Grid().TextMatrix(1, g.Grid().Col()), text);
        }
        w->ShowTab(page == k(ResPage::Pay) ? k(ResPage::Hire) : k(ResPage::Pay));  // leaving the page stores it
        QCOMPARE(count(stored, res), lines);
        QCOMPARE(gDB->Scalar(sum, {{u":p"_s, res}}).toDouble(), total);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));
    }

    // Two desks on a grid page: this desk types a remark in place on the first line while another
    // desk changes the same remark and the line's amount. Leaving the page stores the amount of the
    // other desk and keeps its remark, tells so, and keeps the user on the page with the typing
    // in the grid; leaving once more writes the typing.
    void remarkTypedWhileAnotherDeskChangedIt_data() { deleteKeyDoesNothing_data(); }
    void remarkTypedWhileAnotherDeskChangedIt()
    {
        QFETCH(QString, page);
        QFETCH(QString, table);
        QFETCH(QString, amount);
        QFETCH(bool, option);
        const qint64 res = option ? f.resOption : f.resConfirmed;
        w->ShowReservation(res, page);
        CHFGrid& g = page == k(ResPage::Rent) ? *w->gr_Rent : page == k(ResPage::Hire) ? *w->gr_Hire
                                                                                       : *w->gr_Pay;
        const qint64 id = cell(g, 1, u"ID"_s).toLongLong();
        QVERIFY(id > 0);
        {
            std::unique_ptr<Database> other = env->OpenAnother();
            other->Update(table, u"ID"_s, id, {{u"Desc"_s, u"van de balie"_s}, {amount, 99.0}});
        }
        const int desc = g.ColIndex(u"Desc"_s);
        QTest::mouseClick(g.View()->viewport(), Qt::LeftButton, {}, g.View()->visualRect(g.View()->model()->index(0, desc - 1)).center());
        QTest::keyClicks(g.View(), u"x"_s);
        QTest::keyClick(g.TextBox(), Qt::Key_Return);
        const QString typed = cell(g, 1, u"Desc"_s);
        QVERIFY(!typed.isEmpty());
        auto stored = [&](const QString& field) {
            return gDB->Scalar(u"SELECT ["_s + field + u"] FROM "_s + table + u" WHERE ID = :p"_s, {{u":p"_s, id}});
        };
        const QString other = page == k(ResPage::Pay) ? k(ResPage::Hire) : k(ResPage::Pay);
        w->ShowTab(other);
        QCOMPARE(w->SelectedTabKey(), page);
        QCOMPARE(stored(u"Desc"_s).toString(), u"van de balie"_s);
        QCOMPARE(stored(amount).toDouble(), 99.0);
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY2(env->Messages().first().contains(u"Opmerking: nu \"van de balie\""_s), qPrintable(env->Messages().first()));
        QCOMPARE(cell(g, 1, u"Desc"_s), typed);
        // Left once more: the typing is written over what the user was told, the amount stays.
        env->ClearMessages();
        w->ShowTab(other);
        QCOMPARE(w->SelectedTabKey(), other);
        QCOMPARE(stored(u"Desc"_s).toString(), typed);
        QCOMPARE(stored(amount).toDouble(), 99.0);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));
    }

    // Deleting a call charge marks its call record and removes its extra after the question;
    // the action line is written only when something changed. One whose amount another desk
    // changed after the grid read it (a second connection commits as that desk does) is asked
    // about a second time, naming the change. One changed there again while that question was
    // open (its price set to 47,00) is not deleted on its "Ja": a third question names it.
    void callChargeDeleted_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<bool>("again");
        QTest::newRow("Ja") << int(Msg::Yes) << true << false << false;
        QTest::newRow("Nee") << int(Msg::No) << false << false << false;
        QTest::newRow("changed elsewhere, Ja") << int(Msg::Yes) << true << true << false;
        QTest::newRow("changed elsewhere, Nee") << int(Msg::No) << false << true << false;
        QTest::newRow("changed again while asked, Ja") << int(Msg::Yes) << false << true << true;
    }
    void callChargeDeleted()
    {
        QFETCH(int, answer);
        QFETCH(bool, gone);
        QFETCH(bool, elsewhere);
        QFETCH(bool, again);
        gDB->Insert(u"tblCall"_s, {{u"CallID"_s, 77}, {u"Deleted"_s, 0}});
        const qint64 hire = gDB->Insert(u"tblHires"_s, {{u"ResID"_s, f.resOption}, {u"HireType"_s, u"T"_s}, {u"ItemID"_s, 77},
                                                        {u"Name1"_s, u"Telefoon"_s}, {u"DateFrom"_s, at(2026, 12, 21)},
                                                        {u"TimeFrom"_s, at(2026, 12, 21, 9)}, {u"TimeTotal"_s, 1.0},
                                                        {u"Price"_s, 2.5}, {u"SubTotal"_s, 2.5}});
        w->ShowReservation(f.resOption, k(ResPage::Hire));
        CHFGrid& g = *w->gr_Hire;
        for (int r = 1; r < g.Grid().Rows(); ++r)
            if (cell(g, r, u"HireType"_s) == u"T"_s)
                g.Grid().SetRow(r);
        auto other = env->OpenAnother();
        if (elsewhere) {
            other->Execute(u"UPDATE tblHires SET Price = 3, SubTotal = 3 WHERE ID = :p"_s, {{u":p"_s, hire}});
            // The first question is answered "Ja"; the one about the change as the row says (while
            // it is open the other desk changes the price again); a third one "Nee".
            Msg::SetHandler([&, answer, asked = 0](const Msg::Request&) mutable {
                Msg::Answer a;
                ++asked;
                if (asked == 2 && again)
                    other->Execute(u"UPDATE tblHires SET Price = 47, SubTotal = 47 WHERE ID = :p"_s, {{u":p"_s, hire}});
                a.button = asked == 1 ? Msg::Yes : asked == 2 ? Msg::Button(answer) : Msg::No;
                return a;
            });
        } else {
            env->AnswerMessages(Msg::Button(answer));
        }
        QFile::remove(gAppLogFile);
        QTest::mouseClick(w->BtnDelete[1], Qt::LeftButton);
        if (elsewhere) {
            QCOMPARE(env->Messages().size(), again ? 3 : 2);
            QVERIFY2(env->Messages()[1].contains(u"Prijs: nu \"3,00\""_s) && env->Messages()[1].endsWith(u"Toch wissen?"_s),
                     qPrintable(env->Messages()[1]));
            if (again)
                QVERIFY2(env->Messages()[2].contains(u"Prijs: nu \"47,00\""_s), qPrintable(env->Messages()[2]));
        }
        const QString question = env->Messages().value(0);
        QVERIFY2(question.startsWith(u"Weet u zeker dat dit mag gewist worden ?\nTelefoon\n21/12/2026 09:00\n€ 2,50"_s), qPrintable(question));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE ID = :p"_s, hire), gone ? 0 : 1);
        QCOMPARE(count(u"SELECT COALESCE(Deleted, 0) FROM tblCall WHERE CallID = :p"_s, 77) != 0, gone);
        QFile log(gAppLogFile);
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        QCOMPARE(logged.contains(u"DelHire: Anna\t%1\tTelefoon"_s.arg(f.resOption)), gone);
    }
    // Anna works in a reservation; at another desk her right to book is withdrawn, or she is
    // deleted. A command of the editor that writes at once writes nothing and says why; the grid
    // keeps its lines, and a payment she typed stays in it, marked, for a later save.
    void commandsAskTheRight_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("deleted");
        for (const char* command : {"stay deleted", "extra deleted", "payment deleted", "payment stored", "confirmed"}) {
            QTest::addRow("%s, right withdrawn", command) << QString::fromLatin1(command) << false;
            QTest::addRow("%s, user deleted", command) << QString::fromLatin1(command) << true;
        }
    }
    void commandsAskTheRight()
    {
        QFETCH(QString, command);
        QFETCH(bool, deleted);
        const bool onOption = command == u"extra deleted"_s || command == u"confirmed"_s;
        const qint64 res = onOption ? f.resOption : f.resConfirmed;
        const int grid = command.startsWith(u"stay"_s) ? 0 : command.startsWith(u"extra"_s) ? 1 : 2;
        CHFGrid* g = grid == 0 ? w->gr_Rent.get() : grid == 1 ? w->gr_Hire.get() : w->gr_Pay.get();
        const char* page = command == u"confirmed"_s ? ResPage::Res : grid == 0 ? ResPage::Rent : grid == 1 ? ResPage::Hire : ResPage::Pay;
        const QString probe = command == u"confirmed"_s ? u"SELECT ResState FROM tblReservations WHERE ID = :p"_s
                              : grid == 0              ? u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s
                              : grid == 1              ? u"SELECT COUNT(*) FROM tblHires WHERE ResID = :p"_s
                                                       : u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :p"_s;
        const QVariant before = gDB->Scalar(probe, {{u":p"_s, res}});
        w->ShowReservation(res, k(page));
        const int rows = g->Grid().Rows();
        const auto lose = [&] {
            std::unique_ptr<Database> other = env->OpenAnother();
            const Params anna{{u":u"_s, f.userAnna}};
            other->Execute(u"DELETE FROM tblUserRights WHERE UserID = :u AND RightID IN (SELECT RightID FROM tblRights WHERE RightCode = 'RESERVATIONS')"_s, anna);
            if (deleted) {
                other->Execute(u"DELETE FROM tblUserRights WHERE UserID = :u"_s, anna);
                other->Execute(u"DELETE FROM tblUsers WHERE ID = :u"_s, anna);
            }
        };
        env->ClearMessages();
        env->AnswerMessages(Msg::Yes);
        if (command == u"confirmed"_s) {
            lose();
            w->cmdConfirmRes->click();
        } else if (command == u"payment stored"_s) {
            // The right goes while the payment's dialog is open.
            frmRes::SetRowDialogRunner([&](QDialog&) {
                lose();
                DialogResult pay = DialogResult::Outcome(DialogState::New);
                pay.Set(DialogKey::Type, u"CONTANT"_s);
                pay.Set(DialogKey::Date, at(2026, 12, 12));
                pay.Set(DialogKey::Total, 20.0);
                gDialogResult = pay;
            });
            QTest::mouseClick(w->BtnNew[2], Qt::LeftButton);
        } else {
            lose();
            g->Grid().SetRow(1);
            QTest::mouseClick(w->BtnDelete[grid], Qt::LeftButton);
        }
        QCOMPARE(gDB->Scalar(probe, {{u":p"_s, res}}), before);
        QVERIFY2(env->Messages().join(u'\n').contains(WriteRight::RefusedText()), qPrintable(env->Messages().join(u'\n')));
        if (command == u"payment stored"_s) {
            QCOMPARE(g->Grid().Rows(), rows + 1);
            QCOMPARE(cell(*g, rows, u"Type"_s), u"CONTANT"_s);
            QVERIFY(g->DataChanged);
        } else if (command != u"confirmed"_s) {
            QCOMPARE(g->Grid().Rows(), rows);
        }
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // While "Weet u zeker dat dit mag gewist worden ?" stands open the desk clicks another window
    // and comes back: the editor reads its page again. Another desk changed the line meanwhile
    // (a second connection, committed): "Ja" keeps it and says what is stored now. Without that
    // change the line goes, and the action log names it as the question showed it; so too when
    // the remark typed in it before the delete was stored by the save on leaving the editor.
    // The grid of a page (0 stays, 1 extras, 2 payments) with reservation res shown on it, and the
    // row that shows stored line id there (-1 when none does).
    CHFGrid* showLine(int grid, qint64 res, qint64 id, int* row)
    {
        CHFGrid* g = grid == 0 ? w->gr_Rent.get() : grid == 1 ? w->gr_Hire.get() : w->gr_Pay.get();
        w->ShowReservation(res, k(grid == 0 ? ResPage::Rent : grid == 1 ? ResPage::Hire : ResPage::Pay));
        *row = -1;
        for (int r = 1; r < g->Grid().Rows(); ++r)
            if (cell(*g, r, u"ID"_s) == QString::number(id))
                *row = r;
        return g;
    }

    void lineDeleteActsOnWhatItsQuestionShowed_data()
    {
        QTest::addColumn<int>("grid");  // 0 a stay, 1 an extra, 2 a payment
        QTest::addColumn<QString>("meanwhile");  // "changed there", "alone" or "typed here"
        QTest::addColumn<QString>("told");
        const QString kept = u" werd intussen op een andere werkpost gewijzigd en werd daarom niet gewist:\n- "_s;
        for (const char* how : {"changed there", "alone", "typed here"}) {
            QTest::addRow("stay, %s", how) << 0 << QString::fromLatin1(how) << u"Kooi 1 (14/12/2026 - 17/12/2026)"_s + kept + u"Prijs: nu \"25,00\""_s;
            QTest::addRow("extra, %s", how) << 1 << QString::fromLatin1(how) << u"Extra \"Borstelen\" (21/12/2026)"_s + kept + u"Prijs: nu \"14,00\""_s;
            QTest::addRow("payment, %s", how) << 2 << QString::fromLatin1(how) << u"Betaling van 22/11/2026 (40,00)"_s + kept + u"Totaal: nu \"45,00\""_s;
        }
    }
    void lineDeleteActsOnWhatItsQuestionShowed()
    {
        QFETCH(int, grid);
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        const bool changedThere = meanwhile == u"changed there"_s;
        const qint64 res = grid == 1 ? f.resOption : f.resConfirmed;
        const qint64 id = QList<qint64>{f.rentConfirmedK1, f.hireOption, f.payAdvance}[grid];
        const QString table = QStringList{u"tblRents"_s, u"tblHires"_s, u"tblPayments"_s}[grid];
        const QString field = grid == 2 ? u"Total"_s : u"Price"_s;
        const double theirs = QList<double>{25.0, 14.0, 45.0}[grid];
        int row = -1;
        CHFGrid* g = showLine(grid, res, id, &row);
        QVERIFY(row > 0);
        if (meanwhile == u"typed here"_s) {
            typeRemark(*g, row, u"nagekeken"_s);
            QVERIFY(g->DataChanged);
        }
        g->Grid().SetRow(row);
        const QString shownTotal = grid == 2 ? cell(*g, row, u"Total"_s) : QString();
        auto other = env->OpenAnother();
        bool refilled = false;         // the page read again shows the line as stored now
        bool storedOnLeaving = false;  // the save on leaving the editor stored the remark typed
        {
            ChangedWhileAsked whileAsked(
                [&] {
                    if (changedThere)
                        other->Update(table, u"ID"_s, id, {{field, theirs}});
                    // The desk clicks another window and comes back to the editor.
                    w->Form_Deactivate();
                    storedOnLeaving = stored(table, u"Desc"_s, id).toString() == u"nagekeken"_s;
                    w->Form_Activate();
                    refilled = cell(*g, row, u"ID"_s) == QString::number(id)
                               && (!changedThere || CHFGrid::CellNumber(cell(*g, row, field)) == theirs);
                },
                u"Weet u zeker dat dit mag gewist worden ?"_s);
            QFile::remove(gAppLogFile);
            QTest::mouseClick(w->BtnDelete[grid], Qt::LeftButton);
            QCOMPARE(whileAsked.asked.size(), 1);
        }
        QVERIFY(refilled);
        QCOMPARE(storedOnLeaving, meanwhile == u"typed here"_s);
        QCOMPARE(gDB->TransLevel(), 0);
        const QString said = env->Messages().join(u"\n"_s);
        QFile log(gAppLogFile);
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        if (changedThere) {
            QCOMPARE(count(u"SELECT COUNT(*) FROM "_s + table + u" WHERE ID = :p"_s, id), qint64(1));
            QVERIFY(RowMerge::Same(stored(table, field, id), theirs));
            QVERIFY2(said.contains(told), qPrintable(said));
            QVERIFY2(logged.isEmpty(), qPrintable(logged));
            // The grid shows what is stored now; a second delete, seen, deletes it.
            for (int r = 1; r < g->Grid().Rows(); ++r)
                if (cell(*g, r, u"ID"_s) == QString::number(id))
                    g->Grid().SetRow(r);
            QCOMPARE(CHFGrid::CellNumber(cell(*g, g->Grid().Row(), grid == 2 ? u"Total"_s : u"Price"_s)), theirs);
            env->AnswerMessages(Msg::Yes);
            env->ClearMessages();
            QTest::mouseClick(w->BtnDelete[grid], Qt::LeftButton);
        } else {
            QVERIFY2(!said.contains(u"gewijzigd"_s), qPrintable(said));
            const QString entry = QStringList{u"DelRent: "_s, u"DelHire: "_s, u"DelPay: "_s}[grid];
            QVERIFY2(logged.contains(entry), qPrintable(logged));
            if (grid == 2)
                QVERIFY2(logged.trimmed().endsWith(shownTotal), qPrintable(logged));
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM "_s + table + u" WHERE ID = :p"_s, id), qint64(0));
        for (int r = 1; r < g->Grid().Rows(); ++r)
            QVERIFY(cell(*g, r, u"ID"_s) != QString::number(id));
    }

    // A line another desk moved to another reservation (a merge) while the question stood open is
    // kept where it now belongs, whether or not the page was read again meanwhile.
    void lineMovedWhileAskedIsKept_data()
    {
        QTest::addColumn<int>("grid");  // 0 a stay, 1 an extra, 2 a payment
        QTest::addColumn<bool>("reread");
        for (const bool reread : {false, true}) {
            const char* how = reread ? "page read again" : "page as asked";
            QTest::addRow("stay, %s", how) << 0 << reread;
            QTest::addRow("extra, %s", how) << 1 << reread;
            QTest::addRow("payment, %s", how) << 2 << reread;
        }
    }
    void lineMovedWhileAskedIsKept()
    {
        QFETCH(int, grid);
        QFETCH(bool, reread);
        const qint64 res = grid == 1 ? f.resOption : f.resConfirmed;
        const qint64 elsewhere = grid == 1 ? f.resConfirmed : f.resOption;
        const qint64 id = QList<qint64>{f.rentConfirmedK1, f.hireOption, f.payAdvance}[grid];
        const QString table = QStringList{u"tblRents"_s, u"tblHires"_s, u"tblPayments"_s}[grid];
        int row = -1;
        CHFGrid* g = showLine(grid, res, id, &row);
        QVERIFY(row > 0);
        g->Grid().SetRow(row);
        auto other = env->OpenAnother();
        {
            ChangedWhileAsked whileAsked(
                [&] {
                    other->Update(table, u"ID"_s, id, {{u"ResID"_s, elsewhere}});
                    if (reread) {
                        w->Form_Deactivate();
                        w->Form_Activate();
                    }
                },
                u"Weet u zeker dat dit mag gewist worden ?"_s);
            QTest::mouseClick(w->BtnDelete[grid], Qt::LeftButton);
            QCOMPARE(whileAsked.asked.size(), 1);
        }
        QCOMPARE(gDB->TransLevel(), 0);
        const QString said = env->Messages().join(u"\n"_s);
        QVERIFY2(said.contains(u"hoort nu bij een andere reservatie"_s), qPrintable(said));
        QCOMPARE(gDB->Scalar(u"SELECT ResID FROM "_s + table + u" WHERE ID = :p"_s, {{u":p"_s, id}}).toLongLong(), elsewhere);
        for (int r = 1; r < g->Grid().Rows(); ++r)
            QVERIFY(cell(*g, r, u"ID"_s) != QString::number(id));
    }
};

QTEST_MAIN(frmResLinesTest)
#include "frmResLines_test.moc"
