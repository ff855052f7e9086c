#include "core/db/Database.h"
#include "core/db/modTempDB.h"
#include "reports/ExtraLists.h"
#include "reports/ui/frmReports.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
void choose(frmReports& w, const QString& text)
{
    w.ComboExtras->setCurrentIndex(w.ComboExtras->findText(text));
    QVERIFY2(w.ComboExtras->currentIndex() >= 0, qPrintable(text));
    w.ComboExtras_Click();
}
}  // namespace

class frmReportsExtrasTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // The choice box of the report window: its fixed entries and one per booking method; the
    // partner entry leaves the list as it was; a method with a quote lists its reservations; the
    // cross-tab by month does not sort on a header click; the extras of the day.
    void choiceBox()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase(db);
        LogIn(db);
        db.Execute(u"UPDATE tblReservations SET RegistrationType = :pType, ResDate = :pDate WHERE ID = :pID"_s,
                   {{u":pType"_s, u"Bert's mail"_s}, {u":pDate"_s, QDateTime(QDate(2026, 11, 2), QTime(9, 0))}, {u":pID"_s, f.resOption}});
        db.Execute(u"UPDATE tblReservations SET RegistrationType = :pType, ResDate = :pDate WHERE ID = :pID"_s,
                   {{u":pType"_s, u"WEB Stardekk 4411"_s}, {u":pDate"_s, QDateTime(QDate(2026, 10, 2), QTime(9, 0))}, {u":pID"_s, f.resConfirmed}});
        frmReports w;
        QCOMPARE(w.ComboExtras->count(), 11);
        QCOMPARE(w.ComboExtras->itemText(10), u"Bert's mail"_s);
        QCOMPARE(w.ComboExtras->itemData(10).toInt(), 100);

        const int before = w.Data1->Model()->rowCount();
        choose(w, u"Reservaties Partner"_s);
        QCOMPARE(w.Data1->Model()->rowCount(), before);

        w.dtDate->blockSignals(true);
        w.dtDate->setDate(QDate(2026, 12, 1));
        w.dtDate->blockSignals(false);
        choose(w, u"Bert's mail"_s);
        QCOMPARE(w.Rows().RecordCount(), 1);
        QCOMPARE(w.Data1->Model()->Value(0, w.Rows().FieldIndex(u"ResID"_s)).toLongLong(), f.resOption);
        QVERIFY(w.ComboExtras->font().bold());

        choose(w, u"Boekingen per Reservatiemethode"_s);
        QVERIFY(w.Rows().HasField(u"WEB Stardekk"_s));
        QVERIFY(w.Rows().HasField(u"Bert's mail"_s));
        const QVariant first = w.Data1->Model()->Value(0, 0);
        w.DBGrid1_HeadClick(0);
        QCOMPARE(w.Data1->Model()->Value(0, 0), first);

        // The daily extra of the option's stay on its first day.
        w.dtDate->setDate(QDate(2026, 12, 20));
        choose(w, u"Extras op dag"_s);
        QCOMPARE(w.m_Report_ID, DayReport::ExtrasOfDay);
        const int quantity = w.Rows().FieldIndex(u"TimeTotal"_s);
        QVERIFY(quantity >= 0);
        QCOMPARE(w.Data1->Model()->headerData(quantity, Qt::Horizontal).toString(), u"Aantal"_s);
    }
};

QTEST_MAIN(frmReportsExtrasTest)
#include "frmReportsExtras_test.moc"
