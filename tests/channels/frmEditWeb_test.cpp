#include "app/ChannelWindows.h"
#include "board/ui/frmMain.h"
#include "channels/CustomerWeb.h"
#include "channels/ui/frmEditWeb.h"
#include "channels/ui/frmUpdateWeb.h"
#include "core/app/DesktopOpen.h"
#include "core/app/Globals.h"
#include "core/app/CUser.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestDb.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {
const QByteArray kTexts = "<info><NL_FR_EN_1234567><lang>Hallo &amp; welkom</lang><lang>Bonjour</lang><lang>Hello</lang></NL_FR_EN_1234567></info>";

// What the desktop was asked to open.
struct Opened {
    QList<QUrl> urls;
    Opened()
    {
        DesktopOpen::SetLauncher({[this](const QUrl& u) {
                                      urls << u;
                                      return true;
                                  },
                                  [](const QString&, const QStringList&) { return false; }});
    }
    ~Opened() { DesktopOpen::SetLauncher({}); }
};
}  // namespace

class frmEditWebTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FtpServer> m_ftp;

    void pointAtServer()
    {
        QSettings s;
        s.setValue(u"WebUpload/Host"_s, u"127.0.0.1"_s);
        s.setValue(u"WebUpload/Port"_s, m_ftp->Port());
        s.setValue(u"WebUpload/User"_s, u"web"_s);
        s.setValue(u"WebUpload/Folder"_s, u"1234567"_s);
        s.setValue(u"WebUpload/AllowPlainFtp"_s, true);  // the test server speaks plain FTP on this computer
        s.setValue(u"WebUpload/PageUrl"_s, u"https://www.hotel.be/upload.php"_s);
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        m_ftp = FtpServer::HotelSite();
        QVERIFY2(m_ftp->Ready(), qPrintable(m_ftp->Output()));
    }
    void cleanupTestCase() { m_ftp.reset(); }
    void cleanup() { QSettings().remove(u"WebUpload"_s); }

    // The boxes show the file's texts; "&Close" writes the same file back, and what was typed
    // (with & and <) survives the next opening.
    void textsWithKeys()
    {
        TestEnv env;
        const QString path = CustomerWeb::TextsPath();
        ChannelFixture::WriteFile(path, kTexts);
        {
            frmEditWeb w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(w.windowTitle(), u"Edit My Web"_s);
            QCOMPARE(w.Text1[0]->toPlainText(), u"Hallo & welkom"_s);
            QCOMPARE(w.Text1[1]->toPlainText(), u"Hello"_s);
            QCOMPARE(w.Text1[2]->toPlainText(), u"Bonjour"_s);
            QFile::remove(path);
            // Tab leads from the last box over "Upload to &Web" to "&Close".
            w.Text1[2]->setFocus();
            QTest::keyClick(w.Text1[2], Qt::Key_Tab);
            QTest::keyClick(w.cmdUpload, Qt::Key_Tab);
            QVERIFY(w.cmdClose->hasFocus());
            QTest::keyClick(w.cmdClose, Qt::Key_Space);
            QVERIFY(!w.isVisible());
            QCOMPARE(ChannelFixture::ReadFile(path), kTexts);
        }
        {
            frmEditWeb w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.Text1[0]->setFocus();
            w.Text1[0]->moveCursor(QTextCursor::End);
            QTest::keyClicks(w.Text1[0], u" <b>&"_s);
            // Tab leaves the box; Esc closes and keeps the texts as well.
            QTest::keyClick(w.Text1[0], Qt::Key_Tab);
            QVERIFY(w.Text1[1]->hasFocus());
            QTest::keyClick(w.Text1[1], Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        }
        frmEditWeb again;
        QCOMPARE(again.Text1[0]->toPlainText(), u"Hallo & welkom <b>&"_s);
        QCOMPARE(again.Text1[2]->toPlainText(), u"Bonjour"_s);
    }

    // "Upload to &Web" saves, sends the texts into the site's folder and opens the site page
    // with case and key; the window closes only through "&Sluiten".
    void uploadTexts()
    {
        TestEnv env;
        Opened opened;
        pointAtServer();
        ChannelFixture::WriteFile(CustomerWeb::TextsPath(), kTexts);
        frmEditWeb w;
        w.Text1[1]->setPlainText(u"Welcome"_s);
        bool ran = false;
        w.runUpdate = [&](frmUpdateWeb& u) {
            ran = true;
            u.show();
            QVERIFY(QTest::qWaitForWindowActive(&u));
            QCOMPARE(u.windowTitle(), u"Update Web Gegevens"_s);
            QCOMPARE(u.labFileName->text(), CustomerWeb::TextsPath());
            QVERIFY(u.cmdFileCopy->isEnabled());
            u.cmdFileCopy->setFocus();
            QTest::keyClick(u.cmdFileCopy, Qt::Key_Return);  // Enter on the button with the focus
            QCOMPARE(opened.urls, QList<QUrl>{QUrl(u"https://www.hotel.be/upload.php?case=b&key=QWX27rt93_pK41m"_s)});
            QCOMPARE(u.ProgressBar1->maximum(), 30);
            QCOMPARE(u.ProgressBar1->value(), 30);
            QVERIFY(u.cmdClose->isEnabled());
            // A next send that finds no file leaves no full bar behind.
            u.cmdButton_Click();
            QVERIFY(u.ProgressBar1->isHidden());
            QCOMPARE(opened.urls.size(), 1);
            u.close();
            QVERIFY(u.isVisible());
            QTest::keyClick(&u, Qt::Key_Escape);
            QVERIFY(!u.isVisible());
        };
        w.cmdUpload_Click();
        QVERIFY(ran);
        const QByteArray sent = m_ftp->Get(u"1234567/DataEx.xml"_s);
        QVERIFY(sent.contains("<lang>Welcome</lang>"));
        QCOMPARE(sent, ChannelFixture::ReadFile(CustomerWeb::TextsPath()));
    }

    // A missing file is named in the message and nothing goes out; without a file to send the
    // button stays off.
    void missingFile()
    {
        TestEnv env;
        Opened opened;
        pointAtServer();
        const QString missing = QDir(env.dataPath()).filePath(u"docs/Weg.xml"_s);
        frmUpdateWeb u(missing);
        u.cmdFileCopy_Click();
        QCOMPARE(env.Messages(), QStringList{u"Bestand %1 niet gevonden!"_s.arg(missing)});
        QVERIFY(opened.urls.isEmpty());
        QVERIFY(m_ftp->Get(u"1234567/Weg.xml"_s).isEmpty());
        QVERIFY(u.cmdClose->isEnabled());

        frmUpdateWeb none{QString()};
        QVERIFY(!none.cmdFileCopy->isEnabled());
        QCOMPARE(none.labFileName->text(), u"< geen file >"_s);
        // The site's data file is missing too: the same message, for its path.
        env.ClearMessages();
        none.cmdButton_Click();
        QCOMPARE(none.CaseLetter(), u"c"_s);
        QCOMPARE(env.Messages(), QStringList{u"Bestand %1 niet gevonden!"_s.arg(CustomerWeb::DataFilePath(CustomerWeb::Current()))});
        QVERIFY(opened.urls.isEmpty());
    }

    // The web menu offers the texts only while the setting is on.
    void webMenu()
    {
        TestEnv env;
        DeskFixture::IsolateSettings(u"frmEditWebTest"_s);
        DeskFixture::AtTheDesk(env.db());
        gUser.SetName(QString::fromLatin1(CUser::kAdminName));
        frmMain::Register();
        ChannelWindows::Register();
        QStringList shown;
        frmMain::SetDialogRunner([&](QDialog& d) {
            shown << d.objectName();
            d.reject();
        });
        auto main = std::make_unique<frmMain>();
        main->EnableDisableMenus();
        QVERIFY(!main->Action(u"mnuEditWeb"_s)->isVisible());
        CustomerWeb::SetEnabled(true);
        main->EnableDisableMenus();
        QAction* item = main->Action(u"mnuEditWeb"_s);
        QVERIFY(item->isVisible() && item->isEnabled());
        QCOMPARE(item->text(), u"Web gegevens bewerken"_s);
        item->trigger();
        QCOMPARE(shown, QStringList{u"frmEditWeb"_s});
        frmMain::SetDialogRunner({});
        main.reset();
        gUser.LogOut();
    }
};

QTEST_MAIN(frmEditWebTest)
#include "frmEditWeb_test.moc"
