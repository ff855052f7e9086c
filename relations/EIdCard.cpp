/*
 * Reads an identity card through a card reader and turns its files into customer fields. The
 * reader comes from a replaceable factory, which falls back to the PC/SC reader. ReadEId connects,
 * reads the identity, address and photo files and disconnects. It then splits each file into
 * tag-length-value records and decodes the texts, as UTF-8 when the bytes form it and as Latin-1
 * otherwise. A birth date with a month word is brought to YYYYMMDD and kept as DD/MM/YYYY, and a
 * failing status throws EIdError with a short text.
 */
#include "relations/EIdCard.h"

#include "core/db/Database.h"
#include "core/db/TextCheck.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace EId {

// An empty answer means Ok, which the reading code takes as no error. Reader codes are in
// upper-case hex; the card's two status bytes are each in hex, joined (0x6A, 0x82 gives "6A82").
QString GetErrorString(const EIdStatus& status)
{
    switch (status.general) {
    case EIdStatus::Ok:
        return QString();
    case EIdStatus::System:
        return u"System Error="_s + QString::number(status.system);
    case EIdStatus::Reader:
        return u"PCSC Error=0X"_s + QString::number(status.pcsc, 16).toUpper();
    case EIdStatus::Card:
        return u"Card Error SW="_s + QString::number(status.sw1, 16).toUpper() + QString::number(status.sw2, 16).toUpper();
    default:
        return u"General Error="_s + QString::number(status.general);
    }
}

// Checks only the byte pattern: a byte of 128 or more starts a sequence with the continuation
// bytes (10xxxxxx) after it. Two to four bytes in all are allowed, and the lead's high bits must
// match that count (C3 A9: two bytes, C3 & E0 = C0, valid). A lone lead or a stray continuation
// byte makes n 1 and fails.
bool IsValidUTF8(const QByteArray& s)
{
    qsizetype i = 0;
    while (i < s.size()) {
        const auto c = static_cast<quint8>(s.at(i));
        if (c < 128) {
            ++i;
            continue;
        }
        qsizetype n = 1;
        while (i + n < s.size() && (static_cast<quint8>(s.at(i + n)) & 192) == 128)
            ++n;
        if (n == 1 || n > 4 || (n == 2 && (c & 224) != 192) || (n == 3 && (c & 240) != 224) || (n == 4 && (c & 248) != 240))
            return false;
        i += n;
    }
    return true;
}

QString DecodeUTF8(const QByteArray& s) { return IsValidUTF8(s) ? QString::fromUtf8(s) : QString::fromLatin1(s); }

QByteArray EncodeUTF8(const QString& s) { return s.toUtf8(); }

// Each record is a tag byte and a length in 7-bit groups, where a set high bit means another group
// follows, then the value. For example 07 81 02 gives tag 7 with length (1 << 7) + 2 = 130. A
// cut-off length or value ends the parse with the records read so far, and a repeated tag keeps
// its last value.
QMap<int, QByteArray> ParseTlv(const QByteArray& file)
{
    QMap<int, QByteArray> fields;
    qsizetype pos = 0;
    while (pos < file.size()) {
        const int tag = static_cast<quint8>(file.at(pos++));
        qsizetype length = 0;
        quint8 b = 0;
        do {
            if (pos >= file.size())
                return fields;
            b = static_cast<quint8>(file.at(pos++));
            length = (length << 7) + (b & 0x7F);
        } while ((b & 0x80) != 0 && length < file.size());
        // The length loop stops once the length reaches the file size, and this check then drops
        // that record.
        if (pos + length > file.size())
            return fields;
        fields.insert(tag, file.mid(pos, length));
        pos += length;
    }
    return fields;
}

// Writes the length as ParseTlv reads it, most significant group first, with every group but the
// last flagged (130 gives 81 02).
QByteArray Tlv(int tag, const QByteArray& value)
{
    QByteArray length;
    qsizetype n = value.size();
    length.prepend(char(n & 0x7F));
    while ((n >>= 7) > 0)
        length.prepend(char(0x80 | (n & 0x7F)));
    return QByteArray(1, char(tag)) + length + value;
}

