/*
 * Runs the animal-types grid on MasterGridWindow. The protected constructor also serves the races
 * window, which passes its own name and captions and overrides activeField. The Actief column
 * changes only through the state button, which flips both the hidden active field and its shown
 * Ja/Neen text. Deleting a stored animal type goes to the database at once, behind a question when
 * another desk changed it, and only then takes the row off the grid. Saving and closing go through
 * MasterGridSaves and MasterTypes on gDB.
 */
#include "masterdata/ui/frmAnimalTypes.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"
#include "masterdata/MasterTypes.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

frmAnimalTypes::frmAnimalTypes(QWidget* parent) : frmAnimalTypes("frmAnimalTypes", u"Dierentypes"_s, u"Dieren types"_s, parent)
{
    gr_Types->InitAnimalTypes(HFGridTypes);
    load(MasterGridSaves::AnimalTypesQuery(), MasterGridSaves::AnimalTypesColumns(), u"AnimalTypeID"_s);
}

frmAnimalTypes::frmAnimalTypes(const char* name, const QString& caption, const QString& frameCaption, QWidget* parent)
    : MasterGridWindow(name, caption, frameCaption, true, false, parent)
{
    cmdAddType->setToolTip(u"Nieuw Type"_s);
    cmdDeleteType->setToolTip(u"SchrapType"_s);
    wire();
}

void frmAnimalTypes::wire()
{
    connect(cmdDeleteType, &QPushButton::clicked, this, [this] { cmdDeleteType_Click(); });
    connect(cmdState, &QPushButton::clicked, this, [this] { cmdState_Click(); });
    // The active mark changes only through the state button.
    connect(gr_Types, &clsComboGrid::BeforeCellEdit, this, [this](int, int col, bool& cancel) {
        // The match is on the caption in row 0, not on a field name. A handler that sets cancel
        // keeps the editor from opening.
        if (gr_Types->Cells().TextMatrix(0, col).compare(u"Actief"_s, Qt::CaseInsensitive) == 0)
            cancel = true;
    });
}

void frmAnimalTypes::cmdState_Click()
{
    // An open editor is written back first, so its text is in the grid before the current row is
    // read and changed.
    gr_Types->FinishEdit();
    const int row = gr_Types->Row();
    if (m_ReadOnly || row < 1)
        return;
    // The stored mark is read through NzBool and turned over. For example, a row read as true gets
    // "False" in the active field and "Neen" in Actief.
    const bool active = !modMath::NzBool(gr_Types->Text(row, activeField()).trimmed());
    gr_Types->SetText(row, activeField(), active ? u"True"_s : u"False"_s);
    gr_Types->SetText(row, u"Actief"_s, active ? u"Ja"_s : u"Neen"_s);
    gr_Types->SetDataChanged();
}

void frmAnimalTypes::cmdDeleteType_Click()
{
    const int row = gr_Types->Row();
    if (m_ReadOnly || row < 1)
        return;
    // A stored row is taken off the grid by its key: a question may stand open before.
    const QString keyText = gr_Types->Cells().KeyText(row);
    const qint64 key = gr_Types->Cells().StoredKey(row);
    // Only the animal-types window deletes in the database. The races window has another active
    // field, so it only takes the row off the grid.
    if (activeField() == u"AnimalTypeActive"_s) {
        QString refusal;
        try {
            // A row with no stored key (0 or less) has nothing to delete in the database.
            if (key > 0) {
                // The type as the grid read it: one another desk changed since goes only when the
                // user still wants it to, and only as the question showed it.
                const MasterGrid::ReadRow* read = gr_Types->Cells().ReadOf(row);
                const bool answered = AsShown::RowAnswered(
                    read ? read->values : QVariantMap(),
                    [&](const QVariantMap& asShown) {
                        RowMerge::Outcome o;
                        refusal = MasterTypes::DeleteAnimalType(*gDB, key, asShown, &o.conflicts);
                        return o;
                    },
                    [&](const QList<RowMerge::Conflict>& changed) {
                        return Msg::Box(gr_Types->DeleteQuestion(row, changed), windowTitle(), Msg::Yes | Msg::No, Msg::Warning, Msg::No) == Msg::Yes;
                    });
                // False means the user kept the type after the question, so the row stays on the
                // grid.
                if (!answered)
                    return;
            }
        } catch (const DbError& e) {
            failed(u"cmdDeleteType_Click"_s, e.number, e.description);
            return;
        }
        // A refusal text from DeleteAnimalType is shown and the row stays on the grid.
        if (!refusal.isEmpty()) {
            Msg::Box(refusal, windowTitle(), Msg::Ok, Msg::Warning);
            return;
        }
    }
    // A stored row is looked up again by its key text, since its place may have shifted. A lookup
    // giving 0 removes nothing. An unsaved row is removed where it is.
    if (const int now = key > 0 ? gr_Types->Cells().RowOfKey(keyText) : row; now > 0)
        gr_Types->RemoveLastRow(now);
}

bool frmAnimalTypes::save()
{
    MasterGridSaves::SaveStop stop;
    if (gr_Types->SaveAnimalTypeData(&stop))
        return true;
    // Only InUse gets a message here. Every other stop returns false without one.
    if (stop.reason == MasterGridSaves::SaveStop::InUse)
        Msg::Box(stop.why + u" Er werd niets bewaard."_s, windowTitle(), Msg::Ok, Msg::Warning);
    return false;
}

void frmAnimalTypes::closed()
{
    try {
        // A database error is reported under Form_Unload, and closing goes on.
        MasterTypes::AnimalTypesClosed(*gDB);
    } catch (const DbError& e) {
        failed(u"Form_Unload"_s, e.number, e.description);
    }
}
