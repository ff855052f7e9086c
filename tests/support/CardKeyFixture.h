#pragma once
#include "core/db/Database.h"
#include "core/db/modCardKey.h"
#include "core/util/modMathCrypto.h"

#include <QSettings>

// A database whose cards belong to the key of the workstation that made it, and this test's
// workstation without that key (still on the built-in phrase): it reads no card sealed there and
// seals none (modMath::CardKeyDiffers). Everything is undone when it goes.
class WorkstationWithoutCardKey {
public:
    explicit WorkstationWithoutCardKey(Database& db)
    {
        TakeKey();
        modCardKey::Attach(db);
        LoseKey();
    }
    ~WorkstationWithoutCardKey()
    {
        modMath::SetDatabaseCardKeyCheck(QString());
        QSettings().remove(QStringLiteral("Security"));
        modMath::ResetCardKey();
    }
    WorkstationWithoutCardKey(const WorkstationWithoutCardKey&) = delete;
    WorkstationWithoutCardKey& operator=(const WorkstationWithoutCardKey&) = delete;

    // The workstation as the one that made the database (its setting copied here), and back.
    static void TakeKey() { QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), QStringLiteral("phrase of the first desk")); }
    static void LoseKey() { QSettings().remove(QStringLiteral("Security/CardPassPhrase")); }
};
