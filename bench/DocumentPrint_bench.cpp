// A three-page invoice written to a PDF file, and switching pages in its preview: the desk
// prints while the guest waits, and paging through a preview must keep up with the hand.
// Aims: under 100 ms per invoice, under 16 ms per page switch.
#include <QMessageBox>

#include "core/print/CPrinter.h"
#include "core/print/PdfSurface.h"
#include "core/print/modPrint.h"
#include "documents/modPrintDocument.h"
#include "documents/ui/frmPreview.h"
#include "documents/ui/modPreview.h"
#include "tests/support/DocumentFixture.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestDb::IsolateSettings();
    TestEnv env;
    PrintCapture capture({PrintCapture::FakePrinter(QStringLiteral("Kantoor"), DeviceMetrics::A4(600, false, 4.2), false, {}, true)},
                         QStringLiteral("Kantoor"));
    modPrint::SaveSetting(QStringLiteral("PrinterInvoice"), QStringLiteral("DeviceName"), QStringLiteral("Kantoor"));
    DocumentFixture f = DocumentFixture::Reservation();
    f.job.isInvoice = true;
    f.AddExtras(110);
    f.Publish();

    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        modPrint::PrintDocument(f.job);
        const qint64 ms = t.elapsed();
        std::printf("invoice of %d pages to PDF: %lld ms\n", int(capture.PdfPages().size()), static_cast<long long>(ms));
    }

    frmPreview* form = modPreview::ShowDocument(f.job, QStringLiteral("R000123"));
    form->resize(800, 1000);
    QApplication::processEvents();
    const int pages = form->PageCount();
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        const int switches = 30;
        for (int i = 0; i < switches; ++i) {
            form->ShowPage(i % pages);
            form->Picture2->widget()->repaint();
        }
        std::printf("preview of %d pages: %.2f ms per page switch\n", pages, double(t.nsecsElapsed()) / 1e6 / switches);
    }
    delete form;
    return 0;
}
