/*
 * Holds the master-data grid as plain text cells, with row 0 naming the fields, column 0 numbering
 * the rows and column 1 holding each record's key. Fill builds the cells from a recordset and
 * snapshots every row as read. The edits (AddRow, RemoveLastRow, SetText) then change the cells,
 * the key map m_rows and the deletion list. The saves read the grid back through StoredKey,
 * TakenUp, CellChanged and DeletedKeys, and afterwards call SetStoredKey, SetRead, KeepDeleted and
 * DropRow. m_cells and m_read are kept the same length at every step that adds or removes a row.
 */
#include "masterdata/MasterGrid.h"

#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "core/util/modMath.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// One grid configuration: the window it belongs to, and the key and name fields that KeyField,
// NameField, AddRow and TakenUp use.
struct HostConfig {
    const char* window;
    GridHost host;
    const char* key;
    const char* name;
};

constexpr HostConfig kHosts[] = {
    {"frmCageSequence", GridHost::Rooms, "ID", "Name"},
    {"frmCageTypes", GridHost::CageTypes, "CageTypeID", "Type"},
    {"frmRateTypes", GridHost::RateTypes, "RateTypeID", "RateType"},
    {"frmAnimalTypes", GridHost::AnimalTypes, "AnimalTypeID", "AnimalType"},
    {"frmAnimalRaces", GridHost::AnimalRaces, "AnimalRaceID", "AnimalRaceName"},
};

// Linear search over kHosts; nullptr for GridHost::Other, which has no entry, so its key and name
// fields read as empty.
const HostConfig* configOf(GridHost host)
{
    for (const HostConfig& c : kHosts)
        if (c.host == host)
            return &c;
    return nullptr;
}

// Yes/no fields of the five tables; the engines hand them back as numbers.
bool isBoolField(const QString& field)
{
    // Compared in lower case because the engines may hand back field names in any case.
    const QString f = field.toLower();
    return f == u"singlereservation"_s || f == u"animaltypeactive"_s || f == u"animalraceactive"_s;
}
}  // namespace

// Clear leaves one blank data row; m_rows is emptied here because Clear itself keeps the key map.
MasterGrid::MasterGrid(GridHost host) : m_host(host)
{
    Clear();
    m_rows.clear();
}

// The window name must match exactly, case included; any other name gives GridHost::Other.
GridHost MasterGrid::HostOf(const QString& windowName)
{
    for (const HostConfig& c : kHosts)
        if (windowName == QLatin1String(c.window))
            return c.host;
    return GridHost::Other;
}

QString MasterGrid::KeyField() const
{
    const HostConfig* c = configOf(m_host);
    return c ? QString::fromLatin1(c->key) : QString();
}

QString MasterGrid::NameField() const
{
    const HostConfig* c = configOf(m_host);
    return c ? QString::fromLatin1(c->name) : QString();
}

bool MasterGrid::RightAligned(const QString& field) const
{
    const QString f = field.toLower();
    if (m_host == GridHost::Rooms)
        return f == u"persons"_s || f == u"maxpersons"_s;
    // Outside the cage list, right-aligned fields are the digit-only ones (Reserve and MaxToWeb of
    // the cage types); other hosts have none.
    return DigitsOnly(field);
}

bool MasterGrid::DigitsOnly(const QString& field) const
{
    const QString f = field.toLower();
    if (m_host == GridHost::CageTypes)
        return f == u"reserve"_s || f == u"maxtoweb"_s;
    if (m_host == GridHost::Rooms)
        return f == u"persons"_s || f == u"maxpersons"_s;
    return false;
}

QString MasterGrid::Caption(const QString& field, const QString& catalogueCaption) const
{
    if (m_host == GridHost::Rooms) {
        const QString f = field.toLower();
        if (f == u"type"_s)
            return u"Kooitype"_s;
        if (f == u"animaltype"_s)
            return u"Diertype"_s;
    }
    return catalogueCaption;
}

void MasterGrid::Clear()
{
    // Two rows, the caption row and one empty data row, each with two cells; the key map and the
    // deletion notes are left as they were.
    m_cols = 2;
    m_cells.assign(2, QStringList(2));
    m_read.assign(2, std::nullopt);
    m_visible.clear();
    m_columns.clear();
    m_fields.clear();
}

