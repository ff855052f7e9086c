#pragma once
#include <QString>

class Database;
class clsPrinterProps;

// The program-wide state every subsystem reads. Tests set it up and tear it down through one
// fixture (tests/support).

extern Database* gDB;    // the main database; owned by the start-up code or the test fixture
extern int gTransLevel;  // open transaction levels on gDB

extern QString gBasePath;      // the program's base folder (TAVO_HOME, else the application data folder)
extern QString gDataPath;      // the folder that holds the database file, the logs and the markers
extern QString gDatabasePath;  // the main database file (SQLite) or the server's description
extern QString gErrLogFile;    // err_app.log in gDataPath
extern QString gAppLogFile;    // log_app.log in gDataPath

extern QString gLastErrorLine;  // body of the last line written to err_app.log
extern int gLockRetries;        // lock retries answered (kept for the status; counting is per statement)
extern int gErrorChoice;        // last button of the error window: 1 Abort, 2 Retry, 3 Ignore; 0 before it showed

extern clsPrinterProps gPrinterProps;  // the printer made current last (core/print/clsPrinterProps.h)
extern int gLeftMargin;                // LEFT_MARGIN in millimetres, set when a page is prepared
extern QString gSortDirection;         // the list sort direction: "", "ASC", "DESC"

// The main database file name inside the data folder.
inline const char* kDatabaseFileName = "TavoDierenHotel.db";
