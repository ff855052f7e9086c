#include "core/app/MessageService.h"
#include "core/ui/DateBox.h"
#include "core/util/Clock.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A window with a date box between two other boxes, so Tab has somewhere to go.
struct Form {
    explicit Form(const QString& format = QStringLiteral("dd/MM/yyyy"), bool nullable = false)
    {
        auto* lay = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        box = new DateBox(&window);
        box->setDisplayFormat(format);
        if (nullable) {
            box->setMinimumDate(QDate(1900, 1, 1));
            box->setSpecialValueText(QStringLiteral(" "));
        }
        after = new QLineEdit(&window);
        lay->addWidget(before);
        lay->addWidget(box);
        lay->addWidget(after);
        box->setDate(QDate(2026, 12, 13));
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
        QObject::connect(box, &QDateEdit::dateChanged, [this](QDate d) { changes << d; });
    }
    QWidget window;
    QLineEdit* before;
    DateBox* box;
    QLineEdit* after;
    QList<QDate> changes;
};
}

class DateBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        Clock::SetNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    }
    void init()
    {
        Msg::SetHandler([](const Msg::Request&) { return Msg::Answer{}; });
        Msg::ClearHistory();
    }

    void parse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("slashes") << "15/03/2020" << QDate(2020, 3, 15);
        QTest::newRow("eight digits") << "15012027" << QDate(2027, 1, 15);
        QTest::newRow("six digits") << "150127" << QDate(2027, 1, 15);
        QTest::newRow("day month") << "1503" << QDate(2026, 3, 15);
        QTest::newRow("short parts") << "5-3-20" << QDate(2020, 3, 5);
        QTest::newRow("dots, day month") << "1.2" << QDate(2026, 2, 1);
        QTest::newRow("birth year last century") << "15/03/85" << QDate(1985, 3, 15);
        QTest::newRow("weekday in front") << "ma 15/03/2027" << QDate(2027, 3, 15);
        QTest::newRow("no such day") << "31/02/2026" << QDate();
        QTest::newRow("month 13") << "01132026" << QDate();
        QTest::newRow("five digits") << "15032" << QDate();
        QTest::newRow("three-digit year") << "15/03/202" << QDate();
        QTest::newRow("words") << "morgen" << QDate();
    }
    void parse()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QCOMPARE(DateBox::ParseTyped(typed, QDate(2026, 12, 13)), date);
    }

    // Typed anywhere in the box, then Tab: the date is taken and the focus moves on.
    void typedThenTab_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        QTest::newRow("caret at the start") << "dd/MM/yyyy" << 0 << "15/03/2020" << QDate(2020, 3, 15) << "15/03/2020";
        QTest::newRow("caret in the year") << "dd/MM/yyyy" << 8 << "15012027" << QDate(2027, 1, 15) << "15/01/2027";
        QTest::newRow("with weekday") << "ddd dd/MM/yyyy" << 5 << "15012027" << QDate(2027, 1, 15) << QLocale().toString(QDate(2027, 1, 15), QStringLiteral("ddd dd/MM/yyyy"));
    }
    void typedThenTab()
    {
        QFETCH(QString, format);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        Form f(format);
        f.box->findChild<QLineEdit*>()->setCursorPosition(caret);
        QTest::keyClicks(f.box, typed);
        QVERIFY(f.changes.isEmpty());  // nothing half-typed reaches the window
        QTest::keyClick(f.box, Qt::Key_Tab);
        QCOMPARE(f.box->date(), date);
        QCOMPARE(f.box->text(), shown);
        QCOMPARE(f.changes, QList<QDate>{date});
        QVERIFY(f.after->hasFocus());
        QVERIFY(Msg::History().isEmpty());
    }

    // Tab leaves at once (never walks day, month, year) and keeps the date.
    void tabKeepsTheDate()
    {
        Form f;
        f.box->findChild<QLineEdit*>()->setCursorPosition(0);
        QTest::keyClick(f.box, Qt::Key_Tab);
        QVERIFY(f.after->hasFocus());
        QCOMPARE(f.box->date(), QDate(2026, 12, 13));
        f.box->setFocus();
        QTest::keyClick(f.box, Qt::Key_Backtab);
        QVERIFY(f.before->hasFocus());
        QCOMPARE(f.box->date(), QDate(2026, 12, 13));
        QVERIFY(f.changes.isEmpty());
    }

    void enterTakesTheDate()
    {
        Form f;
        QTest::keyClicks(f.box, QStringLiteral("010227"));
        QTest::keyClick(f.box, Qt::Key_Return);
        QCOMPARE(f.box->date(), QDate(2027, 2, 1));
        QVERIFY(f.box->hasFocus());
        // Enter on the date as it stands tells the window of no change.
        QTest::keyClick(f.box, Qt::Key_Return);
        QCOMPARE(f.changes, QList<QDate>{QDate(2027, 2, 1)});
    }

    // A text that is no date is refused with a message, the box keeps the focus and its date.
    void noDateIsRefused()
    {
        Form f;
        QTest::keyClicks(f.box, QStringLiteral("31022026"));
        QTest::keyClick(f.box, Qt::Key_Tab);
        QVERIFY(f.box->hasFocus());
        QCOMPARE(f.box->date(), QDate(2026, 12, 13));
        QCOMPARE(Msg::History().size(), 1);
        QVERIFY(Msg::History().first().text.contains(QStringLiteral("geen geldige datum")));
        // Esc gives the old date back; a correction is taken.
        QTest::keyClick(f.box, Qt::Key_Escape);
        QCOMPARE(f.box->text(), QStringLiteral("13/12/2026"));
        QTest::keyClicks(f.box, QStringLiteral("28022026"));
        QTest::keyClick(f.box, Qt::Key_Tab);
        QCOMPARE(f.box->date(), QDate(2026, 2, 28));
        QVERIFY(f.changes.size() == 1);
    }

    // A refused date is said once: the message takes the window's focus while it is shown, which
    // is no leaving of the box; the typing waits there for a correction.
    void refusedOnceWhileTheMessageHasTheFocus()
    {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QWidget message;
        Msg::SetHandler([&](const Msg::Request&) {
            message.show();
            QApplication::setActiveWindow(&message);
            QCoreApplication::processEvents();
            message.hide();
            QApplication::setActiveWindow(&f.window);
            QCoreApplication::processEvents();
            return Msg::Answer{};
        });
        QTest::keyClicks(f.box, QStringLiteral("20"));
        QTest::keyClick(f.box, Qt::Key_Return);
        QTest::qWait(20);
        QCOMPARE(Msg::History().size(), 1);
        QCOMPARE(f.box->text(), QStringLiteral("20"));
        QVERIFY(f.changes.isEmpty());
    }

    // Leaving by the mouse with a bad text: the old date stays and the message follows.
    void focusLostWithBadText()
    {
        Form f;
        QTest::keyClicks(f.box, QStringLiteral("99"));
        f.after->setFocus();
        QCOMPARE(f.box->date(), QDate(2026, 12, 13));
        QCOMPARE(f.box->text(), QStringLiteral("13/12/2026"));
        QTRY_COMPARE(Msg::History().size(), 1);
    }

    // Backspace edits the shown text; a box that may be empty takes an emptied text as no date.
    void backspaceAndEmpty()
    {
        Form f(QStringLiteral("dd/MM/yyyy"), true);
        f.box->findChild<QLineEdit*>()->setCursorPosition(10);
        QTest::keyClick(f.box, Qt::Key_Backspace);
        QTest::keyClicks(f.box, QStringLiteral("7"));
        QTest::keyClick(f.box, Qt::Key_Tab);
        QCOMPARE(f.box->date(), QDate(2027, 12, 13));
        f.box->setFocus();
        f.box->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(f.box, QStringLiteral("1"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f.box, Qt::Key_Backspace);
        QTest::keyClick(f.box, Qt::Key_Tab);
        QCOMPARE(f.box->date(), f.box->minimumDate());
        QVERIFY(Msg::History().isEmpty());
    }
};

QTEST_MAIN(DateBoxTest)
#include "DateBox_test.moc"
