/*
 * Keeps one plugged-in saver for each line grid (stays, extras, payments) in a function-local
 * static, so each exists from its first use; a setter replaces it and a getter hands out a
 * reference to it.
 */
#include "reservation/ui/LineSaves.h"

namespace LineSaves {
namespace {
GridSave& rent()
{
    static GridSave s;
    return s;
}
GridSave& hire()
{
    static GridSave s;
    return s;
}
GridSave& pay()
{
    static GridSave s;
    return s;
}
}

void SetRentSave(GridSave save) { rent() = std::move(save); }
void SetHireSave(GridSave save) { hire() = std::move(save); }
void SetPaySave(GridSave save) { pay() = std::move(save); }
const GridSave& RentSave() { return rent(); }
const GridSave& HireSave() { return hire(); }
const GridSave& PaySave() { return pay(); }
}
