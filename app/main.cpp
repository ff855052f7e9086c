#include "channels/AllSchemas.h"
#include "core/GlobalMain.h"

int main(int argc, char* argv[]) { return Global::Main(argc, argv, RegisterAll); }
