/*
 * Reads printer facts through the PrintTargets catalogue and keeps per-section printer settings in
 * QSettings under "section/key" paths. Each settings call builds a default QSettings, so it uses
 * the application's organisation and application names.
 */
#include "core/print/modPrint.h"

#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/PrinterCatalog.h"

#include <QSettings>

namespace modPrint {

QString GetDefaultPrinterName()
{
    const QString name = PrintTargets::Catalog().DefaultName();
    // No default: a text that no device name can equal.
    return name.isEmpty() ? QStringLiteral("<GEEN STANDAARDPRINTER>\x01") : name.toUpper();
}

bool PrinterHasDuplex(const QString& deviceName)
{
    // Checking Names first means HasDuplex is never asked about a name the catalogue does not
    // list.
    return PrintTargets::Catalog().Names().contains(deviceName) && PrintTargets::Catalog().HasDuplex(deviceName);
}

QList<QPair<QString, int>> PaperBins(const QString& deviceName)
{
    if (!PrintTargets::Catalog().Names().contains(deviceName))
        return {{deviceName + QStringLiteral("  <Unavailable>"), -1}};
    return PrintTargets::Catalog().Bins(deviceName);
}

QString Setting(const QString& section, const QString& key, const QString& fallback)
{
    return QSettings().value(section + QLatin1Char('/') + key, fallback).toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    QSettings().setValue(section + QLatin1Char('/') + key, value);
}

void DeleteSetting(const QString& section, const QString& key) { QSettings().remove(section + QLatin1Char('/') + key); }

bool HasSetting(const QString& section, const QString& key) { return QSettings().contains(section + QLatin1Char('/') + key); }

QString SectionDevice(const QString& section)
{
    const QString stored = Setting(section, QStringLiteral("DeviceName"));
    // An empty stored name falls back to the current printer just as an absent one does.
    return stored.isEmpty() ? Printer().DeviceName() : stored;
}

void SelectSectionPrinter(const QString& section)
{
    // The tray comes from the section's "lade" key, and is "" when that key is absent.
    Global::SelectPrinter(SectionDevice(section), Setting(section, QStringLiteral("lade")));
}
}
