/*
 * Gives the message service its on-screen presenter: Install hands show() to Msg::SetPresenter,
 * and each request then gets an input dialog or a modal message box over the active window.
 * Without a QApplication, or on the offscreen or minimal platform, the request's default answer is
 * returned instead, with the default text for inputs.
 */
#include "core/ui/MessageBoxes.h"

#include "core/app/MessageService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {
bool headless()
{
    return !qobject_cast<QApplication*>(QCoreApplication::instance())
           || QGuiApplication::platformName() == QLatin1String("offscreen")
           || QGuiApplication::platformName() == QLatin1String("minimal");
}

Msg::Answer show(const Msg::Request& r)
{
    Msg::Answer a;
    if (headless()) {
        a.button = Msg::DefaultAnswer(r);
        if (r.kind == Msg::Request::Input)
            a.text = r.defaultText;
        return a;
    }
    if (r.kind == Msg::Request::Input) {
        bool ok = false;
        // A cancelled dialog leaves the answer's text empty and gives Cancel.
        const QString t = QInputDialog::getText(QApplication::activeWindow(), r.title, r.text, QLineEdit::Normal, r.defaultText, &ok);
        if (ok)
            a.text = t;
        a.button = ok ? Msg::Ok : Msg::Cancel;
        return a;
    }
    // The icon, button and default-button values are cast straight to Qt's enums, so Msg's numbers
    // must equal QMessageBox's.
    QMessageBox box(static_cast<QMessageBox::Icon>(r.icon), r.title, r.text,
                    QMessageBox::StandardButtons(static_cast<int>(r.buttons.toInt())), QApplication::activeWindow());
    if (r.defaultButton != Msg::NoButton)
        box.setDefaultButton(static_cast<QMessageBox::StandardButton>(r.defaultButton));
    a.button = static_cast<Msg::Button>(box.exec());
    return a;
}
}  // namespace

namespace MessageBoxes {
void Install() { Msg::SetPresenter(show); }
}
