/*
 * Describes the invoice-address register and answers the checks and lookups its card needs.
 * Table() builds the register once, and its InUse hook looks for reservations or bills on an
 * address. CountryCodeOf turns a country name into the Code10 that FormatOf uses to fetch that
 * country's pattern. CheckVat then compares a number with that pattern through Like, which
 * rewrites the pattern as an anchored regular expression. KassaAddress finds or makes the desk's
 * own address inside a guarded transaction.
 */
#include "invoicing/InvoiceAddresses.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace InvoiceAddresses {
const Firms::Table& Table()
{
    // The lambda runs once, on the first call, and every later call gets the same object, so the
    // description is built only once.
    static const Firms::Table t = [] {
        Firms::Table a;
        a.table = u"tblFacturatie"_s;
        a.key = u"FactID"_s;
        a.nameField = u"Naam"_s;
        a.activeField = u"Active"_s;
        a.fields = {u"Naam"_s, u"Contact"_s, u"Adres"_s, u"PostCode"_s, u"Stad"_s, u"Code10"_s, u"Land"_s, u"Email"_s, u"BTW"_s, u"Active"_s};
        const auto col = [](const QString& f) { return KeyedList::Column{f, u"tblFacturatie."_s + f, {}, true}; };
        // Unlike the plain columns, "Actief" shows Ja/Neen computed in SQL and carries the raw
        // Active field as its third value.
        a.columns << col(u"FactID"_s) << col(u"Active"_s)
                  << KeyedList::Column{u"Actief"_s, u"CASE WHEN tblFacturatie.Active <> 0 THEN 'Ja' ELSE 'Neen' END"_s, u"tblFacturatie.Active"_s};
        for (const QString& f : {u"Naam"_s, u"Contact"_s, u"Adres"_s, u"PostCode"_s, u"Stad"_s, u"Code10"_s, u"Land"_s, u"Email"_s, u"BTW"_s,
                                 u"CodeID"_s})
            a.columns << col(f);
        a.search = {{u"tblFacturatie.Naam"_s}, {u"tblFacturatie.BTW"_s}, {u"tblFacturatie.Adres"_s}};
        a.right = QString::fromLatin1(RightCode::FACTUURADRES);
        a.refusal = u"U hebt geen recht om facturatieadressen toe te voegen, te wijzigen of te verwijderen."_s;
        a.inUse = InUse;
        a.inUseMessage = u"Er zijn reeds facturen gemaakt op dit adres\nHet adres wordt op inactief gezet"_s;
        return a;
    }();
    return t;
}

QString CountryCodeOf(Database& db, const QString& countryName)
{
    const QString name = countryName.trimmed();
    if (name.isEmpty())
        return {};
    // Several countries can match a name when case is ignored; ORDER BY ID makes the lowest ID
    // answer each time.
    Recordset rs = db.Open(u"SELECT Code10 FROM tblCountries WHERE "_s + db.CiEquals(u"Name"_s, u":pName"_s) + u" ORDER BY ID"_s,
                           {{u":pName"_s, name}});
    return rs.IsEOF() ? QString() : rs.Text(u"Code10"_s).trimmed();
}

std::optional<VatFormat> FormatOf(Database& db, const QString& code10)
{
    const QString code = code10.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    // There is no ORDER BY here, so when one code has several format rows, the row read is
    // whichever the database returns first.
    Recordset rs = db.Open(u"SELECT Regex, Message FROM tblBTWFormat WHERE "_s + db.CiEquals(u"CountryCode"_s, u":pCode"_s),
                           {{u":pCode"_s, code}});
    if (rs.IsEOF())
        return std::nullopt;
    return VatFormat{rs.Text(u"Regex"_s), rs.Text(u"Message"_s)};
}

