/*
 * Declares the tables of every subsystem after a schema reset. RegisterAll then adds the start
 * hooks, the stays' core hooks and the main and master-data windows. Their declarations run first,
 * so the hooks and windows are registered after every table is declared.
 */
#include "channels/AllSchemas.h"

#include "board/Schema.h"
#include "board/frmMain.h"
#include "channels/Schema.h"
#include "core/CoreSchema.h"
#include "core/mDbUpdates.h"
#include "core/Schema.h"
#include "documents/Schema.h"
#include "invoicing/Schema.h"
#include "masterdata/Schema.h"
#include "masterdata/MasterWindows.h"
#include "relations/Schema.h"
#include "reports/Schema.h"
#include "reservation/Schema.h"
#include "stays/Schema.h"
#include "stays/StayServices.h"

void DeclareAllSchemas()
{
    Schema::Reset();
    core::DeclareSchema();
    stays::DeclareSchema();
    board::DeclareSchema();
    reservation::DeclareSchema();
    relations::DeclareSchema();
    masterdata::DeclareSchema();
    documents::DeclareSchema();
    invoicing::DeclareSchema();
    reports::DeclareSchema();
    channels::DeclareSchema();
}

void RegisterAll()
{
    DeclareAllSchemas();
    mDbUpdate::RegisterStartHooks();
    StayServices::RegisterCoreHooks();
    frmMain::Register();
    MasterWindows::Register();
}
