/*
 * Checks card-number sealing, the card pass phrase settings, the database key check and password
 * hashing in modMath. All cases share one QSettings store under Qt's test-mode paths. Each case
 * that writes the Security group removes it again, and later cases rely on that, starting from the
 * built-in phrase with no database check set. Sealed values are opened with DecryptText or
 * GetCardNumber. IsUnreadable tells an unopenable sealed value apart from one that is empty.
 * CardKeyCheck, SetDatabaseCardKeyCheck and CardKeyDiffers compare the workstation's key with the
 * one recorded for the database.
 */
#include "core/util/modMathCrypto.h"
#include "tests/support/TestDb.h"

#include <QSettings>
#include <QFile>
#include <QStandardPaths>

class modMathCryptoTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // Test mode points the standard paths at test locations, so the settings written below
        // stay apart from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().remove(QStringLiteral("Security"));
        // ResetCardKey follows the removal of the Security group, so the cases start from the
        // cleared settings.
        modMath::ResetCardKey();
    }

    void encryptRoundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("card") << "4111111111111111";
        QTest::newRow("accents") << "géén paswoord €";
        QTest::newRow("one char") << "7";
    }
    void encryptRoundTrip()
    {
        QFETCH(QString, plain);
        const QString a = modMath::EncryptText(plain);
        // The second value adds blanks around the text and still decrypts to the bare text, so
        // input is trimmed before sealing.
        const QString b = modMath::EncryptText(QStringLiteral("  ") + plain + QStringLiteral(" "));
        QVERIFY(modMath::IsEncrypted(a));
        QVERIFY(a != b);  // a fresh nonce each time
        // The sealed text holds no CR, LF, tab or NUL, so it fits in one text field or file line.
        for (QChar c : a)
            QVERIFY(c != QChar('\r') && c != QChar('\n') && c != QChar('\t') && c != QChar('\0'));
        QCOMPARE(modMath::DecryptText(a), plain);
        QCOMPARE(modMath::DecryptText(b), plain);
        QCOMPARE(modMath::GetCardNumber(a), plain);
        // A short plain text could turn up inside the output by chance, so only texts longer than
        // three characters are checked.
        if (plain.size() > 3)
            QVERIFY(!a.contains(plain));
    }

    void emptyAndClearValues()
    {
        // Blank or null input gives an empty string rather than a sealed blank.
        QCOMPARE(modMath::EncryptText(QStringLiteral("   ")), QString());
        QCOMPARE(modMath::EncryptText(QVariant()), QString());
        // Values stored in clear read back as they are.
        QCOMPARE(modMath::DecryptText(QStringLiteral("short")), QStringLiteral("short"));
        // Clear values are not sealed, so GetCardNumber returns them as read. Here the test
        // expects trimming and "1234" for a value with letters.
        QCOMPARE(modMath::GetCardNumber(QStringLiteral(" 4111111111111111 ")), QStringLiteral("4111111111111111"));
        QCOMPARE(modMath::GetCardNumber(QStringLiteral("ABCDEFGH1234")), QStringLiteral("1234"));
    }

    void tamperedOrOtherKeyGivesEmpty()
    {
        const QString sealed = modMath::EncryptText(QStringLiteral("4111111111111111"));
        QString broken = sealed;
        // One character near the end is set to A, or to B when it already is A, so the text
        // differs in exactly one place.
        broken[broken.size() - 3] = broken[broken.size() - 3] == QChar('A') ? QChar('B') : QChar('A');
        // An altered sealed text gives empty rather than the text as stored, and IsUnreadable
        // reports it.
        QCOMPARE(modMath::DecryptText(broken), QString());
        QVERIFY(modMath::IsUnreadable(broken));

        // A value sealed under one phrase opens under that phrase but not under another. It also
        // does not open once the phrase is removed.
        QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), QStringLiteral("another phrase"));
        const QString other = modMath::EncryptText(QStringLiteral("123"));
        QCOMPARE(modMath::DecryptText(other), QStringLiteral("123"));
        QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), QStringLiteral("a third phrase"));
        QCOMPARE(modMath::DecryptText(other), QString());
        QVERIFY(modMath::IsUnreadable(other));
        QSettings().remove(QStringLiteral("Security"));
        QCOMPARE(modMath::DecryptText(other), QString());
        // This value was sealed before any phrase was set, so it opens again once the Security
        // group is gone.
        QCOMPARE(modMath::DecryptText(sealed), QStringLiteral("4111111111111111"));
    }

    // Cards sealed while the workstation used the built-in pass phrase keep opening once it has
    // a phrase of its own.
    void builtInCardsOpenUnderAnyPhrase()
    {
        // This value is sealed under the built-in phrase before an own phrase is stored.
        // Afterwards GetCardNumber still reads it and IsUnreadable is false.
        const QString sealed = modMath::EncryptText(QStringLiteral("5500000000000004"));
        QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), QStringLiteral("own phrase"));
        QVERIFY(!modMath::CardPassPhraseBuiltIn());
        QCOMPARE(modMath::GetCardNumber(sealed), QStringLiteral("5500000000000004"));
        QVERIFY(!modMath::IsUnreadable(sealed));
        QSettings().remove(QStringLiteral("Security"));
    }

    // The database keeps a check value of its key: another phrase cannot open its cards, says so
    // in Dutch and seals nothing there; the same phrase on another workstation reads them.
    void databaseKeyCheck()
    {
        QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), QStringLiteral("phrase of desk 1"));
        // The check value is derived from the phrase and holds no part of its text. Recording it
        // for the database makes CardKeyDiffers false under the same phrase.
        const QString check = modMath::CardKeyCheck();
        QVERIFY(modMath::IsCardKeyCheck(check));
        QVERIFY(!check.contains(QStringLiteral("desk 1")));
        modMath::SetDatabaseCardKeyCheck(check);
        QVERIFY(!modMath::CardKeyDiffers());
        const QString sealed = modMath::EncryptText(QStringLiteral("4000123456789010"));

        QSettings().remove(QStringLiteral("Security"));  // a desk still on the built-in phrase
        QVERIFY(modMath::CardKeyCheck() != check);
        QVERIFY(modMath::CardKeyDiffers());
        // With a differing key, reading gives empty. CardUnreadableMessage names the setting to
        // compare.
        QCOMPARE(modMath::GetCardNumber(sealed), QString());
        QVERIFY(modMath::IsUnreadable(sealed));
        QCOMPARE(modMath::CardUnreadableMessage(),
                 QStringLiteral("Op deze werkpost kunnen de kaartnummers van deze databank niet gelezen worden: de sleutel "
                                "(Security/CardPassPhrase) verschilt van die van de werkpost waarop de databank gemaakt werd."));
        // Sealing under a differing key throws CryptError with a Dutch message rather than storing
        // a card the database could not read. Reaching QFAIL means no throw came.
        try {
            modMath::EncryptText(QStringLiteral("4111111111111111"));
            QFAIL("a card was sealed under a key the database does not use");
        } catch (const modMath::CryptError& e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Op deze werkpost kunnen geen kaartnummers")));
        }
        QCOMPARE(modMath::EncryptText(QStringLiteral("  ")), QString());  // nothing to seal: no refusal

        QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), QStringLiteral("phrase of desk 1"));  // the copied setting
        QVERIFY(!modMath::CardKeyDiffers());
        QCOMPARE(modMath::GetCardNumber(sealed), QStringLiteral("4000123456789010"));
        // The database check is cleared and the phrase removed so later cases are not bound to
        // this key.
        modMath::SetDatabaseCardKeyCheck(QString());
        QSettings().remove(QStringLiteral("Security"));
    }

    // A workstation without a phrase of its own (none, or the built-in one) draws a random one;
    // one it has is never replaced.
    void ownPassPhrase_data()
    {
        // The rows are no setting, the built-in phrase stored as a setting, and an own phrase.
        // Only the first two lead to a newly drawn phrase.
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("none") << QVariant() << true;
        QTest::newRow("built-in") << QVariant(QStringLiteral("lumq_rk_wib71")) << true;
        QTest::newRow("own") << QVariant(QStringLiteral("kept phrase")) << false;
    }
    void ownPassPhrase()
    {
        QFETCH(QVariant, setting);
        QFETCH(bool, drawn);
        QSettings().remove(QStringLiteral("Security"));
        if (setting.isValid())
            QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), setting);
        // EnsureOwnCardPassPhrase returns true only when it drew and stored a new phrase.
        // Afterwards the phrase in use is never the built-in one.
        QCOMPARE(modMath::EnsureOwnCardPassPhrase(), drawn);
        const QString phrase = modMath::CardPassPhrase();
        QVERIFY(!modMath::CardPassPhraseBuiltIn());
        if (drawn) {
            // The drawn phrase is base64url text. It decodes to at least 16 bytes, which is 128
            // bits.
            QVERIFY(QByteArray::fromBase64(phrase.toLatin1(), QByteArray::Base64UrlEncoding).size() * 8 >= 128);
            // The settings file that holds the phrase is readable by its owner alone, also after
            // the program writes other settings to it.
            const QString file = QSettings().fileName();
            const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
            // Of these six permission bits, only the owner's read and write may be set.
            QCOMPARE(QFile::permissions(file) & (ownerOnly | others), ownerOnly);
            {
                // Another QSettings writes and syncs, which rewrites the file. The owner-only mode
                // must survive that.
                QSettings later;
                later.setValue(QStringLiteral("Paths/Something"), QStringLiteral("x"));
                later.sync();
            }
            QCOMPARE(QFile::permissions(file) & (ownerOnly | others), ownerOnly);
            QSettings().remove(QStringLiteral("Paths/Something"));
            // A second call draws nothing and keeps the same phrase.
            QVERIFY(!modMath::EnsureOwnCardPassPhrase());
            QCOMPARE(modMath::CardPassPhrase(), phrase);
        } else {
            QCOMPARE(phrase, QStringLiteral("kept phrase"));
        }
        QSettings().remove(QStringLiteral("Security"));
    }

    // HashPassword gives a salted string with a "$pbkdf2-sha256$" prefix, so two hashes of one
    // password differ. VerifyPassword trims the typed text and is case sensitive. It refuses empty
    // input, an empty stored value, clear text and a malformed hash.
    void passwordHashes()
    {
        const QString h1 = modMath::HashPassword(QStringLiteral("geheim"));
        const QString h2 = modMath::HashPassword(QStringLiteral("geheim"));
        QVERIFY(modMath::IsPasswordHash(h1));
        QVERIFY(h1.startsWith(QStringLiteral("$pbkdf2-sha256$")));
        QVERIFY(h1 != h2);  // salted
        QVERIFY(!h1.contains(QStringLiteral("geheim")));
        QVERIFY(modMath::VerifyPassword(QStringLiteral("geheim"), h1));
        QVERIFY(modMath::VerifyPassword(QStringLiteral("  geheim "), h2));  // trimmed
        QVERIFY(!modMath::VerifyPassword(QStringLiteral("Geheim"), h1));
        QVERIFY(!modMath::VerifyPassword(QString(), h1));
        // A blank password gives no hash at all.
        QCOMPARE(modMath::HashPassword(QStringLiteral("  ")), QString());
        // No stored hash, or something that is not one, never matches.
        QVERIFY(!modMath::VerifyPassword(QString(), QString()));
        QVERIFY(!modMath::VerifyPassword(QStringLiteral("geheim"), QStringLiteral("geheim")));
        QVERIFY(!modMath::VerifyPassword(QStringLiteral("x"), QStringLiteral("$pbkdf2-sha256$0$$")));
    }

    // Cases: equal strings, a shorter prefix, a trailing NUL, and empty against one character.
    // Only equal length and content match, and two empty strings count as equal.
    void constantTimeEquals()
    {
        QVERIFY(modMath::ConstantTimeEquals(QStringLiteral("Qu%pelia?K"), QStringLiteral("Qu%pelia?K")));
        QVERIFY(!modMath::ConstantTimeEquals(QStringLiteral("Qu%pelia?K"), QStringLiteral("Qu%pelia?")));
        QVERIFY(!modMath::ConstantTimeEquals(QStringLiteral("abc"), QString::fromUtf8("abc\0", 4)));
        QVERIFY(!modMath::ConstantTimeEquals(QString(), QStringLiteral("a")));
        QVERIFY(modMath::ConstantTimeEquals(QString(), QString()));
    }

    // With no Security settings the three getters give fixed defaults. A CardViewPassword setting
    // takes the place of its default.
    void secretDefaults()
    {
        QCOMPARE(modMath::AdminFallbackPassword(), QStringLiteral("Qu%pelia?K"));
        QCOMPARE(modMath::CardViewPassword(), QStringLiteral("murk"));
        QCOMPARE(modMath::CardPassPhrase(), QStringLiteral("lumq_rk_wib71"));
        QSettings().setValue(QStringLiteral("Security/CardViewPassword"), QStringLiteral("kijk"));
        QCOMPARE(modMath::CardViewPassword(), QStringLiteral("kijk"));
        QSettings().remove(QStringLiteral("Security"));
    }
};

QTEST_MAIN(modMathCryptoTest)
#include "modMathCrypto_test.moc"