void MasterGrid::Fill(Recordset& rs, const QString& visibleColumns, const QString& idField)
{
    Clear();
    m_rows.clear();
    const int fields = rs.FieldCount();
    // One extra column for the row numbers, so field k - 1 of the recordset lands in column k.
    m_cols = fields + 1;
    m_cells.assign(2, QStringList(m_cols));
    m_read.assign(2, std::nullopt);
    for (int k = 1; k <= fields; ++k) {
        const QString name = rs.FieldName(k - 1);
        m_cells[0][k] = name;
        m_columns.insert(name.toLower(), k);
        m_fields.insert(k, name);
        // A substring test, so a field also counts as listed when its name plus a comma ends a
        // longer listed name.
        m_visible.insert(k, visibleColumns.contains(name + QLatin1Char(','), Qt::CaseInsensitive));
    }
    int r = 1;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++r) {
        // Row 1 already exists from Clear; only later records push a row, and its read slot with
        // it.
        if (r >= RowCount()) {
            m_cells.push_back(QStringList(m_cols));
            m_read.push_back(std::nullopt);
        }
        m_cells[r][0] = QString::number(r);
        for (int k = 1; k <= fields; ++k) {
            const QVariant v = rs.Value(k - 1);
            QString text;
            if (isBoolField(rs.FieldName(k - 1))) {
                // In the cage list a yes/no value shows as kTicked or kUnticked; elsewhere it
                // shows as "True" or "False".
                const bool on = modMath::NzBool(v);
                text = m_host == GridHost::Rooms ? (on ? kTicked : kUnticked) : (on ? u"True"_s : u"False"_s);
            } else if (v.isNull()) {
                text.clear();
            } else if (v.typeId() == QMetaType::Double) {
                // Doubles go through modMath::NzString rather than QVariant::toString.
                text = modMath::NzString(v);
            } else {
                text = v.toString();
            }
            m_cells[r][k] = text;
        }
        // The snapshot holds both the fields as the query returned them and the cells exactly as
        // just shown; CellChanged compares against these cells.
        m_read[r] = ReadRow{RowMerge::ReadOf(rs), m_cells[r]};
        // A null key maps under "k" alone; addKey keeps the first row of a duplicated key.
        addKey(rs.IsNull(idField) ? QString() : rs.Text(idField), r);
    }
    // An empty list offers one empty row to type into: it starts as a new row does.
    if (r == 1)
        newRowValues(1);
}

QString MasterGrid::TextMatrix(int row, int col) const
{
    if (row < 0 || col < 0 || row >= RowCount() || col >= m_cols)
        return {};
    return m_cells[row][col];
}

void MasterGrid::SetTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || col < 0 || row >= RowCount() || col >= m_cols)
        return;
    m_cells[row][col] = text;
}

QString MasterGrid::Text(int row, const QString& field) const
{
    const int c = ColIndex(field);
    return c < 0 ? QString() : TextMatrix(row, c);
}

void MasterGrid::SetText(int row, const QString& field, const QString& text)
{
    const int c = ColIndex(field);
    if (c >= 0)
        SetTextMatrix(row, c, text);
}

QString MasterGrid::Field(int col) const
{
    const auto it = m_fields.constFind(col);
    if (it == m_fields.constEnd())
        throw std::out_of_range("no field for this column");
    return it.value();
}

int MasterGrid::ColIndex(const QString& field) const { return m_columns.value(field.toLower(), -1); }

bool MasterGrid::IsBoolColumn(int col) const { return m_fields.contains(col) && isBoolField(m_fields.value(col)); }

qint64 MasterGrid::StoredKey(int row) const
{
    bool ok = false;
    // A new row's key such as "4_4" does not parse as a number, so it gives 0, as an empty cell
    // does.
    const qint64 key = KeyText(row).trimmed().toLongLong(&ok);
    return ok ? key : 0;
}

void MasterGrid::addKey(const QString& key, int row)
{
    // Every entry is keyed "k" + key text, so the empty key is "k" and RowOfKey answers 0 for an
    // unmapped key.
    const QString k = QStringLiteral("k") + key;
    if (!m_rows.contains(k))
        m_rows.insert(k, row);
}

