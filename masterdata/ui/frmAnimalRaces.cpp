/*
 * Reuses the animal-types window, under its own name and captions, for the races. The constructor
 * loads the races query and wires the cell-edit hook. The hook copies a chosen animal type's key
 * into AnimalTypeID. save turns a stopped save into a message and, for a race without a type, puts
 * the cursor on that race's type cell.
 */
#include "masterdata/ui/frmAnimalRaces.h"

#include "core/app/MessageService.h"

using namespace Qt::StringLiterals;

frmAnimalRaces::frmAnimalRaces(QWidget* parent) : frmAnimalTypes("frmAnimalRaces", u"Dieren Rassen"_s, u"Dieren Ras"_s, parent)
{
    gr_Types->InitAnimalRaces(HFGridTypes);
    load(MasterGridSaves::AnimalRacesQuery(), MasterGridSaves::AnimalRacesColumns(), u"AnimalRaceID"_s);
    connect(gr_Types, &clsComboGrid::AfterCellEdit, this, &frmAnimalRaces::gr_Types_AfterCellEdit);
}

void frmAnimalRaces::gr_Types_AfterCellEdit(int row, int col)
{
    // Row 0 holds the captions. The id is copied only after an edit of the AnimalType column that
    // picked a chooser entry, so text typed without choosing leaves AnimalTypeID as it was.
    if (gr_Types->Cells().TextMatrix(0, col).compare(u"AnimalType"_s, Qt::CaseInsensitive) == 0 && gr_Types->ChosenData().isValid())
        gr_Types->SetText(row, u"AnimalTypeID"_s, gr_Types->ChosenData().toString());
}

bool frmAnimalRaces::save()
{
    MasterGridSaves::SaveStop stop;
    if (gr_Types->SaveAnimalRacesData(&stop))
        return true;
    if (stop.reason == MasterGridSaves::SaveStop::InUse) {
        Msg::Box(stop.why + u" Er werd niets bewaard."_s, windowTitle(), Msg::Ok, Msg::Warning);
        return false;
    }
    // Any reason other than InUse and RaceWithoutType returns false here with no further message.
    if (stop.reason != MasterGridSaves::SaveStop::RaceWithoutType)
        return false;  // held back where another desk changed the same rows: told already
    Msg::Box(u"Kies een diersoort voor het ras '%1' (regel %2): er werd niets bewaard"_s.arg(stop.name).arg(stop.row), windowTitle(),
             Msg::Ok, Msg::Warning);
    gr_Types->SetCurrent(stop.row, gr_Types->ColIndex(u"AnimalType"_s));
    return false;
}
