#include "core/ui/EnterKeys.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace EnterKeys {
namespace {

// The dialog a widget lies in (itself included), up to its window.
QDialog* dialogOf(QWidget* w)
{
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* d = qobject_cast<QDialog*>(w))
            return d;
    return nullptr;
}

// Qt's own dialogs press their buttons as their users know them.
bool standard(const QWidget* dialog)
{
    static const char* const kinds[] = {"QMessageBox", "QInputDialog", "QFileDialog", "QProgressDialog", "QColorDialog",
                                        "QFontDialog", "QErrorMessage", "QWizard", "QAbstractPrintDialog", "QPageSetupDialog",
                                        "QPrintPreviewDialog"};
    for (const char* kind : kinds)
        if (dialog->inherits(kind))
            return true;
    return false;
}

bool isEnter(const QKeyEvent* k)
{
    const auto mods = k->modifiers();
    return (k->key() == Qt::Key_Return && mods == Qt::NoModifier)
           || (k->key() == Qt::Key_Enter && (mods == Qt::NoModifier || mods == Qt::KeypadModifier));
}

class Guard : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Polish) {
            if (auto* b = qobject_cast<QPushButton*>(o))
                noAutoDefault(b);
            return false;
        }
        if (e->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(e)))
            return false;
        // The button the user chose with the focus. Its dialog would otherwise press its Enter
        // button, since no button here presses itself on Enter.
        auto* b = qobject_cast<QPushButton*>(o);
        if (!b)
            return false;
        if (QDialog* d = dialogOf(b); d && standard(d))
            return false;
        if (b->isEnabled())
            b->click();
        return true;
    }

private:
    // Qt makes a dialog's first auto-default button its default one when the dialog shows, and a
    // button that takes the focus the default one from then on: Enter in any field would press it.
    // Without auto-default only a button made the default on purpose is pressed.
    static void noAutoDefault(QPushButton* b)
    {
        if (QDialog* d = dialogOf(b); d && !standard(d))
            b->setAutoDefault(false);
    }
};

}  // namespace

void SetEnterButton(QPushButton* button)
{
    if (button)
        button->setDefault(true);
}
}  // namespace EnterKeys

// Every application that links the windows gets the guard before its first window.
static void installEnterKeys()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new EnterKeys::Guard(app));
}
Q_COREAPP_STARTUP_FUNCTION(installEnterKeys)
