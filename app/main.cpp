#include "app/Wiring.h"
#include "core/app/GlobalMain.h"
#include "core/ui/WindowPlace.h"

#include <QApplication>

// All registration and window fitting run as Global::Main's start-up step, after QApplication
// exists.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return Global::Main([] {
        RegisterAll();
        WindowPlace::FitEveryWindow();
    });
}
