#pragma once
#include <QList>
#include <QString>
#include <memory>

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

// The bag of the document being printed: the editor or the bill window makes it new and fills
// it, calls the document printer or the preview, and releases it afterwards. Null between prints;
// the printer reads a missing bag as an empty one.
extern std::unique_ptr<clsTotals> gTotals;
