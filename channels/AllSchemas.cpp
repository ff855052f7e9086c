#include "channels/AllSchemas.h"

#include "board/Schema.h"
#include "board/frmMain.h"
#include "channels/Schema.h"
#include "core/CoreSchema.h"
#include "core/MainViews.h"
#include "core/mDbUpdates.h"
#include "core/Schema.h"
#include "documents/Schema.h"
#include "invoicing/Schema.h"
#include "masterdata/Schema.h"
#include "masterdata/frmCagePricesType.h"
#include "masterdata/frmClosedDays.h"
#include "masterdata/frmPeriods.h"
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
    // Windows the main window opens by name that live in higher folders.
    MainViews::Register(QStringLiteral("frmCagePricesType"), [](QWidget* parent) { return new frmCagePricesType(parent); });
    MainViews::Register(QStringLiteral("frmClosedDays"), [](QWidget* parent) { return new frmClosedDays(parent); });
    MainViews::Register(QStringLiteral("frmPeriods"), [](QWidget* parent) { return new frmPeriods(parent); });
}
