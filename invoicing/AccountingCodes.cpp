/*
 * Turns invoice-address names into ten-character customer codes and hands out free ones.
 * NameToCode folds and filters a name, BaseCode cuts or pads it to ten, and Candidate varies it by
 * pass number. GenerateCodeID reads every address, checks each candidate against the set of codes
 * already taken, and writes the new codes in batched CASE updates, all in one locked transaction.
 */
#include "invoicing/AccountingCodes.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"

#include <QSet>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace AccountingCodes {
namespace {
// kFrom and kTo are matched by position: the character at an index of kFrom becomes the one at the
// same index of kTo, so both must stay the same length.
const QString kFrom = u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜß"_s;
const QString kTo = u"AAAAAAACEEEEIIIIDNOOOOOOUUUUZ"_s;
// Three values an address: well below what either engine binds in one statement.
constexpr size_t kCodesAStatement = 200;
}

QString NameToCode(const QString& name)
{
    QString code;
    for (QChar c : name) {
        // One character at a time: "ß" must stay one letter (it becomes Z), not "SS".
        QChar u = c.toUpper();
        if (const qsizetype at = kFrom.indexOf(u); at >= 0)
            u = kTo.at(at);
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z'))
            code.append(u);
    }
    // A name with no letters or digits, such as "!!", gives "1".
    return code.isEmpty() ? u"1"_s : code;
}

// "Ab" gives "AB00000000"; a twelve-letter name loses its last two.
QString BaseCode(const QString& name) { return (NameToCode(name) + u"0000000000"_s).left(10); }

QString Candidate(const QString& base, int pass)
{
    if (pass <= 0)
        return base;
    // The number of digits in pass: 7 takes 1, 42 takes 2, 999 takes 3.
    const int digits = pass < 10 ? 1 : pass < 100 ? 2 : 3;
    const QString number = QString::number(pass);
    // "AB00000000" with pass 42 gives "AB00000042"; "ABCDEFGHIJ" with pass 5 gives "ABCDEFGH" +
    // "0" + "5". Both stay ten characters.
    if (base.endsWith(QString(digits, u'0')))
        return base.left(10 - digits) + number;
    return base.left(9 - digits) + u'0' + number;
}

bool ExistingCode(Database& db, const QString& code)
{
    return db.Scalar(u"SELECT COUNT(*) FROM tblFacturatie WHERE CodeID = :pCode"_s, {{u":pCode"_s, code}}).toLongLong() > 0;
}

int GenerateCodeID(Database& db)
{
    TransGuard t(db, true);
    db.Dialect().HoldWriteLock(db, u"accounting"_s);
    Recordset rs = db.Open(u"SELECT FactID, Naam, CodeID FROM tblFacturatie ORDER BY FactID"_s);
    QSet<QString> taken;
    struct Open {
        qint64 id;
        QString base;
    };
    std::vector<Open> open;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const QString code = rs.Text(u"CodeID"_s);
        if (code.isEmpty())
            open.push_back({rs.Long(u"FactID"_s), BaseCode(rs.Text(u"Naam"_s))});
        else
            taken.insert(code);
    }
    struct Given {
        qint64 id;
        QString code;
    };
    std::vector<Given> given;
    // Adding each code to taken at once keeps two addresses with the same base apart within a
    // pass: the later one waits for the next pass.
    for (int pass = 0; pass <= 999 && !open.empty(); ++pass) {
        std::vector<Open> still;
        for (const Open& a : open) {
            const QString candidate = Candidate(a.base, pass);
            if (taken.contains(candidate)) {
                still.push_back(a);
                continue;
            }
            given.push_back({a.id, candidate});
            taken.insert(candidate);
        }
        open.swap(still);
    }
    if (!given.empty())
        WriteRight::Require(db, {RightCode::ACCOUNTINGEXPORT});
    // A few statements for all of them: the others wait for this transaction.
    for (size_t from = 0; from < given.size(); from += kCodesAStatement) {
        const size_t to = std::min(given.size(), from + kCodesAStatement);
        QString cases, ids;
        Params p;
        for (size_t i = from; i < to; ++i) {
            const QString n = QString::number(i - from);
            // For two codes: " WHEN :pID0 THEN :pCode0 WHEN :pID1 THEN :pCode1" and ids ":pKey0,
            // :pKey1". Each id is bound twice, once for CASE and once for IN.
            cases += u" WHEN :pID%1 THEN :pCode%1"_s.arg(n);
            ids += (i == from ? u":pKey"_s : u", :pKey"_s) + n;
            p.append({u":pID"_s + n, given[i].id});
            p.append({u":pCode"_s + n, given[i].code});
            p.append({u":pKey"_s + n, given[i].id});
        }
        db.Execute(u"UPDATE tblFacturatie SET CodeID = CASE FactID%1 END WHERE FactID IN (%2)"_s.arg(cases, ids), p);
    }
    t.Commit();
    return static_cast<int>(given.size());
}

void ClearCodes(Database& db)
{
    TransGuard t(db, true);
    WriteRight::Require(db, {RightCode::ACCOUNTINGEXPORT});
    db.Execute(u"UPDATE tblFacturatie SET CodeID = NULL"_s);
    t.Commit();
}
}
