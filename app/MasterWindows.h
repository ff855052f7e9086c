#pragma once

// The master-data windows of this folder, opened by name from the main window's menus.
namespace MasterWindows {
// Registers "frmCagePricesType", "frmClosedDays", "frmPeriods", "frmCageTypes", "frmRateTypes",
// "frmAnimalTypes", "frmAnimalRaces", "frmCageSequence", "frmPrices2", "frmCageLinks" and
// "frmCageToAnimal" with the main views and points
// the board repaint of the period windows at the main window's board. Call once at start-up.
void Register();
}
