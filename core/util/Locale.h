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
}
