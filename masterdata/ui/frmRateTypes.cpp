/*
 * Edits the rate types in the grid inherited from MasterGridWindow, where a combo column links
 * each rate to a rate of the channel manager. The constructor fills that combo, loads the rows and
 * connects the buttons and the grid's edit signals. After an edit, a combo choice is copied into
 * SD_ID and rate names are kept in uppercase, and the row with stored key 1 is never left without
 * a name. Deleting refuses key 1 and asks first when the rate is in use. Syncing fetches the rates
 * again and refills the combo; save hands the grid to SaveRateData, and closed reports the closing
 * to MasterTypes.
 */
#include "masterdata/ui/frmRateTypes.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "masterdata/ChannelTypeSync.h"
#include "masterdata/MasterTypes.h"

#include <QCoreApplication>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
const QString kTitle = u"Tarieven"_s;
const QString kDefaultRate = u"Doet dienst als standaard tarief"_s;
}

// If filling the combo fails, the error is only logged (ModeLog), and the window still loads its
// rows and opens.
frmRateTypes::frmRateTypes(QWidget* parent) : MasterGridWindow("frmRateTypes", u"Tarieven"_s, u"Kamer types"_s, false, true, parent)
{
    cmdAdd->setToolTip(u"Nieuw Kamertype"_s);
    cmdDelete->setToolTip(u"Schrap Kamertype"_s);
    gr_Rates->InitRates(HFGridRates);
    try {
        gr_Rates->FillCombo(u"Stardekk"_s);
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, objectName(), u"Form_Load"_s, QString(), Global::ModeLog);
    }
    load(MasterGridSaves::RateTypesQuery(), MasterGridSaves::RateTypesColumns(), u"RateTypeID"_s);
    cmdSyncWithWeb->setToolTip(u"Ophalen van de tarieven bij 'Stardekk'"_s);
    // Syncing needs two things: the channel sync must be available and the user must have write
    // rights.
    cmdSyncWithWeb->setEnabled(ChannelTypeSync::Available() && !m_ReadOnly);
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdSyncWithWeb, &QPushButton::clicked, this, [this] { cmdSyncWithWeb_Click(); });
    // Only the cell about to be edited is recorded here. The cancel flag is not touched, so every
    // edit goes ahead.
    connect(gr_Rates, &clsComboGrid::BeforeCellEdit, this, [this](int row, int col, bool&) {
        m_RowInEdit = row;
        m_ColInEdit = col;
    });
    connect(gr_Rates, &clsComboGrid::AfterCellEdit, this, &frmRateTypes::gr_Rates_AfterCellEdit);
}

void frmRateTypes::gr_Rates_AfterCellEdit(int row, int col)
{
    // Row 0 holds the column names, so the edited column is recognised by its lowercased header
    // and not by its index.
    const QString field = gr_Rates->Cells().TextMatrix(0, col).toLower();
    if (field == u"sd_name"_s) {
        // SD_ID is only set when a choice was really made in the combo; an edit that leaves
        // ChosenData invalid keeps the old SD_ID.
        if (gr_Rates->ChosenData().isValid())
            gr_Rates->SetText(row, u"SD_ID"_s, gr_Rates->ChosenData().toString());
    } else if (field == u"ratetype"_s) {
        // Rate names are stored trimmed and in uppercase: typing " eco " leaves "ECO" in the cell.
        const QString name = gr_Rates->Cells().TextMatrix(row, col).trimmed().toUpper();
        gr_Rates->SetTextMatrix(row, col, name);
        // The default rate (stored key 1) cannot be left blank: the user is warned and the cell
        // gets "STANDAARD". Any other row may stay empty.
        if (name.isEmpty() && gr_Rates->Cells().StoredKey(row) == 1) {
            Msg::Box(u"Eerste Rij moet naam bevatten\n\n"_s + kDefaultRate, kTitle, Msg::Ok, Msg::Critical);
            gr_Rates->SetTextMatrix(row, col, u"STANDAARD"_s);
        }
    }
}

QString frmRateTypes::defaultName() const
{
    // The row that holds stored key 1 is preferred; when no row has it, the name in the first data
    // row is used.
    const int row = gr_Rates->Cells().RowOfKey(u"1"_s);
    return row > 0 ? gr_Rates->Text(row, u"RateType"_s) : gr_Rates->Text(1, u"RateType"_s);
}

void frmRateTypes::cmdDelete_Click()
{
    // Nothing happens without write rights or without a data row selected, because row 0 is the
    // header.
    const int row = gr_Rates->Row();
    if (m_ReadOnly || row < 1)
        return;
    const qint64 key = gr_Rates->Cells().StoredKey(row);
    // A stored row is taken off the grid by its key: the question may stand open before.
    const QString keyText = gr_Rates->Cells().KeyText(row);
    if (key == 1) {
        Msg::Box(u"Eerste Rij kan niet niet gewist worden\n\n"_s + kDefaultRate, kTitle, Msg::Ok, Msg::Critical);
        return;
    }
    try {
        // When a rate is not used, it is removed without a question. When it is used, only a Yes
        // answer goes on. The question names the default rate, so the user knows where the uses
        // go.
        const MasterTypes::RateUse use = MasterTypes::RateUsage(*gDB, key);
        if (use.count > 0
            && Msg::Box(MasterTypes::RateDeleteQuestion(gr_Rates->Text(row, u"RateType"_s), use, defaultName()), QCoreApplication::applicationName(),
                        Msg::Yes | Msg::No, Msg::Information, Msg::No)
                   != Msg::Yes)
            return;
    } catch (const DbError& e) {
        failed(u"cmdDelete_Click"_s, e.number, e.description);
        return;
    }
    // A stored row is looked up again by its key text after the question, and it is not removed if
    // it can no longer be found. An unsaved row (key 0 or less) is removed at the row it had.
    if (const int now = key > 0 ? gr_Rates->Cells().RowOfKey(keyText) : row; now > 0)
        gr_Rates->RemoveLastRow(now);
}

void frmRateTypes::cmdSyncWithWeb_Click()
{
    // When the sync reports that it failed or was cancelled, the combo is left as it was.
    if (!ChannelTypeSync::Run(ChannelTypeSync::What::Rates))
        return;
    try {
        gr_Rates->FillCombo(u"Stardekk"_s);
    } catch (const DbError& e) {
        failed(u"cmdSyncWithWeb_Click"_s, e.number, e.description);
    }
}

bool frmRateTypes::save()
{
    return gr_Rates->SaveRateData();
}

void frmRateTypes::closed()
{
    try {
        MasterTypes::RateTypesClosed(*gDB);
    } catch (const DbError& e) {
        failed(u"Form_Unload"_s, e.number, e.description);
    }
}
