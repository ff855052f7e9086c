/*
 * Tests the information dialog: its text, its default button, and the support mail link built from
 * that text. InfoText puts the hotel name on a line above a fixed version line, which the dialog's
 * text also ends with. SupportMailUrl builds a mailto URL whose body has to decode back to the
 * exact text. SetUrlOpener swaps the function used to open links, so the label clicks can be
 * captured here.
 */
#include "core/ui/frmInfo.h"
#include "tests/support/TestDb.h"

#include <QUrlQuery>

class frmInfoTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // Test mode sends QStandardPaths lookups to separate test locations, away from the user's
        // own files.
        QStandardPaths::setTestModeEnabled(true);
    }

    void informationText()
    {
        QCOMPARE(frmInfo::InfoText(QStringLiteral("Hotel Woef")), QStringLiteral("Hotel Woef\nTavoHotel V1.0.0   08-11-2009"));
        frmInfo w;
        QVERIFY(w.Text1->toPlainText().endsWith(QStringLiteral("TavoHotel V1.0.0   08-11-2009")));
        QCOMPARE(w.Label3->text(), QStringLiteral("Support"));
        QCOMPARE(w.cmdClose->text(), QStringLiteral("OK"));
    }

    // The window opens on OK: Enter closes it, as it closes a message.
    void enterClosesIt()
    {
        frmInfo w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The close button has focus when the window opens, so Return acts on it and accepts the
        // dialog.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.cmdClose));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void supportMailIsEncoded()
    {
        // The sample holds &, #, a newline and runs of blanks, all of which must be
        // percent-encoded in the query: %26, %23, %0A and %20.
        const QUrl url = frmInfo::SupportMailUrl(QStringLiteral("Kat & Hond #1\nTavoHotel V1.0.0   08-11-2009"));
        const QString encoded = QString::fromLatin1(url.toEncoded());
        QVERIFY2(encoded.startsWith(QStringLiteral("mailto:support@tavodierenhotel.example?subject=Vraag%20voor%20ondersteuning&body=")), qPrintable(encoded));
        QVERIFY2(encoded.endsWith(QStringLiteral("body=Kat%20%26%20Hond%20%231%0ATavoHotel%20V1.0.0%20%20%2008-11-2009")), qPrintable(encoded));
        // Read back by a mail client, the body is the text itself.
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("Kat & Hond #1\nTavoHotel V1.0.0   08-11-2009"));

        QList<QUrl> opened;
        // The opener records each URL and reports success; both label clicks go through it, and it
        // is reset right after so later cases open nothing through this lambda.
        frmInfo::SetUrlOpener([&](const QUrl& u) { opened << u; return true; });
        frmInfo w;
        w.Label3_Click();
        w.Label1_Click();
        frmInfo::SetUrlOpener({});
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].scheme(), QStringLiteral("mailto"));
        // The first URL opened is the mail link, and its decoded body equals the dialog's own
        // text.
        QCOMPARE(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), w.Text1->toPlainText());
    }
};

QTEST_MAIN(frmInfoTest)
#include "frmInfo_test.moc"
