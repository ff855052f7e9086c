#include "invoicing/InvoiceLayout.h"

#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/modMath.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace InvoiceLayout {

Values Load(Database& db)
{
    Values v;
    v.layout = DocumentLayout::Newest(db);
    v.logo = MParams::GetParam(QString::fromLatin1(kLogoParam));
    v.hideInvoiceNumber = modMath::NzDouble(MParams::GetParam(QString::fromLatin1(kInvoiceNumberParam))) == 1;
    return v;
}

void Save(Database& db, const Values& values)
{
    Params row;
    for (int i = 0; i < DocumentLayout::kDistances; ++i)
        row.append({QString::fromLatin1(LayoutFieldNames()[size_t(i)]), values.layout.cm[size_t(i)]});
    row.append({u"FreeText"_s, values.layout.freeText.isEmpty() ? QVariant() : QVariant(values.layout.freeText)});
    row.append({u"checks"_s, values.layout.mask});
    db.Insert(u"tblInvoiceLayout"_s, row);
    MParams::SetParam(QString::fromLatin1(kLogoParam), values.logo);
    MParams::SetParam(QString::fromLatin1(kInvoiceNumberParam), values.hideInvoiceNumber ? u"1"_s : u"0"_s);
}

Misfit FirstMisfit(const DocumentLayout& layout)
{
    const LayoutPage page = LayoutPage::A4();
    const QString names[DocumentLayout::kDistances] = {
        u"Hotelgegevens, van boven"_s, u"Hotelgegevens, van links"_s, u"Adresgegevens, van boven"_s, u"Adresgegevens, van links"_s,
        u"Factuur, van links"_s,       u"Factuur, van boven"_s,       u"Factuur, van onder"_s,       u"Bankgegevens, van links"_s,
        u"Bankgegevens, van onder"_s,  u"Vrije tekst, van links"_s,   u"Vrije tekst, van boven"_s};
    const auto cm = [](double v) { return QString::number(v, 'f', 1).replace(u'.', u','); };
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
    for (int i = kChecks - 1; i >= 0; --i)
        mask = mask * 2 + (boxes[size_t(i)] ? 1 : 0);
    return mask;
}

bool BoxOf(qint64 mask, int box) { return ((mask >> box) & 1) != 0; }

QString LogoBelow(const QString& chosenFile, const QString& programFolder)
{
    const QString file = QDir::cleanPath(QDir::fromNativeSeparators(chosenFile));
    QString base = QDir::cleanPath(QDir::fromNativeSeparators(programFolder));
    if (!base.endsWith(u'/'))
        base += u'/';
    if (!file.startsWith(base, Qt::CaseInsensitive))
        return QString();
    return u"/"_s + file.mid(base.size());
}
}
