/*
 * Reads the database's card-key check value from tblParams and hands the agreed value to modMath.
 * Attach first reads without a transaction. Only when no value is stored and the workstation's
 * pass phrase is not built in does it compute its own value, read again inside a transaction and
 * write it, so the first value stored wins. NewDatabase makes sure a pass phrase exists before it
 * calls Attach.
 */
#include "core/db/modCardKey.h"

#include "core/db/Database.h"
#include "core/util/modMathCrypto.h"

namespace modCardKey {

QString StoredCheck(Database& db)
{
    return db.Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"),
                     {{QStringLiteral(":pName"), QString::fromLatin1(kCheckParam)}})
        .toString()
        .trimmed();
}

void Attach(Database& db)
{
    QString check = StoredCheck(db);
    // A stored value is passed on as read. With the built-in phrase nothing is written, and the
    // empty check goes to modMath.
    if (check.isEmpty() && !modMath::CardPassPhraseBuiltIn()) {
        const QString mine = modMath::CardKeyCheck();
        TransGuard trans(db, true);
        // Another workstation may have stored its check value since: that one stays.
        check = StoredCheck(db);
        if (check.isEmpty()) {
            const Params key = {{QStringLiteral(":pName"), QString::fromLatin1(kCheckParam)}};
            // A row whose value reads as blank after trimming is updated in place rather than
            // inserted a second time.
            if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblParams WHERE paramName = :pName"), key).toInt() == 0)
                db.Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue, paramDescription) VALUES (:pName, :pValue, :pDesc)"),
                           {{QStringLiteral(":pName"), QString::fromLatin1(kCheckParam)},
                            {QStringLiteral(":pValue"), mine},
                            {QStringLiteral(":pDesc"), QStringLiteral("Controlewaarde van de sleutel van de kaartnummers")}});
            else
                db.Execute(QStringLiteral("UPDATE tblParams SET paramValue = :pValue WHERE paramName = :pName"),
                           {{QStringLiteral(":pValue"), mine}, {QStringLiteral(":pName"), QString::fromLatin1(kCheckParam)}});
            check = mine;
        }
        trans.Commit();
    }
    modMath::SetDatabaseCardKeyCheck(check);
}

void NewDatabase(Database& db)
{
    modMath::EnsureOwnCardPassPhrase();
    Attach(db);
}
}
