#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>

// Numbers and dates are shown as on a Belgian Dutch workstation (decimal comma, dd/mm/yyyy),
// whatever the machine's own locale is.
namespace BeLocale {
const QLocale& Locale();
// "dd/MM/yyyy HH:mm:ss": the workstation's general date format, used at the head of log lines.
QString GeneralDate(const QDateTime& dt);
QString ShortDate(const QDate& d);  // dd/MM/yyyy

// Makes nl-BE the program's locale (calendars, day and month names, number forms of every
// widget) and loads Qt's own Dutch texts (button captions, file and folder dialogs), so the
// program reads Dutch whatever the computer's language. Call once, after the application object
// exists. Answers whether Qt's Dutch translations were found (the program runs without them).
bool UseEverywhere();
}