// Worked example: "[!A-C]#*" becomes "[^A-C][0-9].*". Every other character is escaped, so "BE0#"
// becomes "BE0[0-9]". A '[' with no closing ']' makes the rest of the pattern literal text and
// ends the scan.
bool Like(const QString& text, const QString& pattern)
{
    QString rx;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'#') {
            rx += u"[0-9]"_s;
        } else if (c == u'?') {
            rx += u'.';
        } else if (c == u'*') {
            rx += u".*"_s;
        } else if (c == u'[') {
            const qsizetype end = pattern.indexOf(u']', i + 1);
            if (end < 0) {
                rx += QRegularExpression::escape(pattern.mid(i));
                break;
            }
            QString set = pattern.mid(i + 1, end - i - 1);
            const bool negate = set.startsWith(u'!');
            if (negate)
                set.remove(0, 1);
            QString body;
            for (qsizetype k = 0; k < set.size(); ++k) {
                // A dash is a range only between two characters of the set; a leading or trailing
                // dash is escaped and matches itself.
                if (set[k] == u'-' && k > 0 && k + 1 < set.size())
                    body += u'-';
                else
                    body += QRegularExpression::escape(QString(set[k]));
            }
            rx += (negate ? u"[^"_s : u"["_s) + body + u']';
            // Jumps to the ']', and the loop's ++i then moves past it.
            i = end;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx), QRegularExpression::DotMatchesEverythingOption);
    // The whole text must match. A set the engine rejects, such as "[Z-A]", makes the pattern
    // invalid, and the answer is then false rather than an exception.
    return re.isValid() && re.match(text).hasMatch();
}

VatLook CheckVat(const QString& number, const QString& pattern)
{
    // A missing pattern wins over an empty number, so an empty number with no pattern is Normal.
    if (pattern.isEmpty())
        return VatLook::Normal;
    if (number.isEmpty())
        return VatLook::Unchanged;
    return Like(number, pattern) ? VatLook::Normal : VatLook::Wrong;
}

bool InUse(Database& db, qint64 factId)
{
    const Params p{{u":pID"_s, factId}};
    // The bills are queried only when no reservation uses the address; LIMIT 1 is enough because
    // existence is all that counts.
    return !db.Open(u"SELECT ID FROM tblReservations WHERE FactID = :pID LIMIT 1"_s, p).IsEOF() ||
           !db.Open(u"SELECT InvoiceID FROM tblInvoices WHERE IFactID = :pID LIMIT 1"_s, p).IsEOF();
}

void SetInactive(Database& db, qint64 factId)
{
    db.Execute(u"UPDATE tblFacturatie SET Active = 0 WHERE FactID = :pID"_s, {{u":pID"_s, factId}});
}

QString CityOf(const QString& placeName, const QString& postcode)
{
    // Both sides are in capitals, so the postcode is removed whatever its case, at every place it
    // occurs. For example, "Gent 9000" with " 9000 " becomes "GENT 9000", then "GENT ", then
    // "GENT".
    QString city = placeName.toUpper();
    const QString code = postcode.trimmed().toUpper();
    if (!code.isEmpty())
        city.remove(code);
    return city.trimmed();
}

qint64 KassaAddress(Database& db)
{
    TransGuard trans(db, true);
    Recordset rs = db.Open(u"SELECT FactID FROM tblFacturatie WHERE Naam = :pName ORDER BY FactID LIMIT 1"_s,
                           {{u":pName"_s, QString::fromLatin1(kKassa)}});
    // Duplicate names are possible, so the lowest FactID is taken. An id of 0 is treated as no
    // address.
    qint64 id = rs.IsEOF() ? 0 : rs.Long(u"FactID"_s);
    if (id == 0)
        id = db.Insert(u"tblFacturatie"_s, {{u"Naam"_s, QString::fromLatin1(kKassa)}, {u"Active"_s, 1}});
    // The commit comes only after both the lookup and any insert succeed; an exception leaves the
    // guard uncommitted.
    trans.Commit();
    return id;
}
}