int MasterGrid::AddRow(const QString& rowName)
{
    DataChanged = true;
    int last = RowCount() - 1;
    // Without a configuration or a name column, no row is added and no new-row values are written,
    // but DataChanged is still set.
    if (m_host == GridHost::Other)
        return last;
    const int nameCol = ColIndex(NameField());
    if (nameCol < 0)
        return last;
    if (!TextMatrix(last, nameCol).isEmpty()) {
        // A named row without a key keeps what was typed in it: it gets its key, and the new
        // record gets a row of its own.
        if (TextMatrix(last, 1).isEmpty())
            markNew(last, QString::number(last));
        // Example: with three named data rows (RowCount 4), the new row is 4, numbered "4" and
        // keyed "4_4" when rowName is "4".
        m_cells.push_back(QStringList(m_cols));
        m_read.push_back(std::nullopt);
        last = RowCount() - 1;
        markNew(last, rowName);
    }
    newRowValues(last);
    return last;
}

void MasterGrid::markNew(int row, const QString& rowName)
{
    QString name = rowName;
    // Steps the number up until the key is free: "4_4" taken gives "5". A rowName that is not a
    // number becomes "1" on the first step.
    while (m_rows.contains(QStringLiteral("k") + name + QLatin1Char('_') + name))
        name = QString::number(name.toInt() + 1);
    m_cells[row][0] = name;
    m_cells[row][1] = name + QLatin1Char('_') + name;
    addKey(m_cells[row][1], row);
}

void MasterGrid::newRowValues(int row)
{
    // SetText skips fields that are not columns, so these defaults only reach the columns the
    // query returned.
    switch (m_host) {
    case GridHost::Rooms:
        SetText(row, u"ActiveID"_s, u"1"_s);
        SetText(row, u"Actief"_s, u"Ja"_s);
        SetText(row, u"SingleReservation"_s, kTicked);
        SetText(row, u"Name"_s, QString());
        break;
    case GridHost::AnimalTypes:
        SetText(row, u"Actief"_s, u"Ja"_s);
        SetText(row, u"AnimalTypeActive"_s, u"1"_s);
        break;
    case GridHost::AnimalRaces:
        SetText(row, u"Actief"_s, u"Ja"_s);
        SetText(row, u"AnimalRaceActive"_s, u"1"_s);
        break;
    default:
        break;
    }
}

void MasterGrid::RemoveLastRow(int row)
{
    DataChanged = true;
    // Row 0 is the caption row and is never removed.
    if (row < 0)
        row = RowCount() - 1;
    if (row < 1 || row >= RowCount())
        return;
    const QString key = KeyText(row);
    // Every key is noted, also "n_n" keys of rows never stored; DeletedKeys later keeps only the
    // numeric ones.
    m_deleted << key;
    // Only a stored row that was read keeps its fields as read, which the delete compares with
    // what is stored now.
    if (m_read[row] && StoredKey(row) != 0)
        m_deletedRead.insert(StoredKey(row), m_read[row]->values);
    takeOff(row);
}

void MasterGrid::DropRow(int row)
{
    if (row >= 1 && row < RowCount())
        takeOff(row);
}

void MasterGrid::takeOff(int row)
{
    const QString key = KeyText(row);
    // Removes the entry under the plain key, or else under "key_key".
    if (!m_rows.remove(QStringLiteral("k") + key))
        m_rows.remove(QStringLiteral("k") + key + QLatin1Char('_') + key);
    // The only data row is emptied instead of removed, so the grid always keeps one data row; its
    // column 0 number stays.
    if (RowCount() == 2) {
        for (int c = 1; c < m_cols; ++c)
            m_cells[row][c].clear();
        m_read[row].reset();
        return;
    }
    m_cells.erase(m_cells.begin() + row);
    m_read.erase(m_read.begin() + row);
    // Rows below moved up one place; their keys follow them.
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        if (it.value() > row)
            --it.value();
}

