#include "channels/AllSchemas.h"
#include "core/DbConfig.h"
#include "core/Globals.h"
#include "core/MessageService.h"
#include "core/Schema.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TavoDierenHotel"));
    QApplication::setApplicationName(QStringLiteral("TavoDierenHotel"));

    gBasePath = DbConfig::BasePath();
    gDataPath = DbConfig::DataPath();
    QDir().mkpath(gDataPath);
    gErrLogFile = QDir(gDataPath).filePath(QStringLiteral("err_app.log"));
    gAppLogFile = QDir(gDataPath).filePath(QStringLiteral("log_app.log"));

    DeclareAllSchemas();
    try {
        DbConfig::SetMain(DbConfig::Open(DbConfig::Load()));
        Schema::Ensure(*gDB);
    } catch (const DbError& e) {
        Msg::Box(e.description, QStringLiteral("TavoDierenHotel"), QMessageBox::Ok, QMessageBox::Critical);
        return 1;
    }

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("TavoDierenHotel"));
    w.resize(1024, 700);
    w.show();
    const int rc = app.exec();
    DbConfig::SetMain(nullptr);
    return rc;
}
