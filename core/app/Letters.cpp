/*
 * Keeps the plugged-in letter writer and documents window in function-local statics;
 * OpenLetterFile and ShowDocuments call them when set, and otherwise show an information box, with
 * OpenLetterFile then answering false.
 */
#include "core/app/Letters.h"

#include "core/app/MessageService.h"

namespace Letters {
namespace {
// Starts as an empty std::function, so until SetWriter is called the fallback message is what
// callers get.
Writer& writer()
{
    static Writer w;
    return w;
}

DocumentsWindow& documentsWindow()
{
    static DocumentsWindow w;
    return w;
}
}

void SetWriter(Writer w) { writer() = std::move(w); }

void SetDocumentsWindow(DocumentsWindow w) { documentsWindow() = std::move(w); }

void ShowDocuments(qint64 resId, const QString& resNum, QObject* parent)
{
    if (documentsWindow()) {
        documentsWindow()(resId, resNum, parent);
        return;
    }
    Msg::Box(QStringLiteral("Het documentenvenster is nog niet ingebouwd."), QStringLiteral("Documenten"), Msg::Ok,
             Msg::Information);
}

bool OpenLetterFile(qint64 resId, qint64 custId, const QString& kind, const QString& email, const QList<clsParam>& data)
{
    if (writer())
        return writer()(resId, custId, kind, email, data);
    Msg::Box(QStringLiteral("De brief \"%1\" kan nog niet geschreven worden: de brieven zijn nog niet ingebouwd.").arg(kind),
             QStringLiteral("Brieven"), Msg::Ok, Msg::Information);
    return false;
}
}
