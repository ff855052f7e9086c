#include "channels/ui/frmGetWebUpdate.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestDb.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QElapsedTimer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// An FTP server that takes the connection and then says nothing (silent), or answers up to the
// log-in and then nothing more (stalled). It runs on a thread of its own.
class MuteFtp {
public:
    explicit MuteFtp(bool answersLogIn)
    {
        std::promise<quint16> port;
        m_thread = std::thread([this, answersLogIn, &port] {
            QTcpServer server;
            port.set_value(server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0);
            std::vector<QTcpSocket*> open;
            while (!m_stop) {
                if (server.waitForNewConnection(20)) {
                    QTcpSocket* c = server.nextPendingConnection();
                    open.push_back(c);
                    if (answersLogIn) {
                        c->write("220 ready\r\n");
                        c->waitForBytesWritten(1000);
                    }
                }
                for (QTcpSocket* c : open) {
                    if (!answersLogIn || !c->waitForReadyRead(5))
                        continue;
                    while (c->canReadLine()) {
                        const QByteArray line = c->readLine().trimmed().toUpper();
                        if (line.startsWith("USER"))
                            c->write("331 password please\r\n");
                        else if (line.startsWith("PASS"))
                            c->write("230 logged in\r\n");
                        else if (line.startsWith("AUTH"))
                            c->write("500 no TLS here\r\n");
                        // anything after the log-in: no answer, ever
                        c->waitForBytesWritten(1000);
                    }
                }
            }
        });
        m_port = port.get_future().get();
    }
    ~MuteFtp()
    {
        m_stop = true;
        m_thread.join();
    }
    quint16 Port() const { return m_port; }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    quint16 m_port = 0;
};

void pointAt(quint16 port)
{
    QSettings s;
    s.setValue(u"Update/Host"_s, u"127.0.0.1"_s);
    s.setValue(u"Update/Port"_s, port);
    s.setValue(u"Update/AllowPlainFtp"_s, true);  // the test servers speak plain FTP on this computer
}
}  // namespace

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
        QTest::keyClick(w.cmdSearchUpdate, Qt::Key_Return);  // Enter on the button with the focus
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

    // A server that says nothing, or nothing after the log-in: the window keeps answering while
    // it waits, and "&Sluiten" ends the search or the download (its checksum list included)
    // within two seconds.
    void closeHeardWhileWaiting_data()
    {
        QTest::addColumn<bool>("answersLogIn");
        QTest::addColumn<bool>("download");
        QTest::newRow("search, silent server") << false << false;
        QTest::newRow("search, stalled after the log-in") << true << false;
        QTest::newRow("download, silent server") << false << true;
        QTest::newRow("download, stalled after the log-in") << true << true;
    }
    void closeHeardWhileWaiting()
    {
        QFETCH(bool, answersLogIn);
        QFETCH(bool, download);
        TestEnv env;
        MuteFtp mute(answersLogIn);
        QVERIFY(mute.Port() != 0);
        frmGetWebUpdate w;
        w.m_ownVersion = qint64(2) * 16777216 + 1 * 65536 + 33;
        w.m_desktop = env.dataPath() + u"/Bureaublad"_s;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (download) {
            // The list comes from a server that answers; the download goes to the mute one.
            pointAt(m_ftp->Port());
            w.cmdSearchUpdate_Click();
            QCOMPARE(w.lblComment->text(), u"Nieuwere versie gevonden"_s);
            w.List1->setCurrentRow(1);
            QVERIFY(w.cmdDownload->isEnabled());
        }
        pointAt(mute.Port());
        QElapsedTimer sinceClose;
        int repaints = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &w, [&] { ++repaints; });
        tick.start(100);
        QTimer::singleShot(1200, &w, [&] {
            sinceClose.start();
            QTest::mouseClick(w.cmdClose, Qt::LeftButton);
        });
        QPushButton* start = download ? w.cmdDownload : w.cmdSearchUpdate;
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Space);
        QVERIFY2(sinceClose.isValid(), "the close button was not heard while waiting");
        QVERIFY2(sinceClose.elapsed() < 2000, qPrintable(QString::number(sinceClose.elapsed())));
        QVERIFY(!w.isVisible());
        QVERIFY2(repaints >= 1, qPrintable(QString::number(repaints)));
        QSettings().remove(u"Update"_s);
    }
};

QTEST_MAIN(frmGetWebUpdateTest)
#include "frmGetWebUpdate_test.moc"
