/*
 * Each entry point builds a DocumentRun from the main database, a printer and the current print
 * field bag, then prints it, prepares it or draws it on a surface. PrintDocument and
 * PrepareDocument use the shared Printer(); DrawDocument uses the caller's printer object. When
 * the database cannot be opened, the user sees a message box and the call gives up.
 * RegisterPrinting hands the print and prepare entries to DocumentPrinting as callbacks.
 */
#include "documents/modPrintDocument.h"

#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/app/Globals.h"
#include "core/print/CPrinter.h"
#include "core/print/clsPrinterProps.h"
#include "core/settings/MParams.h"
#include "documents/DocumentRun.h"
#include "stays/clsTotals.h"

using namespace Qt::StringLiterals;

namespace {
// The function-local static lives as long as the program, so the reference stays valid through a
// whole run when gTotals is null.
const clsTotals& currentBag()
{
    static const clsTotals empty;
    return gTotals ? *gTotals : empty;
}

// Database::Main throws DbError on failure. This turns it into a message box with the error's
// number and description, and answers null, which every caller checks.
Database* mainDatabase(const QString& title)
{
    try {
        return &Database::Main();
    } catch (const DbError& e) {
        Msg::Box(QString::number(e.number) + u": "_s + e.description, title);
        return nullptr;
    }
}
}

namespace modPrint {
void PrintDocument(const DocumentPrinting::Job& job)
{
    Database* db = mainDatabase(u"modPrint: PrintDocument at line -1"_s);
    if (!db)
        return;
    DocumentRun run(*db, Printer(), currentBag(), job);
    run.Run(DocumentRun::Target::Printer);
}

bool PrepareDocument(const DocumentPrinting::Job& job)
{
    Database* db = mainDatabase(u"modPrint: PrintDocument at line -1"_s);
    if (!db)
        return false;
    DocumentRun run(*db, Printer(), currentBag(), job);
    return run.Prepare();
}

int DrawDocument(CPrinter& printer, const DocumentPrinting::Job& job)
{
    // With a slip printer, an invoice answers zero pages before the database is touched.
    if (gSlipPrinter && job.isInvoice)
        return 0;
    Database* db = mainDatabase(u"modPreview: PrintDocument"_s);
    if (!db)
        return 0;
    // No printer is chosen: the page is the one the printer object measures.
    gPrinterProps.SetPrinterDevice(printer.Metrics());
    DocumentRun run(*db, printer, currentBag(), job);
    run.Run(DocumentRun::Target::Surface);
    return run.Page();
}
}

namespace documents {
void RegisterPrinting()
{
    DocumentPrinting::SetPrinter([](const DocumentPrinting::Job& job) { modPrint::PrintDocument(job); });
    DocumentPrinting::SetPreparer([](const DocumentPrinting::Job& job) { return modPrint::PrepareDocument(job); },
                                  [] {
                                      if (Printer().HasSurface())
                                          Printer().Surface().ForgetPrepared();
                                  });
}
}
