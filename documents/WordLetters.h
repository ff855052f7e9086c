#pragma once
#include "core/settings/clsParam.h"
#include "documents/LetterData.h"

#include <QList>
#include <QString>

// Writing a letter from its template: the template of the kind in the letter's language, the
// placeholders filled, the tables put at their markers, the letter written to the user's
// documents folder and opened with the user's word processor, or handed to the mail client.
namespace modHotel {
// Writes the letter of a kind ("CONFIRM", "OPTION", "CANCEL", "HISTORY", "GIFT", "REJECT",
// "CONFIRM_F", "OPTION_F") for a reservation and/or a customer. email empty: a letter to print;
// otherwise the mail client gets a new mail to that address with the letter attached. data:
// for "HISTORY" the customer's reservations (Key: ID, Value: number); for other kinds the
// placeholders when the caller brings its own ("Lang" included), else empty. Answers whether a
// letter was written and, with an address, handed to the mail client (a letter that could not be
// mailed is opened instead, and false is answered); tells the user what went wrong.
bool OpenLetterFile(qint64 resId, qint64 custId, const QString& kind, const QString& email, const QList<clsParam>& data);
// "A" when the reservation has more than one stay or spans more than one day (and when that
// cannot be read), else "".
QString GetStayKindSuffix(qint64 resId);

// The template folder: "docs" in the program's base folder.
QString LetterTemplateFolder();
// The template of a kind for the language ll with the default dd: its full path, or empty with
// *missing the name (without extension) of the last candidate.
QString FindLetterTemplate(const QString& kind, const QString& ll, const QString& dd, const QString& suffix,
                           QString* missing = nullptr);
// The name a kind's letter is written under ("bevestiging", "annulatie", ...).
QString LetterOutputName(const QString& kind);
// The name (without extension) a letter is written under: the kind's output name with what the
// letter is for, made safe as a file name: the reservation's number ("bevestiging R000123"),
// the voucher's number ("CadeauBon 000002"), the customer's name ("history PIET JANSSENS").
// A taken name gets a counter when the letter is written ("bevestiging R000123(1).docx").
QString LetterFileName(const QString& kind, qint64 resId, const LetterData& letter);
// Where the letter is written: the user's documents folder.
QString LetterOutputFolder();
}

namespace documents {
// Plugs the letter writer into the core's letters interface and registers the letter windows.
void RegisterLetters();
}
