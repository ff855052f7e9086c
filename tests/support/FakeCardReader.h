#pragma once
#include "relations/EIdCard.h"

#include <QMap>

// The fields of a card as the card holds them (UTF-8 text).
struct FakeCard {
    QByteArray cardNumber = "591234567890";
    QByteArray nationalNumber = "70010112345";
    QByteArray issuingMunicipality = "Gent";
    QByteArray name = "Janssens";
    QByteArray firstNames = "Piet Jan";
    QByteArray nationality = "Belg";
    QByteArray birthPlace = "Gent";
    QByteArray birthDate = "01 JAN 1970";
    QByteArray street = "Kerkstraat 12";
    QByteArray zip = "9000";
    QByteArray municipality = "Gent";
    QByteArray photo = QByteArray::fromHex("FFD8FFE000104A464946");
};

// A card reader for tests: it serves the files of one Belgian identity card, built from the
// card's fields in the card's own form, or answers with the status a test sets.
class FakeCardReader : public ICardReader {
public:
    using Card = FakeCard;

    EIdStatus connectStatus;                // Connect's answer
    QMap<QByteArray, QByteArray> files;     // by path
    QMap<QByteArray, EIdStatus> failures;   // a read of the path answers this
    int connects = 0, disconnects = 0;

    explicit FakeCardReader(const Card& card = Card()) { Insert(card); }

    // A reader without a card, or no reader at all, as PC/SC reports them.
    static FakeCardReader NoCard()
    {
        FakeCardReader r;
        r.connectStatus = EIdStatus::ReaderError(EId::kNoCard);
        return r;
    }
    static FakeCardReader NoReader()
    {
        FakeCardReader r;
        r.connectStatus = EIdStatus::ReaderError(EId::kNoReader);
        return r;
    }

    void Insert(const Card& c)
    {
        files[EId::kIdentityFile] = EId::Tlv(0x01, c.cardNumber) + EId::Tlv(0x02, "chip") + EId::Tlv(0x05, c.issuingMunicipality)
                                    + EId::Tlv(0x06, c.nationalNumber) + EId::Tlv(0x07, c.name) + EId::Tlv(0x08, c.firstNames)
                                    + EId::Tlv(0x0A, c.nationality) + EId::Tlv(0x0B, c.birthPlace) + EId::Tlv(0x0C, c.birthDate);
        files[EId::kAddressFile] = EId::Tlv(0x01, c.street) + EId::Tlv(0x02, c.zip) + EId::Tlv(0x03, c.municipality);
        files[EId::kPhotoFile] = c.photo;
    }

    EIdStatus Connect() override
    {
        ++connects;
        return connectStatus;
    }
    EIdStatus ReadFile(const QByteArray& path, QByteArray& data) override
    {
        if (failures.contains(path))
            return failures.value(path);
        data = files.value(path);
        return {};
    }
    void Disconnect() override { ++disconnects; }
};

// Makes every reading of a test use a copy of the reader given, until the object goes.
class FakeCardReaderInUse {
public:
    explicit FakeCardReaderInUse(const FakeCardReader& reader)
    {
        EId::SetReaderFactory([reader] { return std::make_unique<FakeCardReader>(reader); });
    }
    ~FakeCardReaderInUse() { EId::SetReaderFactory({}); }
};
