#pragma once
#include <QString>

// A small six-field record: the cage cache, the board and the statistics fill it directly.
class CTable {
public:
    QString ID;
    QString Name;
    QString Name2;
    QString Code;
    qint64 Items = 0;
    double Total = 0;

    // Copies every field into another record.
    void CopyTo(CTable& other) const;
};
