#include "invoicing/DbfFiles.h"

#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "core/util/FreeFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <shapefil.h>
#include <string>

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

// shapelib writes the file into memory: only the bytes it made go to the disk, through the one
// writer that checks that every byte arrived, so that a full disk is told as such and never as a
// value that does not fit its field. A template it reads is read from the disk into memory.
struct Memory {
    std::map<std::string, std::shared_ptr<QByteArray>> files;
};
// The files of the Write under way on this thread (the hooks take no context of their own).
thread_local Memory* tMemory = nullptr;

struct OpenFile {
    std::shared_ptr<QByteArray> bytes;
    qsizetype at = 0;
};

SAFile memOpen(const char* name, const char* access)
{
    if (!tMemory)
        return nullptr;
    auto found = tMemory->files.find(name);
    std::shared_ptr<QByteArray> bytes;
    if (access[0] == 'w') {
        bytes = std::make_shared<QByteArray>();
        tMemory->files[name] = bytes;
    } else if (found != tMemory->files.end()) {
        bytes = found->second;
    } else {
        QFile disk(QFile::decodeName(name));
        if (!disk.open(QIODevice::ReadOnly))
            return nullptr;
        bytes = std::make_shared<QByteArray>(disk.readAll());
        tMemory->files[name] = bytes;
    }
    return reinterpret_cast<SAFile>(new OpenFile{bytes, 0});
}

OpenFile* opened(SAFile f) { return reinterpret_cast<OpenFile*>(f); }

SAOffset memRead(void* p, SAOffset size, SAOffset count, SAFile f)
{
    OpenFile* o = opened(f);
    if (size == 0)
        return 0;
    const SAOffset whole = std::min<SAOffset>(count, static_cast<SAOffset>(std::max<qsizetype>(0, o->bytes->size() - o->at)) / size);
    std::memcpy(p, o->bytes->constData() + o->at, whole * size);
    o->at += static_cast<qsizetype>(whole * size);
    return whole;
}

SAOffset memWrite(void* p, SAOffset size, SAOffset count, SAFile f)
{
    OpenFile* o = opened(f);
    const qsizetype n = static_cast<qsizetype>(size * count);
    if (o->bytes->size() < o->at + n)
        o->bytes->resize(o->at + n, '\0');
    std::memcpy(o->bytes->data() + o->at, p, static_cast<size_t>(n));
    o->at += n;
    return count;
}

SAOffset memSeek(SAFile f, SAOffset offset, int whence)
{
    OpenFile* o = opened(f);
    const qsizetype base = whence == SEEK_CUR ? o->at : whence == SEEK_END ? o->bytes->size() : 0;
    o->at = base + static_cast<qsizetype>(offset);
    return 0;
}

SAOffset memTell(SAFile f) { return static_cast<SAOffset>(opened(f)->at); }
int memFlush(SAFile) { return 0; }
int memClose(SAFile f)
{
    delete opened(f);
    return 0;
}
int memRemove(const char* name)
{
    if (tMemory)
        tMemory->files.erase(name);
    return 0;
}
void memError(const char*) {}

SAHooks memoryHooks()
{
    SAHooks h;
    SASetupDefaultHooks(&h);
    h.FOpen = memOpen;
    h.FRead = memRead;
    h.FWrite = memWrite;
    h.FSeek = memSeek;
    h.FTell = memTell;
    h.FFlush = memFlush;
    h.FClose = memClose;
    h.Remove = memRemove;
    h.Error = memError;
    return h;
}

// The memory of one Write, for the thread while it lasts.
struct InMemory {
    Memory memory;
    Memory* before = tMemory;
    InMemory() { tMemory = &memory; }
    ~InMemory() { tMemory = before; }
    QByteArray File(const QByteArray& name) const
    {
        const auto found = memory.files.find(name.toStdString());
        return found == memory.files.end() ? QByteArray() : *found->second;
    }
};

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
    // shapelib names what it makes "<base>.dbf": the memory's name for this file.
    const QByteArray work = localPath(WorkPath(path));
    InMemory memory;
    SAHooks hooks = memoryHooks();
    Closer out;
    QList<Field> fields = layout;
    QByteArray codePage = kCodePage;
    // The template's fields and language byte, one by one: shapelib's own clone reopens its
    // file without the memory.
    std::vector<std::array<char, XBASE_FLDNAME_LEN_READ + 1>> names;
    if (!templatePath.isEmpty() && QFileInfo::exists(templatePath)) {
        Closer tpl;
        tpl.h = DBFOpenLL(localPath(templatePath).constData(), "rb", &hooks);
        if (!tpl.h)
            fail(QStringLiteral("Het sjabloon %1 kan niet gelezen worden.").arg(templatePath));
        const char* page = DBFGetCodePage(tpl.h);
        codePage = page ? QByteArray(page) : QByteArray();
        fields.clear();
        const int count = DBFGetFieldCount(tpl.h);
        names.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            int width = 0, decimals = 0;
            DBFGetFieldInfo(tpl.h, i, names[static_cast<size_t>(i)].data(), &width, &decimals);
            fields.append({names[static_cast<size_t>(i)].data(), DBFGetNativeFieldType(tpl.h, i), width, decimals});
        }
    }
    out.h = DBFCreateLL(work.constData(), codePage.isEmpty() ? nullptr : codePage.constData(), &hooks);
    if (out.h)
        for (const Field& f : fields)
            if (DBFAddNativeFieldType(out.h, f.name, f.type, f.width, f.decimals) < 0) {
                DBFClose(out.h);
                out.h = nullptr;
                break;
            }
    if (!out.h)
        fail(QStringLiteral("%1 kan niet aangemaakt worden in %2.").arg(name, QFileInfo(path).absolutePath()));
    stampToday(out.h);

    // Where each column lands in the file (-1: the file has no such field).
    QList<int> target;
    for (const QString& col : table.columns)
        target << DBFGetFieldIndex(out.h, col.toLatin1().constData());

    auto refuse = [&](const QString& why) {
        DBFClose(out.h);
        out.h = nullptr;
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
    // The whole file or nothing under its name; a full disk is told as such.
    QString why;
    if (!FreeFile::Store(path, memory.File(work), &why))
        fail(why);
}
}