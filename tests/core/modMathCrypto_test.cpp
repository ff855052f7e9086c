#include "core/util/modMathCrypto.h"
#include "tests/support/TestDb.h"

#include <QSettings>
#include <QStandardPaths>

class modMathCryptoTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        QStandardPaths::setTestModeEnabled(true);
        QSettings().remove(QStringLiteral("Security"));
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
        const QString b = modMath::EncryptText(QStringLiteral("  ") + plain + QStringLiteral(" "));
        QVERIFY(modMath::IsEncrypted(a));
        QVERIFY(a != b);  // a fresh nonce each time
        for (QChar c : a)
            QVERIFY(c != QChar('\r') && c != QChar('\n') && c != QChar('\t') && c != QChar('\0'));
        QCOMPARE(modMath::DecryptText(a), plain);
        QCOMPARE(modMath::DecryptText(b), plain);
        QCOMPARE(modMath::GetCardNumber(a), plain);
        if (plain.size() > 3)
            QVERIFY(!a.contains(plain));
    }

    void emptyAndClearValues()
    {
        QCOMPARE(modMath::EncryptText(QStringLiteral("   ")), QString());
        QCOMPARE(modMath::EncryptText(QVariant()), QString());
        // Values stored in clear read back as they are.
        QCOMPARE(modMath::DecryptText(QStringLiteral("short")), QStringLiteral("short"));
        QCOMPARE(modMath::GetCardNumber(QStringLiteral(" 4111111111111111 ")), QStringLiteral("4111111111111111"));
        QCOMPARE(modMath::GetCardNumber(QStringLiteral("ABCDEFGH1234")), QStringLiteral("1234"));
    }

    void tamperedOrOtherKeyGivesEmpty()
    {
        const QString sealed = modMath::EncryptText(QStringLiteral("4111111111111111"));
        QString broken = sealed;
        broken[broken.size() - 3] = broken[broken.size() - 3] == QChar('A') ? QChar('B') : QChar('A');
        QCOMPARE(modMath::DecryptText(broken), QString());

        QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), QStringLiteral("another phrase"));
        QCOMPARE(modMath::DecryptText(sealed), QString());
        const QString other = modMath::EncryptText(QStringLiteral("123"));
        QCOMPARE(modMath::DecryptText(other), QStringLiteral("123"));
        QSettings().remove(QStringLiteral("Security"));
        QCOMPARE(modMath::DecryptText(sealed), QStringLiteral("4111111111111111"));
    }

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
        QCOMPARE(modMath::HashPassword(QStringLiteral("  ")), QString());
        // No stored hash, or something that is not one, never matches.
        QVERIFY(!modMath::VerifyPassword(QString(), QString()));
        QVERIFY(!modMath::VerifyPassword(QStringLiteral("geheim"), QStringLiteral("geheim")));
        QVERIFY(!modMath::VerifyPassword(QStringLiteral("x"), QStringLiteral("$pbkdf2-sha256$0$$")));
    }

    void constantTimeEquals()
    {
        QVERIFY(modMath::ConstantTimeEquals(QStringLiteral("Qu%pelia?K"), QStringLiteral("Qu%pelia?K")));
        QVERIFY(!modMath::ConstantTimeEquals(QStringLiteral("Qu%pelia?K"), QStringLiteral("Qu%pelia?")));
        QVERIFY(!modMath::ConstantTimeEquals(QStringLiteral("abc"), QString::fromUtf8("abc\0", 4)));
        QVERIFY(!modMath::ConstantTimeEquals(QString(), QStringLiteral("a")));
        QVERIFY(modMath::ConstantTimeEquals(QString(), QString()));
    }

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