// Eight digits pass as they are. Otherwise the text must be day, month word and year, split by
// blanks, dots or dashes ("05 MEI 1980" gives "19800505"). Anything else answers empty.
QString BirthDateYmd(const QString& cardText)
{
    const QString text = cardText.trimmed().toUpper();
    static const QRegularExpression ymd(u"^[0-9]{8}$"_s);
    if (ymd.match(text).hasMatch())
        return text;
    const QStringList parts = text.split(QRegularExpression(u"[ .\\-]+"_s), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return QString();
    // The month as the card writes it in Dutch, French or German.
    static const QMap<QString, int> months{
        {u"JAN"_s, 1}, {u"FEB"_s, 2}, {u"FEV"_s, 2}, {u"FÉV"_s, 2}, {u"MAAR"_s, 3}, {u"MARS"_s, 3}, {u"MAR"_s, 3}, {u"MÄR"_s, 3},
        {u"APR"_s, 4}, {u"AVR"_s, 4}, {u"MEI"_s, 5}, {u"MAI"_s, 5}, {u"JUN"_s, 6}, {u"JUIN"_s, 6}, {u"JUL"_s, 7}, {u"JUIL"_s, 7},
        {u"AUG"_s, 8}, {u"AOUT"_s, 8}, {u"AOÛT"_s, 8}, {u"AOU"_s, 8}, {u"SEP"_s, 9}, {u"SEPT"_s, 9}, {u"OKT"_s, 10}, {u"OCT"_s, 10},
        {u"NOV"_s, 11}, {u"DEC"_s, 12}, {u"DÉC"_s, 12}, {u"DEZ"_s, 12}};
    bool dayOk = false, yearOk = false;
    const int day = parts[0].toInt(&dayOk);
    const int year = parts[2].toInt(&yearOk);
    const int month = months.value(parts[1], 0);
    if (!dayOk || !yearOk || month == 0 || day < 1 || day > 31)
        return QString();
    return u"%1%2%3"_s.arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).arg(day, 2, 10, QChar(u'0'));
}

namespace {
ReaderFactory& factory()
{
    // A local static, so the factory exists before its first use. It stays empty until
    // SetReaderFactory is called.
    static ReaderFactory f;
    return f;
}
}

void SetReaderFactory(ReaderFactory f) { factory() = std::move(f); }

std::unique_ptr<ICardReader> MakeReader() { return factory() ? factory()() : MakePcscReader(); }
}

EIdError::EIdError(const QString& text) : std::runtime_error(text.toStdString()), description(text) {}

namespace {
// The card's identity file.
enum IdentityTag { CardNumber = 0x01,
                   IssuingMunicipality = 0x05,
                   NationalNumber = 0x06,
                   Name = 0x07,
                   FirstNames = 0x08,
                   Nationality = 0x0A,
                   BirthPlace = 0x0B,
                   BirthDate = 0x0C };
// The card's address file.
enum AddressTag { Street = 0x01,
                  ZipCode = 0x02,
                  Municipality = 0x03 };

// A card field may be padded with NUL characters, which no text column takes: they go.
QString text(const QMap<int, QByteArray>& fields, int tag) { return StripInvalidText(EId::DecodeUTF8(fields.value(tag))).trimmed(); }
QString plain(const QMap<int, QByteArray>& fields, int tag) { return StripInvalidText(QString::fromLatin1(fields.value(tag))).trimmed(); }
}

void clsEIdCard::ReadEId(ICardReader& reader)
{
    // Disconnects before throwing only when Connect had succeeded. All fields are assigned after
    // the reads, so a failed read leaves them unchanged.
    auto check = [&reader](const EIdStatus& status, bool connected) {
        const QString error = EId::GetErrorString(status);
        if (error.isEmpty())
            return;
        if (connected)
            reader.Disconnect();
        throw EIdError(error);
    };
    check(reader.Connect(), false);
    QByteArray identity, address, photo;
    check(reader.ReadFile(EId::kIdentityFile, identity), true);
    check(reader.ReadFile(EId::kAddressFile, address), true);
    check(reader.ReadFile(EId::kPhotoFile, photo), true);
    reader.Disconnect();

    const auto id = EId::ParseTlv(identity);
    const auto ad = EId::ParseTlv(address);
    sCustName = text(id, Name);
    sCustFirstName = text(id, FirstNames);
    sCustPlaceBirth = text(id, BirthPlace);
    const QString ymd = EId::BirthDateYmd(text(id, BirthDate));
    // "19800505" is kept as "05/05/1980". A date not understood keeps the card's text.
    sCustDateBirth = ymd.isEmpty() ? text(id, BirthDate) : ymd.mid(6, 2) + u'/' + ymd.mid(4, 2) + u'/' + ymd.left(4);
    sCustNat = text(id, Nationality);
    // The numbers and the zip code are decoded as Latin-1 only.
    sCustIDCard = plain(id, NationalNumber);
    sCustPlaceCardIssue = text(id, IssuingMunicipality);
    sCardNumber = plain(id, CardNumber);
    sCustStreet = text(ad, Street);
    sCustPostCode = plain(ad, ZipCode);
    sCustGemente = text(ad, Municipality);
    // The card holds no country: a Belgian card's address lies in Belgium.
    sCustCountry = u"BE"_s;
    // No street number is read from the card, so any earlier one is emptied.
    sCustStreetNumber.clear();
    picture = photo;
}

void clsEIdCard::ReadEId()
{
    std::unique_ptr<ICardReader> reader = EId::MakeReader();
    ReadEId(*reader);
}
