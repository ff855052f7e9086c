#pragma once
#include <QString>

// The register windows of the relations folder: opened by name from the main window's menus,
// plugged in as the pickers of the other folders, and given their ways out (the reservation
// editor and the board for the customer history).
namespace RelationWindows {
// Registers the windows, the pickers and the hooks. Call once at start-up.
void Register();
// Opens a reservation from a customer's history: the reservation open in the editor is saved
// first (nothing happens when that fails), the board moves to the reservation's arrival when it
// does not show it, the editor shows the reservation with the page of the tab key in front (the
// customer page unless asked; "" keeps the editor's page) and the board scrolls to it.
// freshBoard: the reservation was just written (a channel booking taken over), so a board that
// already shows its arrival is read again too.
void OpenReservation(qint64 resId, const QString& tabKey = QStringLiteral("picCust"), bool freshBoard = false);
}
