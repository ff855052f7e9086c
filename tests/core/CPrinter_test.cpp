/*
 * Exercises the printer layer with Qt Test: page metrics turned into twips, drawing calls recorded
 * on a RecordingSurface, and printer and section selection from settings. It also covers PDF
 * output when no printer exists, the page preview, and when a chosen PDF file is written or left
 * alone. Each test opens a PrintCapture, which supplies the printers seen and answers the PDF file
 * question. It then works on the object Printer() returns, so a surface set through recordOn or
 * SetSurface receives the calls that follow. Positions are in twips, 1440 per inch, so at 600 dots
 * per inch one dot is 2.4 twips.
 */
#include "core/app/Globals.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/PdfSurface.h"
#include "core/print/RecordingSurface.h"
#include "core/print/clsPrinterProps.h"
#include "core/print/modPrint.h"
#include "core/ui/PrinterSurface.h"
#include "core/settings/MParams.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QFile>

namespace {
// A printer of 600 dots per inch whose printable area starts 100 dots in from the left and 50
// from the top, A4 in dots.
DeviceMetrics officePrinter()
{
    // Offsets and sizes are in dots: 100 left is 240 twips, 50 top is 120, and the printable width
    // of 4760 is 11424 twips.
    DeviceMetrics m;
    m.dpiX = m.dpiY = 600;
    m.paperWidth = 4960;
    m.paperHeight = 7016;
    m.offsetX = 100;
    m.offsetY = 50;
    m.printableWidth = 4760;
    m.printableHeight = 6866;
    // Set so that Duplex() can be checked through clsPrinterProps.
    m.duplex = true;
    return m;
}

RecordingSurface* recordOn(CPrinter& p)
{
    // The printer owns the surface after the move; the raw pointer is kept only to read back what
    // was drawn.
    auto rec = std::make_unique<RecordingSurface>();
    RecordingSurface* raw = rec.get();
    p.SetSurface(std::move(rec));
    return raw;
}
}

class CPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void printerPropsInTwips_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("offsetX");
        QTest::addColumn<int>("marginLeft");
        // Twips per dot is 1440 / dpi: 100 × 2.4 = 240, 25 × 4.8 = 120, and 1 × 1.2 = 1.2 rounds
        // to 1.
        QTest::newRow("600 dpi, 100 dots") << 600.0 << 100.0 << 240;
        QTest::newRow("300 dpi, 25 dots") << 300.0 << 25.0 << 120;
        QTest::newRow("1200 dpi, 1 dot rounds to 1") << 1200.0 << 1.0 << 1;
    }
    void printerPropsInTwips()
    {
        QFETCH(double, dpi);
        QFETCH(double, offsetX);
        QFETCH(int, marginLeft);
        DeviceMetrics m = officePrinter();
        // Every other size is scaled with the dpi, so all twip results except the left margin stay
        // those of the 600 dpi printer.
        const double f = dpi / 600.0;
        m.dpiX = m.dpiY = dpi;
        m.paperWidth *= f;
        m.paperHeight *= f;
        m.printableWidth *= f;
        m.printableHeight *= f;
        m.offsetX = offsetX;
        m.offsetY = 50 * f;
        clsPrinterProps props;
        props.SetPrinterDevice(m);
        QCOMPARE(props.MarginLeft(), marginLeft);
        QCOMPARE(props.MarginTop(), 120);
        QCOMPARE(props.PrintAreaHorz(), 11424);
        // The printable height keeps 300 twips free; right and bottom are what the paper has left.
        QCOMPARE(props.PrintAreaVert(), 16478 - 300);
        // The 200 dots of paper beyond the printable width make 480 twips; less the left margin,
        // that is the right margin.
        QCOMPARE(props.MarginRight(), qRound((4960 - 4760) * 2.4) - marginLeft);
        // 16838 paper twips less 16178 printable less 120 at the top leaves 540.
        QCOMPARE(props.MarginBottom(), 16838 - (16478 - 300) - 120);
        QCOMPARE(props.Bottom(), 120 + 16478 - 300);
        QVERIFY(props.Duplex());
    }

    // The printer's vocabulary reaches the surface in twips of the printable area: scale
    // origin, a wider scale squeezing positions but not the font, lines and pages.
    void positionsAndFontsOnTheSurface()
    {
        PrintCapture capture;
        CPrinter& p = Printer();
        RecordingSurface* rec = recordOn(p);
        p.SetScaleMode(1);
        p.SetFontName(QStringLiteral("Courier New"));
        p.SetFontSize(8);
        p.SetFontBold(true);
        p.SetCurrentX(1000);
        p.SetCurrentY(500);
        // Read with the font just set, so it is the line step that Print then makes.
        const double lineHeight = p.TextHeight();
        p.Print(QStringLiteral("Eerste"));
        // Print ends the line: X returns to 0 and Y moves down one line height.
        QCOMPARE(p.CurrentX(), 0.0);
        QCOMPARE(p.CurrentY(), 500 + lineHeight);
        // With ScaleLeft at -567, scale X 0 lies 567 twips in from the printable area's left edge.
        p.SetScaleLeft(-567);
        p.SetCurrentX(0);
        // PrintOn stays on the line and advances X by the text width.
        p.PrintOn(QStringLiteral("Tweede"));
        const double widthTwips = p.TextWidth(QStringLiteral("Tweede"));
        QCOMPARE(p.CurrentX(), widthTwips);
        // With the width doubled each scale unit is half a twip, so text widths read double while
        // the font stays 8 points.
        p.SetScaleWidth(p.ScaleWidth() * 2);
        QCOMPARE(p.TextWidth(QStringLiteral("Tweede")), widthTwips * 2);
        p.SetCurrentX(2000);
        p.SetCurrentY(3000);
        p.Print(QStringLiteral("Derde"));
        p.Line(0, 4000, 1000, 4000);
        p.NewPage();
        QCOMPARE(p.Page(), 2);
        QCOMPARE(p.CurrentY(), 0.0);
        p.FilledBox(0, 0, 100, 100, Qt::red);
        p.NewPage();  // nothing follows: no empty page
        p.EndDoc();
        // EndDoc resets the page count to 1 for the next document.
        QCOMPARE(p.Page(), 1);

        const auto* first = rec->FindText(QStringLiteral("Eerste"));
        QVERIFY(first);
        QCOMPARE(first->rect.topLeft(), QPointF(1000, 500));
        QCOMPARE(first->fontSize, 8.0);
        QVERIFY(first->bold);
        QCOMPARE(first->page, 1);
        const auto* second = rec->FindText(QStringLiteral("Tweede"));
        QVERIFY(second);
        QCOMPARE(second->rect.left(), 567.0);
        const auto* third = rec->FindText(QStringLiteral("Derde"));
        QVERIFY(third);
        // (2000 + 567) / 2 = 1283.5: X is shifted by ScaleLeft and halved by the doubled width,
        // while Y at its unchanged scale stays 3000.
        QCOMPARE(third->rect.left(), (2000 + 567) / 2.0);
        QCOMPARE(third->rect.top(), 3000.0);
        QCOMPARE(third->fontSize, 8.0);
        // Two pages, not three: the last NewPage had nothing after it.
        QCOMPARE(rec->Pages(), 2);
        QCOMPARE(rec->Documents(), 1);
        QCOMPARE(rec->Ops().last().kind, RecordingSurface::Op::Box);
        QCOMPARE(rec->Ops().last().page, 2);
        QCOMPARE(rec->Ops().last().fill, QColor(Qt::red));
    }

    // Print items go to print zones, one after the other on one line.
    void printZonesKeepOrderOnOneLine()
    {
        PrintCapture capture;
        CPrinter& p = Printer();
        RecordingSurface* rec = recordOn(p);
        p.SetCurrentY(100);
        // Four items, one of them empty, give three texts.
        p.PrintZones({QStringLiteral("bezetting"), QString(), QStringLiteral("midden"), QStringLiteral("- 1 -")});
        p.EndDoc();
        const auto texts = rec->Texts();
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts[0].rect.right() < texts[1].rect.left());
        QVERIFY(texts[1].rect.right() < texts[2].rect.left());
        for (const auto& t : texts)
            QCOMPARE(t.rect.top(), 100.0);
    }

    void selectPrinterAndPreparePage()
    {
        TestEnv env;
        // Kantoor has the office metrics and two paper bins, Etiketten only defaults; the last
        // argument makes Etiketten the default printer.
        PrintCapture capture({{QStringLiteral("Kantoor"), officePrinter(), true, {{QStringLiteral("Lade 1"), 1}, {QStringLiteral("Lade 7"), 7}}},
                              {QStringLiteral("Etiketten")}},
                             QStringLiteral("Etiketten"));
        MParams::SetParam(QStringLiteral("LEFT_MARGIN"), QStringLiteral("15"));
        // The name is matched without regard to case, and an empty bin leaves PaperBin at 0.
        Global::SelectPrinter(QStringLiteral("KANTOOR"), QString());
        QCOMPARE(Printer().DeviceName(), QStringLiteral("Kantoor"));
        QCOMPARE(Printer().PaperBin(), 0);
        // Selecting fills gPrinterProps: 100 dots at 600 dpi give a left margin of 240 twips.
        QCOMPARE(gPrinterProps.MarginLeft(), 240);
        Global::SelectPrinter(QStringLiteral("Kantoor"), QStringLiteral("7"));
        QCOMPARE(Printer().PaperBin(), 7);
        // A printer that is gone leaves the current one.
        Global::SelectPrinter(QStringLiteral("Weg"), QString());
        QCOMPARE(Printer().DeviceName(), QStringLiteral("Kantoor"));

        // Sets orientation 2 and Courier New at 8 points, and copies LEFT_MARGIN into gLeftMargin.
        Global::InitPrinterPage(2);
        QCOMPARE(Printer().Orientation(), 2);
        QCOMPARE(Printer().FontName(), QStringLiteral("Courier New"));
        QCOMPARE(Printer().FontSize(), 8.0);
        QCOMPARE(gLeftMargin, 15);
        QVERIFY(Printer().CurrentY() > 0);  // one empty line at 20 points
        // Landscape swaps the printable sides.
        QCOMPARE(qRound(Printer().ScaleWidth()), qRound(6866 * 2.4));
        // Abandons the prepared page so the next test starts without an open document.
        Printer().KillDoc();
    }

    void sectionPrinterFromTheSettings()
    {
        TestEnv env;
        PrintCapture capture({{QStringLiteral("Kantoor")}, {QStringLiteral("Rapporten")}}, QStringLiteral("Kantoor"));
        // A section's settings name its device and, under the key lade, its paper bin.
        modPrint::SaveSetting(QString::fromLatin1(modPrint::kReports), QStringLiteral("DeviceName"), QStringLiteral("Rapporten"));
        modPrint::SaveSetting(QString::fromLatin1(modPrint::kReports), QStringLiteral("lade"), QStringLiteral("3"));
        modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
        QCOMPARE(Printer().DeviceName(), QStringLiteral("Rapporten"));
        QCOMPARE(Printer().PaperBin(), 3);
        // A section without a printer uses the current one.
        QCOMPARE(modPrint::SectionDevice(QString::fromLatin1(modPrint::kInvoice)), QStringLiteral("Rapporten"));
        // The default printer's name comes back in upper case.
        QCOMPARE(modPrint::GetDefaultPrinterName(), QStringLiteral("KANTOOR"));
    }

    // Without printers a printout goes to the PDF file the user picks, read back as text.
    void noPrinterPrintsToTheChosenPdf()
    {
        PrintCapture capture;
        CPrinter& p = Printer();
        // With no printers the capture leaves the PDF device as the current one.
        QCOMPARE(p.DeviceName(), PrintTargets::PdfDeviceName());
        Global::InitPrinterPage(1);
        p.SetFontName(QStringLiteral("Arial"));
        p.SetFontSize(12);
        p.Print(QStringLiteral("Dierenhotel De Blauwe Kat"));
        p.NewPage();
        p.Print(QStringLiteral("Tweede blad"));
        p.EndDoc();
        // One question for the whole printout, not one per page.
        QCOMPARE(capture.PdfQuestions(), 1);
        const QStringList pages = capture.PdfPages();
        QCOMPARE(pages.size(), 2);
        QVERIFY2(pages[0].contains(QStringLiteral("Dierenhotel De Blauwe Kat")), qPrintable(pages[0]));
        QVERIFY2(pages[1].contains(QStringLiteral("Tweede blad")), qPrintable(pages[1]));
    }

    // The preview keeps each page as a picture that paints like the paper.
    void previewPages()
    {
        PrintCapture capture;
        CPrinter& p = Printer();
        // The preview takes the office metrics, so its pages match that printer's paper.
        auto preview = std::make_unique<PreviewSurface>(officePrinter(), QStringLiteral("Kantoor"));
        PreviewSurface* pages = preview.get();
        p.SetSurface(std::move(preview));
        p.SetOrientation(2);
        p.SetFontSize(20);
        p.Print(QStringLiteral("Blad een"));
        p.NewPage();
        p.FilledBox(0, 0, 2000, 2000, Qt::black);
        p.EndDoc();
        QCOMPARE(pages->PageCount(), 2);
        // Orientation 2 turned the page: its width is the paper height, 7016 × 2.4 twips.
        QCOMPARE(qRound(pages->PageAt(0).paper.width()), qRound(7016 * 2.4));
        QImage image(420, 297, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        // Page index 1 is the second page, holding the black box at the origin.
        pages->PaintPage(painter, 1, QRectF(0, 0, 420, 297));
        painter.end();
        // The far corner shows white paper, not the grey background, and near the origin the box
        // paints black.
        QCOMPARE(image.pixelColor(419, 296), QColor(Qt::white));
        QCOMPARE(image.pixelColor(20, 20), QColor(Qt::black));
    }

    // A PDF chosen over a file that is there: that file stays as it was while the printout is made
    // and when it is broken off (no emptied file, none removed); only a printout that ends takes
    // the name, whole.
    void chosenPdfReplacedOnlyWhenWhole()
    {
        PrintCapture capture;
        // A file that cannot be opened reads as a marker text, so a removed file shows in the
        // comparisons.
        const auto content = [&] {
            QFile f(capture.PdfPath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<geen bestand>");
        };
        {
            QFile old(capture.PdfPath());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("vorige lijst");
        }
        CPrinter& p = Printer();
        p.Print(QStringLiteral("afgebroken"));
        // The printout has started, yet the old file is untouched.
        QCOMPARE(content(), QByteArray("vorige lijst"));
        p.KillDoc();
        QCOMPARE(content(), QByteArray("vorige lijst"));
        p.Print(QStringLiteral("Dierenhotel De Blauwe Kat"));
        p.EndDoc();
        const QStringList pages = capture.PdfPages();
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(QStringLiteral("Dierenhotel De Blauwe Kat")), qPrintable(pages[0]));
        // Listing hidden files too checks that no working file is left beside afdruk.pdf.
        QCOMPARE(QDir(QFileInfo(capture.PdfPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("afdruk.pdf")});
    }

    void cancelledPdfQuestionWritesNothing()
    {
        PrintCapture capture;
        // An empty file name answers the PDF question as cancelled.
        capture.AnswerPdf(QString());
        CPrinter& p = Printer();
        p.Print(QStringLiteral("niets"));
        // The cancel shows at the first Print, where the question is asked.
        QVERIFY(p.Cancelled());
        p.NewPage();
        p.Print(QStringLiteral("nog steeds niets"));
        p.EndDoc();
        // EndDoc clears the cancelled state for the next printout.
        QVERIFY(!p.Cancelled());
        QCOMPARE(capture.PdfQuestions(), 1);
        // The later page asked nothing more, and no file was written.
        QVERIFY(!QFile::exists(capture.PdfPath()));
    }
};

QTEST_MAIN(CPrinterTest)
#include "CPrinter_test.moc"
