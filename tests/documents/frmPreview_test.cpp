/*
 * Tests the print preview window, using a reservation document built by the fixture and opened
 * through DocumentPrinting::Preview or modPreview::ShowDocument. The checks cover page count,
 * toolbar button keys, the page shown, page rendering, one window per reservation number, closing
 * on Esc, a slip invoice without pages, and scrolling and dragging. Each test starts with a fresh
 * environment and a capture holding one fake printer called Kantoor, and re-registers the preview.
 * Cleanup deletes every open preview and resets the shared globals, so no window or flag carries
 * over into the next test.
 */
#include "core/print/CPrinter.h"
#include "core/print/modPrint.h"
#include "core/settings/MParams.h"
#include "documents/modPrintDocument.h"
#include "documents/ui/frmPreview.h"
#include "documents/ui/modPreview.h"
#include "tests/support/DocumentFixture.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Open windows are found among the application's top-level widgets, so the count covers every
// preview shown and not yet deleted.
QList<frmPreview*> previews()
{
    QList<frmPreview*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmPreview*>(w))
            list << p;
    return list;
}

}

// The preview shows the printer's pages: one toolbar button per page, the first page shown
// after drawing, one window per reservation number.
class frmPreviewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<PrintCapture> capture;

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        capture = std::make_unique<PrintCapture>(QList<PrintCapture::FakePrinter>{PrintCapture::FakePrinter(u"Kantoor"_s)}, u"Kantoor"_s);
        documents::RegisterPreview();
    }
    void cleanup()
    {
        // Windows are held through QPointer, so a window already destroyed by an earlier delete
        // yields null, and deleting null does nothing.
        QList<QPointer<frmPreview>> open;
        for (frmPreview* p : previews())
            open << p;
        for (const QPointer<frmPreview>& p : std::as_const(open))
            delete p.data();
        // Undoes the preview registration made in init and the slip-printer flag that
        // slipInvoiceHasNoPreview sets, so neither affects the next test.
        DocumentPrinting::SetPreview({});
        gTotals.reset();
        gSlipPrinter = false;
        capture.reset();
        env.reset();
    }

    void threePagesThreeButtons()
    {
        DocumentFixture f = DocumentFixture::Reservation();
        // Enough extras to push the document to at least three pages, which the check below
        // requires.
        f.AddExtras(110);
        f.Publish();
        QVERIFY(DocumentPrinting::Preview(f.job, u"R000123"_s));
        QCOMPARE(previews().size(), 1);
        frmPreview* form = previews().first();
        QCOMPARE(form->windowTitle(), u"R000123"_s);
        const int pages = form->PageCount();
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QStringList keys;
        // Keys run from "_0" to one less than the page count; three pages give _0, _1 and _2.
        for (int i = 0; i < pages; ++i)
            keys << u"_"_s + QString::number(i);
        QCOMPARE(form->ButtonKeys(), keys);
        QCOMPARE(form->CurrentPage(), 0);
        form->ClickButton(u"_2"_s);
        QCOMPARE(form->CurrentPage(), 2);
        // The pages are the printer's: the same texts on each, and a page holds its drawing
        // while another shows.
        modPrint::SaveSetting(u"PrinterInvoice"_s, u"DeviceName"_s, u"Kantoor"_s);
        modPrint::PrintDocument(f.job);
        // Printing the same job must give as many pages as the preview. The recording numbers
        // pages from 1, so the closing total falls on page `pages`, while preview pages start at
        // 0.
        QCOMPARE(capture->Recording()->Pages(), pages);
        const auto* last = capture->Recording()->FindText(u"Te betalen"_s);
        QVERIFY(last);
        QCOMPARE(last->page, pages);
        // Index 2 is the third page. A white corner shows the background, and any pixel with a
        // gray value under 128 shows the page still holds its drawing after the print run.
        const QImage third = form->RenderPage(2, QSize(210, 297));
        QCOMPARE(third.pixelColor(1, 1), QColor(Qt::white));
        int dark = 0;
        for (int y = 0; y < third.height(); ++y)
            for (int x = 0; x < third.width(); ++x)
                if (qGray(third.pixel(x, y)) < 128)
                    ++dark;
        QVERIFY(dark > 0);
    }

    void sameReservationTwiceLeavesOneWindow()
    {
        DocumentFixture f = DocumentFixture::Reservation();
        f.Publish();
        modPreview::ShowDocument(f.job, u"R000123"_s);
        f.Set(u"CustName"_s, u"Piet Peeters"_s);
        f.Publish();
        // The same reservation number shown again after a change must leave one window for
        // R000123; a different number opens a second window.
        frmPreview* latest = modPreview::ShowDocument(f.job, u"R000123"_s);
        modPreview::ShowDocument(f.job, u"R000124"_s);
        QCOMPARE(previews().size(), 2);
        QVERIFY(previews().contains(latest));
        QCOMPARE(latest->PageCount(), 1);
        QCOMPARE(latest->ButtonKeys(), QStringList{u"_0"_s});

        // Esc closes the preview in front.
        latest->show();
        latest->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(latest));
        QPointer<frmPreview> guard(latest);
        QTest::keyClick(latest, Qt::Key_Escape);
        // The guard turns null only once the window is destroyed, and QTRY_VERIFY polls because
        // deletion may happen after the key event returns.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(previews().size(), 1);
    }

    void slipInvoiceHasNoPreview()
    {
        gSlipPrinter = true;
        DocumentFixture f = DocumentFixture::Reservation();
        f.job.isInvoice = true;
        f.Publish();
        frmPreview* form = modPreview::ShowDocument(f.job, u"R000123"_s);
        QCOMPARE(form->PageCount(), 0);
        // With a slip printer the invoice preview has no pages, yet it still shows one button.
        QCOMPARE(form->ButtonKeys(), QStringList{u"_0"_s});
    }

    // The page is one and a half times the viewport high (never wider than the view) and can be scrolled and dragged, never
    // past its corners.
    void pageScrollsAndDrags()
    {
        DocumentFixture f = DocumentFixture::Reservation();
        f.Publish();
        frmPreview* form = modPreview::ShowDocument(f.job, u"R000123"_s);
        // Narrow: the page is never wider than the view, so the amounts column stays in sight.
        form->resize(500, 700);
        // Processing events lets the resize reach the layout before the widths are compared.
        QApplication::processEvents();
        QWidget* page = form->Picture2->widget();
        QVERIFY(page->width() <= form->Picture2->viewport()->width());
        form->resize(1000, 700);
        QApplication::processEvents();
        const int viewport = form->Picture2->viewport()->height();
        // A tolerance of one pixel absorbs rounding: a viewport of 680 expects a page of 1020.
        QVERIFY(qAbs(page->height() - qRound(1.5 * viewport)) <= 1);
        QScrollBar* v = form->Picture2->verticalScrollBar();
        QVERIFY(v->maximum() > 0);
        QTest::mousePress(page, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(page, QPoint(100, 40));
        // Dragging from y 100 to y 40 moves the content up by 60, so the scroll value becomes 60.
        QCOMPARE(v->value(), 60);
        // A move far above the widget with the left button held must stop the scroll bar at its
        // maximum rather than past it.
        QMouseEvent far(QEvent::MouseMove, QPointF(100, -5000), page->mapToGlobal(QPointF(100, -5000)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(page, &far);
        QCOMPARE(v->value(), v->maximum());
        QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(100, 40));
    }
};

QTEST_MAIN(frmPreviewTest)
#include "frmPreview_test.moc"
