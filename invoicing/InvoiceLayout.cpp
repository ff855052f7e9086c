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
