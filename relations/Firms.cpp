/*
 * Describes the agency and veterinarian registers as two Table values, and offers functions that
 * list, read, write, delete, search and caption any Table. Agencies() and Veterinarians() build
 * their Table once and hand out the same object on every call, so Delete and Named can recognise a
 * table by its address. Write and Delete open a write transaction and check the table's right
 * inside it. A new firm is inserted directly; a stored firm is updated or deleted through RowMerge
 * against the card as Read returned it.
 */
#include "relations/Firms.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"

using namespace Qt::StringLiterals;

namespace Firms {
namespace {
// Builds a list column from a field, bracketing names that contain a hyphen (for example "E-mail"
// gives "tblTCompanies.[E-mail]"). The third member is left empty, and the last flag is false only
// for Korting.
KeyedList::Column col(const QString& table, const QString& field)
{
    return {field, table + u'.' + (field.contains(u'-') ? u'[' + field + u']' : field), {}, field != u"Korting"_s};
}

// Reads a typed discount. A comma becomes a dot, so "12,5" gives 12.5, and text that does not
// convert, blank included, gives 0.0.
double discount(const QVariant& v)
{
    QString t = v.toString().trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? d : 0.0;
}

// Asked inside the write transaction: a right withdrawn at another workstation, or the user
// deleted there, refuses the write at once.
void refuseWithoutRight(Database& db, const Table& t)
{
    // A table without a right code can be written by anyone.
    if (t.right.isEmpty())
        return;
    // The Latin-1 bytes stay alive in code for the whole Require call, which receives a pointer
    // into them.
    const QByteArray code = t.right.toLatin1();
    WriteRight::Require(db, {code.constData()}, t.refusal);
}
}

const Table& Agencies()
{
    // Built once on first use. The key ID appears in columns but not in fields, and the list puts
    // Telefoon before E-mail, unlike the card.
    static const Table t = [] {
        Table a;
        a.table = u"tblTCompanies"_s;
        a.key = u"ID"_s;
        a.nameField = u"Name"_s;
        a.fields = {u"Name"_s, u"Adres"_s, u"City"_s, u"Country"_s, u"E-mail"_s, u"Telefoon"_s, u"Korting"_s};
        for (const QString& f : {u"ID"_s, u"Name"_s, u"Adres"_s, u"City"_s, u"Country"_s, u"Telefoon"_s, u"E-mail"_s, u"Korting"_s})
            a.columns << col(a.table, f);
        a.search = {{u"tblTCompanies.Name"_s}, {u"tblTCompanies.Adres"_s}};
        a.right = QString::fromLatin1(RightCode::AGENCIES);
        a.refusal = u"U hebt geen recht om agentschappen toe te voegen, te wijzigen of te verwijderen."_s;
        return a;
    }();
    return t;
}

const Table& Veterinarians()
{
    static const Table t = [] {
        Table v;
        v.table = u"tblVeterinarian"_s;
        v.key = u"FirmaID"_s;
        // Only this table has an active flag, which Read returns as a bool and Write stores as 1
        // or 0.
        v.nameField = u"FirmaNaam"_s;
        v.activeField = u"FirmaActive"_s;
        v.fields = {u"FirmaNaam"_s, u"FirmaAdres"_s, u"FirmaCity"_s, u"FirmaCountry"_s, u"FirmaTel"_s, u"FirmaEmail"_s, u"FirmaActive"_s};
        // After the key and the raw flag comes a computed "Ja"/"Neen" column, whose third member
        // is the flag field itself.
        v.columns << col(v.table, u"FirmaID"_s) << col(v.table, u"FirmaActive"_s)
                  << KeyedList::Column{u"Actief"_s, u"CASE WHEN tblVeterinarian.FirmaActive <> 0 THEN 'Ja' ELSE 'Neen' END"_s,
                                       u"tblVeterinarian.FirmaActive"_s};
        for (const QString& f : {u"FirmaNaam"_s, u"FirmaAdres"_s, u"FirmaCity"_s, u"FirmaCountry"_s, u"FirmaTel"_s, u"FirmaEmail"_s})
            v.columns << col(v.table, f);
        v.search = {{u"tblVeterinarian.FirmaNaam"_s}, {u"tblVeterinarian.FirmaAdres"_s}};
        v.right = QString::fromLatin1(RightCode::FIRMAS);
        v.refusal = u"U hebt geen recht om dierenartsen toe te voegen, te wijzigen of te verwijderen."_s;
        return v;
    }();
    return t;
}

std::unique_ptr<KeyedList> MakeList(Database& db, const Table& t)
{
    // The key is qualified with the table name, as the column expressions are.
    return std::make_unique<KeyedList>(db, t.table, t.table + u'.' + t.key, t.columns);
}

// Selects only the card fields, never the key, and brackets hyphenated names. A NULL becomes an
// empty string, so the map compares equal to an untouched card box.
QVariantMap Read(Database& db, const Table& t, qint64 id)
{
    QStringList select;
    for (const QString& f : t.fields)
        select << (f.contains(u'-') ? u'[' + f + u']' : f);
    Recordset rs = db.Open(u"SELECT "_s + select.join(u", "_s) + u" FROM "_s + t.table + u" WHERE "_s + t.key + u" = :pID"_s, {{u":pID"_s, id}});
    QVariantMap out;
    if (rs.IsEOF())
        return out;
    for (const QString& f : t.fields)
        out.insert(f, f == t.activeField ? QVariant(rs.Bool(f)) : rs.Value(f).isNull() ? QVariant(QString()) : rs.Value(f));
    return out;
}

// Uses the user's rights as known at the desk; Write and Delete check the right again inside their
// transaction.
bool MayChange(const Table& t) { return t.right.isEmpty() || gUser.HasRight(t.right); }

// Every key is checked before the transaction opens, so one unknown field throws before anything
// is written.
qint64 Write(Database& db, const Table& t, qint64 id, const QVariantMap& values, const QVariantMap& read, RowMerge::Outcome* outcome)
{
    Params params;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!t.fields.contains(it.key()))
            throw DbError(DbErr::FieldNotFound, u"Het veld '%1' kan hier niet gewijzigd worden."_s.arg(it.key()));
        QVariant v = it.value();
        if (it.key() == t.nameField)
            v = v.toString().trimmed();
        else if (it.key() == u"Korting"_s)
            v = discount(v);
        else if (it.key() == t.activeField)
            v = v.toBool() ? 1 : 0;
        params.append({it.key(), v});
    }
    TransGuard guard(db, true);
    refuseWithoutRight(db, t);
    // id 0 inserts every given field and returns the new key; outcome is left untouched on this
    // path.
    if (id == 0) {
        const qint64 newId = db.Insert(t.table, params);
        guard.Commit();
        return newId;
    }
    // Only fields changed relative to read are written, against the row as it is now stored.
    RowMerge::Stored stored(db, t.table, t.key + u" = :pID"_s, {{u":pID"_s, id}}, t.key);
    const RowMerge::Outcome o = RowMerge::Update(db, stored, id, params, read);
    guard.Commit();
    // outcome is filled only after the commit.
    if (outcome)
        *outcome = o;
    return id;
}

