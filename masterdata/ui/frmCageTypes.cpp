/*
 * Holds the cage-type window, built on MasterGridWindow. It shows the types in a grid whose
 * room-type combos are filled per channel provider. Typing into the Type column turns the name
 * into upper case. Emptying the name of a stored type, or pressing delete, runs deleteRow, which
 * asks for confirmation before the type's cages lose it and the row leaves the grid. Saving is
 * left to the grid, and closing the window reports the close to MasterTypes.
 */
#include "masterdata/ui/frmCageTypes.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "masterdata/ChannelTypeSync.h"
#include "masterdata/MasterTypes.h"

#include <QCoreApplication>
#include <QPushButton>

using namespace Qt::StringLiterals;

frmCageTypes::frmCageTypes(QWidget* parent)
    : MasterGridWindow("frmCageTypes", u"Kooitypes"_s, u"Kooi types"_s, false, true, parent)
{
    cmdAddType->setToolTip(u"Nieuw Kamertype"_s);
    cmdDeleteType->setToolTip(u"Schrap Kamertype"_s);
    gr_Types->InitTypes(HFGridTypes);
    try {
        // A failure to fill the combo is only logged, and the rows are still loaded.
        gr_Types->FillCombo(u"Stardekk"_s);
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, objectName(), u"Form_Load"_s, QString(), Global::ModeLog);
    }
    load(MasterGridSaves::CageTypesQuery(), MasterGridSaves::CageTypesColumns(), u"CageTypeID"_s);
    cmdSyncWithWeb->setToolTip(u"Ophalen van de tarieven bij 'Stardekk'"_s);
    // Syncing needs both the channel sync to be available and write access.
    cmdSyncWithWeb->setEnabled(ChannelTypeSync::Available() && !m_ReadOnly);
    connect(cmdDeleteType, &QPushButton::clicked, this, [this] { cmdDeleteType_Click(); });
    connect(cmdSyncWithWeb, &QPushButton::clicked, this, [this] { cmdSyncWithWeb_Click(); });
    connect(gr_Types, &clsComboGrid::AfterCellEdit, this, &frmCageTypes::gr_Types_AfterCellEdit);
}

void frmCageTypes::gr_Types_AfterCellEdit(int row, int col)
{
    // Only an edit in the column headed "Type" (matched in any case) is handled. Edits in other
    // columns end here.
    if (gr_Types->Cells().TextMatrix(0, col).compare(u"Type"_s, Qt::CaseInsensitive) != 0)
        return;
    // Example: "single" is stored in the cell as "SINGLE".
    const QString name = gr_Types->Cells().TextMatrix(row, col).toUpper();
    gr_Types->SetTextMatrix(row, col, name);
    // A stored type whose name is emptied goes as by its delete button, with the same warnings;
    // answering No gives it its name back.
    const qint64 key = gr_Types->Cells().StoredKey(row);
    // Only a stored row (key above 0) is deleted this way; a new row with an empty name just
    // stays. When deleteRow returns false (No, or a database error), the stored name is read back
    // into the cell.
    if (name.trimmed().isEmpty() && key > 0 && !deleteRow(row)) {
        try {
            gr_Types->SetTextMatrix(row, col, gDB->Scalar(u"SELECT Type FROM tblCageTypes WHERE CageTypeID = :pID"_s, {{u":pID"_s, key}}).toString());
        } catch (const DbError& e) {
            failed(u"gr_Types_AfterCellEdit"_s, e.number, e.description);
        }
    }
}

void frmCageTypes::cmdDeleteType_Click()
{
    // Row 0 is the heading row, so a row below 1 means nothing to delete.
    if (m_ReadOnly || gr_Types->Row() < 1)
        return;
    deleteRow(gr_Types->Row());
}

bool frmCageTypes::deleteRow(int row)
{
    QString name = gr_Types->Text(row, u"Type"_s);
    const qint64 key = gr_Types->Cells().StoredKey(row);
    // A stored row is taken off the grid by its key: a question may stand open before.
    const QString keyText = gr_Types->Cells().KeyText(row);
    try {
        // The name was emptied by an edit, so the stored name is read for use in the question.
        if (name.trimmed().isEmpty() && key > 0)
            name = gDB->Scalar(u"SELECT Type FROM tblCageTypes WHERE CageTypeID = :pID"_s, {{u":pID"_s, key}}).toString();
        // The cages go without a type only as the question showed them: a cage another desk gave
        // the type while it was open is asked about in its turn.
        if (key > 0
            && !AsShown::Answered<QString>(
                [&](const QString& shown) -> std::optional<QString> {
                    // Gives no value when DetachCagesAsShown returns no warnings. Otherwise it
                    // gives the warnings, which the next lambda shows in its question.
                    const QString warnings = MasterTypes::DetachCagesAsShown(*gDB, key, shown);
                    return warnings.isEmpty() ? std::nullopt : std::optional<QString>(warnings);
                },
                [&](const QString& warnings) {
                    // The question defaults to No; only Yes lets the delete go on.
                    return Msg::Box(MasterTypes::CageTypeDeleteQuestion(name, warnings), QCoreApplication::applicationName(), Msg::Yes | Msg::No,
                                    Msg::Information, Msg::No)
                           == Msg::Yes;
                }))
            return false;
    } catch (const DbError& e) {
        failed(u"cmdDeleteType_Click"_s, e.number, e.description);
        return false;
    }
    // A new row (key 0) is removed at its own position. A stored row is removed at the row its key
    // holds now. If the key is no longer found, no row is removed, yet true is returned.
    if (const int now = key > 0 ? gr_Types->Cells().RowOfKey(keyText) : row; now > 0)
        gr_Types->RemoveLastRow(now);
    return true;
}

void frmCageTypes::cmdSyncWithWeb_Click()
{
    // A sync that returns false leaves the combos as they are.
    if (!ChannelTypeSync::Run(ChannelTypeSync::What::RoomTypes))
        return;
    try {
        // Each of the three providers has its combo refilled with the room types the sync brought
        // in.
        for (const QString& provider : {u"Stardekk"_s, u"Hotels_nl"_s, u"Booking"_s})
            gr_Types->FillCombo(provider);
    } catch (const DbError& e) {
        failed(u"cmdSyncWithWeb_Click"_s, e.number, e.description);
    }
}

bool frmCageTypes::save()
{
    // The grid itself writes the type data, and its result is what this returns.
    return gr_Types->SaveTypeData();
}

void frmCageTypes::closed()
{
    try {
        // Runs when the window closes; a database error is passed to failed.
        MasterTypes::CageTypesClosed(*gDB);
    } catch (const DbError& e) {
        failed(u"Form_Unload"_s, e.number, e.description);
    }
}
