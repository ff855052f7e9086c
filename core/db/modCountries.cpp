#include "core/db/modCountries.h"

#include "core/app/GlobalMain.h"
#include "core/app/MessageService.h"
#include "core/db/mDbUpdates.h"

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
// Rows of one code (a second row typed in the country window) become one before the list renames
// them, or both would be given the list's one name: the row already named as the list names it
// stays, else the first; a nationality it lacks comes from the others. Customers and invoices
// keep the country as text, so no other row points at the rows that go.
void mergeCodes(Database& db, const QList<CountryRow>& list)
{
    QHash<QString, QString> listName;
    for (const CountryRow& r : list)
        listName.insert(r.code, r.name);
    QStringList codes;
    for (Recordset rs = db.Open(QStringLiteral("SELECT UPPER(TRIM(Code10)) FROM tblCountries WHERE TRIM(Code10) <> '' "
                                               "GROUP BY UPPER(TRIM(Code10)) HAVING COUNT(*) > 1"));
         !rs.IsEOF(); rs.MoveNext())
        codes << rs.Value(0).toString();
    for (const QString& code : codes) {
        const Params byCode = {{QStringLiteral(":pCode"), code}};
        Recordset rows = db.Open(QStringLiteral("SELECT ID, Name, Nat FROM tblCountries WHERE UPPER(TRIM(Code10)) = :pCode ORDER BY ID"), byCode);
        qint64 keep = 0;
        QString nat;
        const QString wanted = listName.value(code);
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
            if (keep == 0 || (!wanted.isEmpty() && rows.Text(QStringLiteral("Name")).compare(wanted, Qt::CaseInsensitive) == 0))
                keep = rows.Long(QStringLiteral("ID"));
        }
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
            const QString n = rows.Text(QStringLiteral("Nat")).trimmed();
            if (rows.Long(QStringLiteral("ID")) == keep && !n.isEmpty()) {
                nat = n;
                break;
            }
            if (nat.isEmpty())
                nat = n;
        }
        db.Execute(QStringLiteral("DELETE FROM tblCountries WHERE UPPER(TRIM(Code10)) = :pCode AND ID <> :pID"),
                   {{QStringLiteral(":pCode"), code}, {QStringLiteral(":pID"), keep}});
        if (!nat.isEmpty())
            db.Execute(QStringLiteral("UPDATE tblCountries SET Nat = :pNat WHERE ID = :pID AND (Nat IS NULL OR TRIM(Nat) = '')"),
                       {{QStringLiteral(":pNat"), nat}, {QStringLiteral(":pID"), keep}});
    }
}
}

bool UpdatetblCountries(Database& db, const QString& csvPath)
{
    Global::ShowSplashStatus(QStringLiteral("performing Update tblCountries"));
    try {
        const QList<CountryRow> list = ReadCountryList(csvPath);
        TransGuard trans(db, true);
        // Exact duplicates, then duplicates by code and name: the first row of each group stays.
        const auto removeDuplicates = [&db] {
            db.Execute(QStringLiteral(
                "DELETE FROM tblCountries WHERE Code10 IS NOT NULL AND Name IS NOT NULL AND ID NOT IN "
                "(SELECT MIN(ID) FROM tblCountries WHERE Code10 IS NOT NULL AND Name IS NOT NULL GROUP BY Code10, Name, Nat)"));
            db.Execute(QStringLiteral(
                "DELETE FROM tblCountries WHERE Code10 IS NOT NULL AND Name IS NOT NULL AND ID NOT IN "
                "(SELECT MIN(ID) FROM tblCountries WHERE Code10 IS NOT NULL AND Name IS NOT NULL GROUP BY Code10, Name)"));
        };
        removeDuplicates();
        mergeCodes(db, list);
        for (const CountryRow& r : list) {
            // A blank name in the list never blanks a name in the table; a country the table lacks
            // is still added, and the check below then refuses the nameless row.
            if (!r.name.isEmpty())
                db.Execute(QStringLiteral("UPDATE tblCountries SET Name = :pName WHERE UPPER(Code10) = :pCode AND (Name IS NULL OR Name <> :pName2)"),
                           {{QStringLiteral(":pName"), r.name}, {QStringLiteral(":pCode"), r.code}, {QStringLiteral(":pName2"), r.name}});
            if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE UPPER(Code10) = :pCode"), {{QStringLiteral(":pCode"), r.code}}).toInt() == 0)
                db.Execute(QStringLiteral("INSERT INTO tblCountries (Name, Code10) VALUES (:pName, :pCode)"),
                           {{QStringLiteral(":pName"), r.name}, {QStringLiteral(":pCode"), r.code}});
        }
        // Two rows of one code under two old names now carry the same name: one of them goes.
        removeDuplicates();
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
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("UpdatetblCountries"));
        return false;
    }
    // Only a rebuild that is in the table removes the file that asks for it.
    QFile::remove(csvPath);
    return true;
}
}  // namespace modCountries
