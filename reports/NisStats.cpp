/*
 * Produces the monthly NIS tourism statistics from the work table tblStats. ShowCust1Month refills
 * tblStats by running qryStat with the day and the cage pattern taken from the NIS_REPORTS
 * parameter, then answers the grid's query over that table. ExportToExcel reads the same table
 * again, so it must follow ShowCust1Month for the same day. ExportGroups splits that parameter
 * into groups, and each group becomes one workbook copied from the template TemplatePath finds,
 * with DayOfMonthNumber turning each departure into its day number in the month.
 */
#include "reports/NisStats.h"

#include "core/app/Globals.h"
#include "core/db/mDbUpdate.h"
#include "core/db/modTempDB.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/util/XlsxWorkbook.h"
#include "reports/Statistics.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace NisStats {

// The program folder wins over the delivered folders, which are tried in the order
// DeliveredFolders gives. When none holds the file, the program-folder path is still answered, so
// TemplateFound can report it missing.
QString TemplatePath()
{
    const QString name = QString::fromLatin1(kTemplateFile);
    const QString own = QDir(gBasePath).filePath(name);
    if (QFileInfo::exists(own))
        return own;
    for (const QString& folder : mDbUpdate::DeliveredFolders()) {
        const QString delivered = QDir(folder).filePath(name);
        if (QFileInfo::exists(delivered))
            return QDir::cleanPath(delivered);
    }
    return own;
}

// Unlike the exists checks of TemplatePath, this wants a regular file, so a folder of that name
// counts as not found.
bool TemplateFound(const QString& path) { return QFileInfo(path).isFile(); }

ReportQuery ShowCust1Month(Database& db, const QDate& day)
{
    const QString pattern = MParams::NisPattern(MParams::GetParam(QString::fromLatin1(ParamKeys::NIS_REPORTS)));
    // tblStats is dropped before qryStat fills it, so the list holds only this run's rows.
    modTempDB::DropStatsTable(db);
    modTempDB::ExecuteQuery(db, u"qryStat"_s, {{u":dag"_s, DbDateText(day)}, {u":pCode"_s, pattern}});
    ReportQuery q;
    q.columns = {u"Country"_s,         u"Code10"_s,   u"DateTo"_s, u"Aantal Kamers"_s, u"Aantal Dagen"_s,
                 u"Aantal Personen"_s, u"ResState"_s, u"Code"_s,   u"StayAim"_s,       u"ResID"_s};
    q.sql = u"SELECT Country, Code10, DateTo, [Aantal Kamers], [Aantal Dagen], [Aantal Personen], ResState, Code, StayAim, ResID "
            "FROM tblStats ORDER BY DateTo, ResState, Country, Code10, ResID"_s;
    return q;
}

QList<Group> ExportGroups(const QString& nisReports)
{
    QList<Group> out;
    // An empty or blank parameter gives one group of every cage with multiplier "1".
    if (nisReports.trimmed().isEmpty())
        return {{QString(), u"1"_s}};
    for (const QString& raw : nisReports.split(u';')) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        const int open = int(entry.indexOf(u'('));
        Group g;
        // Without a bracket only the first character counts, so "AB" keeps A alone. "AB(3)" keeps
        // every character before the bracket, and only the first character after it becomes the
        // multiplier, so "B(12)" gives "1".
        if (open < 0) {
            g.letters = modTempDB::PatternLetters(u"["_s + entry.left(1) + u"]"_s);
            g.multiplier = u"1"_s;
        } else {
            g.letters = modTempDB::PatternLetters(u"["_s + entry.left(open).trimmed() + u"]"_s);
            g.multiplier = entry.mid(open + 1).trimmed().left(1);
        }
        out.append(g);
    }
    if (out.isEmpty())
        out.append({QString(), u"1"_s});
    return out;
}

