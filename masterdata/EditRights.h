#pragma once
#include <QString>
#include <functional>

// Which master-data edits the current user may make. The windows ask before they offer an edit;
// without the right they show their data read-only. Right codes: core/ParamCatalog.h RightCode.
namespace EditRights {

// The user module registers how a right code is looked up; an empty check restores the
// default, under which every right is granted (the program then runs without log-in).
using Check = std::function<bool(const QString& rightCode)>;
void SetCheck(Check check);
// True when the current user holds the right.
bool Has(const QString& rightCode);
}

// The planning board registers how it repaints its stays after a master-data window changed
// the days or cages it shows; without a board nothing happens.
namespace BoardRefresh {
void SetRepaint(std::function<void()> repaint);
void Repaint();
}
