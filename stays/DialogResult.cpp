/*
 * Holds a dialog's answer as an ordered key-value list, with keys matched case-insensitively. The
 * State key carries the outcome: Input starts a result in the Old state, and Applies is true only
 * for New or AddNew. The typed getters pass the stored value through the modMath Nz helpers.
 * gDialogResult is one shared instance.
 */
#include "stays/DialogResult.h"

#include "core/util/modMath.h"

DialogResult gDialogResult;

DialogResult DialogResult::Input() { return Outcome(DialogState::Old); }

DialogResult DialogResult::Outcome(QLatin1String state)
{
    DialogResult r;
    r.Set(DialogKey::State, QString(state));
    return r;
}

QString DialogResult::State() const { return Text(DialogKey::State); }

bool DialogResult::Is(QLatin1String state) const { return State() == state; }

bool DialogResult::Applies() const { return Is(DialogState::New) || Is(DialogState::AddNew); }

QStringList DialogResult::Keys() const
{
    QStringList out;
    for (const Item& i : m_items)
        out << i.key;
    return out;
}

int DialogResult::indexOf(const QString& key) const
{
    // A linear scan, so "state" and "State" name the same entry.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DialogResult::Set(const QString& key, const QVariant& value)
{
    const int i = indexOf(key);
    // A replacement keeps the entry's first key spelling and its place in Keys().
    if (i >= 0)
        m_items[i].value = value;
    else
        m_items.append({key, value});
}

void DialogResult::Remove(const QString& key)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_items.removeAt(i);
}

QVariant DialogResult::Value(const QString& key) const
{
    const int i = indexOf(key);
    // A missing key yields an invalid QVariant, which the typed getters pass on unchanged to
    // modMath.
    return i >= 0 ? m_items.at(i).value : QVariant();
}

QString DialogResult::Text(const QString& key) const { return modMath::NzString(Value(key)); }

qint64 DialogResult::Long(const QString& key) const { return modMath::NzLong(Value(key)); }

double DialogResult::Dbl(const QString& key) const { return modMath::NzDouble(Value(key)); }

QDateTime DialogResult::Date(const QString& key) const { return modMath::NzDate(Value(key)); }
