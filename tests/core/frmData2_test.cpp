#include "core/app/Globals.h"
#include "core/db/mDbUpdate.h"
#include "core/db/mDbUpdates.h"
#include "core/db/modCountries.h"
#include "core/ui/TableGrid.h"
#include "core/ui/frmData2.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypedKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <memory>

namespace {
QString countries(Database& db)
{
    QStringList out;
    for (Recordset rs = db.Open(QStringLiteral("SELECT Code10, Name, Nat FROM tblCountries ORDER BY Code10, Name")); !rs.IsEOF(); rs.MoveNext())
        out << rs.Text(QStringLiteral("Code10")) + QLatin1Char('|') + rs.Text(QStringLiteral("Name")) + QLatin1Char('|') + rs.Text(QStringLiteral("Nat"));
    return out.join(QLatin1Char(' '));
}

// True when no code and no name of the table stands on two rows (compared trimmed, without case).
bool onePerCodeAndName(Database& db, const QString& table, const QStringList& fields)
{
    for (const QString& f : fields)
        if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT LOWER(TRIM(%1)) AS k FROM %2 GROUP BY LOWER(TRIM(%1)) HAVING COUNT(*) > 1) d")
                          .arg(f, table))
                .toInt()
            != 0)
            return false;
    return true;
}

int rowOf(TableGrid* g, int column, const QString& text)
{
    for (int r = 0; r < g->RowCount(); ++r)
        if (g->Text(r, column) == text)
            return r;
    return -1;
}
}

