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
}  // namespace TypedKeys
