#pragma once
#include "stays/modCampLines.h"

#include <functional>

class CHFGrid;

// Where the editor's three line grids are written back to their tables. The record operations
// of the stays folder plug in here at start-up; until one is plugged in, a grid keeps its
// changed mark and nothing is written.
namespace LineSaves {
// Writes the grid of reservation resId when it is marked changed; answers whether it wrote.
// What another desk changed or deleted meanwhile and was therefore not written is added to held,
// for the user once the transaction ended. Throws DbError when the write fails (nothing of the
// grid is stored then).
using GridSave = std::function<bool(qint64 resId, CHFGrid& grid, modCamp::HeldBack& held)>;
void SetRentSave(GridSave save);
void SetHireSave(GridSave save);
void SetPaySave(GridSave save);
const GridSave& RentSave();
const GridSave& HireSave();
const GridSave& PaySave();
}
