#pragma once
#include <QString>
#include <array>

class Database;

// The document layout in force: the newest row of tblInvoiceLayout (highest LayoutID), or the
// defaults when the table has none. Distances are kept in centimetres as stored.
struct DocumentLayout {
    static constexpr int kDistances = 11;        // T0 to T10
    static constexpr int kDefaultMask = 511;     // every company line and the bank line
    static constexpr double kTwipsPerCm = 567;

    std::array<double, kDistances> cm{};
    QString freeText;
    qint64 mask = kDefaultMask;

    // T0..T10 in twips.
    double Twips(int i) const { return cm[size_t(i)] * kTwipsPerCm; }

    // The layout of a database without rows.
    static DocumentLayout Defaults();
    // The newest row; a distance that is no number counts 0, a Null free text is "". Throws DbError.
    static DocumentLayout Newest(Database& db);
};

// The field names of the distances, in table order: "T0", "t1", "t2", "t3", "T4" .. "T10".
const std::array<const char*, DocumentLayout::kDistances>& LayoutFieldNames();
