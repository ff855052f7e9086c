/*
 * Defines the program-wide globals with their start values: no database, empty paths, zero
 * counters.
 */
#include "core/app/Globals.h"

Database* gDB = nullptr;
int gTransLevel = 0;
QString gBasePath;
QString gDataPath;
QString gDatabasePath;
QString gErrLogFile;
QString gAppLogFile;
QString gLastErrorLine;
int gLockRetries = 0;
int gErrorChoice = 0;
