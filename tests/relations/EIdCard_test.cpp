/*
 * Tests how clsEIdCard reads an identity card through FakeCardReader, and the EId helper functions
 * it relies on: status texts, UTF-8 checking, TLV field parsing and birth-date conversion. The
 * reading tests build a fake card, hand the reader to ReadEId and then compare the card's public
 * fields and the reader's disconnect count. Failures arrive as an EIdError exception. The helpers
 * are called on their own with table-driven rows.
 */
#include "relations/EIdCard.h"
#include "tests/support/FakeCardReader.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Reading the identity card through a fake reader that serves the card's files.
class EIdCardTest : public QObject {
    Q_OBJECT
private slots:
    // A good card: every value trimmed and decoded, the birth date as dd/mm/yyyy, the country
    // "BE", the photo's bytes, the reader closed.
    void goodCard()
    {
        FakeCardReader::Card c;
        // Only the name is set, with blanks around it to check trimming; every other expected
        // value comes from the fake's default card data.
        c.name = " Janssens ";
        FakeCardReader reader(c);
        clsEIdCard card;
        card.ReadEId(reader);
        QCOMPARE(card.sCustName, u"Janssens"_s);
        QCOMPARE(card.sCustFirstName, u"Piet Jan"_s);
        QCOMPARE(card.sCustPlaceBirth, u"Gent"_s);
        QCOMPARE(card.sCustDateBirth, u"01/01/1970"_s);
        QCOMPARE(card.sCustNat, u"Belg"_s);
        QCOMPARE(card.sCustIDCard, u"70010112345"_s);
        QCOMPARE(card.sCustPlaceCardIssue, u"Gent"_s);
        QCOMPARE(card.sCardNumber, u"591234567890"_s);
        QCOMPARE(card.sCustStreet, u"Kerkstraat 12"_s);
        QCOMPARE(card.sCustPostCode, u"9000"_s);
        QCOMPARE(card.sCustGemente, u"Gent"_s);
        QCOMPARE(card.sCustCountry, u"BE"_s);
        // The photo is compared with the fake card's own bytes rather than with a literal.
        QCOMPARE(card.picture, c.photo);
        // One disconnect means the reader was closed exactly once after a successful read.
        QCOMPARE(reader.disconnects, 1);
    }

