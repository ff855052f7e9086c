#include "core/db/modCountries.h"

#include "core/app/GlobalMain.h"
#include "core/app/MessageService.h"
#include "core/db/mDbUpdates.h"
#include "core/db/DbDamage.h"
#include "core/util/FreeFile.h"

#include <QDir>

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>

namespace modCountries {

QStringList SplitCsvLine(const QString& line)
{
    QStringList out;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            out << field;
            field.clear();
        } else {
            field += c;
        }
    }
    out << field;
    return out;
}

QList<CountryRow> ReadCountryList(const QString& csvPath)
{
    QFile f(csvPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(DbErr::CannotOpen, QStringLiteral("Het bestand '%1' kan niet gelezen worden.").arg(csvPath));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QString header = in.readLine();
    if (header.startsWith(QChar(0xFEFF)))
        header.remove(0, 1);
    const QStringList names = SplitCsvLine(header);
    int nameCol = -1, codeCol = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].trimmed().compare(QLatin1String(kNameColumn), Qt::CaseInsensitive) == 0)
            nameCol = i;
        else if (names[i].trimmed().compare(QLatin1String(kCodeColumn), Qt::CaseInsensitive) == 0)
            codeCol = i;
    }
    if (nameCol < 0 || codeCol < 0)
        throw DbError(DbErr::FieldNotFound, QStringLiteral("Het bestand '%1' mist de kolom '%2' of '%3'.")
                                                .arg(csvPath, QLatin1String(kNameColumn), QLatin1String(kCodeColumn)));
    QList<CountryRow> rows;
    QSet<QString> seen;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = SplitCsvLine(line);
        const QString code = fields.value(codeCol).trimmed().toUpper();
        if (code.isEmpty() || seen.contains(code))
            continue;
        seen.insert(code);
        rows.append({fields.value(nameCol).trimmed(), code});
    }
    return rows;
}

namespace {
// The row keep takes a nationality it lacks from the rows others, which then go. Customers and
// invoices keep the country as its name, so no other row points at the rows that go.
void mergeInto(Database& db, qint64 keep, const QString& keptNat, const QList<QPair<qint64, QString>>& others)
{
    QString nat = keptNat.trimmed();
    for (const auto& [id, otherNat] : others) {
        if (nat.isEmpty())
            nat = otherNat.trimmed();
        db.Execute(QStringLiteral("DELETE FROM tblCountries WHERE ID = :pID"), {{QStringLiteral(":pID"), id}});
    }
    if (!nat.isEmpty())
        db.Execute(QStringLiteral("UPDATE tblCountries SET Nat = :pNat WHERE ID = :pID AND (Nat IS NULL OR TRIM(Nat) = '')"),
                   {{QStringLiteral(":pNat"), nat}, {QStringLiteral(":pID"), keep}});
}

struct TableRow {
    qint64 id = 0;
    QString code;  // trimmed, upper case
    QString name;
    QString nat;
};

QList<TableRow> tableRows(Database& db)
{
    QList<TableRow> out;
    for (Recordset rs = db.Open(QStringLiteral("SELECT ID, Code10, Name, Nat FROM tblCountries ORDER BY ID")); !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(QStringLiteral("ID")), rs.Text(QStringLiteral("Code10")).trimmed().toUpper(), rs.Text(QStringLiteral("Name")),
                    rs.Text(QStringLiteral("Nat"))});
    return out;
}

// Names are one country whatever the case of their letters, accented letters too, as the engines
// compare them (Database::CiEquals).
QString nameKey(const QString& name) { return name.trimmed().toLower(); }

// Rows of one code (a second row typed in the country window) become one before the list renames
// them, or both would be given the list's one name: the row already named as the list names it
// stays, else the first; a nationality it lacks comes from the others.
void mergeCodes(Database& db, const QList<CountryRow>& list)
{
    QHash<QString, QString> listName;
    for (const CountryRow& r : list)
        listName.insert(r.code, nameKey(r.name));
    QHash<QString, QList<TableRow>> byCode;
    for (const TableRow& r : tableRows(db))
        if (!r.code.isEmpty())
            byCode[r.code].append(r);
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        const QList<TableRow>& rows = it.value();
        if (rows.size() < 2)
            continue;
        const QString wanted = listName.value(it.key());
        qsizetype keep = 0;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!wanted.isEmpty() && nameKey(rows[i].name) == wanted) {
                keep = i;
                break;
            }
        QList<QPair<qint64, QString>> others;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (i != keep)
                others.append({rows[i].id, rows[i].nat});
        mergeInto(db, rows[keep].id, rows[keep].nat, others);
    }
}

