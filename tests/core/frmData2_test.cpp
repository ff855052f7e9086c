#include "core/ui/TableGrid.h"
#include "core/ui/frmData2.h"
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
        const int before = w.Countries()->RowCount();
        // A value typed in the empty last row adds a country; every value is stored upper case.
        w.Countries()->Edit(before, 4, QStringLiteral("belgië"));
        QCOMPARE(w.Countries()->RowCount(), before + 1);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE Name = 'BELGIË'")).toInt(), 1);
        int row = -1;
        for (int r = 0; r < w.Countries()->RowCount(); ++r)
            if (w.Countries()->Text(r, 4) == QStringLiteral("BELGIË"))
                row = r;
        QVERIFY(row >= 0);
        w.Countries()->Edit(row, 5, QStringLiteral("belg'"));
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Nat FROM tblCountries WHERE Name = 'BELGIË'")).toString(),
                 QStringLiteral("BELG'"));

        const int langs = w.Languages()->RowCount();
        w.Languages()->Edit(langs, 1, QStringLiteral("fr"));
        int fr = -1;
        for (int r = 0; r < w.Languages()->RowCount(); ++r)
            if (w.Languages()->Text(r, 1) == QStringLiteral("FR"))
                fr = r;
        QVERIFY(fr >= 0);
        w.Languages()->Edit(fr, 2, QStringLiteral("Frans"));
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
};

QTEST_MAIN(frmData2Test)
#include "frmData2_test.moc"
