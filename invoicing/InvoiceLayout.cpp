/*
 * Loads and stores the invoice layout window's settings. Load reads the newest layout row and two
 * parameters from tblParams. Save repeats that read inside a write transaction and merges each
 * setting through RowMerge::Merged (typed, as read, as now stored). It then appends a new layout
 * row and writes only the parameters that changed. TakeTyped and Caption work on the conflicts
 * Save returns. FirstMisfit, MaskOf/BoxOf and LogoBelow support checking distances, the box bits
 * and the stored logo path.
 */
#include "invoicing/InvoiceLayout.h"

#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/modMath.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace InvoiceLayout {

namespace {
QString param(Database& db, const char* name)
{
    return db.Scalar(u"SELECT paramValue FROM tblParams WHERE paramName = :pName"_s, {{u":pName"_s, QString::fromLatin1(name)}}).toString();
}

// Writes a parameter row, added when missing.
void writeParam(Database& db, const char* name, const QString& value)
{
    const Params bound{{u":pName"_s, QString::fromLatin1(name)}, {u":pValue"_s, value}};
    // The insert runs only when the update touched no row, so a parameter row is made once and
    // changed afterwards.
    if (db.Execute(u"UPDATE tblParams SET paramValue = :pValue WHERE paramName = :pName"_s, bound) == 0)
        db.Execute(u"INSERT INTO tblParams (paramName, paramValue) VALUES (:pName, :pValue)"_s, bound);
}
}

Values Load(Database& db)
{
    Values v;
    v.layout = DocumentLayout::Newest(db);
    v.logo = param(db, kLogoParam);
    // Only a stored value of exactly 1 hides the number; "0" or any other value shows it.
    v.hideInvoiceNumber = modMath::NzDouble(param(db, kInvoiceNumberParam)) == 1;
    return v;
}

void TakeTyped(Values& values, const RowMerge::Conflict& c)
{
    // The field names are those Save passes to Merged, so each conflict finds its own setting.
    if (c.field == u"FreeText"_s)
        values.layout.freeText = c.typed.toString();
    else if (c.field == u"Logo"_s)
        values.logo = c.typed.toString();
    else if (c.field == u"InvoiceNumber"_s)
        values.hideInvoiceNumber = c.typed.toBool();
    else if (c.field.startsWith(u"Box"_s)) {
        // For example, "Box3" gives bit 3 (value 8), which is set for true and cleared for false.
        const int box = c.field.mid(3).toInt();
        values.layout.mask = c.typed.toBool() ? values.layout.mask | (qint64(1) << box) : values.layout.mask & ~(qint64(1) << box);
    } else {
        // Any other name is a distance; a name that matches none of them changes nothing.
        for (int i = 0; i < DocumentLayout::kDistances; ++i)
            if (c.field == QString::fromLatin1(LayoutFieldNames()[size_t(i)]))
                values.layout.cm[size_t(i)] = c.typed.toDouble();
    }
}

QString Caption(const QString& setting)
{
    if (setting == u"FreeText"_s)
        return u"Vrije tekst"_s;
    if (setting == u"Logo"_s)
        return u"Logo"_s;
    if (setting == u"InvoiceNumber"_s)
        return u"Niet weergeven van Factuurnummer"_s;
    // Boxes count from 0 but are shown from 1, so "Box0" is captioned "Vakje 1"; distances show
    // their field name in capitals.
    if (setting.startsWith(u"Box"_s))
        return u"Vakje %1"_s.arg(setting.mid(3).toInt() + 1);
    return setting.toUpper();
}

