/*
 * Drives the printer setup window against a capture of fake printers and checks what it shows and
 * what it stores per printer section in the workstation settings. Each case starts from a fresh
 * test environment whose printer sections init has wiped. It builds the fake printers through
 * printers() or an empty PrintCapture, then opens frmPrinters and works its per-section control
 * arrays. In those arrays index 1 is the invoice section and 3 the reports section, which is not
 * the tab position: reports is the third tab and the slip tab sits at tab index 3. Results are
 * read back with modPrint::Setting and HasSetting.
 */
#include "core/print/CPrinter.h"
#include "core/print/modPrint.h"
#include "core/settings/MParams.h"
#include "core/ui/frmPrinters.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>

namespace {
const QString kInvoice = QStringLiteral("PrinterInvoice");
// Two trays whose item data are 1 and 2; the tray tests select by that data and compare the shown
// name.
QList<QPair<QString, int>> trays() { return {{QStringLiteral("Bovenste lade"), 1}, {QStringLiteral("Onderste lade"), 2}}; }
}

class frmPrintersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<PrintCapture> capture;

    void printers()
    {
        // Both printers get the same tray list; the last argument makes Kantoor the current
        // printer, which the default-printer label shows upper-cased and which printing falls back
        // to.
        capture = std::make_unique<PrintCapture>(
            QList<PrintCapture::FakePrinter>{{QStringLiteral("Kantoor"), DeviceMetrics::A4(600, false, 4.2), true, trays()},
                                             {QStringLiteral("Balie"), DeviceMetrics::A4(300, false, 4.2), false, trays()}},
            QStringLiteral("Kantoor"));
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Each case starts from a workstation whose printers were never set.
        for (const char* section : {"PrinterReservation", "PrinterInvoice", "PrinterPolice", "PrinterReports", "PrinterSlip"})
            QSettings().remove(QString::fromLatin1(section));
    }
    void cleanup()
    {
        // Released in reverse order of creation, the capture before the environment.
        capture.reset();
        env.reset();
    }

    void tabs_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("no slip printer") << QStringLiteral("NO")
                                         << QStringList{QStringLiteral("Reservatie / Annulatie"), QStringLiteral("Faktuur / Rekening"), QStringLiteral("Rapporten")};
        QTest::newRow("slip printer") << QStringLiteral("YES")
                                      << QStringList{QStringLiteral("Reservatie / Annulatie"), QStringLiteral("Faktuur / Rekening"), QStringLiteral("Rapporten"),
                                                     QStringLiteral("Slip (BTW)")};
    }
    void tabs()
    {
        QFETCH(QString, slip);
        QFETCH(QStringList, captions);
        printers();
        // The slip tab exists only when this parameter is YES, which is why the second data row
        // has a fourth caption.
        MParams::SetParam(QStringLiteral("SLIP_PRINTER"), slip);
        frmPrinters w;
        QStringList shown;
        for (int i = 0; i < w.TabStrip1->count(); ++i)
            shown << w.TabStrip1->tabText(i);
        QCOMPARE(shown, captions);
        // With printers present the no-printer label stays hidden. 7 is what the offset field
        // shows when nothing was stored, since init removed PrinterSlip.
        QVERIFY(!w.lblNoPrinter->isVisibleTo(&w));
        QCOMPARE(w.lblDefaultPrinter->text(), QStringLiteral("Standaardprinter\n\nKANTOOR"));
        QCOMPARE(w.txtOffset->text(), QStringLiteral("7"));
    }

    void noPrinterSaysSo()
    {
        // A capture with no printers at all.
        capture = std::make_unique<PrintCapture>();
        frmPrinters w;
        QVERIFY(w.lblNoPrinter->isVisibleTo(&w));
        // The reports printer list stays empty.
        QCOMPARE(w.cboPrinter[3]->count(), 0);
    }

    // Opening keeps the stored trays; choosing another invoice printer forgets them and the duplex.
    void anotherInvoicePrinterForgetsTraysAndDuplex()
    {
        printers();
        // lade is the tray for later pages, lade1 the first-sheet tray, and Duplex 2 shows as a
        // checked duplex box, as the checks below read back.
        modPrint::SaveSetting(kInvoice, QStringLiteral("DeviceName"), QStringLiteral("Kantoor"));
        modPrint::SaveSetting(kInvoice, QStringLiteral("lade"), QStringLiteral("2"));
        modPrint::SaveSetting(kInvoice, QStringLiteral("lade1"), QStringLiteral("1"));
        modPrint::SaveSetting(kInvoice, QStringLiteral("Duplex"), QStringLiteral("2"));
        frmPrinters w;
        QCOMPARE(w.cboTray2[1]->currentText(), QStringLiteral("Onderste lade"));
        QCOMPARE(w.cboTray1[1]->currentText(), QStringLiteral("Bovenste lade"));
        QVERIFY(w.chkDuplex->isChecked());
        QVERIFY(w.chkDuplex->isEnabled());
        // Opening the window only reads the settings; lade is still stored.
        QVERIFY(modPrint::HasSetting(kInvoice, QStringLiteral("lade")));

        w.cboPrinter[1]->setCurrentIndex(w.cboPrinter[1]->findText(QStringLiteral("Balie")));
        // Setting the index does not save by itself; the click handler, given the section index,
        // stores the choice.
        w.cboPrinter_Click(1);
        QCOMPARE(modPrint::Setting(kInvoice, QStringLiteral("DeviceName")), QStringLiteral("Balie"));
        // All three keys are removed, not set to empty values.
        for (const char* key : {"lade", "lade1", "Duplex"})
            QVERIFY2(!modPrint::HasSetting(kInvoice, QString::fromLatin1(key)), key);
        QVERIFY(!w.chkDuplex->isChecked());
        QVERIFY(!w.chkDuplex->isEnabled());
        // -1 means no tray is selected for the newly chosen printer.
        QCOMPARE(w.cboTray2[1]->currentIndex(), -1);
    }

    void trayForOtherPagesAlsoServesTheFirstSheet()
    {
        printers();
        frmPrinters w;
        // Item data 2 is Onderste lade from trays().
        w.cboTray2[1]->setCurrentIndex(w.cboTray2[1]->findData(2));
        w.cboTray2_Click(1);
        // Choosing the later-pages tray also writes lade1 and moves the first-sheet list, so both
        // keys end at 2.
        QCOMPARE(modPrint::Setting(kInvoice, QStringLiteral("lade")), QStringLiteral("2"));
        QCOMPARE(modPrint::Setting(kInvoice, QStringLiteral("lade1")), QStringLiteral("2"));
        QCOMPARE(w.cboTray1[1]->currentData().toInt(), 2);
        // The reports tab has one tray list only.
        w.cboTray2[3]->setCurrentIndex(w.cboTray2[3]->findData(1));
        // For reports only lade is written, and no lade1 key appears.
        w.cboTray2_Click(3);
        QCOMPARE(modPrint::Setting(QStringLiteral("PrinterReports"), QStringLiteral("lade")), QStringLiteral("1"));
        QVERIFY(!modPrint::HasSetting(QStringLiteral("PrinterReports"), QStringLiteral("lade1")));
    }

    void storedPrinterThatIsGoneSelectsNothing()
    {
        printers();
        modPrint::SaveSetting(QStringLiteral("PrinterReports"), QStringLiteral("DeviceName"), QStringLiteral("Verdwenen"));
        frmPrinters w;
        // The stored name matches no printer, so the reports list selects nothing, while the
        // invoice list, with nothing stored, shows the current printer.
        QCOMPARE(w.cboPrinter[3]->currentIndex(), -1);
        QCOMPARE(w.cboPrinter[1]->currentText(), QStringLiteral("Kantoor"));
        // Printing then uses the current printer.
        modPrint::SelectSectionPrinter(QStringLiteral("PrinterReports"));
        // SelectSectionPrinter finds no matching printer for the section and leaves Kantoor, the
        // current printer, in place.
        QCOMPARE(Printer().DeviceName(), QStringLiteral("Kantoor"));
    }

    // The slip offsets keep what was typed when the field is left; Enter stays in the field.
    void slipOffsets()
    {
        printers();
        MParams::SetParam(QStringLiteral("SLIP_PRINTER"), QStringLiteral("YES"));
        frmPrinters w;
        // The window is shown and made active so that focus changes really take place and the
        // field's leave handling runs.
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Tab index 3 is the slip tab, present because SLIP_PRINTER is YES.
        w.TabStrip1->setCurrentIndex(3);
        w.txtOffset->setFocus();
        w.txtOffset->clear();
        // Typed with a decimal comma; the stored text is compared exactly as typed.
        QTest::keyClicks(w.txtOffset, QStringLiteral("-4,5"));
        QTest::keyClick(w.txtOffset, Qt::Key_Return);
        // Enter neither closes the window nor saves on its own.
        QVERIFY(w.isVisible());
        // Moving focus to the other offset field is what stores OffsetY.
        w.txttebetalenoffset->setFocus();
        QCOMPARE(modPrint::Setting(QStringLiteral("PrinterSlip"), QStringLiteral("OffsetY")), QStringLiteral("-4,5"));
        w.chktebetalentekst->click();
        // The check box stores 1 as soon as it is clicked, with no focus change needed.
        QCOMPARE(modPrint::Setting(QStringLiteral("PrinterSlip"), QStringLiteral("tebetalenmettekst")), QStringLiteral("1"));
    }
};

QTEST_MAIN(frmPrintersTest)
#include "frmPrinters_test.moc"
