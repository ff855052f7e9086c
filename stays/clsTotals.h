#pragma once
#include <QList>
#include <QString>

// The print field bag: text values under text keys, filled by the editor and the bill window
// before a document is printed and read by the document printer field by field.
class clsTotals {
public:
    // Adds a pair; throws std::invalid_argument when the key is already in the bag.
    void Add(const QString& value, const QString& key);
    // The value stored under exactly this key (case counts); "" when absent.
    QString Value(const QString& key) const;
    int Count() const { return int(m_items.size()); }

private:
    struct Item {
        QString key;
        QString value;
    };
    QList<Item> m_items;
};
