#include "core/db/Database.h"
#include "masterdata/ChannelTypeSync.h"
#include "masterdata/ui/frmCageTypes.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

class frmCageTypesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup()
    {
        gUser = CUser();
        ChannelTypeSync::Set({});
    }

    // Deleting a type with prices and cages asks with the counts; No leaves everything; Yes
    // frees its cages at once, even when the window then closes without saving, and the type
    // goes only with "Sluiten".
    void deleteWarnsAndDetaches()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        const QString cages = u"SELECT COUNT(*) FROM tblCages WHERE CageTypeID = :t"_s;
        const Params dogs{{u":t"_s, f.typeDogs}};
        {
            frmCageTypes w;
            w.gr_Types->SetCurrent(w.gr_Types->Cells().RowOfKey(QString::number(f.typeDogs)), 2);
            env.AnswerMessages(Msg::No);
            w.cmdDeleteType->click();
            QCOMPARE(env.Messages().last(),
                     u"'HONDENKOOI'\nEr zijn reeds prijzen ingegeven voor dit Type\n\nDit type is toegekend aan 5 Kooien,\n"
                     "waaronder 1 passieve.\n\nBen je zeker dat dit mag worden gewist?"_s);
            QVERIFY(w.gr_Types->Cells().RowOfKey(QString::number(f.typeDogs)) > 0);
            QCOMPARE(db.Scalar(cages, dogs).toInt(), 5);
            env.AnswerMessages(Msg::Yes);
            w.cmdDeleteType->click();
            QCOMPARE(w.gr_Types->Cells().RowOfKey(QString::number(f.typeDogs)), 0);
            QCOMPARE(db.Scalar(cages, dogs).toInt(), 0);
            w.reject();  // the close box: nothing saved
        }
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCageTypes WHERE CageTypeID = :t"_s, dogs).toInt(), 1);
        frmCageTypes w;
        w.gr_Types->SetCurrent(w.gr_Types->Cells().RowOfKey(QString::number(f.typeDogs)), 2);
        env.ClearMessages();
        w.cmdDeleteType->click();
        QVERIFY(env.Messages().size() == 1);  // prices only: still asked
        w.cmdClose->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCageTypes WHERE CageTypeID = :t"_s, dogs).toInt(), 0);
    }

    // Another desk gives the type to one more cage while the question is open: its "Ja" frees
    // no cage, the question comes again with the new count; "Nee" leaves every cage its type.
    void deleteAsksAgainForACageAddedWhileAsked()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        const Params dogs{{u":t"_s, f.typeDogs}};
        frmCageTypes w;
        w.gr_Types->SetCurrent(w.gr_Types->Cells().RowOfKey(QString::number(f.typeDogs)), 2);
        auto other = env.OpenAnother();
        ChangedWhileAsked desk([&] { other->Execute(u"UPDATE tblCages SET CageTypeID = :t WHERE ID = :c"_s, {{u":t"_s, f.typeDogs}, {u":c"_s, f.cageC1}}); },
                               u"Ben je zeker"_s);
        w.cmdDeleteType->click();
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[1].contains(u"toegekend aan 6 Kooien"_s), qPrintable(desk.asked[1]));
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCages WHERE CageTypeID = :t"_s, dogs).toInt(), 6);
        QVERIFY(w.gr_Types->Cells().RowOfKey(QString::number(f.typeDogs)) > 0);
        w.reject();
    }

    // Emptying a stored type's name does what its delete does: the same question; No gives the
    // name back, Yes frees the cages and the type goes with the save.
    void emptiedNameActsAsDelete()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        frmCageTypes w;
        clsComboGrid& g = *w.gr_Types;
        const int row = g.Cells().RowOfKey(QString::number(f.typeCats));
        const int col = g.ColIndex(u"Type"_s);
        env.AnswerMessages(Msg::No);
        g.SetTextMatrix(row, col, QString());
        w.gr_Types_AfterCellEdit(row, col);
        QCOMPARE(g.Text(row, u"Type"_s), u"KATTENKOOI"_s);
        QVERIFY(env.Messages().last().startsWith(u"'KATTENKOOI'\n"_s));
        env.AnswerMessages(Msg::Yes);
        g.SetTextMatrix(row, col, QString());
        w.gr_Types_AfterCellEdit(row, col);
        QCOMPARE(g.Cells().RowOfKey(QString::number(f.typeCats)), 0);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCages WHERE CageTypeID = :t"_s, {{u":t"_s, f.typeCats}}).toInt(), 0);
        w.cmdClose->click();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCageTypes WHERE CageTypeID = :t"_s, {{u":t"_s, f.typeCats}}).toInt(), 0);
    }

    // A new type typed in lower case with a quote is stored in upper case through "Sluiten",
    // offered to the dictionary, and a type without a name goes on closing.
    void addAndClose()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db, u"Anna"_s);
        db.Insert(u"tblCageTypes"_s, {{u"Type"_s, u"  "_s}});
        frmCageTypes w;
        w.show();
        w.cmdAddType->click();
        auto* edit = qobject_cast<QLineEdit*>(w.gr_Types->Editor());
        QVERIFY(edit);
        QTest::keyClicks(edit, u"suite d'or"_s);
        QTest::keyClick(edit, Qt::Key_Tab);
        w.cmdClose->click();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCageTypes WHERE Type = 'SUITE D''OR'"_s).toInt(), 1);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCageTypes WHERE TRIM(Type) = ''"_s).toInt(), 0);
        QCOMPARE(db.Scalar(u"SELECT [Text] FROM tblDictionary WHERE Code LIKE '%_SUITE_D''OR'"_s).toString(), u"Suite D'or"_s);
    }

    // The channel button stays off until the channels plug their fetch in; after a fetch the
    // room type list is read again.
    void channelSync()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        {
            frmCageTypes w;
            QVERIFY(!w.cmdSyncWithWeb->isEnabled());
        }
        ChannelTypeSync::Set([&](ChannelTypeSync::What what) {
            db.Insert(u"tblWEBRoomTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RoomType"_s, u"DOGROOM"_s}});
            return what == ChannelTypeSync::What::RoomTypes;
        });
        frmCageTypes w;
        QVERIFY(w.cmdSyncWithWeb->isEnabled());
        QCOMPARE(w.gr_Types->m_Choices.value(u"stardekk"_s).size(), 2);
        w.cmdSyncWithWeb->click();
        QCOMPARE(w.gr_Types->m_Choices.value(u"stardekk"_s).size(), 3);
    }
};

QTEST_MAIN(frmCageTypesTest)
#include "frmCageTypes_test.moc"
