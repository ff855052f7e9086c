#include "app/Wiring.h"
#include "core/app/GlobalMain.h"

int main(int argc, char* argv[]) { return Global::Main(argc, argv, RegisterAll); }
