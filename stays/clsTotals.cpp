#include "stays/clsTotals.h"

#include <stdexcept>

std::unique_ptr<clsTotals> gTotals;

void clsTotals::Add(const QString& value, const QString& key)
{
    // Writers rely on a second write of one field failing loudly rather than being ignored.
    for (const Item& it : m_items)
        if (it.key.compare(key, Qt::CaseInsensitive) == 0)
            throw std::invalid_argument("Deze sleutel is al aan de verzameling toegevoegd: " + key.toStdString());
    m_items.append({key, value});
}

QString clsTotals::Value(const QString& key) const
{
    for (const Item& it : m_items)
        if (it.key == key) return it.value;
    return QString();
}
