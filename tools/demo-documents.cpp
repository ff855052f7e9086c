// Writes every kind of document of the test reservation to PDF files, as the document printer
// draws them: a quick look at the papers a guest takes home without a printer or a database.
// Usage: tavo-demo-documents <folder>. The files are named after the kind.
#include "app/Wiring.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/print/CPrinter.h"
#include "core/print/PdfSurface.h"
#include "core/settings/GlobalCompany.h"
#include "documents/modPrintDocument.h"
#include "tests/support/DocumentFixture.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Must be set before QApplication is built, because the platform is chosen then. With
    // offscreen, drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "gebruik: tavo-demo-documents <map>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists, so earlier PDFs there are overwritten
    // by name.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "De map %s kan niet gemaakt worden.\n", argv[1]);
        return 1;
    }
    try {
        // The database lives only in memory, so nothing is written to disk. DeclareAllSchemas
        // registers the tables before Schema::Ensure creates them.
        std::unique_ptr<Database> db = Database::OpenSqlite(QStringLiteral(":memory:"));
        gDB = db.get();
        DeclareAllSchemas();
        Schema::Ensure(*db);
        // Fixed demo company details, set once and shared by every kind below.
        gCompanyName = QStringLiteral("Dierenhotel De Blauwe Kat");
        gCompanyAddress1 = QStringLiteral("Dorpsstraat 10");
        gCompanyAddress2 = QStringLiteral("9800 Deinze");
        gCompanyTel = QStringLiteral("tel. 09 123 45 67");
        gCompanyEmail = QStringLiteral("info@blauwekat.be");
        gCompanyWebsite = QStringLiteral("www.blauwekat.be");
        gCompanyNumber = QStringLiteral("BE 0999.888.777");
        gCompanyBankAccount = QStringLiteral("BE12 3456 7890 1234");
        // Each row makes one PDF, named by file. invoice and bill go to the job's isInvoice and
        // fromBill, and hireTotal uses a decimal comma. Only betalingsbewijs sets proof to "7",
        // and only factuur-drie-bladen asks for extras, 110 of them.
        struct Kind {
            const char* file;
            bool invoice, bill;
            const char* hireTotal;
            const char* proof;
            int extras;
        } kinds[] = {
            {"bevestiging.pdf", false, false, "22,50", "0", 0}, {"factuur.pdf", true, false, "22,50", "0", 0},
            {"creditnota.pdf", true, false, "-12,50", "0", 0},  {"rekening.pdf", false, true, "22,50", "0", 0},
            {"betalingsbewijs.pdf", false, false, "22,50", "7", 0}, {"factuur-drie-bladen.pdf", true, false, "22,50", "0", 110},
        };
        for (const Kind& k : kinds) {
            // A fresh fixture for each kind, so no setting from the previous kind carries over.
            DocumentFixture f = DocumentFixture::Reservation();
            f.job.isInvoice = k.invoice;
            f.job.fromBill = k.bill;
            f.Set(QStringLiteral("HireTotal"), QString::fromLatin1(k.hireTotal));
            f.Set(QStringLiteral("Betalingsbewijs"), QString::fromLatin1(k.proof));
            f.Set(QStringLiteral("Row"), QStringLiteral("1"));
            f.AddExtras(k.extras);
            // Published before drawing, after all Set and AddExtras calls.
            f.Publish();
            const QString path = out.filePath(QString::fromLatin1(k.file));
            Printer().SetSurface(std::make_unique<PdfSurface>(path));
            // DrawDocument answers the number of pages drawn, which is printed beside the file
            // path.
            const int pages = modPrint::DrawDocument(Printer(), f.job);
            std::printf("%s: %d blad(en)\n", qPrintable(path), pages);
        }
        // The surface and totals are cleared, and gDB is emptied before db is destroyed at the end
        // of the try block.
        Printer().SetSurface(nullptr);
        gTotals.reset();
        gDB = nullptr;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%d: %s\n", e.number, qPrintable(e.description));
        return 1;
    }
    return 0;
}
