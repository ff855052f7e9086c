#pragma once
#include "reports/PeriodLists.h"

// The period window's lists of reservations, articles, customers and the occupation by half day.
// Each throws DbError.
namespace ReservationLists {

// "Verhuring volgens boekingsdatum": reservations booked in the period (every time of the
// to-date included), all states, by booking time.
ListTable ShowResByBooking(Database& db, const PeriodLists::Period& p);
// "Verhuring volgens aankomstdatum": reservations whose stay touches the period: arriving at the
// latest on the to-date (afternoon included) and leaving on the from-date or later; by arrival.
ListTable ShowResByArrival(Database& db, const PeriodLists::Period& p);
// "Verkopen per artikel": every extra and separate-bill line dated in the period, equal lines
// merged, with its total, VAT and one column per VAT rate with the amount without VAT.
ListTable ShowArtikels(Database& db, const PeriodLists::Period& p);
// "Niet uitgecheckte reservaties": reservations with a stay, confirmed or checked in, arriving in
// the period; by reservation number.
ListTable ShowNotCheckedOut(Database& db, const PeriodLists::Period& p);
// "Klanten": per customer with a name (not the new-guest placeholder), over the stays outside
// garages of reservations arriving in the period: nights, turnover and number of stays.
ListTable ShowCustomers(Database& db, const PeriodLists::Period& p);
// "Bezetting": per half day of the period (its last afternoon included) where a stay is present,
// the animals arriving (IN), staying (STAY) and leaving (OUT).
ListTable ShowOccupation(Database& db, const PeriodLists::Period& p);
}
