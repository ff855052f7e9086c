#pragma once

// The keys of the print field bag that the document printer reads (clsTotals, filled by the
// editor and the bill window), and the parameters it reads besides the core's.
namespace DocKey {
inline constexpr char Language[] = "Language";
inline constexpr char Discount[] = "Discount";
inline constexpr char Betalingsbewijs[] = "Betalingsbewijs";
inline constexpr char Row[] = "Row";
inline constexpr char RentTotal[] = "RentTotal";
inline constexpr char HireTotal[] = "HireTotal";
inline constexpr char Total[] = "Total";
inline constexpr char ToPay[] = "ToPay";
inline constexpr char Paid[] = "Paid";
inline constexpr char Saldo[] = "Saldo";
inline constexpr char FactNaam[] = "Fact_Naam";
inline constexpr char FactContact[] = "Fact_Contact";
inline constexpr char FactAdres[] = "Fact_Adres";
inline constexpr char FactPlace[] = "Fact_Place";
inline constexpr char FactLand[] = "Fact_Land";
inline constexpr char FactBTW[] = "Fact_BTW";
inline constexpr char FactNr[] = "Fact_Nr";
inline constexpr char FactDate[] = "Fact_Date";
inline constexpr char CustName[] = "CustName";
inline constexpr char CustAdres[] = "CustAdres";
inline constexpr char CustPlace[] = "CustPlace";
inline constexpr char CustCountry[] = "CustCountry";
inline constexpr char CustCountryCode[] = "CustCountryCode";
inline constexpr char ReservationNumber[] = "ReservationNumber";
inline constexpr char ReservationMethod[] = "ReservationMethod";
inline constexpr char PaymentProof[] = "PaymentProof";
inline constexpr char Name[] = "Name";
inline constexpr char DateFrom[] = "DateFrom";
inline constexpr char DateTo[] = "DateTo";
}

namespace DocParam {
// "1": the invoice of a reservation is printed without its invoice number.
inline constexpr char InvoiceNumber[] = "PARAM_INVOICENUMBER";
}