QList<RowMerge::Conflict> Save(Database& db, const Values& typed, const Values& read)
{
    QList<RowMerge::Conflict> conflicts;
    TransGuard guard(db, true);
    // Holding the logo's parameter row makes saves of the layout wait for each other, so each
    // compares with what the one before it stored.
    db.Execute(u"UPDATE tblParams SET paramName = paramName WHERE paramName = :pName"_s, {{u":pName"_s, QString::fromLatin1(kLogoParam)}});
    // Read after the lock, so "stored" is what the previous save committed.
    const Values stored = Load(db);
    Values next = stored;
    for (int i = 0; i < DocumentLayout::kDistances; ++i) {
        const QString name = QString::fromLatin1(LayoutFieldNames()[size_t(i)]);
        next.layout.cm[size_t(i)] = RowMerge::Merged(name, typed.layout.cm[size_t(i)], read.layout.cm[size_t(i)], stored.layout.cm[size_t(i)], conflicts);
    }
    next.layout.freeText = RowMerge::Merged(u"FreeText"_s, typed.layout.freeText, read.layout.freeText, stored.layout.freeText, conflicts);
    qint64 mask = 0;
    // The loop starts at the highest box and doubles, so box i ends in bit i, the same as MaskOf.
    for (int i = kChecks - 1; i >= 0; --i)
        mask = mask * 2
               + (RowMerge::Merged(u"Box%1"_s.arg(i), BoxOf(typed.layout.mask, i), BoxOf(read.layout.mask, i), BoxOf(stored.layout.mask, i), conflicts) ? 1 : 0);
    // Bits beyond the boxes keep what is stored.
    next.layout.mask = (stored.layout.mask & ~qint64((1 << kChecks) - 1)) | mask;
    next.logo = RowMerge::Merged(u"Logo"_s, typed.logo, read.logo, stored.logo, conflicts);
    next.hideInvoiceNumber = RowMerge::Merged(u"InvoiceNumber"_s, typed.hideInvoiceNumber, read.hideInvoiceNumber, stored.hideInvoiceNumber, conflicts);

    Params row;
    for (int i = 0; i < DocumentLayout::kDistances; ++i)
        row.append({QString::fromLatin1(LayoutFieldNames()[size_t(i)]), next.layout.cm[size_t(i)]});
    // An empty free text is written as NULL.
    row.append({u"FreeText"_s, next.layout.freeText.isEmpty() ? QVariant() : QVariant(next.layout.freeText)});
    row.append({u"checks"_s, next.layout.mask});
    // A row is added on every save, even when nothing changed.
    db.Insert(u"tblInvoiceLayout"_s, row);
    // Computed before the writes, so the reload after the commit happens only when a parameter
    // changed, and then reads committed values.
    const bool params = next.logo != stored.logo || next.hideInvoiceNumber != stored.hideInvoiceNumber;
    if (next.logo != stored.logo)
        writeParam(db, kLogoParam, next.logo);
    if (next.hideInvoiceNumber != stored.hideInvoiceNumber)
        writeParam(db, kInvoiceNumberParam, next.hideInvoiceNumber ? u"1"_s : u"0"_s);
    guard.Commit();
    // The cache (and the logo picture) follow the table.
    if (params)
        MParams::LoadParams();
    return conflicts;
}

Misfit FirstMisfit(const DocumentLayout& layout)
{
    const LayoutPage page = LayoutPage::A4();
    const QString names[DocumentLayout::kDistances] = {
        u"Hotelgegevens, van boven"_s, u"Hotelgegevens, van links"_s, u"Adresgegevens, van boven"_s, u"Adresgegevens, van links"_s,
        u"Factuur, van links"_s,       u"Factuur, van boven"_s,       u"Factuur, van onder"_s,       u"Bankgegevens, van links"_s,
        u"Bankgegevens, van onder"_s,  u"Vrije tekst, van links"_s,   u"Vrije tekst, van boven"_s};
    // Comma as the decimal mark: 9.7 becomes "9,7".
    const auto cm = [](double v) { return QString::number(v, 'f', 1).replace(u'.', u','); };
    // Only these five distances are checked, in this order; the first that exceeds its largest
    // fitting value is reported. The 1e-9 absorbs rounding in Largest.
    for (int i : {5, 0, 8, 2, 10}) {
        const double largest = layout.Largest(i, page);
        if (layout.cm[size_t(i)] > largest + 1e-9)
            return {i, u"%1: %2 cm laat geen plaats voor de regels op het papier. De grootste afstand die past is %3 cm."_s
                           .arg(names[i], cm(layout.cm[size_t(i)]), cm(largest))};
    }
    return {};
}

qint64 MaskOf(const std::array<bool, kChecks>& boxes)
{
    qint64 mask = 0;
    // For example, boxes 0 and 8 give 1 + 256 = 257; all nine give 511.
    for (int i = kChecks - 1; i >= 0; --i)
        mask = mask * 2 + (boxes[size_t(i)] ? 1 : 0);
    return mask;
}

bool BoxOf(qint64 mask, int box) { return ((mask >> box) & 1) != 0; }

QString LogoBelow(const QString& chosenFile, const QString& programFolder)
{
    const QString file = QDir::cleanPath(QDir::fromNativeSeparators(chosenFile));
    QString base = QDir::cleanPath(QDir::fromNativeSeparators(programFolder));
    // The trailing slash stops "C:/Hotel2/x" from counting as lying below "C:/Hotel". For example,
    // "C:\Hotel\logo\a.png" with "C:\Hotel" gives "/logo/a.png".
    if (!base.endsWith(u'/'))
        base += u'/';
    if (!file.startsWith(base, Qt::CaseInsensitive))
        return QString();
    return u"/"_s + file.mid(base.size());
}
}
