#include "channels/ui/frmGetWebUpdate.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestDb.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>

using namespace Qt::StringLiterals;

class frmGetWebUpdateTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FtpServer> m_ftp;

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        m_ftp = std::make_unique<FtpServer>(u"update"_s, u"KaRul"_s);
        QVERIFY2(m_ftp->Ready(), qPrintable(m_ftp->Output()));
        for (const QString& ver : {u"2.1.0.33"_s, u"2.2.0.5"_s})
            m_ftp->Put(u"TavoDierenHotel Updates/UpdateTavoDierenHotel_V"_s + ver + u".exe"_s, "installer");
    }
    void cleanupTestCase() { m_ftp.reset(); }

    // Enter on the search button lists the versions from the own one on and points at the newer
    // one; the download waits for a choice; Esc closes the window.
    void searchWithKeys()
    {
        TestEnv env;
        QSettings s;
        s.setValue(u"Update/Host"_s, u"127.0.0.1"_s);
        s.setValue(u"Update/Port"_s, m_ftp->Port());
        s.setValue(u"Update/AllowPlainFtp"_s, true);  // the test server speaks plain FTP on this computer
        frmGetWebUpdate w;
        w.m_ownVersion = qint64(2) * 16777216 + 1 * 65536 + 33;
        w.m_desktop = env.dataPath() + u"/Bureaublad"_s;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), u"Updates zoeken op het web"_s);
        QVERIFY(!w.List1->isVisible());
        QVERIFY(!w.cmdDownload->isVisible());
        w.cmdSearchUpdate->setFocus();
        QTest::keyClick(&w, Qt::Key_Return);
        QCOMPARE(w.lblComment->text(), u"Nieuwere versie gevonden"_s);
        QVERIFY(w.List1->isVisible());
        QCOMPARE(w.List1->count(), 2);
        QCOMPARE(w.List1->item(0)->text(), u"V2.1.0.33 (current version)"_s);
        QCOMPARE(w.List1->item(1)->text(), u"V2.2.0.5"_s);
        QVERIFY(w.cmdDownload->isVisible());
        QVERIFY(!w.cmdDownload->isEnabled());
        QCOMPARE(w.PgrBar->value(), w.PgrBar->maximum());
        QTest::keyClick(w.List1, Qt::Key_Down);
        QVERIFY(w.cmdDownload->isEnabled());
        QCOMPARE(w.List1->currentRow(), 1);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        s.remove(u"Update"_s);
    }
};

QTEST_MAIN(frmGetWebUpdateTest)
#include "frmGetWebUpdate_test.moc"