// A country the desk typed under a code of its own with the name the list gives to a code
// ("BELGIË" under "BX" where the list has "België" under "BE") is the list's country: the row
// of the list's code stays, or when there is none, the desk's row takes the list's code. Either
// way the one row then carries the list's code and the desk's nationality, so the
// customers typed with either name find it and the accounting export gives the list's code.
void mergeNames(Database& db, const QList<CountryRow>& list)
{
    QHash<QString, QList<TableRow>> byName;
    QHash<QString, TableRow> byCode;
    for (const TableRow& r : tableRows(db)) {
        byName[nameKey(r.name)].append(r);
        if (!r.code.isEmpty() && !byCode.contains(r.code))
            byCode.insert(r.code, r);
    }
    for (const CountryRow& r : list) {
        if (nameKey(r.name).isEmpty())
            continue;
        QList<TableRow> named;
        for (const TableRow& t : byName.value(nameKey(r.name)))
            if (t.code != r.code)
                named.append(t);
        if (named.isEmpty())
            continue;
        TableRow keep;
        if (byCode.contains(r.code)) {
            keep = byCode.value(r.code);
        } else {
            keep = named.takeFirst();
            db.Execute(QStringLiteral("UPDATE tblCountries SET Code10 = :pCode WHERE ID = :pID"), {{QStringLiteral(":pCode"), r.code}, {QStringLiteral(":pID"), keep.id}});
            keep.code = r.code;
            byCode.insert(r.code, keep);
        }
        QList<QPair<qint64, QString>> others;
        for (const TableRow& t : named) {
            others.append({t.id, t.nat});
            if (byCode.value(t.code).id == t.id)
                byCode.remove(t.code);
        }
        mergeInto(db, keep.id, keep.nat, others);
        byName.remove(nameKey(r.name));
    }
}
}

namespace {
// The file moved aside under "<file>.niet ingelezen", or "<file> (2).niet ingelezen" ... when
// that is taken; empty when it could not be moved.
QString setAside(const QString& path)
{
    const QFileInfo file(path);
    return FreeFile::Move(path, file.absolutePath(), file.fileName() + QStringLiteral(".niet ingelezen"), FreeFile::Shape::Spaced);
}
}

bool UpdatetblCountries(Database& db, const QString& csvPath)
{
    Global::ShowSplashStatus(QStringLiteral("performing Update tblCountries"));
    try {
        const QList<CountryRow> list = ReadCountryList(csvPath);
        TransGuard trans(db, true);
        // Rows of one code, then rows of one name, become one country each; a name the desk typed
        // in other capitals of the list's letters stays as typed.
        mergeCodes(db, list);
        mergeNames(db, list);
        QHash<QString, TableRow> byCode;
        for (const TableRow& t : tableRows(db))
            if (!t.code.isEmpty())
                byCode.insert(t.code, t);
        for (const CountryRow& r : list) {
            // A blank name in the list never blanks a name in the table, and a country the table
            // lacks comes in with its name only: the list's row without one is passed over.
            if (r.name.isEmpty())
                continue;
            const auto it = byCode.constFind(r.code);
            if (it == byCode.constEnd())
                db.Execute(QStringLiteral("INSERT INTO tblCountries (Name, Code10) VALUES (:pName, :pCode)"),
                           {{QStringLiteral(":pName"), r.name}, {QStringLiteral(":pCode"), r.code}});
            else if (nameKey(it->name) != nameKey(r.name))
                db.Execute(QStringLiteral("UPDATE tblCountries SET Name = :pName WHERE ID = :pID"), {{QStringLiteral(":pName"), r.name}, {QStringLiteral(":pID"), it->id}});
        }
        db.Execute(QStringLiteral("UPDATE tblCountries SET Name = 'UNKNOWN' WHERE Code10 = 'XX' AND (Name IS NULL OR TRIM(Name) = '')"));
        // Every country needs a code and a name: the customer and invoice windows look them up by both.
        const int blank = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE Name IS NULL OR TRIM(Name) = '' "
                                                   "OR Code10 IS NULL OR TRIM(Code10) = ''"))
                              .toInt();
        if (blank > 0)
            throw DbError(DbErr::Generic, QStringLiteral("%1 land(en) zonder naam of code: het veld 'Name' en 'Code10' mag niet leeg zijn.").arg(blank));
        mDbUpdate::DropIndex(db, QStringLiteral("tblCountries"), QStringLiteral("NatID"));
        mDbUpdate::AddIndex(db, QStringLiteral("tblCountries"), QStringLiteral("ix_tblcountries_name"), QStringLiteral("Name"), true);
        trans.Commit();
    } catch (const DbError& e) {
        if (DbDamage::Is(e))
            throw;
        // Another desk's write is the one failure a later start may not meet: the file stays.
        if (DbErr::IsLockConflict(e.number))
            return false;
        // Any other would be met again at every start: told once, and the file is set aside
        // under a name no start reads, where it can be mended and given its name back.
        const QString aside = setAside(csvPath);
        Msg::Box(QStringLiteral("De landenlijst '%1' werd niet ingelezen: %2\nDe landen blijven zoals ze waren.%3\n\nU kan wel verder werken!")
                     .arg(QDir::toNativeSeparators(csvPath), e.description,
                          aside.isEmpty() ? QString() : QStringLiteral(" Het bestand heet nu '%1'.").arg(QDir::toNativeSeparators(aside))),
                 QStringLiteral("UpdatetblCountries"), Msg::Ok, Msg::Information);
        return true;
    }
    // Only a rebuild that is in the table removes the file that asks for it.
    QFile::remove(csvPath);
    return true;
}
}  // namespace modCountries