int DayOfMonthNumber(const QDate& day, const QDateTime& departure)
{
    if (!day.isValid() || !departure.isValid())
        return 0;
    // Counts days from the first of day's month, plus one: a departure on the 3rd gives 3, one on
    // the 2nd of the next month after a 31-day month gives 33, and one before the month gives 0 or
    // less.
    return int(QDate(day.year(), day.month(), 1).daysTo(departure.date())) + 1;
}

QStringList ExportToExcel(Database& db, const QString& templatePath, const QDate& day, const QString& folder)
{
    const QDate first(day.year(), day.month(), 1);
    // The open days written into B6 are the month's days less the closed days CStat counts for it.
    const qint64 openDays = first.daysInMonth() - CStat::CountClosedDaysMonth(db, day);
    const QList<Group> groups = ExportGroups(MParams::GetParam(QString::fromLatin1(ParamKeys::NIS_REPORTS)));
    Recordset rows = db.Open(u"SELECT Country, Code10, DateTo, [Aantal Kamers] AS Kamers, [Aantal Dagen] AS Dagen, "
                             "[Aantal Personen] AS Personen, Code, StayAim FROM tblStats ORDER BY DateTo, ResState, Country, Code10, ResID"_s);
    QString enterprise = gCompanyNumber;
    if (enterprise.startsWith(u"BE "_s))
        enterprise = enterprise.mid(3);
    const QString sheet = QString::fromLatin1(kDataSheet);
    // The folder is made before any workbook is opened, so a failure throws before any file is
    // written.
    if (!QDir().mkpath(folder))
        throw XlsxWorkbook::Error(u"De map %1 kan niet gemaakt worden."_s.arg(folder));

    QStringList files;
    for (int g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        XlsxWorkbook wb = XlsxWorkbook::Open(templatePath);
        wb.SetCell(sheet, u"B4"_s, day.year());
        wb.SetCell(sheet, u"B5"_s, day.month());
        wb.SetCell(sheet, u"B6"_s, QString::number(openDays));
        wb.SetCell(sheet, u"B7"_s, gStatGemente);
        wb.SetCell(sheet, u"B8"_s, gStatNisCode);
        wb.SetCell(sheet, u"B9"_s, group.multiplier);
        wb.SetCell(sheet, u"D7"_s, enterprise);
        wb.SetCell(sheet, u"D8"_s, 1);
        // The one recordset is rewound for each group, and every workbook's data rows start at
        // sheet row 11.
        int row = 11;
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
            const QString code = rows.Text(u"Code"_s).left(1).toUpper();
            // A row goes in when its Code's first letter, upper-cased, is among the group's
            // letters; a group without letters takes every row.
            if (!group.letters.isEmpty() && !group.letters.contains(code))
                continue;
            const QString r = QString::number(row++);
            wb.SetCell(sheet, u"A"_s + r, rows.Text(u"Country"_s));
            wb.SetCell(sheet, u"B"_s + r, rows.Text(u"Code10"_s));
            wb.SetCell(sheet, u"C"_s + r, rows.IsNull(u"StayAim"_s) ? QVariant() : QVariant(rows.Long(u"StayAim"_s)));
            wb.SetCell(sheet, u"D"_s + r, DayOfMonthNumber(day, rows.Date(u"DateTo"_s)));
            wb.SetCell(sheet, u"E"_s + r, rows.Long(u"Dagen"_s));
            wb.SetCell(sheet, u"F"_s + r, rows.Long(u"Personen"_s));
            wb.SetCell(sheet, u"G"_s + r, rows.Long(u"Kamers"_s));
        }
        const QString name = u"NIS %1 %2 %3.xlsx"_s.arg(first.toString(u"yyyy-MM"_s), QString::number(g + 1),
                                                         group.letters.isEmpty() ? u"alle"_s : group.letters);
        // A workbook of that month made before may have been completed by the user since: this
        // one gets a name of its own ("NIS 2026-12 1 alle(1).xlsx").
        files << wb.SaveNew(folder, name, FreeFile::Shape::Bracket);
    }
    return files;
}
}  // namespace NisStats
