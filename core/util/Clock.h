#pragma once
#include <QDate>
#include <QDateTime>

// The one source of "today" and "now". SQL never asks the engine for the date, so tests can
// pin the clock and get the same answers on every engine.
namespace Clock {
QDateTime Now();
QDate Today();
// Pins the clock to a fixed moment (tests); an invalid value lets it run with the system again.
void SetNow(const QDateTime& fixed);
}
