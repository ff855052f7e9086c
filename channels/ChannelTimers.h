#pragma once
#include <QString>
#include <functional>

class Database;

namespace modHotel {
// True when no channel booking file waits to be imported (no tblXmlFiles row in state 0 or 2).
// A failing read counts as nothing waiting (logged).
bool NoPendingWebFiles(Database& db);
}

// The ticks of the main window's channel timers: Booking.com polled every fifteenth minute on its
// workstation; the channel manager polled, and the changed availability sent, every
// STARDEKK_INTERVAL minutes on its workstation, while the web button flashes as long as bookings
// wait. The main window's side is reached through a port, so the rules run without a window.
namespace ChannelTimers {

inline constexpr int kBookingTicks = 15;

struct Port {
    std::function<void(bool on)> bookingTimer;   // start / stop BookingTimer
    std::function<void(bool on)> stardekkTimer;  // start / stop StardekkTimer
    std::function<void()> startAlert;            // start AlertTimer (the web button flashes)
    std::function<void()> stopAlert;             // stop it and show the web button's normal picture
    std::function<void(const QString&)> mess;    // the status bar panel "MESS"
    std::function<bool()> syncWindowsOpen;       // frmWebSync or frmWebReservations is open here
    std::function<bool()> webLock;               // the import window is open on some workstation
    std::function<bool()> fetchBooking;          // GetFromBooking: true when a new booking was stored
    std::function<bool()> fetchStardekk;         // GetFromStardekk: true when a booking file was stored
    std::function<void()> sync;                  // the changes-only availability send
    std::function<bool()> pending;               // channel files wait
};

// STARDEKK_INTERVAL as a whole number of minutes; 0 when empty or not a number.
int Interval();

// One minute of BookingTimer; counter is the main window's, from 0.
void BookingTick(int& counter, const QString& computerName, const Port& port);
// One minute of StardekkTimer.
void StardekkTick(int& counter, const QString& computerName, const Port& port);
}
