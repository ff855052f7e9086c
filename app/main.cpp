#include "app/Wiring.h"
#include "core/app/GlobalMain.h"
#include "core/ui/WindowPlacement.h"

int main(int argc, char* argv[])
{
    return Global::Main(argc, argv, [] {
        RegisterAll();
        WindowPlacement::FitEveryWindow();
    });
}
