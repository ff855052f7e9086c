#include "documents/ui/modPreview.h"

#include "core/print/CPrinter.h"
#include "documents/modPrintDocument.h"
#include "documents/ui/frmPreview.h"

#include <QApplication>
#include <QPointer>

namespace modPreview {
void PrintDocument(const DocumentPrinting::Job& job, frmPreview& previewForm)
{
    // No printer is chosen: the pages are measured as the printer now current.
    CPrinter& pages = previewForm.BeginDrawing(Printer().Metrics());
    modPrint::DrawDocument(pages, job);
    previewForm.FinishDrawing();
}

frmPreview* ShowDocument(const DocumentPrinting::Job& job, const QString& caption)
{
    // Collected first: deleting a window deletes the windows it owns, which the list still holds.
    QList<QPointer<frmPreview>> old;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmPreview*>(w); p && p->windowTitle() == caption)
            old << p;
    for (const QPointer<frmPreview>& p : std::as_const(old))
        delete p.data();
    auto* form = new frmPreview();
    form->setWindowTitle(caption);
    form->show();
    PrintDocument(job, *form);
    form->raise();
    form->activateWindow();
    return form;
}
}

namespace documents {
void RegisterPreview()
{
    DocumentPrinting::SetPreview([](const DocumentPrinting::Job& job, const QString& caption) { modPreview::ShowDocument(job, caption); });
}
}
