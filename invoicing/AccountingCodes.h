#pragma once
#include <QString>

#include "core/db/Database.h"

// The customer code of an invoice address (tblFacturatie.CodeID): ten characters, upper-case
// letters and digits, made from the address's name and never changed once given. It is the
// customer number in the accounting files.
namespace AccountingCodes {

// The letters and digits of a name in upper case, accented capitals folded to their letter
// (Æ A, Ø O, Ð D, ß Z), everything else dropped; "1" when nothing is left.
QString NameToCode(const QString& name);
// The first ten characters of NameToCode, padded with zeros.
QString BaseCode(const QString& name);
// The code an address tries in pass 0 to 999: the base code, then the pass number put at its
// end (over its own trailing zeros when it has them, else after a "0").
QString Candidate(const QString& base, int pass);
// True when some address carries the code. Throws DbError.
bool ExistingCode(Database& db, const QString& code);
// Gives a free code to every address without one (empty or Null), in the table's order, pass by
// pass; an address that finds none after pass 999 stays without. One transaction that holds the
// accounting lock, so two workstations never hand out one code twice. Answers how many codes
// were given. Throws DbError.
int GenerateCodeID(Database& db);
// Takes every address's code away (an undo of the last export may renumber them all).
void ClearCodes(Database& db);
}