Deleted Delete(Database& db, const Table& t, qint64 id, const QVariantMap& read)
{
    Deleted d;
    TransGuard guard(db, true);
    refuseWithoutRight(db, t);
    RowMerge::Stored stored(db, t.table, t.key + u" = :pID"_s, {{u":pID"_s, id}}, t.key);
    // A firm already deleted elsewhere is only reported as gone.
    if (!stored.Find(id)) {
        d.outcome.gone = true;
    } else if ((&t == &Veterinarians() && VeterinarianInUse(db, id)) || (t.inUse && t.inUse(db, id))) {
        // Reservations keep their veterinarian (invoices their address): it only goes out of use.
        db.Update(t.table, t.key, id, {{t.activeField.isEmpty() ? u"FirmaActive"_s : t.activeField, 0}});
        d.deactivated = true;
    } else {
        // A firm no row refers to is deleted only while it still matches the card as read.
        d.outcome = RowMerge::Delete(db, stored, id, read);
    }
    // Committed in every branch, including the case where nothing was written.
    guard.Commit();
    return d;
}

QString Named(const Table& t, const QString& name)
{
    // Recognises the table by address; any other Table is called "het adres".
    const QString kind = &t == &Veterinarians() ? u"de dierenarts "_s : &t == &Agencies() ? u"het agentschap "_s : u"het adres "_s;
    return kind + name.trimmed();
}

QString Caption(const QString& field)
{
    static const QHash<QString, QString> captions{
        {u"Name"_s, u"Naam"_s},          {u"Adres"_s, u"Adres"_s},          {u"City"_s, u"Stad"_s},          {u"Country"_s, u"Land"_s},
        {u"E-mail"_s, u"E-Mail"_s},      {u"Telefoon"_s, u"Tel."_s},        {u"Korting"_s, u"Korting"_s},    {u"FirmaNaam"_s, u"Naam"_s},
        {u"FirmaAdres"_s, u"Adres"_s},   {u"FirmaCity"_s, u"Stad"_s},       {u"FirmaCountry"_s, u"Land"_s},  {u"FirmaTel"_s, u"Tel"_s},
        {u"FirmaEmail"_s, u"E-Mail"_s},  {u"FirmaActive"_s, u"Aktief"_s}};
    // A field without a caption is shown under its own name.
    return captions.value(field, field);
}

qint64 FindByName(Database& db, const Table& t, const QString& start)
{
    // Matches case-insensitively on the escaped start text followed by %. Ordering by name and
    // then key makes equal names yield the lowest key; an empty result converts to 0.
    return db.Scalar(u"SELECT "_s + t.key + u" FROM "_s + t.table + u" WHERE "_s + db.CiLike(t.nameField, u":p"_s) + u" ORDER BY "_s +
                         t.nameField + u", "_s + t.key,
                     {{u":p"_s, LikePattern(start) + u'%'}})
        .toLongLong();
}

bool VeterinarianInUse(Database& db, qint64 id)
{
    return db.Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE FirmaID = :pID"_s, {{u":pID"_s, id}}).toInt() > 0;
}

int RemoveNamelessVeterinarians(Database& db)
{
    TransGuard t(db, true);
    // Deletes rows whose name is NULL or empty and to which no reservation refers; the count comes
    // from Execute.
    const int n = db.Execute(u"DELETE FROM tblVeterinarian WHERE COALESCE(FirmaNaam, '') = '' "
                             u"AND NOT EXISTS (SELECT 1 FROM tblReservations WHERE tblReservations.FirmaID = tblVeterinarian.FirmaID)"_s);
    t.Commit();
    return n;
}
}
