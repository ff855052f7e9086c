#pragma once
#include <QHash>
#include <QString>
#include <vector>

// One cached parameter: the name and value texts of a tblParams row.
class clsParam {
public:
    QString Key;
    QString Value;
};

// The parameter cache: clsParam items in the order they were added, keyed by name without
// regard to case (a second name that differs only in case is refused).
class clsParams {
public:
    // Adds an item; false (and nothing added) when a key equal without regard to case exists.
    bool Add(const QString& key, const QString& value);
    // The item whose key equals the name exactly, or nullptr.
    clsParam* FindExact(const QString& key);
    const clsParam* FindExact(const QString& key) const;
    // The item whose key equals the name without regard to case, or nullptr.
    clsParam* FindNoCase(const QString& key);
    void Clear();
    int Count() const { return static_cast<int>(m_items.size()); }
    const clsParam& Item(int index) const { return m_items.at(static_cast<size_t>(index)); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<clsParam> m_items;
    QHash<QString, int> m_index;  // lower-case key -> position
};
