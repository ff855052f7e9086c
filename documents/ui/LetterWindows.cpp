/*
 * Registers the layout dialog with MainViews under its name. Gives Letters a callback that opens a
 * reservation's documents window, which deletes itself when closed.
 */
#include "documents/ui/LetterWindows.h"

#include "core/app/Letters.h"
#include "core/ui/MainViews.h"
#include "documents/ui/frmAnimalColumns.h"
#include "documents/ui/frmDocuments.h"

using namespace Qt::StringLiterals;

namespace documents {
void RegisterLetterWindows()
{
    MainViews::Register(u"frmAnimalColumns"_s, [](QWidget* parent) { return new frmAnimalColumns(parent); });
    Letters::SetDocumentsWindow([](qint64 resId, const QString& resNum, QObject* parent) {
        auto* w = new frmDocuments(qobject_cast<QWidget*>(parent));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Init(resId, resNum);
        w->show();
        w->raise();
    });
}
}
