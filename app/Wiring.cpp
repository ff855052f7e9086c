#include "app/Wiring.h"

#include "core/ui/CoreWindows.h"

#include "board/BoardSchema.h"
#include "board/ui/frmMain.h"
#include "channels/ChannelsSchema.h"
#include "core/db/CoreSchema.h"
#include "core/db/mDbUpdates.h"
#include "core/db/Schema.h"
#include "documents/DocumentsSchema.h"
#include "invoicing/InvoicingSchema.h"
#include "masterdata/MasterdataSchema.h"
#include "masterdata/modHotelChangedDays.h"
#include "app/MasterWindows.h"
#include "relations/RelationsSchema.h"
#include "reports/ReportsSchema.h"
#include "reservation/ReservationSchema.h"
#include "reservation/ui/frmRes.h"
#include "stays/StaysSchema.h"

void DeclareAllSchemas()
{
    Schema::Reset();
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
    DeclareAllSchemas();
    CoreWindows::Register();
    mDbUpdate::RegisterStartHooks();
    modHotel::RegisterCoreHook();
    frmMain::Register();
    frmRes::Register();
    MasterWindows::Register();
}
