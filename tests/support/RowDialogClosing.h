#pragma once
// The ways a receptionist closes a dialog that edits a grid row, as rows of a data-driven test:
// "how" and the "state" it hands back.
#include <QDialog>
#include <QPushButton>
#include <QtTest>

namespace RowDialogClosing {
// Adds the columns and the rows: OK, Enter in a text box, OK -> Nieuw (when the dialog has
// it), Annuleren, Escape, and the close box with the state it leaves.
inline void AddRows(bool withOkNew, const QString& closeBoxState)
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("state");
    QTest::newRow("OK") << QStringLiteral("ok") << QStringLiteral("new");
    QTest::newRow("Enter in a text box") << QStringLiteral("enter") << QStringLiteral("new");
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
    QWidget* enterIn = nullptr;   // a text box where Enter means OK
    QWidget* escapeIn = nullptr;  // a box that gets the Escape key
};

// Closes the shown dialog the way a row names, with real keys for Enter and Escape.
inline void Close(QDialog& dlg, const QString& how, const Controls& c)
{
    if (how == QLatin1String("ok"))
        c.ok->click();
    else if (how == QLatin1String("enter"))
        QTest::keyClick(c.enterIn, Qt::Key_Return);
    else if (how == QLatin1String("oknew"))
        c.okNew->click();
    else if (how == QLatin1String("cancel"))
        c.cancel->click();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(c.escapeIn, Qt::Key_Escape);
    else
        dlg.close();
}
}
