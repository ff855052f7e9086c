#include "invoicing/DbfFiles.h"

#include "core/db/Database.h"
#include "core/util/Clock.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <shapefil.h>

namespace DbfFiles {
namespace {
// The language byte 0x57: Windows ANSI (1252).
constexpr char kCodePage[] = "LDID/87";

[[noreturn]] void fail(const QString& description) { throw DbError(DbErr::CannotOpen, description); }

struct Closer {
    DBFHandle h = nullptr;
    ~Closer()
    {
        if (h)
            DBFClose(h);
    }
};

QByteArray localPath(const QString& path) { return QFile::encodeName(path); }

// An empty number or date is blanks, as dBase keeps it: shapelib's own empty value is the
// overflow mark "***" for numbers (read as a value that did not fit, an empty VAT code as a rate)
// and "00000000" for dates (read as a day of year -1).
int writeEmpty(DBFHandle h, int row, int field, char native, int width)
{
    if (native != 'N' && native != 'F' && native != 'D')
        return DBFWriteNULLAttribute(h, row, field);
    QByteArray blanks(width, ' ');
    return DBFWriteAttributeDirectly(h, row, field, blanks.data());
}

// No value for the field: nothing, a date that is none, or no text where a number goes.
bool isEmpty(const QVariant& v, char native)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (native == 'D')
        return !v.toDate().isValid();
    if (native == 'N' || native == 'F')
        return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
    return false;
}

// The header's date of last update: the day the file is written (shapelib would leave its own
// fixed date of 1995 there).
void stampToday(DBFHandle h)
{
    const QDate today = Clock::Today();
    DBFSetLastModifiedDate(h, today.year() - 1900, today.month(), today.day());
}
}

const QList<Field>& ActLayout()
{
    // Invoice numbers are whole numbers of at most ten digits; the journal code takes six
    // characters, accounts and customer codes ten; amounts to the cent.
    static const QList<Field> layout = {
        {"DOCTYPE", 'C', 1, 0},    {"DBKCODE", 'C', 6, 0},    {"DOCNUMBER", 'C', 10, 0}, {"ACCOUNTGL", 'C', 10, 0},
        {"ACCOUNTRP", 'C', 10, 0}, {"DATEDOC", 'D', 8, 0},    {"AMOUNTEUR", 'N', 17, 2}, {"VATBASE", 'N', 17, 2},
        {"VATCODE", 'N', 6, 2},    {"ISTEMP", 'L', 1, 0},
    };
    return layout;
}

const QList<Field>& CsfLayout()
{
    static const QList<Field> layout = {
        {"NUMBER", 'C', 10, 0},  {"TYPE", 'C', 1, 0},     {"NAME1", 'C', 100, 0},   {"ADRESS1", 'C', 100, 0}, {"VATCAT", 'C', 1, 0},
        {"COUNTRY", 'C', 10, 0}, {"VATNUMBER", 'C', 30, 0}, {"ZIPCODE", 'C', 20, 0}, {"CITY", 'C', 60, 0},
    };
    return layout;
}

QByteArray ToCp1252(const QString& s)
{
    // 0x80..0x9F of Windows-1252; the rest of 0x00..0xFF is Latin-1.
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray out;
    out.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (high[i] != 0 && high[i] == u)
                b = static_cast<char>(0x80 + i);
        out.append(b);
    }
    return out;
}

// shapelib names what it makes "<base>.dbf"; the file is made under such a name beside its own and
// takes that only when it is complete.
QString WorkPath(const QString& path) { return path + QStringLiteral(".tmp.dbf"); }

void Write(const QString& path, const QString& templatePath, const QList<Field>& layout, const Table& table)
{
    const QString name = QFileInfo(path).fileName();
    const QString work = WorkPath(path);
    QFile::remove(work);
    Closer out;
    if (!templatePath.isEmpty() && QFileInfo::exists(templatePath)) {
        Closer tpl;
        tpl.h = DBFOpen(localPath(templatePath).constData(), "rb");
        if (!tpl.h)
            fail(QStringLiteral("Het sjabloon %1 kan niet gelezen worden.").arg(templatePath));
        out.h = DBFCloneEmpty(tpl.h, localPath(work).constData());
    } else {
        out.h = DBFCreateEx(localPath(work).constData(), kCodePage);
        if (out.h)
            for (const Field& f : layout)
                if (DBFAddNativeFieldType(out.h, f.name, f.type, f.width, f.decimals) < 0) {
                    DBFClose(out.h);
                    out.h = nullptr;
                    break;
                }
    }
    if (!out.h) {
        QFile::remove(work);
        fail(QStringLiteral("%1 kan niet aangemaakt worden in %2.").arg(name, QFileInfo(path).absolutePath()));
    }
    stampToday(out.h);

    // Where each column lands in the file (-1: the file has no such field).
    QList<int> target;
    for (const QString& col : table.columns)
        target << DBFGetFieldIndex(out.h, col.toLatin1().constData());

    auto refuse = [&](const QString& why) {
        DBFClose(out.h);
        out.h = nullptr;
        QFile::remove(work);
        fail(why);
    };
    int row = 0;
    for (const QVariantList& values : table.rows) {
        for (int c = 0; c < table.columns.size(); ++c) {
            const int field = target.at(c);
            if (field < 0)
                continue;
            const QVariant& v = values.value(c);
            int width = 0, decimals = 0;
            const DBFFieldType kind = DBFGetFieldInfo(out.h, field, nullptr, &width, &decimals);
            const char native = DBFGetNativeFieldType(out.h, field);
            int ok = 1;
            if (isEmpty(v, native)) {
                ok = writeEmpty(out.h, row, field, native, width);
            } else if (native == 'D') {
                QByteArray day = v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
                ok = DBFWriteAttributeDirectly(out.h, row, field, day.data());
            } else if (native == 'L') {
                ok = DBFWriteLogicalAttribute(out.h, row, field, v.toBool() ? 'T' : 'F');
            } else if (kind == FTInteger || kind == FTDouble) {
                bool isNumber = false;
                const double d = v.toDouble(&isNumber);
                if (!isNumber)
                    refuse(QStringLiteral("%1: '%2' is geen getal voor het veld %3.").arg(name, v.toString(), table.columns.at(c)));
                ok = DBFWriteDoubleAttribute(out.h, row, field, d);
            } else {
                const QString s = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString();
                ok = DBFWriteStringAttribute(out.h, row, field, ToCp1252(s).left(width).constData());
            }
            if (!ok)
                refuse(QStringLiteral("%1: de waarde '%2' past niet in het veld %3.").arg(name, v.toString(), table.columns.at(c)));
        }
        ++row;
    }
    DBFClose(out.h);
    out.h = nullptr;
    if ((QFileInfo::exists(path) && !QFile::remove(path)) || !QFile::rename(work, path)) {
        QFile::remove(work);
        fail(QStringLiteral("%1 kan niet geschreven worden.").arg(path));
    }
}
}
