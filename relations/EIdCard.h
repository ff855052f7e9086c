#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

// Reading the Belgian electronic identity card: the holder's identity, address and photo.
// The card is reached through ICardReader, so that tests read a card served by a fake reader;
// the program uses the PC/SC reader (pcscd and a CCID card reader, see the README).

// The outcome of a card operation in four parts: the general code (0 success, 1 system error,
// 2 card reader error, 3 card error, others general errors), a system error code, the reader's
// PC/SC code and the card's two status bytes.
struct EIdStatus {
    enum General { Ok = 0,
                   System = 1,
                   Reader = 2,
                   Card = 3 };
    int general = Ok;
    qint64 system = 0;
    quint32 pcsc = 0;
    quint8 sw1 = 0, sw2 = 0;
    bool ok() const { return general == Ok; }
    static EIdStatus ReaderError(quint32 code) { return {Reader, 0, code, 0, 0}; }
    static EIdStatus CardError(quint8 sw1, quint8 sw2) { return {Card, 0, 0, sw1, sw2}; }
};

namespace EId {
// The reader codes the editor turns into its own messages.
inline constexpr quint32 kNoReader = 0x80100009;  // "Geen kaartlezer"
inline constexpr quint32 kNoCard = 0x8010000C;    // "Geen id-kaart"
// The error number a failed reading raises, with the source "Read Eid".
inline constexpr int kErrorNumber = -2147221504;  // &H80040000
// The card's files by path: identity, address and photo.
inline const QByteArray kIdentityFile = QByteArray::fromHex("3F00DF014031");
inline const QByteArray kAddressFile = QByteArray::fromHex("3F00DF014033");
inline const QByteArray kPhotoFile = QByteArray::fromHex("3F00DF014035");

// The text of a status: "" for success, else "System Error=", "PCSC Error=0X..." (capital
// hexadecimal), "Card Error SW=" with both bytes in hexadecimal, or "General Error=".
QString GetErrorString(const EIdStatus& status);

// True when the bytes are valid UTF-8 in the card's sense (sequences of two to four bytes with
// the right lead bits); the empty text is valid.
bool IsValidUTF8(const QByteArray& s);
// The text of the card's bytes: valid UTF-8 decoded as Unicode, anything else read as Latin-1.
QString DecodeUTF8(const QByteArray& s);
// The card's byte form of a text (UTF-8).
QByteArray EncodeUTF8(const QString& s);

// The fields of a card file: tag, then the length in 7-bit groups (high bit: more follow), then
// the value. A file cut short ends the list at the last whole field.
QMap<int, QByteArray> ParseTlv(const QByteArray& file);
// One field in that form (fake readers and tests build card files with it).
QByteArray Tlv(int tag, const QByteArray& value);

// A birth date as the card writes it ("01 JAN 1970", "01.MÄR.1970", "01 JUIL 1970", or already
// "yyyymmdd") as "yyyymmdd"; "" when it cannot be read.
QString BirthDateYmd(const QString& cardText);
}

// Raised by a reading that failed: number EId::kErrorNumber, source "Read Eid" and the status
// text as description.
struct EIdError : std::runtime_error {
    explicit EIdError(const QString& description);
    int number = EId::kErrorNumber;
    QString source = QStringLiteral("Read Eid");
    QString description;
};

// A card reader: the first reader with its card, files read by path, and the end.
class ICardReader {
public:
    virtual ~ICardReader() = default;
    // Opens the reader and the card in it.
    virtual EIdStatus Connect() = 0;
    // Reads a whole file of the card, selected by its path from the root.
    virtual EIdStatus ReadFile(const QByteArray& path, QByteArray& data) = 0;
    virtual void Disconnect() = 0;
};

namespace EId {
using ReaderFactory = std::function<std::unique_ptr<ICardReader>()>;
// The reader every reading uses: the PC/SC reader unless a factory was set (tests; an empty
// factory restores the PC/SC reader).
void SetReaderFactory(ReaderFactory factory);
std::unique_ptr<ICardReader> MakeReader();
// The PC/SC reader on pcsc-lite.
std::unique_ptr<ICardReader> MakePcscReader();
}

// The values of one card, trimmed; empty until read.
class clsEIdCard {
public:
    QString sCustName;            // last name
    QString sCustFirstName;       // first names
    QString sCustPlaceBirth;
    QString sCustDateBirth;       // "dd/mm/yyyy"
    QString sCustNat;             // nationality
    QString sCustIDCard;          // national register number
    QString sCustPlaceCardIssue;  // municipality that issued the card
    QString sCardNumber;
    QString sCustStreet;          // street with number
    QString sCustPostCode;
    QString sCustGemente;         // municipality
    QString sCustCountry;         // "BE" when the card gives none
    QString sCustStreetNumber;
    QByteArray picture;           // the photo (JPEG)

    // Reads identity, address and photo from the card in reader. Every step's status is
    // checked: a failure throws EIdError and leaves every value as it was.
    void ReadEId(ICardReader& reader);
    // The same with EId::MakeReader().
    void ReadEId();
};
