#pragma once
#include "core/settings/clsParam.h"

#include <QList>
#include <QString>
#include <functional>

class QObject;

// Writing a letter from its template (the documents folder builds it and plugs it in at start-up).
// Windows below the documents folder write their letters through here.
namespace Letters {

// Writes the letter of a kind ("HISTORY", "CONFIRM", ...) for a reservation (0: none) and a
// customer, for an e-mail address or on paper, with the kind's own data; answers whether a
// letter was written and, for an address, handed to the mail client. It reports its own failures.
using Writer = std::function<bool(qint64 resId, qint64 custId, const QString& kind, const QString& email, const QList<clsParam>& data)>;
void SetWriter(Writer writer);

// The plugged-in writer; until one is plugged in the user is told that letters cannot be
// written yet, and false is answered.
bool OpenLetterFile(qint64 resId, qint64 custId, const QString& kind, const QString& email, const QList<clsParam>& data);

// The documents window of a reservation (its ID and number), plugged in the same way; until
// then the user is told it is not there yet.
using DocumentsWindow = std::function<void(qint64 resId, const QString& resNum, QObject* parent)>;
void SetDocumentsWindow(DocumentsWindow window);
void ShowDocuments(qint64 resId, const QString& resNum, QObject* parent);
}
