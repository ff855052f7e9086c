#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The dBase IV files the accounting package reads (ACT.DBF, CSF.DBF, ACSF.DBF), written with
// shapelib. A file takes the fields of the hotel's own template of the same name in the data
// folder when there is one; otherwise the layout below. Text is written in Windows-1252 with
// that language byte, as the accounting package reads it.
namespace DbfFiles {

struct Field {
    const char* name;
    char type;  // 'C' text, 'N' number, 'D' date, 'L' logical
    int width;
    int decimals;
};

// The layouts, each field wide enough for every value the export writes (see README). ACT holds
// the journal lines, CSF (and ACSF) the customers.
const QList<Field>& ActLayout();
const QList<Field>& CsfLayout();
inline constexpr char kAct[] = "ACT.DBF";
inline constexpr char kCsf[] = "CSF.DBF";
inline constexpr char kAcsf[] = "ACSF.DBF";

// Rows in the order of the column names given with them; a column the file lacks is left out,
// an invalid QVariant leaves the field empty. QDate goes to date fields, bool to logical ones,
// numbers and texts to the others (converted to the field's type).
struct Table {
    QStringList columns;
    std::vector<QVariantList> rows;
};

// Writes path anew: the fields of templatePath when that file exists, else layout; then the
// rows. The file is made in memory and takes its name only when every byte reached the disk.
// Throws DbError (a Dutch description) when the file cannot be made or written (a full disk says
// so) or a value does not fit its field; nothing is then left under path's name.
void Write(const QString& path, const QString& templatePath, const QList<Field>& layout, const Table& table);

// The name earlier versions made path under until the file was complete (a program stopped while
// writing left it behind, to be cleared with the export's files).
QString WorkPath(const QString& path);

// Windows-1252 bytes of a text; a character it cannot hold becomes "?".
QByteArray ToCp1252(const QString& text);
}
