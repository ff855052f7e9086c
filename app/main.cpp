#include "app/Wiring.h"
#include "core/app/GlobalMain.h"
#include "core/ui/WindowPlace.h"

int main(int argc, char* argv[])
{
    return Global::Main(argc, argv, [] {
        RegisterAll();
        WindowPlace::FitEveryWindow();
    });
}
