#pragma once
#include "stays/DocumentPrinting.h"
#include "stays/clsTotals.h"

#include <memory>

// A reservation's document as the editor hands it to the document printer: the print field bag
// and the three grids, with amounts that add up. Janssens, reservation R000123, 14/12/2026 to
// 17/12/2026, language NL, no discount:
//   stays    K1 "Hondenkooi"  3 nights at 20,00 = 60,00 (21 %)
//            G1 "Garage"      3 nights at  8,00 = 24,00 (6 %)
//   extras   Borstelen        1 x 12,50 = 12,50 (21 %)
//            Medicatie        2 x  5,00 = 10,00 (6 %)
//   payment  CONTANT voorschot 50,00 on 12/12/2026
//   totals   RentTotal 84,00, Total 84,00, HireTotal 22,50, ToPay 106,50, Paid 50,00, Saldo 56,50
// VAT: A 72,50 gross (base 59,92, VAT 12,58), B 34,00 gross (base 32,08, VAT 1,92).
struct DocumentFixture {
    DocumentPrinting::Job job;
    std::unique_ptr<clsTotals> bag;
    QStringList keys;  // the bag's keys, in order

    static DocumentFixture Reservation(qint64 resId = 0);
    // Adds extras rows "Extra n" of 1,00 (21 %) until the document needs several pages.
    void AddExtras(int count);
    // Replaces one bag value (the bag refuses a second Add of a key).
    void Set(const QString& key, const QString& value);
    // The reservation's discount as the editor hands it over: the number on the job and its
    // text in the bag ("12,5 %").
    void SetDiscount(double percent);
    // Makes this bag the one the printer reads (gTotals).
    void Publish();

    // The grids' field names.
    static QStringList RentFields();
    static QStringList HireFields();
    static QStringList PayFields();
};
