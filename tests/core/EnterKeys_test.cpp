#include "core/ui/EnterKeys.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A dialog as the program builds them: fields, then a row of buttons, none of them named.
struct Form {
    QDialog dlg;
    QLineEdit* text = new QLineEdit(&dlg);
    QDateEdit* date = new QDateEdit(QDate(2026, 12, 17), &dlg);
    QComboBox* combo = new QComboBox(&dlg);
    QSpinBox* number = new QSpinBox(&dlg);
    QListWidget* list = new QListWidget(&dlg);
    QPushButton* deliver = new QPushButton(QStringLiteral("Overhandigd"), &dlg);
    QPushButton* close = new QPushButton(QStringLiteral("Sluiten"), &dlg);
    int delivered = 0;
    int closed = 0;

    Form()
    {
        auto* l = new QVBoxLayout(&dlg);
        for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(date), static_cast<QWidget*>(combo),
                           static_cast<QWidget*>(number), static_cast<QWidget*>(list), static_cast<QWidget*>(deliver),
                           static_cast<QWidget*>(close)})
            l->addWidget(w);
        combo->addItems({QStringLiteral("Alle"), QStringLiteral("K1")});
        list->addItems({QStringLiteral("a"), QStringLiteral("b")});
        list->setCurrentRow(0);
        QObject::connect(deliver, &QPushButton::clicked, [this] { ++delivered; });
        QObject::connect(close, &QPushButton::clicked, [this] { ++closed; });
    }
    void show()
    {
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    }
    QList<QWidget*> fields() const { return {text, date, combo, number, list}; }
};

void enter(QWidget* w)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
}
}  // namespace

class EnterKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Enter in a field of a dialog that names no button presses none, not even after Tab passed
    // over a button; the dialog stays open.
    void enterInAFieldPressesNothing()
    {
        Form f;
        f.show();
        for (QWidget* w : f.fields())
            enter(w);
        f.deliver->setFocus();
        f.text->setFocus();  // a button that had the focus is no default afterwards
        enter(f.text);
        QCOMPARE(f.delivered, 0);
        QCOMPARE(f.closed, 0);
        QVERIFY(f.dlg.isVisible());
        QVERIFY(!f.deliver->isDefault());
        QVERIFY(!f.close->isDefault());
    }

    // The button the window names is what Enter presses, from any field; a hidden or disabled one
    // is not pressed, and nothing else is instead.
    void theNamedButton()
    {
        Form f;
        EnterKeys::SetEnterButton(f.close);
        f.show();
        for (QWidget* w : f.fields()) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
        }
        QCOMPARE(f.closed, 5);
        QCOMPARE(f.delivered, 0);
        f.close->setEnabled(false);
        enter(f.text);
        f.close->setEnabled(true);
        f.close->hide();
        enter(f.text);
        QCOMPARE(f.closed, 5);
        QCOMPARE(f.delivered, 0);
    }

    // Enter on a button with the focus presses that button, whichever the window names.
    void theFocusedButton()
    {
        Form f;
        EnterKeys::SetEnterButton(f.close);
        f.show();
        f.deliver->setFocus();
        QTest::keyClick(f.deliver, Qt::Key_Return);
        QCOMPARE(f.delivered, 1);
        QCOMPARE(f.closed, 0);
    }

    // A field's own Enter (a filter, moving on) comes first and the dialog never sees the key.
    void aFieldThatTakesEnter()
    {
        Form f;
        EnterKeys::SetEnterButton(f.close);
        f.show();
        class Takes : public QObject {
        public:
            int seen = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
                    ++seen;
                    return true;
                }
                return false;
            }
        } takes;
        f.text->installEventFilter(&takes);
        enter(f.text);
        QCOMPARE(takes.seen, 1);
        QCOMPARE(f.closed, 1);  // the keypad's Enter was not taken by the field
    }

    // Qt's message boxes keep their default button on Enter.
    void messageBoxesKeepTheirWays()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("T"), QStringLiteral("Toch wissen?"), QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
        QCOMPARE(box.exec(), int(QMessageBox::No));
    }
};

QTEST_MAIN(EnterKeysTest)
#include "EnterKeys_test.moc"
