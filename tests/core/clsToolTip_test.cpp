/*
 * Tests the tool-tip wrapper and the help opener. Tools can only be added after Create has been
 * called, each widget only once and never a null one. SetToolText only changes tools that are
 * already registered. The maximum width reads -1 until it is set after Create, and again after it
 * is set to 0. The help tests replace the URL opener, so the call that would open a file is only
 * recorded.
 */
#include "core/app/CHelp.h"
#include "core/ui/clsToolTip.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

class clsToolTipTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void toolsRegisterOnce()
    {
        QWidget form;
        QPushButton button(&form);
        clsToolTip tips;
        // AddTool refuses a widget until Create has made the tool tips.
        QVERIFY(!tips.AddTool(&button, QStringLiteral("eerst")));  // no tool tips yet
        QVERIFY(tips.Create(&form));
        QVERIFY(tips.AddTool(&button, QStringLiteral("eerst")));
        QVERIFY(!tips.AddTool(&button, QStringLiteral("tweede")));
        QCOMPARE(tips.ToolText(&button), QStringLiteral("eerst"));
        QVERIFY(!tips.AddTool(nullptr, QStringLiteral("x")));
        tips.SetToolText(&button, QStringLiteral("nieuw"));
        QCOMPARE(tips.ToolText(&button), QStringLiteral("nieuw"));
        QPushButton other(&form);
        tips.SetToolText(&other, QStringLiteral("niet"));
        QCOMPARE(tips.ToolText(&other), QString());
    }

    void widthAndDelays()
    {
        QWidget form;
        QPushButton button(&form);
        clsToolTip tips;
        tips.SetMaxTipWidth(240);
        QCOMPARE(tips.MaxTipWidth(), -1);  // nothing before Create
        tips.Create(&form);
        const QString longText(200, QLatin1Char('w'));
        tips.AddTool(&button, longText);
        tips.SetMaxTipWidth(240);
        // With a width set, the shown tip is wrapped in markup that carries that width; with width
        // 0 it is the plain text.
        QVERIFY(tips.TipShown(&button).contains(QStringLiteral("width=\"240\"")));
        tips.SetMaxTipWidth(0);
        QCOMPARE(tips.MaxTipWidth(), -1);
        QCOMPARE(tips.TipShown(&button), longText);
        // The auto-pop delay reads back 20000 even though the flag argument carries another bit as
        // well.
        tips.SetDelayTime(clsToolTip::DelayAutoPop | 4, 20000);
        QCOMPARE(tips.DelayTime(clsToolTip::DelayAutoPop), 20000);
    }

    void helpOpensInstalledFile()
    {
        TestEnv env(false);
        QTemporaryDir dir;
        QList<QUrl> opened;
        // The opener only collects the URLs and reports success. It is reset at the end so that
        // later tests get the default opener back.
        CHelp::SetOpener([&](const QUrl& u) { opened << u; return true; });
        CHelp help;
        const QString chm = dir.filePath(QStringLiteral("TavoDierenHotel.chm"));
        // No PDF exists beside the given name yet, so Show fails and shows exactly one message.
        QVERIFY(!help.Show(chm));
        QCOMPARE(env.Messages().size(), 1);

        QFile pdf(dir.filePath(QStringLiteral("TavoDierenHotel.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.close();
        // A topic still opens the contents, with no fragment. A number, 120, becomes the URL
        // fragment.
        QVERIFY(help.Show(chm, QStringLiteral(" Main ")));
        QCOMPARE(opened.last().toLocalFile(), pdf.fileName());
        QVERIFY(opened.last().fragment().isEmpty());  // contents, no topic
        QVERIFY(help.Show(chm, QString(), 120));
        QCOMPARE(opened.last().fragment(), QStringLiteral("120"));
        // Both parts are trimmed and joined by '>'.
        QCOMPARE(CHelp::Address(QStringLiteral(" a.chm "), QStringLiteral(" Main ")), QStringLiteral("a.chm>Main"));
        CHelp::SetOpener({});
    }
};

QTEST_MAIN(clsToolTipTest)
#include "clsToolTip_test.moc"
