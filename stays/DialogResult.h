#pragma once
#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The exchange between a grid row and the stay, extra or payment dialog that edits it.
//
// The caller makes an input (State "old") with one key per field of the row, calls the dialog's
// Init and shows it modally. The dialog never changes that input: when it closes with an outcome
// it puts a fresh value in gDialogResult that holds "State" and, for "new" and "Addnew", every
// field it edited. So after the dialog the caller finds either its own "old" input (closed without
// an outcome: change nothing) or a complete outcome, never a half-filled one. The caller then
// releases it (Clear).
//
// Keys compare without regard to case. Amounts come back as numbers rounded to the cent, dates and
// times as QDateTime; the typed reads below also take the texts a grid cell holds ("12,50",
// "14/12/2026 12:00:00").
namespace DialogState {
inline constexpr QLatin1String Old{"old"};        // the caller's input; still there afterwards: change nothing
inline constexpr QLatin1String New{"new"};        // apply the fields to the row
inline constexpr QLatin1String AddNew{"Addnew"};  // apply them, then add an empty row and open the dialog again for it
inline constexpr QLatin1String AddAll{"AddAll"};  // the stay dialog wrote one stay per chosen cage itself: reload the stays
inline constexpr QLatin1String Cancel{"Cancel"};  // change nothing; a new row that is still empty is removed
}

// The keys of the exchange. Which dialog reads and writes which key is told at each dialog.
namespace DialogKey {
inline constexpr QLatin1String State{"State"};
// stays
inline constexpr QLatin1String DateFrom{"DateFrom"};                        // arrival (00:00 morning, 12:00 afternoon); date of an extra
inline constexpr QLatin1String DateTo{"DateTo"};                            // departure
inline constexpr QLatin1String TimeFrom{"TimeFrom"};                        // check-in time; start time of an extra; null: empty
inline constexpr QLatin1String TimeTo{"TimeTo"};                            // check-out time; end time of an extra
inline constexpr QLatin1String Item{"Item"};                                // the cage's name as listed; the extra's text
inline constexpr QLatin1String ItemID{"ItemID"};                            // the cage (tblCages.ID); the extra (tblExtraItems.ID, 0 free text)
inline constexpr QLatin1String CommunicatingItemID{"CommunicatingItemID"};  // linked cage (tblRents.LinkItemID), 0 none
inline constexpr QLatin1String Price{"Price"};                              // day price of a stay; unit price of an extra
inline constexpr QLatin1String SubTotal{"SubTotal"};
inline constexpr QLatin1String TimeTotal{"TimeTotal"};  // days of a stay, both ends counted
inline constexpr QLatin1String AnimalCount{"AnimalCount"};
inline constexpr QLatin1String NameOccupant{"NameOccupant"};  // the animals' names, separated by ";"
inline constexpr QLatin1String Desc{"Desc"};                  // remark
inline constexpr QLatin1String AnimalTypeID{"AnimalTypeID"};  // 0 none
inline constexpr QLatin1String Props{"Props"};
inline constexpr QLatin1String Pension{"Pension"};                      // in: the reservation's meal plan (0, 2 half, 6 full board)
inline constexpr QLatin1String MinPersons{"MinPersons"};                // in: animals already registered for the stay
inline constexpr QLatin1String ReservationMethod{"ReservationMethod"};  // in: "WEB..." marks a channel booking
inline constexpr QLatin1String BTW{"BTW"};                              // VAT rate in percent
// extras
inline constexpr QLatin1String ForRentID{"ForRentID"};  // the stay an extra or payment belongs to, 0 none
inline constexpr QLatin1String ForItem{"ForItem"};      // that stay as the dialog listed it, "" none
inline constexpr QLatin1String Aantal{"Aantal"};        // quantity
// payments
inline constexpr QLatin1String Type{"Type"};    // pay type text
inline constexpr QLatin1String Date{"Date"};    // payment date
inline constexpr QLatin1String Total{"Total"};  // amount paid
inline constexpr QLatin1String BonID{"BonID"};  // gift voucher paid with (tblCadeaubons.CBID), 0 none
}

class DialogResult {
public:
    DialogResult() = default;
    // A caller's input: State "old", ready for the row's fields.
    static DialogResult Input();
    // An outcome that holds the state alone ("Cancel", "AddAll"; "new" and "Addnew" before the fields).
    static DialogResult Outcome(QLatin1String state);

    // The "State" text; "" when there is none.
    QString State() const;
    // True when the state is exactly this one.
    bool Is(QLatin1String state) const;
    // True for "new" and "Addnew": the caller applies the fields to its row.
    bool Applies() const;

    // True when no key is held (released, or never filled): the caller changes nothing.
    bool IsEmpty() const { return m_items.isEmpty(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    // True when the key is held, whatever its value (null included).
    bool Has(const QString& key) const { return indexOf(key) >= 0; }
    // Every key as first written, in the order written.
    QStringList Keys() const;

    // Adds the key or replaces its value.
    void Set(const QString& key, const QVariant& value);
    void Remove(const QString& key);
    // Releases every key.
    void Clear() { m_items.clear(); }

    // The value as held; an invalid QVariant when the key is missing.
    QVariant Value(const QString& key) const;
    // Typed reads that never fail: a missing, null or unreadable value gives "", 0 or 0.0.
    QString Text(const QString& key) const;
    qint64 Long(const QString& key) const;
    double Dbl(const QString& key) const;
    // The value as a date-time when it is one (also a text that reads as a date or a time);
    // an invalid QDateTime otherwise.
    QDateTime Date(const QString& key) const;
    bool IsDate(const QString& key) const { return Date(key).isValid(); }

private:
    struct Item {
        QString key;
        QVariant value;
    };
    int indexOf(const QString& key) const;
    QList<Item> m_items;
};

// The one exchange of the stay, extra and payment dialogs with their callers. Empty when released.
extern DialogResult gDialogResult;
