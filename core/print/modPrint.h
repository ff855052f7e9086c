#pragma once
#include <QList>
#include <QPair>
#include <QString>

// The printer settings of this workstation: per kind of printout a section of the settings
// store with the chosen printer ("DeviceName") and trays ("lade", "lade1"), read and written here;
// and what the system tells about its printers.
namespace modPrint {

inline constexpr const char* kReservation = "PrinterReservation";
inline constexpr const char* kInvoice = "PrinterInvoice";
inline constexpr const char* kPolice = "PrinterPolice";
inline constexpr const char* kReports = "PrinterReports";
inline constexpr const char* kSlip = "PrinterSlip";
// The most copies one print asks, whatever a copies parameter holds.
inline constexpr qint64 kMaxCopies = 99;

// The device name of the system's default printer in upper case; a text that equals no printer
// name when none is set.
QString GetDefaultPrinterName();
// True when the printer of exactly that name can print both sides; false when there is none.
bool PrinterHasDuplex(const QString& deviceName);
// The trays of the printer of exactly that name as (name, number); for a printer that cannot be
// opened one entry: the name followed by "  <Unavailable>", number -1.
QList<QPair<QString, int>> PaperBins(const QString& deviceName);

// A key of a printer section ("" when absent).
QString Setting(const QString& section, const QString& key, const QString& fallback = QString());
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key);
bool HasSetting(const QString& section, const QString& key);

// The section's printer: its "DeviceName", or the current printer's name when none is stored.
QString SectionDevice(const QString& section);

// What every printout does first: the section's printer and tray made current (Global::SelectPrinter).
void SelectSectionPrinter(const QString& section);
}