class frmData2Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void countriesUpperCaseAndLanguagesCode()
    {
        TestEnv env;
        frmData2 w;
        w.Form_Activate();
        const int before = w.Countries()->RowCount();
        // A value typed in the empty last row adds a country; every value is stored upper case.
        w.Countries()->Edit(before, 3, QStringLiteral("be"));
        w.Countries()->Edit(before, 4, QStringLiteral("belgië"));
        QVERIFY(w.Countries()->SaveRow(before));
        QCOMPARE(w.Countries()->RowCount(), before + 1);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE Name = 'BELGIË'")).toInt(), 1);
        int row = -1;
        for (int r = 0; r < w.Countries()->RowCount(); ++r)
            if (w.Countries()->Text(r, 4) == QStringLiteral("BELGIË"))
                row = r;
        QVERIFY(row >= 0);
        w.Countries()->Edit(row, 5, QStringLiteral("belg'"));
        QVERIFY(w.Countries()->SaveRow(row));
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Nat FROM tblCountries WHERE Name = 'BELGIË'")).toString(),
                 QStringLiteral("BELG'"));

        const int langs = w.Languages()->RowCount();
        w.Languages()->Edit(langs, 1, QStringLiteral("fr"));
        QVERIFY(w.Languages()->SaveRow(langs));
        int fr = -1;
        for (int r = 0; r < w.Languages()->RowCount(); ++r)
            if (w.Languages()->Text(r, 1) == QStringLiteral("FR"))
                fr = r;
        QVERIFY(fr >= 0);
        w.Languages()->Edit(fr, 2, QStringLiteral("Frans"));
        QVERIFY(w.Languages()->SaveRow(fr));
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Name FROM tblLanguage WHERE Code = 'FR'")).toString(), QStringLiteral("Frans"));

        // A language code shows in upper case as it is typed.
        QStyleOptionViewItem option;
        const QModelIndex codeCell = w.DBGrid2->model()->index(fr, 1);
        std::unique_ptr<QWidget> editor(w.DBGrid2->itemDelegateForIndex(codeCell)->createEditor(w.DBGrid2->viewport(), option, codeCell));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(line);
        QTest::keyClicks(line, QStringLiteral("de"));
        QCOMPARE(line->text(), QStringLiteral("DE"));
    }

    // A row is typed whole with real keys: Tab moves on and keeps the cell, Enter keeps the last
    // one, and the row is written when it is left, with every cell; the cursor stays where the
    // user is. The same for a nationality typed to a country that exists, and for a language.
    void rowsTypedWithKeysAreStoredWhole()
    {
        TestEnv env;
        frmData2 w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const int fresh = w.Countries()->RowCount();
        w.DBGrid1->setFocus();
        w.DBGrid1->setCurrentCell(fresh, 3);
        TypedKeys::Type(w.DBGrid1, QStringLiteral("zm"));
        TypedKeys::Key(w.DBGrid1, Qt::Key_Tab);
        TypedKeys::Type(w.DBGrid1, QStringLiteral("zambia"));
        TypedKeys::Key(w.DBGrid1, Qt::Key_Tab);
        TypedKeys::Type(w.DBGrid1, QStringLiteral("zambiaans"));
        TypedKeys::Key(w.DBGrid1, Qt::Key_Return);
        // Not yet left: nothing written, the typing shown and marked, the cursor in place.
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE Code10 = 'ZM'")).toInt(), 0);
        QCOMPARE(w.Countries()->Text(fresh, 4), QStringLiteral("ZAMBIA"));
        QVERIFY(w.Countries()->RowTyped(fresh));
        QCOMPARE(w.DBGrid1->currentRow(), fresh);
        QVERIFY(w.isVisible());  // Enter pressed no button
        // Leaving the row writes it whole.
        w.DBGrid1->setCurrentCell(0, 5);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Name || '|' || Nat FROM tblCountries WHERE Code10 = 'ZM'")).toString(),
                 QStringLiteral("ZAMBIA|ZAMBIAANS"));
        QVERIFY(!w.Countries()->RowTyped(fresh));
        QCOMPARE(w.DBGrid1->currentRow(), 0);
        QCOMPARE(w.DBGrid1->currentColumn(), 5);

        // A nationality typed to the country that exists, then Enter and the window closed.
        const int xx = rowOf(w.Countries(), 3, QStringLiteral("XX"));
        w.DBGrid1->setCurrentCell(xx, 5);
        TypedKeys::Type(w.DBGrid1, QStringLiteral("onbekend"));
        TypedKeys::Key(w.DBGrid1, Qt::Key_Return);
        QCOMPARE(w.DBGrid1->currentRow(), xx);
        w.close();
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Nat FROM tblCountries WHERE Code10 = 'XX'")).toString(), QStringLiteral("ONBEKEND"));

        // A language: code and name in one row.
        frmData2 again;
        again.show();
        again.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        const int lang = again.Languages()->RowCount();
        again.DBGrid2->setFocus();
        again.DBGrid2->setCurrentCell(lang, 1);
        TypedKeys::Type(again.DBGrid2, QStringLiteral("fr"));
        TypedKeys::Key(again.DBGrid2, Qt::Key_Tab);
        TypedKeys::Type(again.DBGrid2, QStringLiteral("Frans"));
        TypedKeys::Key(again.DBGrid2, Qt::Key_Tab);
        again.close();
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Name FROM tblLanguage WHERE Code = 'FR'")).toString(), QStringLiteral("Frans"));
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join('\n')));
    }

    // A country needs a code and a name, each its own, and a language its own code: a row that
    // lacks one is refused in Dutch before anything is written; the typing stays, marked, the
    // window stays open with it, and once mended the row is stored once.
    void rowsWithoutCodeOrNameOrTwiceAreRefused_data()
    {
        QTest::addColumn<bool>("language");
        QTest::addColumn<int>("row");  // -1: a new row, else the row of the code in "was"
        QTest::addColumn<QString>("was");
        QTest::addColumn<QStringList>("cells");  // column=value
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("mend");  // column=value that makes the row right
        QTest::newRow("code emptied") << false << 0 << QStringLiteral("XX") << QStringList{QStringLiteral("3=")}
                                      << QStringLiteral("Het veld 'Code' mag niet leeg zijn.") << QStringLiteral("3=ZZ");
        QTest::newRow("name of blanks") << false << 0 << QStringLiteral("XX") << QStringList{QStringLiteral("4=   ")}
                                        << QStringLiteral("Het veld 'Naam' mag niet leeg zijn.") << QStringLiteral("4=ONBEKEND");
        QTest::newRow("only a nationality") << false << -1 << QString() << QStringList{QStringLiteral("5=belg")}
                                            << QStringLiteral("Het veld 'Code' mag niet leeg zijn.\nHet veld 'Naam' mag niet leeg zijn.")
                                            << QStringLiteral("3=BE;4=BELGIE");
        QTest::newRow("code twice") << false << -1 << QString() << QStringList{QStringLiteral("3=xx"), QStringLiteral("4=Frankrijk")}
                                    << QStringLiteral("Er bestaat al een land met Code 'XX'.") << QStringLiteral("3=FR");
        QTest::newRow("name twice") << false << -1 << QString() << QStringList{QStringLiteral("3=UN"), QStringLiteral("4=unknown ")}
                                    << QStringLiteral("Er bestaat al een land met Naam 'UNKNOWN'.") << QStringLiteral("4=VERENIGDE NATIES");
        QTest::newRow("language code twice") << true << -1 << QString() << QStringList{QStringLiteral("1=en"), QStringLiteral("2=Brits")}
                                             << QStringLiteral("Er bestaat al een taal met Code 'EN'.") << QStringLiteral("1=GB");
        QTest::newRow("language code emptied") << true << 0 << QStringLiteral("EN") << QStringList{QStringLiteral("1= ")}
                                               << QStringLiteral("Het veld 'Code' mag niet leeg zijn.") << QStringLiteral("1=GB");
    }
    void rowsWithoutCodeOrNameOrTwiceAreRefused()
    {
        QFETCH(bool, language);
        QFETCH(int, row);
        QFETCH(QString, was);
        QFETCH(QStringList, cells);
        QFETCH(QString, told);
        QFETCH(QString, mend);
        TestEnv env;
        env.AnswerMessages(Msg::Ok);
        frmData2 w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TableGrid* g = language ? w.Languages() : w.Countries();
        const QString table = language ? QStringLiteral("tblLanguage") : QStringLiteral("tblCountries");
        const QString before = countries(env.db()) + env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLanguage")).toString();
        if (row >= 0)
            row = rowOf(g, 1 + (language ? 0 : 2), was);
        else
            row = g->RowCount();
        QVERIFY(row >= 0);
        for (const QString& c : cells)
            g->Edit(row, c.section(QLatin1Char('='), 0, 0).toInt(), c.section(QLatin1Char('='), 1));
        env.ClearMessages();
        QVERIFY(!g->SaveRow(row));
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY2(env.Messages().first().startsWith(told + QStringLiteral("\n\nWat u typte, staat nog op het scherm")), qPrintable(env.Messages().first()));
        QCOMPARE(countries(env.db()) + env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblLanguage")).toString(), before);
        QVERIFY(g->RowTyped(row));
        // Closing keeps the window open with the typing.
        w.close();
        QVERIFY(w.isVisible());
        QVERIFY(g->RowTyped(row));
        for (const QString& c : mend.split(QLatin1Char(';')))
            g->Edit(row, c.section(QLatin1Char('='), 0, 0).toInt(), c.section(QLatin1Char('='), 1));
        env.ClearMessages();
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join('\n')));
        QVERIFY(onePerCodeAndName(env.db(), table, language ? QStringList{QStringLiteral("Code")} : QStringList{QStringLiteral("Code10"), QStringLiteral("Name")}));
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TRIM(COALESCE(%2, '')) = ''").arg(table, language ? QStringLiteral("Code") : QStringLiteral("Code10"))).toInt(), 0);
    }

    // Whatever a desk did in this window, the next start goes through without a word, writes no
    // built-in row again beside the desk's, and the country list's update runs.
    void theStartGoesOnAfterEveryDeskChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("countriesAfter");
        QTest::addColumn<QString>("languagesAfter");
        QTest::newRow("unknown country's code typed over") << QStringLiteral("XX>ZZ") << QStringLiteral("FR|France| ZM|Zambia| ZZ|UNKNOWN|")
                                                           << QStringLiteral("EN|Engels NL|Nederlands");
        QTest::newRow("unknown country's code emptied before") << QStringLiteral("XX>") << QStringLiteral("|UNKNOWN|")
                                                               << QStringLiteral("EN|Engels NL|Nederlands");
        QTest::newRow("unknown country deleted, its name given") << QStringLiteral("XX-;FR=UNKNOWN")
                                                                 << QStringLiteral("FR|France| ZM|Zambia|") << QStringLiteral("EN|Engels NL|Nederlands");
        QTest::newRow("language code changed") << QStringLiteral("EN>GB") << QStringLiteral("FR|France| XX|UNKNOWN| ZM|Zambia|")
                                               << QStringLiteral("GB|Engels NL|Nederlands");
        QTest::newRow("base language deleted") << QStringLiteral("NL-") << QStringLiteral("FR|France| XX|UNKNOWN| ZM|Zambia|")
                                               << QStringLiteral("EN|Engels");
        QTest::newRow("one code under two names before") << QStringLiteral("FR+FRANKRIJK;FR+FRANCE")
                                                         << QStringLiteral("FR|FRANCE|FRANS XX|UNKNOWN| ZM|Zambia|") << QStringLiteral("EN|Engels NL|Nederlands");
    }
    void theStartGoesOnAfterEveryDeskChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, countriesAfter);
        QFETCH(QString, languagesAfter);
        TestEnv env;
        Database& db = env.db();
        env.AnswerMessages(Msg::Ok);
        mDbUpdate::RegisterStartHooks();
        const bool listRuns = change != QStringLiteral("XX>");
        {
            frmData2 w;
            w.Form_Activate();
            for (const QString& step : change.split(QLatin1Char(';'))) {
                const bool lang = step.startsWith(QStringLiteral("EN")) || step.startsWith(QStringLiteral("NL"));
                TableGrid* g = lang ? w.Languages() : w.Countries();
                const int codeCol = lang ? 1 : 3;
                const QString code = step.left(2);
                const QString rest = step.mid(3);
                const int r = rowOf(g, codeCol, code);
                if (step.at(2) == QLatin1Char('>') && !rest.isEmpty()) {
                    g->Edit(r, codeCol, rest);
                    QVERIFY(g->SaveRow(r));
                } else if (step.at(2) == QLatin1Char('>')) {
                    // The window refuses an empty code; an older version stored it.
                    db.Execute(QStringLiteral("UPDATE tblCountries SET Code10 = NULL WHERE Code10 = :c"), {{QStringLiteral(":c"), code}});
                } else if (step.at(2) == QLatin1Char('-')) {
                    QVERIFY(g->DeleteRow(r));
                } else if (step.at(2) == QLatin1Char('=')) {
                    if (r < 0)
                        db.Insert(QStringLiteral("tblCountries"), {{QStringLiteral("Code10"), code}, {QStringLiteral("Name"), rest}});
                    else {
                        g->Edit(r, 4, rest);
                        QVERIFY(g->SaveRow(r));
                    }
                } else {
                    // A second row of one code: the window refuses it now; an older version stored it.
                    db.Insert(QStringLiteral("tblCountries"), {{QStringLiteral("Code10"), code}, {QStringLiteral("Name"), rest}, {QStringLiteral("Nat"), rest == QStringLiteral("FRANKRIJK") ? QVariant(QStringLiteral("FRANS")) : QVariant()}});
                }
            }
        }
        {
            QFile f(QDir(gBasePath).filePath(QString::fromLatin1(modCountries::kCountryFile)));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("Country names,ISO 3166-1-alpha-2 code\nFrance,FR\nZambia,ZM\n");
        }
        env.ClearMessages();
        // The start's writing steps, twice: as every later start on every desk.
        for (int start = 0; start < 2; ++start) {
            try {
                mDbUpdate::PrepareTables(db, {});
            } catch (const DbError& e) {
                QFAIL(qPrintable(e.description));
            }
            QVERIFY(mDbUpdate::LoadDbUpdates(db));
        }
        QStringList langs;
        for (Recordset rs = db.Open(QStringLiteral("SELECT Code, Name FROM tblLanguage ORDER BY Code")); !rs.IsEOF(); rs.MoveNext())
            langs << rs.Text(QStringLiteral("Code")) + QLatin1Char('|') + rs.Text(QStringLiteral("Name"));
        QCOMPARE(langs.join(QLatin1Char(' ')), languagesAfter);
        if (listRuns) {
            QVERIFY2(env.Messages().isEmpty(), qPrintable(env.Messages().join('\n')));
            QVERIFY(!QFile::exists(QDir(gBasePath).filePath(QString::fromLatin1(modCountries::kCountryFile))));
            QCOMPARE(countries(db), countriesAfter);
        } else {
            // A country without a code keeps the list waiting (it says so and the start goes on);
            // nothing is added beside the desk's row.
            QVERIFY2(countries(db).contains(countriesAfter) && !countries(db).contains(QStringLiteral("XX|")), qPrintable(countries(db)));
        }
        QVERIFY(onePerCodeAndName(db, QStringLiteral("tblCountries"), {QStringLiteral("Code10"), QStringLiteral("Name")}));
        QVERIFY(onePerCodeAndName(db, QStringLiteral("tblLanguage"), {QStringLiteral("Code"), QStringLiteral("Name")}));
    }
};

QTEST_MAIN(frmData2Test)
#include "frmData2_test.moc"
