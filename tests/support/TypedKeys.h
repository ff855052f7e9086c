#pragma once
#include <QApplication>
#include <QtTest/QtTest>

// Keys as the receptionist types them: each to the widget that has the focus (a grid, or the
// cell's editor once typing opened it), fallback when none has.
namespace TypedKeys {
inline void Type(QWidget* fallback, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fallback, c.toLatin1());
}
inline void Key(QWidget* fallback, Qt::Key k)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fallback, k);
    QCoreApplication::processEvents();  // an editor hands its text over after the key
}
// Enter and then the keypad's Enter typed in field, which has the focus first.
inline void PressEnter(QWidget* field)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
}
// Enter typed in a field of a shown window as a receptionist types it: the field is entered and
// the key goes to the widget that took the focus (a combo box for its line edit, a box for the
// widget it hands its focus to).
// Types typed and then Enter in field; movedOn tells whether the focus left the widget that
// took the keys.
inline void EnterIn(QWidget* field, bool& movedOn, const QString& typed = QString())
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
}  // namespace TypedKeys
