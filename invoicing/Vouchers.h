#pragma once
#include "core/db/RowMerge.h"
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

#include "core/db/Database.h"
#include "core/settings/clsParam.h"
#include "stays/VoucherSpending.h"

// Gift vouchers (tblCadeaubons) without their windows: the list with its filter and sort, the
// card's checks, numbering from the pool "cbnumber", validity, deletion and the letter's data.
// Functions that read or write throw DbError. Add, Update and Delete are the voucher window's and
// ask its right (CADEAUBON) inside their write: withdrawn meanwhile, they throw and write nothing.
namespace Vouchers {
inline const QString kRight = QStringLiteral("CADEAUBON");
inline const QString kLetterKind = QStringLiteral("GIFT");
inline const QString kMissingValue = QStringLiteral("Bedrag ontbreekt!");
inline const QString kMissingName = QStringLiteral("Naam ontbreekt!");

// Numbering is automatic when CADEAU_AUTONUMBER begins with Y or J (either case).
bool IsAutoNumber(const QString& parameter);
// The longest validity a voucher is given: a hundred years.
inline constexpr qint64 kMaxValidityMonths = 1200;
// The months of validity CADEAU_TIME gives: its whole number of months, kept from 1 to
// kMaxValidityMonths (1 when it holds none), so a due date never comes before the issue.
int ValidityMonths(const QString& parameter);
// The last valid day: issue plus the months, the end of a month kept (31/01 + 1 = 28 or 29/02).
QDate DueDate(const QDate& issue, int months);
// The refusal of a due date before issue plus the months; "" when it is allowed.
QString CheckDueDate(const QDate& due, const QDate& issue, int months);
// The number as shown: six digits.
QString Number6(qint64 number);
// "Cadeaubonnummer 000012 is reeds aangemaakt!" when another voucher than exceptId has the number.
QString CheckNumber(Database& db, qint64 number, qint64 exceptId);

struct Voucher {
    qint64 id = 0;
    qint64 number = 0;
    QString name;
    double value = 0;
    QDate issueDate, dueDate, usedDate;
    bool active = true;
    bool used = false;
};
Voucher Read(Database& db, qint64 id);
// The card's own check before OK: "" or the message (value first, then name).
QString CheckCard(double value, const QString& name);
// A new voucher, active and not used, issued on issue; answers its CBID. A number another
// voucher carries by now is refused inside the write (DbError, CheckNumber's message).
qint64 Add(Database& db, const Voucher& v);
// Stores number (when withNumber), name, value, due date and the active flag, in one write
// transaction, as far as they were typed over the card as read (read) while that is still stored
// (see RowMerge): the answer says what another desk changed or deleted meanwhile. A new number
// another voucher carries by now is refused (DbError), nothing stored.
RowMerge::Outcome Update(Database& db, const Voucher& v, bool withNumber, const Voucher& read);
// The message for what Update held back ("" when nothing).
QString HeldMessage(const RowMerge::Outcome& o);
// Deletes the voucher unless it was spent: a reservation's or a bill's payment records it, or it
// is marked used. The refusal names the reservation when a reservation's payment spent it. ""
// when deleted. The check and the deletion are one transaction. With shown (the card as its
// window read it), a voucher another desk changed meanwhile stays too: the answer says what changed.
QString Delete(Database& db, qint64 id, const std::optional<Voucher>& shown = std::nullopt);
// Spending and giving back are shared with the reservations' payments.
using VoucherSpending::kSpent;
using VoucherSpending::Spend;
using VoucherSpending::GiveBack;
using VoucherSpending::Mismatch;
using VoucherSpending::WithoutVoucher;

// The list: the filter of the two search boxes (number, name: a prefix with * and ?) and the
// two flags (Qt::CheckState: unchecked no, checked yes, partially either, which in pick mode
// means "not used" and "active").
struct Filter {
    QString number, name;
    int used = 1, active = 1;  // Qt::PartiallyChecked
    bool pickMode = false;
    // True when nothing narrows the mode's own list (the Clear button is off then).
    bool IsDefault() const;
};
struct Row {
    qint64 id = 0, number = 0;
    bool active = false, used = false;
    QString name;
    double value = 0;
    QDate issueDate, dueDate, usedDate;
};
// The columns a header click sorts by, in the list's order.
QStringList SortFields();
// The rows of the filter, sorted by field (one of SortFields, else by number) and direction.
QList<Row> List(Database& db, const Filter& f, const QString& sortField = {}, bool descending = false);
// Take over in pick mode: rows found, "used" not ticked, "active" ticked or grey.
bool CanTakeOver(const Filter& f, int rowCount);

// The letter's placeholders of a voucher.
QList<clsParam> LetterData(const Voucher& v);
}
