#pragma once
// The ways a receptionist closes a dialog that edits a grid row, as rows of a data-driven test:
// "how" and the "state" it hands back.
#include "tests/support/TypedKeys.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>

namespace RowDialogClosing {
// Adds the columns and the rows: OK, OK -> Nieuw (when the dialog has it), Annuleren, Escape,
// and the close box with the state it leaves. Enter in a field closes none of them.
inline void AddRows(bool withOkNew, const QString& closeBoxState)
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("state");
    QTest::newRow("OK") << QStringLiteral("ok") << QStringLiteral("new");
    if (withOkNew)
        QTest::newRow("OK -> Nieuw") << QStringLiteral("oknew") << QStringLiteral("Addnew");
    QTest::newRow("Annuleren") << QStringLiteral("cancel") << QStringLiteral("Cancel");
    QTest::newRow("Escape") << QStringLiteral("escape") << QStringLiteral("Cancel");
    QTest::newRow("close box") << QStringLiteral("close") << closeBoxState;
}

struct Controls {
    QPushButton* ok = nullptr;
    QPushButton* okNew = nullptr;
    QPushButton* cancel = nullptr;
    QWidget* escapeIn = nullptr;  // a box that gets the Escape key
};

// Closes the shown dialog the way a row names, with a real key for Escape.
inline void Close(QDialog& dlg, const QString& how, const Controls& c)
{
    if (how == QLatin1String("ok"))
        c.ok->click();
    else if (how == QLatin1String("oknew"))
        c.okNew->click();
    else if (how == QLatin1String("cancel"))
        c.cancel->click();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(c.escapeIn, Qt::Key_Escape);
    else
        dlg.close();
}

// Types Enter in a field of the shown dialog, which stays open; the focus moves on to the next
// field exactly when movesOn.
inline void EnterIn(QDialog& dlg, QWidget* field, bool movesOn)
{
    bool movedOn = false;
    TypedKeys::EnterIn(field, movedOn);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(dlg.isVisible());
    QCOMPARE(movedOn, movesOn);
}
}
