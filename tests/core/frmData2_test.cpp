/*
 * Tests the window with two grids: DBGrid1 edits tblCountries and DBGrid2 edits tblLanguage, each
 * reached through the TableGrid wrappers Countries() and Languages(). The first case shows that a
 * value typed in the empty last row inserts a record and that edits go straight to the database:
 * country columns are stored upper case, a language name keeps its case, and the code editor makes
 * letters upper case while they are typed. The data-driven case arms each SaveFailure kind after
 * the window has loaded. It checks that a failed cell keeps the typed text in italics with one
 * message, and that closing once the failure is lifted stores the text once.
 */
#include "core/ui/TableGrid.h"
#include "core/ui/frmData2.h"
#include "tests/support/SaveFailure.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <memory>

class frmData2Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void countriesUpperCaseAndLanguagesCode()
    {
        TestEnv env;
        frmData2 w;
        w.Form_Activate();
        // RowCount excludes the empty entry row, so index before is that row; typing in it must
        // add exactly one row.
        const int before = w.Countries()->RowCount();
        // A value typed in the empty last row adds a country; every value is stored upper case.
        w.Countries()->Edit(before, 4, QStringLiteral("belgië"));
        QCOMPARE(w.Countries()->RowCount(), before + 1);
        // The query compares with the upper-case literal, so it finds the row only if the typed
        // lower-case text, including the non-ASCII letter, was converted before storing.
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE Name = 'BELGIË'")).toInt(), 1);
        // The new country is looked up by its stored name rather than assumed to sit at index
        // before, so the check holds wherever the grid places it after the insert.
        int row = -1;
        for (int r = 0; r < w.Countries()->RowCount(); ++r)
            if (w.Countries()->Text(r, 4) == QStringLiteral("BELGIË"))
                row = r;
        QVERIFY(row >= 0);
        // Column 5 is stored in Nat; the trailing apostrophe checks that a quote in typed text is
        // stored as a plain character and upper-cased along with the rest.
        w.Countries()->Edit(row, 5, QStringLiteral("belg'"));
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Nat FROM tblCountries WHERE Name = 'BELGIË'")).toString(),
                 QStringLiteral("BELG'"));

        const int langs = w.Languages()->RowCount();
        // Column 1 of the language grid is the code; the same entry-row rule adds the language.
        w.Languages()->Edit(langs, 1, QStringLiteral("fr"));
        int fr = -1;
        for (int r = 0; r < w.Languages()->RowCount(); ++r)
            if (w.Languages()->Text(r, 1) == QStringLiteral("FR"))
                fr = r;
        QVERIFY(fr >= 0);
        // Column 2, the language name, is stored exactly as typed, unlike the country columns and
        // the code.
        w.Languages()->Edit(fr, 2, QStringLiteral("Frans"));
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Name FROM tblLanguage WHERE Code = 'FR'")).toString(), QStringLiteral("Frans"));

        // A language code shows in upper case as it is typed.
        QStyleOptionViewItem option;
        // The delegate is asked for an editor directly, as the view would ask when editing starts;
        // the unique_ptr deletes it because it is never handed to the view.
        const QModelIndex codeCell = w.DBGrid2->model()->index(fr, 1);
        std::unique_ptr<QWidget> editor(w.DBGrid2->itemDelegateForIndex(codeCell)->createEditor(w.DBGrid2->viewport(), option, codeCell));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(line);
        // keyClicks sends the letters one at a time, so the upper case must come from the editor
        // as each key arrives and not from the later store.
        QTest::keyClicks(line, QStringLiteral("de"));
        QCOMPARE(line->text(), QStringLiteral("DE"));
    }

    // A cell whose write fails keeps what was typed, marked, and the user is told so; closing the
    // window while it still fails keeps it open; the next write stores the typing once. A COMMIT
    // whose answer alone was lost counts as stored.
    void failedCellStaysTyped_data()
    {
        // Each failure kind gets two rows: editing an existing country's name and typing a new
        // country in the entry row. Each row is named after its kind and case.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("newRow");
        for (const SaveFailure::Kind k : SaveFailure::All())
            for (const bool newRow : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromLatin1(SaveFailure::Name(k)),
                                                                      newRow ? QStringLiteral("new country") : QStringLiteral("country name"))))
                    << int(k) << newRow;
    }
    void failedCellStaysTyped()
    {
        QFETCH(int, kind);
        QFETCH(bool, newRow);
        const auto k = SaveFailure::Kind(kind);
        // Some kinds cannot be produced on every engine; such rows are skipped rather than failed.
        if (!SaveFailure::Possible(k))
            QSKIP("a SQLite file has no server connection to end");
        TestEnv env;
        // NEDERLAND is inserted before the window exists so the first load shows it; countries
        // includes it, so the final count only grows by a new row.
        env.db().Execute(QStringLiteral("INSERT INTO tblCountries (Code2, Name) VALUES ('NL', 'NEDERLAND')"));
        const int countries = env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries")).toInt();
        frmData2 w;
        w.show();
        TableGrid& g = *w.Countries();
        // row starts at the entry row; for an existing country the loop moves it to NEDERLAND's
        // row.
        int row = g.RowCount();
        for (int r = 0; !newRow && r < g.RowCount(); ++r)
            if (g.Text(r, 4) == QStringLiteral("NEDERLAND"))
                row = r;
        QVERIFY(row < g.RowCount() || newRow);
        const auto stored = [&] { return env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE Name = 'HOLLAND'")).toInt(); };
        // Arming comes after the window has loaded, so the load reads normally and only the edit
        // meets the failure.
        SaveFailure::Armed failing(env.db(), env.OpenAnother());
        failing.Arm(k);
        env.ClearMessages();
        g.Edit(row, 4, QStringLiteral("holland"));
        // A lost answer to a COMMIT that did go through counts as success: no message, HOLLAND
        // stored once, nothing pending, and closing does not write it again.
        if (k == SaveFailure::Kind::AnswerLost) {
            failing.Disarm();
            QCOMPARE(env.Messages(), QStringList());
            QCOMPARE(stored(), 1);
            QVERIFY(!g.HasPending());
            w.close();
            QVERIFY(!w.isVisible());
            QCOMPARE(stored(), 1);
            return;
        }
        // For the other kinds nothing is stored yet, but the cell shows the upper-cased text, the
        // grid reports a pending write and the cell font is italic as the mark.
        QCOMPARE(stored(), 0);
        QCOMPARE(g.Text(row, 4), QStringLiteral("HOLLAND"));
        QVERIFY(g.HasPending());
        QVERIFY(w.DBGrid1->item(row, 4)->font().italic());
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().contains(QStringLiteral("staat nog op het scherm")), qPrintable(env.Messages().first()));
        if (k == SaveFailure::Kind::Held) {
            // Still held: closing keeps the window and the typing.
            env.ClearMessages();
            // Esc asks the window to close; while the failure is still armed it stays open, keeps
            // the text and raises one more message.
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(w.isVisible());
            QCOMPARE(g.Text(row, 4), QStringLiteral("HOLLAND"));
            QCOMPARE(env.Messages().size(), 1);
        }
        // Once the failure is disarmed, close() writes the pending cell. The count of 1 shows the
        // text went in once, and the table total grows only in the new-country rows.
        failing.Disarm();
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(stored(), 1);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries")).toInt(), countries + (newRow ? 1 : 0));
    }
};

QTEST_MAIN(frmData2Test)
#include "frmData2_test.moc"
