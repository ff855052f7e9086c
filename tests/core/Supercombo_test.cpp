/*
 * Tests the type-ahead combo box by typing keys into it or by calling its setters, then checking
 * its text, selection, list index and key. Each test builds a fresh fixture whose box holds three
 * items, counts Change signals and collects every NotInList text. leave() sends a focus-out, which
 * is the point where the tests expect unmatched text to be reported.
 */
#include "core/ui/Supercombo.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// The keys are mixed on purpose: two numbers and one text, so that keysShowItemsWithoutChange can
// show that a key's type matters.
struct Fixture {
    Fixture()
    {
        box.SetShowList(false);
        box.AddItem(QStringLiteral("Hond"), 1);
        box.AddItem(QStringLiteral("Kat"), 2);
        box.AddItem(QStringLiteral("Konijn"), QStringLiteral("K3"));
        QObject::connect(&box, &Supercombo::Change, [this] { ++changes; });
        // The handler only records the text and leaves the bool as it came.
        QObject::connect(&box, &Supercombo::NotInList, [this](const QString& w, bool&) { notInList << w; });
    }
    QLineEdit* edit() { return box.Combo1->lineEdit(); }
    // The focus-out is sent straight to the line edit, so no window has to be shown or activated
    // for the box to react to leaving.
    void leave()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit(), &out);
    }
    Supercombo box;
    int changes = 0;
    QStringList notInList;
};
}

class SupercomboTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void typeAheadCompletesAndSelects()
    {
        Fixture f;
        // "k" is completed to the first item that starts with it, Kat at index 1, not Konijn. The
        // completed "at" is selected (start 1, length 2), so the next key typed replaces it.
        QTest::keyClicks(f.edit(), QStringLiteral("k"));
        QCOMPARE(f.box.Text(), QStringLiteral("Kat"));
        QCOMPARE(f.box.SelStart(), 1);
        QCOMPARE(f.box.SelLength(), 2);
        QCOMPARE(f.box.ListIndex(), 1);
        // The typed text is now "ko", so Konijn is the match, with "nijn" selected (start 2,
        // length 4).
        QTest::keyClicks(f.edit(), QStringLiteral("o"));
        QCOMPARE(f.box.Text(), QStringLiteral("Konijn"));
        QCOMPARE(f.box.SelStart(), 2);
        QCOMPARE(f.box.SelLength(), 4);
        QCOMPARE(f.box.Key(), QVariant(QStringLiteral("K3")));
        // Backspace takes the completed part away and completes nothing.
        QTest::keyClick(f.edit(), Qt::Key_Backspace);
        QCOMPARE(f.box.Text(), QStringLiteral("Ko"));
        QCOMPARE(f.box.SelLength(), 0);
        QCOMPARE(f.box.Key(), QVariant(QString()));
        // "Ko" matches no item in full, so leaving reports it exactly once.
        f.leave();
        QCOMPARE(f.notInList, QStringList{QStringLiteral("Ko")});
    }

    void unknownTextRaisesNotInList()
    {
        Fixture f;
        // No item starts with "Kx", so nothing is completed and no row is chosen.
        QTest::keyClicks(f.edit(), QStringLiteral("Kx"));
        QCOMPARE(f.box.Text(), QStringLiteral("Kx"));
        QCOMPARE(f.box.ListIndex(), -1);
        f.leave();
        QCOMPARE(f.notInList, QStringList{QStringLiteral("Kx")});
    }

    void leavingWithAnItemOrNothingIsQuiet_data()
    {
        QTest::addColumn<QString>("text");
        // "kat" differs from Kat only in case, so it counts as that item and takes its key 2.
        // Empty text is not reported either.
        QTest::newRow("other case") << "kat";
        QTest::newRow("empty") << "";
    }
    void leavingWithAnItemOrNothingIsQuiet()
    {
        QFETCH(QString, text);
        Fixture f;
        f.box.SetText(text);
        f.leave();
        QVERIFY(f.notInList.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(f.box.Key(), QVariant(2));
    }

    void keysShowItemsWithoutChange()
    {
        Fixture f;
        // "k3" finds the text key "K3", and 1.0 finds the number key 1. Found keys show their item
        // without raising Change. An unknown key (99) and an empty key both clear the text, and
        // each raises Change once, which brings the count to 1 and then 2.
        f.box.SetKey(QStringLiteral("k3"));
        QCOMPARE(f.box.Text(), QStringLiteral("Konijn"));
        f.box.SetKey(1.0);
        QCOMPARE(f.box.Text(), QStringLiteral("Hond"));
        QCOMPARE(f.box.ListIndex(), 0);
        QCOMPARE(f.changes, 0);
        f.box.SetKey(99);
        QCOMPARE(f.box.Text(), QString());
        QCOMPARE(f.changes, 1);
        f.box.SetKey(2);
        f.box.SetKey(QVariant());
        QCOMPARE(f.box.Text(), QString());
        QCOMPARE(f.changes, 2);
        // A number and a text are different keys.
        f.box.SetKey(QStringLiteral("2"));
        QCOMPARE(f.box.Text(), QString());
    }

    void sameTextGivesFirstKey()
    {
        Fixture f;
        // The third argument puts the new Kat at index 0, and NewIndex reports that position.
        f.box.AddItem(QStringLiteral("Kat"), 20, 0);  // in front of the other Kat
        QCOMPARE(f.box.NewIndex(), 0);
        // Text matching ignores case and takes the first row in the list, so "KAT" gets key 20.
        f.box.SetText(QStringLiteral("KAT"));
        QCOMPARE(f.box.Key(), QVariant(20));
        f.box.SetKey(2);  // keys are found in the order they were added
        QCOMPARE(f.box.Text(), QStringLiteral("Kat"));
        // The first Kat moved from index 1 to index 2 when the new item was inserted in front of
        // it.
        QCOMPARE(f.box.ListIndex(), 2);
    }

    void clearKeepsTypedText()
    {
        Fixture f;
        // "Ko" completes to Konijn. Delete removes the selected "nijn" and leaves "Ko".
        QTest::keyClicks(f.edit(), QStringLiteral("Ko"));
        QTest::keyClick(f.edit(), Qt::Key_Delete);  // drop the completed part
        QCOMPARE(f.box.Text(), QStringLiteral("Ko"));
        // Clear empties the list and the key but keeps the typed text and the cursor after it.
        f.box.Clear();
        QCOMPARE(f.box.Text(), QStringLiteral("Ko"));
        QCOMPARE(f.edit()->cursorPosition(), 2);
        QCOMPARE(f.box.ListCount(), 0);
        QCOMPARE(f.box.Key(), QVariant(QString()));
    }

    void keyHandlersCanSwallowKeys()
    {
        Fixture f;
        // The key arrives by reference: setting it to 0 swallows it, and any other value is typed
        // in its place. So "xq" becomes just "h", which completes to Hond.
        connect(&f.box, &Supercombo::KeyPress, this, [](int& k) {
            if (k == 'x')
                k = 0;
            else if (k == 'q')
                k = 'h';
        });
        QTest::keyClicks(f.edit(), QStringLiteral("xq"));
        QCOMPARE(f.box.Text(), QStringLiteral("Hond"));
    }

    // Keys typed while the box has the focus come to its combo box, as a receptionist types
    // them: the box completes them and its handlers see each key once, Enter too.
    void keysTypedWithTheFocus()
    {
        Fixture f;
        QList<int> pressed;
        connect(&f.box, &Supercombo::KeyPress, this, [&pressed](int& k) { pressed << k; });
        f.box.show();
        // Focus only reaches the box once its window is really active, so the test waits for that
        // before calling setFocus.
        QApplication::setActiveWindow(&f.box);
        QVERIFY(QTest::qWaitForWindowActive(&f.box));
        f.box.setFocus();
        QWidget* focus = QApplication::focusWidget();
        // The focus lands on the inner combo box, not on its line edit, and the keys are sent
        // there.
        QCOMPARE(focus, static_cast<QWidget*>(f.box.Combo1));
        QTest::keyClicks(focus, QStringLiteral("ko"));
        QCOMPARE(f.box.Text(), QStringLiteral("Konijn"));
        QCOMPARE(f.box.Key(), QVariant(QStringLiteral("K3")));
        QTest::keyClick(focus, Qt::Key_Return);
        // Each key is seen exactly once, and Return is reported as 13.
        QCOMPARE(pressed, (QList<int>{'k', 'o', 13}));
    }
};

QTEST_MAIN(SupercomboTest)
#include "Supercombo_test.moc"