QList<qint64> MasterGrid::DeletedKeys() const
{
    QList<qint64> keys;
    for (const QString& k : m_deleted) {
        bool ok = false;
        // Trimmed and parsed; keys that are not numbers are dropped, and a key noted twice is
        // listed once.
        const qint64 id = k.trimmed().toLongLong(&ok);
        if (ok && !keys.contains(id))
            keys << id;
    }
    return keys;
}

void MasterGrid::ClearDeleted()
{
    m_deleted.clear();
    m_deletedRead.clear();
}

const MasterGrid::ReadRow* MasterGrid::ReadOf(int row) const
{
    if (row < 1 || row >= RowCount() || !m_read[row])
        return nullptr;
    return &*m_read[row];
}

bool MasterGrid::CellChanged(int row, const QString& field) const
{
    const int c = ColIndex(field);
    if (c < 0 || row < 1 || row >= RowCount())
        return false;
    // With no snapshot every cell counts as changed; a column past the snapshot's end compares
    // with "".
    return !m_read[row] || m_cells[row][c] != m_read[row]->cells.value(c);
}

void MasterGrid::SetRead(int row, const QVariantMap& values)
{
    if (row < 1 || row >= RowCount())
        return;
    // An existing snapshot keeps its cells, so only the fields as read are replaced.
    if (m_read[row])
        m_read[row]->values = values;
    else
        m_read[row] = ReadRow{values, m_cells[row]};
}

QVariantMap MasterGrid::DeletedRead(qint64 id) const { return m_deletedRead.value(id); }

void MasterGrid::KeepDeleted(qint64 id, const QVariantMap& read)
{
    const QString key = QString::number(id);
    if (!m_deleted.contains(key))
        m_deleted << key;
    m_deletedRead.insert(id, read);
}

QString MasterGrid::CellOf(const QString& tableField) const
{
    if (m_host == GridHost::RateTypes && tableField.compare(u"Stardekk"_s, Qt::CaseInsensitive) == 0)
        return u"SD_ID"_s;
    return tableField;
}

QString MasterGrid::ShownField(const QString& tableField) const
{
    // A key or a yes/no field shows in a column of its own: the name its chooser gives, "Ja"/"Neen".
    struct Shown {
        GridHost host;
        const char* field;
        const char* column;
    };
    static constexpr Shown kShown[] = {
        {GridHost::Rooms, "ActiveID", "Actief"},
        {GridHost::Rooms, "CageTypeID", "Type"},
        {GridHost::Rooms, "PreferedAnamalTypeID", "AnimalType"},
        {GridHost::AnimalTypes, "AnimalTypeActive", "Actief"},
        {GridHost::AnimalRaces, "AnimalRaceActive", "Actief"},
        {GridHost::AnimalRaces, "AnimalTypeID", "AnimalType"},
        {GridHost::RateTypes, "Stardekk", "SD_Name"},
    };
    for (const Shown& s : kShown)
        if (s.host == m_host && tableField.compare(QLatin1String(s.field), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.column);
    return tableField;
}

bool MasterGrid::TakenUp(int row) const
{
    if (row < 1 || row >= RowCount())
        return false;
    if (StoredKey(row) != 0)
        return true;
    // A new row counts only once its name holds something besides spaces.
    return !Text(row, NameField()).trimmed().isEmpty();
}

void MasterGrid::SetStoredKey(int row, qint64 key)
{
    // The old key entry, such as "k4_4", is dropped before the row is mapped under its stored key.
    const QString old = KeyText(row);
    m_rows.remove(QStringLiteral("k") + old);
    SetTextMatrix(row, 1, QString::number(key));
    addKey(QString::number(key), row);
}

bool MasterGrid::OneRoomActive(int excludeRow) const
{
    bool ok = false;
    // An inactive row, or one whose ActiveID is not a number, cannot leave the list without an
    // active cage.
    if (Text(excludeRow, u"ActiveID"_s).toInt(&ok) == 0 || !ok)
        return true;
    int sum = 0;
    for (int r = 1; r < RowCount(); ++r)
        if (r != excludeRow)
            sum += Text(r, u"ActiveID"_s).toInt();
    // ActiveID values that are not numbers count as 0. Example: excluding row 2 with ActiveID 1,
    // when rows 1 and 3 hold 0, the sum is 0 and the answer is false.
    return sum > 0;
}
