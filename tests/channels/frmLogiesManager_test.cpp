#include "channels/ChannelParams.h"
#include "channels/ChannelSettings.h"
#include "channels/ui/frmLogiesManager.h"
#include "core/app/MessageService.h"
#include "core/db/modBackup.h"
#include "core/settings/MParams.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/CardKeyFixture.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {
QVariant stored(Database& db, const QString& key) { return db.Scalar(u"SELECT paramValue FROM tblParams WHERE paramName = :k"_s, {{u":k"_s, key}}); }
}

class frmLogiesManagerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { frmLogiesManager::SetTimerSwitch({}); }

    // The channel manager's page: typed values saved trimmed, the password sealed in the table
    // and masked on screen; Enter moves on, the interval takes digits only.
    void channelManagerPageSaved()
    {
        TestEnv env;
        frmLogiesManager w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), u"Verbindings Parameters WEB"_s);
        QCOMPARE(w.TabStrip1->tabText(0), u"Star&dekk"_s);
        QCOMPARE(w.txtStardekk[2]->echoMode(), QLineEdit::Password);
        QCOMPARE(w.txtStardekk[3]->echoMode(), QLineEdit::Password);
        // Every label's "&" marks its key: each label with one has a buddy.
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->text().contains(QLatin1Char('&')))
                QVERIFY2(l->buddy(), qPrintable(l->text()));
        w.txtStardekk[1]->setFocus();
        QTest::keyClicks(w.txtStardekk[1], u" hotel1 "_s);
        QTest::keyClick(w.txtStardekk[1], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtStardekk[2]));
        QTest::keyClicks(w.txtStardekk[2], u"s3cret"_s);
        QTest::keyClicks(w.txtStardekk[3], u"s3cret"_s);
        QTest::keyClicks(w.txtStardekk[5], u"1x5"_s);
        QCOMPARE(w.txtStardekk[5]->text(), u"15"_s);
        w.txtStardekk[6]->setText(u"https://kanaal.example/plugins"_s);
        w.cmdOK[0]->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(stored(env.db(), u"STARDEKK_LOGIN"_s).toString(), u"hotel1"_s);
        QCOMPARE(stored(env.db(), u"STARDEKK_INTERVAL"_s).toString(), u"15"_s);
        const QString sealed = stored(env.db(), u"STARDEKK_PASSWORD"_s).toString();
        QVERIFY(modMath::IsEncrypted(sealed));
        QCOMPARE(ChannelParams::Value(u"STARDEKK_PASSWORD"_s), u"s3cret"_s);
        // Shown again in clear in its (masked) box.
        frmLogiesManager again;
        QCOMPARE(again.txtStardekk[2]->text(), u"s3cret"_s);
        QCOMPARE(again.txtStardekk[3]->text(), u"s3cret"_s);
    }

    // Enter typed in a box of the channel manager's page moves on and presses no button: no
    // station is filled in, nothing is saved, the window stays with the typing.
    void enterPressesNothing_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("Login") << 1;
        QTest::newRow("Url") << 6;
    }
    void enterPressesNothing()
    {
        QFETCH(int, box);
        TestEnv env;
        frmLogiesManager w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const int params = env.db().Scalar(u"SELECT COUNT(*) FROM tblParams"_s).toInt();
        const QString station = w.txtStardekk[0]->text();
        QLineEdit* typed = w.txtStardekk[box];
        typed->setFocus();
        QTest::keyClicks(typed, u"x1"_s);
        QTest::keyClick(typed, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtStardekk[box + 1]));
        QTest::keyClick(w.txtStardekk[box + 1], Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), 0);
        QVERIFY(env.Messages().isEmpty());
        QVERIFY(typed->text().endsWith(u"x1"_s));
        QCOMPARE(w.txtStardekk[0]->text(), station);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblParams"_s).toInt(), params);
    }

    // Different passwords: the message, nothing saved, the focus in the password box; a key that
    // has no row shows empty and "Ok" adds it.
    void mismatchRefusedMissingKeyAdded()
    {
        TestEnv env;
        frmLogiesManager w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.TabStrip1->setCurrentIndex(1);
        QVERIFY(w.txtHotels_nl[1]->text().isEmpty());
        w.txtHotels_nl[1]->setText(u"nl-login"_s);
        w.txtHotels_nl[2]->setText(u"a"_s);
        w.txtHotels_nl[3]->setText(u"b"_s);
        w.cmdOK[1]->click();
        QCOMPARE(env.Messages(), QStringList{u"Paswoorden komen niet overeen!"_s});
        QCOMPARE(Msg::History().last().title, modBackup::ProgramName());
        QCOMPARE(Msg::History().last().icon, Msg::Critical);
        QVERIFY(!stored(env.db(), u"HOTELS_NL_LOGIN"_s).isValid());
        QVERIFY(w.txtHotels_nl[2]->hasFocus());
        w.txtHotels_nl[3]->setText(u"a"_s);
        w.cmdOK[1]->click();
        QCOMPARE(stored(env.db(), u"HOTELS_NL_LOGIN"_s).toString(), u"nl-login"_s);
    }

    // Booking.com: a stored XML password saves at once (the confirmations start equal); a wrong
    // confirmation is emptied with its own message.
    void bookingPageConfirmations()
    {
        TestEnv env;
        ChannelFixture::SetChannelParam(ChannelKeys::BOOKING_XML_PASSWORD, u"xmlpw"_s);
        ChannelFixture::SetChannelParam(ChannelKeys::BOOKING_PASSWORD, u"respw"_s);
        {
            frmLogiesManager w;
            w.TabStrip1->setCurrentIndex(2);
            QCOMPARE(w.txtBooking[6]->text(), u"xmlpw"_s);
            QVERIFY(w.txtBooking[0]->isReadOnly());
            w.cmdOK[2]->click();
            QVERIFY(env.Messages().isEmpty());
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        frmLogiesManager w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.TabStrip1->setCurrentIndex(2);
        w.txtBooking[5]->setText(u"new"_s);
        w.cmdOK[2]->click();
        QCOMPARE(env.Messages().last(), u"XML Paswoorden komen niet overeen!"_s);
        QVERIFY(w.txtBooking[6]->text().isEmpty());
        QVERIFY(w.txtBooking[5]->hasFocus());
        QCOMPARE(ChannelParams::Value(u"BOOKING_XML_PASSWORD"_s), u"xmlpw"_s);
        // "Annuleren" shows the stored values again.
        w.cmdCancel[2]->click();
        QCOMPARE(w.txtBooking[5]->text(), u"xmlpw"_s);
        QCOMPARE(w.txtBooking[6]->text(), u"xmlpw"_s);
    }

    // A workstation without the database's card key cannot read the channel passwords the first
    // desk stored: it shows them empty (saying why) and never writes that empty text back. A
    // save writes only the boxes changed here, so the first desk's change meanwhile stays; a new
    // password this desk cannot seal is refused with the Dutch message and nothing is saved.
    void unreadablePasswordsKept()
    {
        using namespace ChannelKeys;
        TestEnv env;
        WorkstationWithoutCardKey workstation(env.db());
        std::unique_ptr<Database> first = env.OpenAnother();
        WorkstationWithoutCardKey::TakeKey();
        ChannelSettings::Page asStored;  // compared with nothing: written over what is stored
        ChannelSettings::SavePage(*first, asStored,
                                  {{STARDEKK_LOGIN, u"hotel1"_s}, {STARDEKK_PASSWORD, u"s3cret"_s}, {BOOKING_LOGIN, u"bu"_s}, {BOOKING_PASSWORD, u"bp"_s}});
        WorkstationWithoutCardKey::LoseKey();
        const QVariant stardekkPassword = stored(env.db(), u"STARDEKK_PASSWORD"_s);
        const QVariant bookingPassword = stored(env.db(), u"BOOKING_PASSWORD"_s);
        QVERIFY(modMath::IsEncrypted(stardekkPassword.toString()));

        frmLogiesManager w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.txtStardekk[2]->text(), QString());
        QCOMPARE(w.txtStardekk[2]->placeholderText(), u"niet leesbaar op deze werkpost"_s);
        QCOMPARE(w.txtStardekk[1]->placeholderText(), QString());
        ChannelSettings::SavePage(*first, asStored, {{STARDEKK_HOTELID, u"H9"_s}});
        w.txtStardekk[1]->selectAll();
        QTest::keyClicks(w.txtStardekk[1], u"hotel2"_s);
        w.cmdOK[0]->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(stored(env.db(), u"STARDEKK_LOGIN"_s).toString(), u"hotel2"_s);
        QCOMPARE(stored(env.db(), u"STARDEKK_PASSWORD"_s), stardekkPassword);
        QCOMPARE(stored(env.db(), u"STARDEKK_HOTELID"_s).toString(), u"H9"_s);

        frmLogiesManager again;
        again.show();
        QApplication::setActiveWindow(&again);
        QVERIFY(QTest::qWaitForWindowActive(&again));
        again.TabStrip1->setCurrentIndex(2);
        QCOMPARE(again.txtBooking[2]->text(), QString());
        again.txtBooking[1]->selectAll();
        QTest::keyClicks(again.txtBooking[1], u"bu2"_s);
        QTest::keyClicks(again.txtBooking[2], u"nieuw"_s);
        QTest::keyClicks(again.txtBooking[3], u"nieuw"_s);
        env.ClearMessages();
        again.cmdOK[2]->click();
        QCOMPARE(env.Messages(), QStringList{modMath::CardSealRefusedMessage()});
        QVERIFY(again.isVisible());
        QCOMPARE(again.txtBooking[2]->text(), u"nieuw"_s);
        QCOMPARE(stored(env.db(), u"BOOKING_LOGIN"_s).toString(), u"bu"_s);
        QCOMPARE(stored(env.db(), u"BOOKING_PASSWORD"_s), bookingPassword);

        WorkstationWithoutCardKey::TakeKey();  // where the key is, both read as they were stored
        QCOMPARE(modMath::DecryptText(stored(env.db(), u"STARDEKK_PASSWORD"_s)), u"s3cret"_s);
        QCOMPARE(modMath::DecryptText(stored(env.db(), u"BOOKING_PASSWORD"_s)), u"bp"_s);
    }

    // Two desks (a second connection commits as the other desk does): a box changed here whose
    // parameter the other desk changed too keeps the other desk's value, with a message that
    // never shows a password; the other boxes are stored; "Ok" again stores the typing.
    void bothDesksChangeOneParameter()
    {
        using namespace ChannelKeys;
        TestEnv env;
        ChannelSettings::Page asStored;
        ChannelSettings::SavePage(env.db(), asStored, {{STARDEKK_LOGIN, u"hotel1"_s}, {STARDEKK_PASSWORD, u"s3cret"_s}});
        frmLogiesManager w;
        w.show();
        std::unique_ptr<Database> other = env.OpenAnother();
        ChannelSettings::Page theirs = ChannelSettings::LoadPage(*other, 0);
        ChannelSettings::SavePage(*other, theirs, {{STARDEKK_LOGIN, u"hotelB"_s}, {STARDEKK_PASSWORD, u"geheimB"_s}});
        w.txtStardekk[1]->setText(u"hotelA"_s);
        w.txtStardekk[4]->setText(u"H7"_s);
        env.AnswerMessages(Msg::Ok);
        env.ClearMessages();
        w.cmdOK[0]->click();
        QVERIFY(w.result() != int(QDialog::Accepted));
        QCOMPARE(stored(env.db(), u"STARDEKK_LOGIN"_s).toString(), u"hotelB"_s);
        QCOMPARE(stored(env.db(), u"STARDEKK_HOTELID"_s).toString(), u"H7"_s);
        QVERIFY2(!env.Messages().isEmpty() && env.Messages().last().contains(u"\"hotelB\""_s), qPrintable(env.Messages().join(u'\n')));
        QCOMPARE(w.txtStardekk[1]->text(), u"hotelA"_s);
        // A password both desks changed: held back too, its value never in the message.
        w.txtStardekk[2]->setText(u"geheimA"_s);
        w.txtStardekk[3]->setText(u"geheimA"_s);
        env.ClearMessages();
        w.cmdOK[0]->click();
        QCOMPARE(stored(env.db(), u"STARDEKK_LOGIN"_s).toString(), u"hotelA"_s);
        QCOMPARE(modMath::DecryptText(stored(env.db(), u"STARDEKK_PASSWORD"_s).toString()), u"geheimB"_s);
        QVERIFY(!env.Messages().isEmpty());
        for (const QString& m : env.Messages())
            QVERIFY2(!m.contains(u"geheim"_s), qPrintable(m));
        w.cmdOK[0]->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(modMath::DecryptText(stored(env.db(), u"STARDEKK_PASSWORD"_s).toString()), u"geheimA"_s);
    }

    // "Deze computer ..." fills the station; "Sluiten" switches the timers by the stations.
    void closeSwitchesTimers()
    {
        TestEnv env;
        bool booking = true, stardekk = false;
        frmLogiesManager::SetTimerSwitch([&](bool b, bool s) {
            booking = b;
            stardekk = s;
        });
        frmLogiesManager w;
        w.cmdThisPC[0]->click();
        QCOMPARE(w.txtStardekk[0]->text(), ChannelParams::ComputerName());
        QVERIFY(!w.cmdThisPC[0]->isEnabled());
        w.txtStardekk[2]->clear();
        w.txtStardekk[3]->clear();
        w.cmdOK[0]->click();
        frmLogiesManager w2;
        w2.cmdClose->click();
        QVERIFY(stardekk);
        QVERIFY(!booking);
        QCOMPARE(MParams::GetParam(u"STARDEKK_STATION"_s), ChannelParams::ComputerName());
    }
};

QTEST_MAIN(frmLogiesManagerTest)
#include "frmLogiesManager_test.moc"
