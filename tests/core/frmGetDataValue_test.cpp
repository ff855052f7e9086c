/*
 * Tests frmGetDataValue, a pick list that runs a query, shows only the listed columns, and returns
 * the chosen row's fields to a caller object. The dialog answers by invoking the caller's
 * ReturnResult with a subject and a map of field values; Caller records those calls. makeRows
 * builds four rows whose descriptions mix case and include a percent sign, so the starting-row
 * search can be checked for case-insensitive, literal prefix matching. Other cases cover placement
 * beside a main window, closing with Return, Esc or deactivation, and a list with no rows.
 */
#include "core/ui/frmGetDataValue.h"
#include "tests/support/TestDb.h"

#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTableView>

namespace {
// Q_INVOKABLE puts ReturnResult in the meta-object system, so the dialog can reach it through a
// plain QObject pointer.
class Caller : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void ReturnResult(const QString& subject, const QVariantMap& fields)
    {
        // calls keeps every subject in order, while last holds only the most recent field map.
        calls << subject;
        last = fields;
    }
    QStringList calls;
    QVariantMap last;
};

// Ordered by Desc, the rows come back as Binnenkooi, Kattenkamer, Kooi 50%, kooi groot, indexes 0
// to 3, as the expected rows below rely on.
const QString kSql = QStringLiteral("SELECT ID, [Desc], Code10, Name FROM tblPickTest ORDER BY [Desc]");

void makeRows(Database& db)
{
    db.Execute(QStringLiteral("CREATE TABLE tblPickTest (ID INTEGER, [Desc] TEXT, Code10 TEXT, Name TEXT)"));
    const QList<QStringList> rows{{"1", "Binnenkooi", "BE", "België"},
                                  {"2", "Kattenkamer", "NL", "Nederland"},
                                  {"3", "Kooi 50%", "FR", "Frankrijk"},
                                  {"4", "kooi groot", "DE", "Duitsland"}};
    for (const QStringList& r : rows)
        db.Execute(QStringLiteral("INSERT INTO tblPickTest (ID, [Desc], Code10, Name) VALUES (:a, :b, :c, :d)"),
                   {{":a", r[0].toInt()}, {":b", r[1]}, {":c", r[2]}, {":d", r[3]}});
}
}

class frmGetDataValueTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void showsListedColumnsAndHandsBackFields()
    {
        TestEnv env(false);
        makeRows(env.db());
        QMainWindow main;
        main.setGeometry(100, 50, 800, 600);
        frmGetDataValue::SetMainWindow(&main);
        Caller caller;
        frmGetDataValue dlg;
        dlg.Init(&caller, QStringLiteral("COUNTRY"), kSql, QStringLiteral("Code10,Name,"), QStringLiteral("Code10,Name,"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.RowCount(), 4);
        // "Code10," lists Code10; Name too; Desc and ID are no piece of the list.
        QVERIFY(dlg.DBGrid1->isColumnHidden(0));
        QVERIFY(dlg.DBGrid1->isColumnHidden(1));
        QVERIFY(!dlg.DBGrid1->isColumnHidden(2));
        QVERIFY(!dlg.DBGrid1->isColumnHidden(3));
        QCOMPARE(dlg.Label1->text().toLower(), QStringLiteral("name"));
        // At the main window's right edge, on the screen.
        QVERIFY(dlg.frameGeometry().right() <= main.frameGeometry().right());
        // The right edge sits within 2 pixels of whichever is further left, the main window's
        // right edge or the screen's, so the dialog stays on screen when the main window extends
        // past it.
        QVERIFY(dlg.frameGeometry().right() >= qMin(main.frameGeometry().right(), dlg.screen()->availableGeometry().right()) - 2);
        QVERIFY(dlg.screen()->availableGeometry().contains(dlg.frameGeometry().topLeft()));

        // Row 1 is Kattenkamer, so Return hands back Code10 NL, hides the dialog and calls
        // ReturnResult once with COUNTRY.
        dlg.SetCurrentRow(1);
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(caller.calls, QStringList{QStringLiteral("COUNTRY")});
        // QVariantMap keeps its keys sorted, so this compares the set of returned fields whatever
        // order they were added in.
        QCOMPARE(caller.last.keys(), (QStringList{QStringLiteral("Code10"), QStringLiteral("Name")}));
        QCOMPARE(caller.last.value(QStringLiteral("Code10")).toString(), QStringLiteral("NL"));

        // Esc and losing activation close it without an answer.
        dlg.Init(&caller, QStringLiteral("PLACE"), kSql, QStringLiteral("Name"), QStringLiteral("Name,"));
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        dlg.Init(&caller, QStringLiteral("PLACE"), kSql, QStringLiteral("Name"), QStringLiteral("Name,"));
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&dlg, &deactivate);
        QVERIFY(!dlg.isVisible());
        // Still one call: neither Esc nor deactivation called ReturnResult.
        QCOMPARE(caller.calls.size(), 1);
        // main is destroyed at the end of this case; clearing the static pointer leaves the dialog
        // class no reference to it.
        frmGetDataValue::SetMainWindow(nullptr);
    }

    void startsOnTheFirstRowBeginningWithTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        // KOOI matches Kooi 50% at row 2 regardless of case; kooi 5 also lands on row 2; k_oi and
        // k' match nothing, so the list stays on row 0; kooi g reaches row 3.
        QTest::newRow("any case") << "KOOI" << 2;
        QTest::newRow("percent is a letter") << "kooi 5" << 2;
        QTest::newRow("no wildcard") << "k_oi" << 0;
        QTest::newRow("quote") << "k'" << 0;
        QTest::newRow("second") << "kooi g" << 3;
    }
    void startsOnTheFirstRowBeginningWithTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(int, row);
        TestEnv env(false);
        makeRows(env.db());
        Caller caller;
        frmGetDataValue dlg;
        // The last two arguments give the column searched and the text its value must begin with.
        dlg.Init(&caller, QStringLiteral("ROOMTYPE"), kSql, QStringLiteral("Desc"), QStringLiteral("Desc,"),
                 QStringLiteral("Desc"), typed);
        QCOMPARE(dlg.CurrentRow(), row);
        // No message, even for the quote, so the typed text did not break the query.
        QVERIFY(env.Messages().isEmpty());
    }

    void emptyListCallsNobody()
    {
        TestEnv env(false);
        makeRows(env.db());
        Caller caller;
        frmGetDataValue dlg;
        // The first Init fills the list; the second reuses the dialog with a query that returns no
        // rows.
        dlg.Init(&caller, QStringLiteral("LANGUAGE"), kSql + QString(), QStringLiteral("Code10"), QStringLiteral("Code10,"));
        dlg.Init(&caller, QStringLiteral("LANGUAGE"),
                 QStringLiteral("SELECT ID, Code10 FROM tblPickTest WHERE ID < 0"), QStringLiteral("Code10"),
                 QStringLiteral("Code10,"));
        // Picking from the empty list closes the dialog without calling ReturnResult.
        dlg.Pick();
        QVERIFY(!dlg.isVisible());
        QVERIFY(caller.calls.isEmpty());
    }
};

QTEST_MAIN(frmGetDataValueTest)
#include "frmGetDataValue_test.moc"