    // Names in UTF-8 come out as Unicode, Polish letters included; Latin-1 bytes that are no
    // UTF-8 are read as Latin-1.
    void names_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // Each row gives the raw bytes stored as the card's name field and the QString that
        // ReadEId must turn them into.
        QTest::newRow("Polish") << QByteArray("W\xc4\x85sowski-\xc5\x81ukaszewicz") << u"Wąsowski-Łukaszewicz"_s;
        QTest::newRow("accent at the end") << QByteArray("Andr\xc3\xa9") << u"André"_s;
        QTest::newRow("three-byte letter") << QByteArray("\xe1\xba\x9e") << u"ẞ"_s;
        QTest::newRow("Latin-1, no UTF-8") << QByteArray("Andr\xe9") << u"André"_s;
        QTest::newRow("plain") << QByteArray("Peeters") << u"Peeters"_s;
    }
    void names()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        FakeCardReader::Card c;
        c.name = bytes;
        FakeCardReader reader(c);
        clsEIdCard card;
        card.ReadEId(reader);
        QCOMPARE(card.sCustName, name);
    }

    // No reader, no card, a card that refuses a file: the status text is raised, nothing is
    // taken, and an opened reader is closed again.
    void failures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("no reader") << 0 << "PCSC Error=0X80100009";
        QTest::newRow("no card") << 1 << "PCSC Error=0X8010000C";
        QTest::newRow("address refused") << 2 << "Card Error SW=6A82";
        QTest::newRow("photo lost") << 3 << "PCSC Error=0X8010000C";
    }
    void failures()
    {
        QFETCH(int, kind);
        QFETCH(QString, error);
        // Kind 0 gives a reader that finds no reader and kind 1 one that finds no card; kinds 2
        // and 3 use a working reader with one file made to fail.
        FakeCardReader reader = kind == 0 ? FakeCardReader::NoReader() : kind == 1 ? FakeCardReader::NoCard() : FakeCardReader();
        if (kind == 2)
            reader.failures[EId::kAddressFile] = EIdStatus::CardError(0x6A, 0x82);
        if (kind == 3)
            reader.failures[EId::kPhotoFile] = EIdStatus::ReaderError(EId::kNoCard);
        clsEIdCard card;
        // The name is preset so the test can show that a failed read leaves earlier values
        // untouched.
        card.sCustName = u"was"_s;
        try {
            card.ReadEId(reader);
            QFAIL("no error raised");
        } catch (const EIdError& e) {
            QCOMPARE(e.description, error);
            // The number is the same for every kind of failure; only the description differs.
            QCOMPARE(e.number, -2147221504);
            QCOMPARE(e.source, u"Read Eid"_s);
        }
        QCOMPARE(card.sCustName, u"was"_s);
        // Only kinds 2 and 3 get as far as opening the reader, so only they must close it; kinds 0
        // and 1 never connect.
        QCOMPARE(reader.disconnects, kind >= 2 ? 1 : 0);
    }

    // The general code selects which part of the status becomes text: 0 gives "", 1 the system
    // code, 2 the reader code in upper-case hex after "0X", 3 the two SW bytes in hex without
    // padding, and any other value "General Error=" followed by the code.
    void errorStrings_data()
    {
        QTest::addColumn<int>("general");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << 0 << "";
        QTest::newRow("system") << 1 << "System Error=5";
        QTest::newRow("reader") << 2 << "PCSC Error=0X8010002E";
        QTest::newRow("card, no leading zeros") << 3 << "Card Error SW=6A2";
        QTest::newRow("other") << 7 << "General Error=7";
    }
    void errorStrings()
    {
        QFETCH(int, general);
        QFETCH(QString, text);
        // The status holds general, system, reader, SW1 and SW2 in that order; for row 3, 0x6A and
        // 0x02 give "6A" and "2", hence "6A2".
        QCOMPARE(EId::GetErrorString({general, 5, 0x8010002E, 0x6A, 0x02}), text);
    }

    // An empty array counts as valid, and a four-byte sequence passes; a lead byte without the
    // continuations it requires fails, and so does a five-byte lead.
    void utf8Check_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("two bytes at the end") << QByteArray("Ren\xc3\xa9") << true;
        QTest::newRow("lone continuation lead") << QByteArray("a\xe9z") << false;
        QTest::newRow("wrong lead for two") << QByteArray("\xe3\xa9") << false;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x90\xb6") << true;
        QTest::newRow("five bytes") << QByteArray("\xf8\x88\x80\x80\x80") << false;
    }
    void utf8Check()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(EId::IsValidUTF8(bytes), valid);
    }

    // Long fields need more than one length byte; a cut file keeps its whole fields.
    void tlv()
    {
        // At 300 bytes the length is above 255, so it cannot fit in a single length byte.
        const QByteArray big(300, 'x');
        const QByteArray file = EId::Tlv(0x01, "ab") + EId::Tlv(0x02, big) + EId::Tlv(0x03, "cd");
        auto fields = EId::ParseTlv(file);
        QCOMPARE(fields.value(0x01), QByteArray("ab"));
        QCOMPARE(fields.value(0x02), big);
        QCOMPARE(fields.value(0x03), QByteArray("cd"));
        // Cutting the last byte breaks the third field; the parser drops it entirely rather than
        // returning a short value, which leaves two fields.
        fields = EId::ParseTlv(file.left(file.size() - 1));
        QCOMPARE(fields.size(), 2);
    }

    // Month abbreviations in Dutch, French and German, separated by blanks or dots, become
    // yyyyMMdd; text already in that form passes through unchanged, and unreadable text gives "".
    void birthDates_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("ymd");
        QTest::newRow("Dutch") << "03 MAAR 1981" << "19810303";
        QTest::newRow("French July") << "14.JUIL.1990" << "19900714";
        QTest::newRow("French June") << "14 JUIN 1990" << "19900614";
        QTest::newRow("German") << u"01 MÄR 1970"_s << "19700301";
        QTest::newRow("already") << "19991231" << "19991231";
        QTest::newRow("unreadable") << "ooit" << "";
    }
    void birthDates()
    {
        QFETCH(QString, card);
        QFETCH(QString, ymd);
        QCOMPARE(EId::BirthDateYmd(card), ymd);
    }
};

// The tests build no widgets, so no GUI application is needed.
QTEST_GUILESS_MAIN(EIdCardTest)
#include "EIdCard_test.moc"
