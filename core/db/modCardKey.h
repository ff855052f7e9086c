#pragma once
#include <QString>

class Database;

// The key a database's card numbers and codes are sealed under. The pass phrase lives in the
// settings of each workstation ("Security/CardPassPhrase"); the database keeps only its check
// value (tblParams CARD_KEY_CHECK), so a copy of the database or a backup opens no card without
// the setting, and a workstation with another phrase says so instead of sealing cards that the
// other workstations could not read.
namespace modCardKey {
inline constexpr char kCheckParam[] = "CARD_KEY_CHECK";

// The check value the database keeps; "" when it keeps none. Throws DbError.
QString StoredCheck(Database& db);
// Tells the card cipher which key the database's cards belong to. A database without a check
// value (an older one, or one made just now) takes this workstation's when the workstation has a
// pass phrase of its own; a check value once stored is never replaced. Throws DbError and
// modMath::CryptError.
void Attach(Database& db);
// For a database this program has just made (its tables committed): a workstation without a pass
// phrase of its own draws one, then the database takes its check value (Attach). Throws DbError
// and modMath::CryptError.
void NewDatabase(Database& db);
}
