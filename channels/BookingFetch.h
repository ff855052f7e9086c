#pragma once
#include "channels/ChannelHttp.h"
#include "channels/StardekkFetch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class Database;

// Fetching the reservations of Booking.com and Hotels.nl: each reservation transformed by the
// bookings stylesheet into a BOOKING_ or HNL_ file of the xml folder, with a tblXmlFiles row that
// waits in state 0. The card number and code go to the row, sealed; the file keeps neither.
namespace BookingFetch {
using StardekkFetch::Caller;

QString BookingRequestXml(const QString& login, const QString& password, const QString& id);
QString HotelsNlRequestXml(const QString& login, const QString& password, const QString& number);

struct Outcome {
    bool stored = false;   // the timer: a new row was inserted; the window: a file was written
    bool failed = false;   // no answer or an error that ended the fetch
    QStringList waiting;   // the window's list of waiting files of the channel (fetch of all)
    QStringList missing;   // listed rows whose file is missing
};

// Reads one Booking.com answer (the window also lists the waiting BOOKING_ files when id is empty).
Outcome ReadBookingAnswer(Database& db, const QByteArray& answer, Caller caller, const QString& id);
// Reads one Hotels.nl answer (the window lists the waiting HNL_ files when number is empty).
Outcome ReadHotelsNlAnswer(Database& db, const QByteArray& answer, const QString& number);

// The fetches; never throw: errors are told (window) or logged (timer).
Outcome GetFromBooking(Database& db, const QString& id, Caller caller, const ChannelHttp::Progress& progress = {});
Outcome GetFromHotelsNL(Database& db, const QString& number, const ChannelHttp::Progress& progress = {});
}
