/*
 * Drives the desk program end to end on a fresh test database, checking what each step leaves in
 * tblReservations and tblRents, on the board cells, in the app log, in the captured PDF pages and
 * in the documents the desktop was asked to open. init() builds a new TestEnv, the fixture hotel,
 * a fake printer and a desktop recorder for every test. cleanup() undoes them in reverse order,
 * after clearing the dialog runner and customer chooser hooks so that no test inherits another's
 * answers. Dialogs and questions are answered through these hooks and recorded messages instead of
 * real user input.
 */
#include "app/RelationWindows.h"
#include "app/Wiring.h"
#include "board/CDSchema.h"
#include "board/ui/frmMain.h"
#include "channels/ui/frmWebReservations.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/print/modPrint.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/util/modMath.h"
#include "documents/DocxLetter.h"
#include "relations/Pickers.h"
#include "reservation/ui/frmRes.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/ImportFixture.h"
#include "tests/support/LetterFixture.h"
#include "tests/support/NewReservationAnswer.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/RefusingTable.h"
#include "tests/support/StayFixture.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

// One request from the board to the letter, with the program wired as at start-up: the
// double-click on a free half day, the new-reservation dialog, the editor on the priced stay, the
// customer chosen, the save, the confirmation, its document printed to PDF and its letter.
class RoadOfOneRequestTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Rebuilt in every init() from the test database; supplies the cage, customer and reservation
    // ids the tests use.
    FixtureHotel f;
    // Holds the fake printers; output sent to them is read back as PDF page text. It is reset in
    // cleanup() before the environment it prints from.
    std::unique_ptr<PrintCapture> capture;
    // Records each path the program asks the desktop to open, instead of opening it.
    std::unique_ptr<DesktopRecorder> desktop;

    // Reads one column of one reservation row. Only the id is bound, and the field name goes into
    // the SQL text as given.
    QVariant stored(qint64 resId, const QString& field)
    {
        return gDB->Scalar(u"SELECT "_s + field + u" FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, resId}});
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // QSettings written during the run are cleared again in cleanupTestCase.
        DeskFixture::IsolateSettings(u"RoadOfOneRequestTest"_s);
        // Done once for the whole case, before the first init(), so every test sees the same
        // hooks.
        RegisterAll();
    }
    void cleanupTestCase() { QSettings().clear(); }
    void init()
    {
        // Each test starts from its own environment, so rows written by one test never reach the
        // next.
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        // One fake printer, "Kantoor", made current. The saved PrinterInvoice device name below
        // points invoice printing at it, so cmdPrint output lands in capture.
        capture = std::make_unique<PrintCapture>(
            QList<PrintCapture::FakePrinter>{PrintCapture::FakePrinter(u"Kantoor"_s, DeviceMetrics::A4(600, false, 4.2), false, {}, true)},
            u"Kantoor"_s);
        modPrint::SaveSetting(u"PrinterInvoice"_s, u"DeviceName"_s, u"Kantoor"_s);
        desktop = std::make_unique<DesktopRecorder>(QDir(env->dataPath()).filePath(u"Mijn documenten"_s));
        gCompanyName = u"Dierenhotel De Blauwe Kat"_s;
        gSlipPrinter = false;
        MParams::SetParam(u"RESUME_COUNT"_s, u"1"_s);
        // Clears messages left from set-up, so the count checked later holds only this test's
        // questions.
        env->ClearMessages();
    }
    void cleanup()
    {
        // Hooks are cleared first, then the printer setting, recorder and capture, and the
        // environment last, after logging out.
        frmMain::SetDialogRunner({});
        Pickers::SetCustomerChooser({});
        modPrint::DeleteSetting(u"PrinterInvoice"_s, u"DeviceName"_s);
        desktop.reset();
        capture.reset();
        gUser.LogOut();
        env.reset();
    }

    void fromTheBoardToTheLetter()
    {
        // 1-4: the double-click, the dialog (three days, one cat), the editor on the priced stay.
        int shown = 0;
        // Answers the new-reservation dialog with three days and one animal, and counts in shown
        // how often it appeared.
        AnswerNewReservation(u"3"_s, u"1"_s, &shown);
        auto main = std::make_unique<frmMain>();
        main->resize(1400, 900);
        main->show();
        const QDateTime day(QDate(2026, 12, 28), QTime(0, 0));
        // Double-clicks the cell at cage C1's row and the column of 28 December 2026.
        main->HFGridSchema_DblClick(main->m_Schema->RowIndex(f.cageC1), main->m_Schema->ColIndex(day));
        // Reset, so no later dialog in this test is answered automatically.
        frmMain::SetDialogRunner({});
        QCOMPARE(shown, 1);
        auto* ed = dynamic_cast<frmRes*>(main->Editor());
        QVERIFY(ed);
        const qint64 id = ed->ResID();
        QVERIFY(id != 0);
        // Customer the new reservation starts with. Once the real customer is chosen, this row
        // must be gone (checked below).
        const qint64 placeholder = ed->CustID();
        const QString resNum = stored(id, u"ResNum"_s).toString();
        QVERIFY(!resNum.isEmpty());
        // Price of the stay, as the sum of its rent subtotals. Its two-decimal text is looked for
        // on the summary page, in the PDF and in the letter.
        const double stay = gDB->Scalar(u"SELECT SUM(SubTotal) FROM tblRents WHERE ResID = :p"_s, {{u":p"_s, id}}).toDouble();
        QVERIFY(stay > 0);
        const QString amount = modMath::Format2Dec(stay);

        // 5-6: the customer chosen in place of the placeholder, then saved.
        Pickers::SetCustomerChooser([this](const QString&, qint64) { return std::optional<qint64>(f.custJanssens); });
        ed->cmdSearchCustomer->click();
        QCOMPARE(stored(id, u"CustID"_s).toLongLong(), f.custJanssens);
        QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, placeholder}}).toInt(), 0);
        QVERIFY(ed->SaveData());

        // 7: confirmed, with its log line.
        ed->ShowTab(QString::fromLatin1(ResPage::Res));
        // The log is removed first, so the single line read back can only come from this
        // confirmation.
        QFile::remove(gAppLogFile);
        ed->cmdConfirmRes->click();
        QCOMPARE(stored(id, u"ResState"_s).toString(), u"R"_s);
        const QStringList log = TestEnv::AppLogLines();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].endsWith(u" : Confirm: Anna\t%1\t%2"_s.arg(resNum).arg(id)), qPrintable(log[0]));

        // The document printed: the summary, to PDF, after "Yes" to the question.
        ed->ShowTab(QString::fromLatin1(ResPage::Sum));
        QCOMPARE(ed->txtRes[5]->text(), amount);
        // "Yes" to the question cmdPrint asks; it is the one message counted at the end.
        env->AnswerMessages(Msg::Yes);
        ed->cmdPrint->click();
        const QStringList pages = capture->PdfPages();
        QCOMPARE(pages.size(), 1);
        // simplified() collapses runs of whitespace, and no-break spaces become plain ones, so "€
        // " plus the amount can match.
        const QString pdf = pages[0].simplified().replace(QChar(0x00A0), u' ');
        for (const QString& shown : {u"JANSSENS PIET"_s, resNum, u"€ "_s + amount})
            QVERIFY2(pdf.contains(shown), qPrintable(shown + u"\n---\n"_s + pdf));

        // The confirmation letter, made from the program's own template and opened.
        ed->ShowTab(QString::fromLatin1(ResPage::Res));
        QVERIFY(ed->cmdConfirmPrint->isEnabled());
        ed->cmdConfirmPrint->click();
        // The letter is expected as "bevestiging <ResNum>.docx" in the documents folder, and its
        // file URL must be the only thing opened.
        const QString letterPath = QDir(DesktopOpen::DocumentsFolder()).filePath(u"bevestiging "_s + resNum + u".docx"_s);
        QCOMPARE(desktop->opened, QStringList{QUrl::fromLocalFile(letterPath).toString()});
        DocxLetter letter;
        QVERIFY(letter.Open(letterPath));
        const QString text = letter.PlainText().replace(QChar(0x00A0), u' ');
        for (const QString& shown : {u"Beste PIET,"_s, u"Bevestiging van reservatie "_s + resNum, u"Totaal te betalen: € "_s + amount})
            QVERIFY2(text.contains(shown), qPrintable(shown + u"\n---\n"_s + text));
        // Over the whole road, only the print question was raised.
        QVERIFY2(env->Messages().size() == 1, qPrintable(env->Messages().join(u'|')));  // the print question
        main->CloseAllViews();
    }

    // A channel booking taken over in the import window: the reservation it wrote shows at once
    // on the board that already showed its days, and the editor opens it on its reservation page.
    void channelBookingShowsOnTheBoard()
    {
        auto main = std::make_unique<frmMain>();
        main->resize(1400, 900);
        main->show();
        const QDateTime from = StayFixture::at(2026, 12, 28, 12), to = StayFixture::at(2026, 12, 30, 12);
        QVERIFY(main->m_Schema->DateInSchema(from));
        // True when any board cell refers to the reservation id.
        const auto onBoard = [&main](qint64 resId) {
            const QList<CCell> cells = main->m_Schema->Cells();
            return std::any_of(cells.cbegin(), cells.cend(), [resId](const CCell& c) { return c.RefID == resId; });
        };
        // Written straight to the table, past the board, so the board does not show it yet
        // (checked next).
        const qint64 id = gDB->Insert(u"tblReservations"_s, {{u"CustID"_s, f.custJanssens},
                                                            {u"ResNum"_s, u"R000099"_s},
                                                            {u"ResState"_s, u"R"_s},
                                                            {u"ResDate"_s, StayFixture::at(2026, 12, 12, 9)},
                                                            {u"DateFrom"_s, from},
                                                            {u"DateTo"_s, to}});
        StayFixture::stay(id, f.cageC1, from, to);
        QVERIFY(!onBoard(id));

        // The hook the import window calls to open a reservation. Calling it must both refresh the
        // board and point the editor at the id.
        const frmWebReservations::Hooks& h = frmWebReservations::Hook();
        QVERIFY(h.openReservation);
        h.openReservation(id);
        QVERIFY(onBoard(id));
        QVERIFY(main->m_Schema->DateInSchema(from));
        QVERIFY(main->Editor());
        QCOMPARE(main->Editor()->ResID(), id);
        main->CloseAllViews();
    }

    // "Reserveren" in the channel import window: the board shows the reservation it wrote at
    // once, whatever the editor held; the editor shows it unless its own reservation could not
    // be saved, and then keeps what the user typed.
    void reservedBookingShowsOnTheBoard_data()
    {
        // Selects where the editor stands when the booking is taken over.
        QTest::addColumn<int>("editor");  // 0 closed, 1 on another reservation, 2 on one it cannot save
        QTest::newRow("editor closed") << 0;
        QTest::newRow("editor on another reservation") << 1;
        QTest::newRow("editor cannot save its own") << 2;
    }
    void reservedBookingShowsOnTheBoard()
    {
        QFETCH(int, editor);
        auto main = std::make_unique<frmMain>();
        main->resize(1366, 768);
        main->show();
        QVERIFY(main->m_Schema->DateInSchema(StayFixture::at(2026, 12, 28, 12)));
        // Stores one channel booking file: id 4711, one adult, 28 to 30 December, total 40.00.
        ImportFixture::StoreBooking(
            *gDB, u"SD_4711.xml"_s,
            "<?xml version=\"1.0\"?><reservation><id>4711</id><customer><last_name>Claes</last_name></customer>"
            "<accommodation><id>101</id><arrival_date>2026-12-28</arrival_date><departure_date>2026-12-30</departure_date>"
            "<numberofadults>1</numberofadults><totalprice>40.00</totalprice></accommodation></reservation>");
        Pickers::SetCustomerChooser([this](const QString&, qint64) -> std::optional<qint64> { return f.custJanssens; });
        frmRes* res = nullptr;
        // Cases 1 and 2 open the confirmed fixture reservation in the editor first.
        if (editor > 0) {
            RelationWindows::OpenReservation(f.resConfirmed, u"picRes"_s);
            res = qobject_cast<frmRes*>(main->FindView(QString::fromLatin1(MainViews::kReservation)));
            QVERIFY(res);
            QCOMPARE(main->Editor()->ResID(), f.resConfirmed);
        }
        // An unsaved remark is typed, and updates to that row are refused, so the editor cannot
        // save its own reservation.
        if (editor == 2) {
            res->txtResRem->setText(u"Hond krijgt dieetvoer"_s);
            RefusingTable::RefuseRow(*gDB, u"tblReservations"_s, u"UPDATE"_s, f.resConfirmed);
        }
        // "No" to the question about overwriting the customer's data.
        env->AnswerMessages(Msg::No);  // the customer's own data stay

        // Opening and using frmWebReservations is done as Anna with the WEBRESERVATIONS right.
        GrantAndLogIn(*gDB, u"Anna"_s, {u"WEBRESERVATIONS"_s});  // she takes channel bookings in
        frmWebReservations w;
        // Loads the stored file as the booking to take over.
        w.List1_DblClick(u"SD_4711.xml"_s);
        QVERIFY(w.Booking());
        QComboBox* cage = w.rows[0].cboRooms;
        // findText gives -1 when the cage text is missing; index 0 is rejected as well.
        cage->setCurrentIndex(cage->findText(u"Kattenkooi 1"_s));
        QVERIFY(cage->currentIndex() > 0);
        w.cboRooms_Validate(0);
        w.cmdMakeReservation->click();
        // The refusal is lifted once the reservation has been made.
        if (editor == 2)
            RefusingTable::Allow(*gDB, u"tblReservations"_s);

        // The reservation the import wrote is found by the registration type it carries for
        // booking 4711.
        const qint64 made = gDB->Scalar(u"SELECT ID FROM tblReservations WHERE RegistrationType = 'WEB Stardekk 4711'"_s).toLongLong();
        QVERIFY(made != 0);
        const QList<CCell> cells = main->m_Schema->Cells();
        QVERIFY(std::any_of(cells.cbegin(), cells.cend(), [made](const CCell& c) { return c.RefID == made; }));
        QVERIFY(main->Editor());
        // Case 2: the editor stays on its unsaved reservation with the typed remark kept.
        // Otherwise it moves to the new reservation.
        if (editor == 2) {
            QCOMPARE(main->Editor()->ResID(), f.resConfirmed);
            QCOMPARE(res->txtResRem->text(), u"Hond krijgt dieetvoer"_s);
        } else {
            QCOMPARE(main->Editor()->ResID(), made);
        }
        main->CloseAllViews();
        Pickers::SetCustomerChooser({});
    }
};

QTEST_MAIN(RoadOfOneRequestTest)
#include "RoadOfOneRequest_test.moc"
