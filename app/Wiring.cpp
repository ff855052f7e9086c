/*
 * Builds the program's start-up wiring. Every subsystem's tables are declared after Schema::Reset,
 * lowest subsystem first, and then each subsystem registers its windows and callbacks, with
 * frmMain and frmRes registering before the window modules that fill their hooks. The line-save
 * callbacks connect the editor's grids to the record writes of the stays folder through the global
 * database.
 */
#include "app/Wiring.h"

#include "core/ui/CoreWindows.h"

#include "board/BoardSchema.h"
#include "board/ui/frmMain.h"
#include "channels/ChannelsSchema.h"
#include "core/db/CoreSchema.h"
#include "core/db/mDbUpdates.h"
#include "core/db/Schema.h"
#include "documents/DocumentsSchema.h"
#include "documents/modPrintDocument.h"
#include "documents/ui/modPreview.h"
#include "documents/WordLetters.h"
#include "documents/ui/LetterWindows.h"
#include "invoicing/InvoicingSchema.h"
#include "core/ui/MainViews.h"
#include "masterdata/MasterdataSchema.h"
#include "app/MasterWindows.h"
#include "app/RelationWindows.h"
#include "app/ChannelWindows.h"
#include "app/ChannelImportWindows.h"
#include "app/InvoicingWindows.h"
#include "app/VoucherWindows.h"
#include "app/ReportWindows.h"
#include "relations/RelationsSchema.h"
#include "reports/ReportsSchema.h"
#include "reservation/ReservationSchema.h"
#include "reservation/ui/LineSaves.h"
#include "reservation/ui/frmRes.h"
#include "stays/StaysSchema.h"
#include "stays/modCampLines.h"
#include "stays/ui/GridLines.h"
#include "stays/ui/frmRemoveExtra.h"
#include "core/app/Globals.h"

void DeclareAllSchemas()
{
    // Begins from Schema::Reset, so each call declares the tables from the same starting state.
    Schema::Reset();
    // Each subsystem follows those it builds on, so channels, the top of the chain, comes last.
    core::DeclareSchema();
    masterdata::DeclareSchema();
    relations::DeclareSchema();
    stays::DeclareSchema();
    board::DeclareSchema();
    reservation::DeclareSchema();
    documents::DeclareSchema();
    invoicing::DeclareSchema();
    reports::DeclareSchema();
    channels::DeclareSchema();
}

void RegisterAll()
{
    // The schemas come first, before any window or hook is registered.
    DeclareAllSchemas();
    CoreWindows::Register();
    mDbUpdate::RegisterStartHooks();
    frmMain::Register();
    frmRes::Register();
    RegisterLineOperations();
    MasterWindows::Register();
    documents::RegisterPrinting();
    documents::RegisterPreview();
    documents::RegisterLetters();
    documents::RegisterLetterWindows();
    RelationWindows::Register();
    ChannelWindows::Register();
    ChannelImportWindows::Register();
    InvoicingWindows::Register();
    VoucherWindows::Register();
    ReportWindows::Register();
}

void RegisterLineOperations()
{
    // Each save wraps the editor's grid in GridLines and writes through *gDB; held goes to the
    // modCamp save as given.
    LineSaves::SetRentSave([](qint64 resId, CHFGrid& grid, modCamp::HeldBack& held) {
        GridLines lines(grid);
        return modCamp::SaveRents(*gDB, resId, lines, held);
    });
    LineSaves::SetHireSave([](qint64 resId, CHFGrid& grid, modCamp::HeldBack& held) {
        GridLines lines(grid);
        return modCamp::SaveHire(*gDB, resId, lines, held);
    });
    LineSaves::SetPaySave([](qint64 resId, CHFGrid& grid, modCamp::HeldBack& held) {
        GridLines lines(grid);
        return modCamp::SavePayments(*gDB, resId, lines, held);
    });
    // The removal of an extra asks frmRemoveExtra::Choose for its choice.
    modCamp::SetRemoveExtraChooser(frmRemoveExtra::Choose);
}
