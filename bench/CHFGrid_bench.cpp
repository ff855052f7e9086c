// Filling the editable grid with a few thousand rows, with and without a view attached, and
// summing a column: the reservation editor and the bill window must stay quick.
#include <QMessageBox>

#include "core/ui/CHFGrid.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>

int main(int argc, char** argv)
{
    // Set before the QApplication is made, so the view can be shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnv env(false);
    // The first argument sets the row count (default 5000); text that is not a number gives
    // toInt() 0, so no rows are made.
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5000;
    std::vector<QVariantList> data;
    data.reserve(rows);
    // Each row's values follow the order of names below; i % 28 cycles the day from 01 to 28,
    // padded to two digits, so i = 30 gives day 03.
    for (int i = 0; i < rows; ++i)
        data.push_back({i + 1, 7, QStringLiteral("Kooi %1").arg(i % 80), QStringLiteral("2026-12-%1 12:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                        QStringLiteral("2026-12-%1 00:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')), 3, 12.5 + i, 37.5 + i,
                        QStringLiteral("opmerking"), i % 8, 21.0});
    const QStringList names{"ID", "ResID", "Name", "DateFrom", "DateTo", "TimeTotal", "Price", "SubTotal", "Desc", "Pension", "BTW"};
    QTableView view;
    view.setObjectName(QStringLiteral("HFGridRent"));
    view.resize(1000, 600);
    view.show();
    CHFGrid grid;
    grid.Init(&view);
    for (int round = 0; round < 3; ++round) {
        // Built anew each round from the same names and rows, so every round fills the same data.
        Recordset rs(names, data);
        QElapsedTimer t;
        t.start();
        grid.ShowDataRS(rs, QStringLiteral("Name,DateFrom,DateTo,TimeTotal,Price,SubTotal,Desc,Pension,"));
        // Handling pending events here puts the attached view's update work inside the fill time.
        QCoreApplication::processEvents();
        const qint64 fill = t.elapsed();
        t.restart();
        const double sum = grid.SumColumn(grid.ColIndex(QStringLiteral("SubTotal")));
        const qint64 sumMs = t.elapsed();
        t.restart();
        // The new keys start just past the filled IDs (rows + 1 onward). Rows() is read after
        // these additions, so the printed count includes them.
        for (int i = 0; i < 200; ++i)
            grid.AddRow(QString::number(rows + i + 1));
        const qint64 add = t.elapsed();
        std::printf("rows %d: fill %lld ms, sum %lld ms (%.2f), 200 added rows %lld ms\n", grid.Rows(),
                    static_cast<long long>(fill), static_cast<long long>(sumMs), sum, static_cast<long long>(add));
    }
    return 0;
}
