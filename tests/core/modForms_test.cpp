/*
 * Exercises the numeric key filter, the blank-line trimmer, a record copy and picture loading from
 * bytes with Qt Test. The data-driven cases call modForms::FilterNumericKey directly with a key
 * code, an input mode and a QLineEdit whose text, caret or selection set the context. They compare
 * the key code it returns, where 0 means the key is refused. Other cases install the filter on
 * line edits inside a shown, active form and drive them with QTest key events, since focus moves
 * through Tab need an active window. The last case checks CTable::CopyTo and that
 * LoadPictureFromBytes gives a null image for bytes that are no picture.
 */
#include "core/db/CTable.h"
#include "core/util/mOLELoadPictureB.h"
#include "core/ui/modForms.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>

class modFormsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Each row gives the mode, whether a minus is allowed, the box's text, the caret position, the
    // key code and the code the filter must return. Going by the results, mode 0 refuses a comma,
    // mode 1 takes one and mode 2 takes a slash. Keys 8 and 13 are Backspace and Enter, which pass
    // in each mode shown.
    void numericKeys_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("digit") << 0 << false << "12" << 2 << int('5') << int('5');
        QTest::newRow("letter") << 1 << false << "" << 0 << int('a') << 0;
        QTest::newRow("backspace") << 0 << false << "1" << 1 << 8 << 8;
        QTest::newRow("enter") << 1 << false << "1" << 1 << 13 << 13;
        // The point key comes back as a comma, so "12" followed by "." shows "12,".
        QTest::newRow("point becomes comma") << 1 << false << "12" << 2 << int('.') << int(',');
        // The text "1,5" already holds a comma, so a second one is refused.
        QTest::newRow("second comma") << 1 << false << "1,5" << 3 << int(',') << 0;
        QTest::newRow("comma in whole numbers") << 0 << false << "12" << 2 << int(',') << 0;
        // This row and the next three show a minus is taken only when negative is set, the caret
        // is at 0 and the text holds no minus yet.
        QTest::newRow("minus at start") << 1 << true << "12" << 0 << int('-') << int('-');
        QTest::newRow("minus after digit") << 1 << true << "12" << 1 << int('-') << 0;
        QTest::newRow("minus not allowed") << 1 << false << "" << 0 << int('-') << 0;
        QTest::newRow("second minus") << 1 << true << "-1" << 0 << int('-') << 0;
        // In mode 2 digits, the slash and control keys pass and letters are refused.
        QTest::newRow("date slash") << 2 << false << "12" << 2 << int('/') << int('/');
        QTest::newRow("date digit") << 2 << false << "" << 0 << int('3') << int('3');
        QTest::newRow("date control key") << 2 << false << "" << 0 << 8 << 8;
        QTest::newRow("date letter") << 2 << false << "" << 0 << int('x') << 0;
    }
    void numericKeys()
    {
        QFETCH(int, mode);
        QFETCH(bool, negative);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(int, expected);
        // No window is needed because the filter is called directly rather than reached through
        // key events.
        QLineEdit le;
        le.setText(text);
        le.setCursorPosition(caret);
        QCOMPARE(modForms::FilterNumericKey(key, mode, &le, negative), expected);
    }

    // A key typed over selected text (a box entered with Tab shows its text selected) is
    // judged by the text that stays: the minus may start it, one decimal comma may follow.
    void keysOverASelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        // The selection is replaced by the key, so only the text outside it counts. Over "12,50"
        // from 2 with length 3, "12" stays before the caret, which refuses a minus there. The same
        // selection lets a comma in, because the old comma goes with it.
        QTest::newRow("minus over all") << "12,50" << 0 << 5 << int('-') << int('-');
        QTest::newRow("minus over a minus") << "-5" << 0 << 2 << int('-') << int('-');
        QTest::newRow("minus over the end") << "12,50" << 2 << 3 << int('-') << 0;
        QTest::newRow("comma over a comma") << "12,50" << 2 << 3 << int(',') << int(',');
    }
    void keysOverASelection()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, key);
        QFETCH(int, expected);
        QLineEdit le;
        le.setText(text);
        le.setSelection(start, length);
        QCOMPARE(modForms::FilterNumericKey(key, modForms::Decimal, &le, true), expected);
    }

    void filterOnALineEdit()
    {
        QLineEdit le;
        modForms::InstallNumericFilter(&le, modForms::Decimal, true);
        // The point becomes a comma and x is dropped. The second point is refused because a comma
        // is already there, which leaves "-12,57".
        QTest::keyClicks(&le, QStringLiteral("-12.5x.7"));
        QCOMPARE(le.text(), QStringLiteral("-12,57"));
    }

    // Tab moves on and Escape reaches the window: the filter takes neither for a typed key.
    void escapeAndTabPassTheFilter()
    {
        // Both edits share a parent so Tab has a next widget to move to.
        QWidget form;
        auto* le = new QLineEdit(&form);
        auto* next = new QLineEdit(&form);
        modForms::InstallNumericFilter(le, modForms::Decimal);
        int escapes = 0;
        // Counts Escape presses that reach the form. It returns false so the event is not stopped
        // there.
        struct EscapeCounter : QObject {
            int& n;
            explicit EscapeCounter(int& count) : n(count) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                    ++n;
                return false;
            }
        } counter(escapes);
        form.installEventFilter(&counter);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        le->setFocus();
        QTest::keyClick(le, Qt::Key_Escape);
        QCOMPARE(escapes, 1);  // the line edit passed it up to its window
        QTest::keyClick(le, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        // Neither key was inserted as text.
        QCOMPARE(le->text(), QString());
    }

    // Tab and Shift+Tab leave a filtered field as they leave any other; Esc reaches the window.
    void navigationKeysPassTheFilter()
    {
        QWidget form;
        auto* before = new QLineEdit(&form);
        auto* number = new QLineEdit(QStringLiteral("12"), &form);
        auto* after = new QLineEdit(&form);
        modForms::InstallNumericFilter(number, modForms::WholeNumber);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        number->setFocus();
        QTest::keyClick(number, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        number->setFocus();
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier.
        QTest::keyClick(number, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(number->text(), QStringLiteral("12"));
        // Delete and Backspace still edit.
        number->setFocus();
        // With the caret at 0, Delete removes the "1" of "12".
        number->setCursorPosition(0);
        QTest::keyClick(number, Qt::Key_Delete);
        QCOMPARE(number->text(), QStringLiteral("2"));
    }

    // Blanks at both ends of each line and empty lines are removed. The input's own line break is
    // kept between the remaining lines, so CRLF stays CRLF and a bare LF stays LF.
    void trimBlankLines_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("one word") << " \r\na \r\n "
                                  << "a";
        QTest::newRow("inner lines") << "a  \r\n  b\r\n\r\n"
                                     << "a\r\nb";
        QTest::newRow("line feeds") << "\n x \n y\n"
                                    << "x\ny";
        QTest::newRow("untouched") << "a b"
                                   << "a b";
    }
    void trimBlankLines()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // TrimBlankLines both returns the result and rewrites its argument, so a copy is passed
        // and both are compared.
        QString text = in;
        QCOMPARE(modForms::TrimBlankLines(text), out);
        QCOMPARE(text, out);
    }

    void smallRecordsAndPictures()
    {
        // CopyTo fills an existing target. Name, a text field, and Total, a double, are checked.
        CTable a;
        a.ID = QStringLiteral("7");
        a.Name = QStringLiteral("Kooi 7");
        a.Items = 3;
        a.Total = 12.5;
        CTable b;
        a.CopyTo(b);
        QCOMPARE(b.Name, a.Name);
        QCOMPARE(b.Total, 12.5);

        // A 4×3 PNG is encoded in memory to give the loader real image bytes.
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        QCOMPARE(mOLELoadPictureB::LoadPictureFromBytes(bytes).size(), QSize(4, 3));
        // Empty bytes and bytes that are no image both give a null image rather than an error.
        QVERIFY(mOLELoadPictureB::LoadPictureFromBytes(QByteArray()).isNull());
        QVERIFY(mOLELoadPictureB::LoadPictureFromBytes(QByteArray("geen foto")).isNull());
    }
};

QTEST_MAIN(modFormsTest)
#include "modForms_test.moc"
