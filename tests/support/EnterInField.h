#pragma once
// Enter typed in a field of a shown window as a receptionist types it: the field is entered and
// the key goes to the widget that took the focus (a combo box for its line edit, a box for the
// widget it hands its focus to).
#include <QApplication>
#include <QWidget>
#include <QtTest>

namespace EnterInField {
// Types typed and then Enter in field; movedOn tells whether the focus left the widget that
// took the keys.
inline void Type(QWidget* field, bool& movedOn, const QString& typed = QString())
{
    QWidget* window = field->window();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    field->setFocus(Qt::TabFocusReason);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && (focus == field || field->isAncestorOf(focus)), qPrintable(field->objectName()));
    if (!typed.isEmpty())
        QTest::keyClicks(focus, typed);
    QTest::keyClick(focus, Qt::Key_Return);
    movedOn = !focus->hasFocus();
}
}
