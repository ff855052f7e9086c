// The identity card through PC/SC (pcsc-lite): the first reader that has a card, the card's
// files read with the ISO 7816 SELECT and READ BINARY commands.
#include "relations/EIdCard.h"

#include <winscard.h>

#include <cstring>

#include <vector>

namespace {
// The reader codes of pcsc-lite that mean "no reader" or "no card" are reported as the codes
// the program has always shown for them.
quint32 readerCode(LONG rv)
{
    const auto code = static_cast<quint32>(rv);
    switch (code) {
    case 0x8010002E:  // no readers available
    case 0x8010001D:  // the PC/SC service does not run
    case 0x8010001E:  // the PC/SC service stopped
    case 0x80100017:  // the reader is unavailable
        return EId::kNoReader;
    case 0x80100069:  // the card was removed
    case 0x80100067:  // the card is unpowered
    case 0x80100066:  // the card does not respond
        return EId::kNoCard;
    default:
        return code;
    }
}

class PcscCardReader : public ICardReader {
public:
    ~PcscCardReader() override { Disconnect(); }

    EIdStatus Connect() override
    {
        LONG rv = SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &m_context);
        if (rv != SCARD_S_SUCCESS)
            return EIdStatus::ReaderError(readerCode(rv));
        m_hasContext = true;
        DWORD length = 0;
        rv = SCardListReaders(m_context, nullptr, nullptr, &length);
        if (rv != SCARD_S_SUCCESS || length < 2)
            return EIdStatus::ReaderError(rv == SCARD_S_SUCCESS ? EId::kNoReader : readerCode(rv));
        std::vector<char> names(length);
        rv = SCardListReaders(m_context, nullptr, names.data(), &length);
        if (rv != SCARD_S_SUCCESS)
            return EIdStatus::ReaderError(readerCode(rv));
        // The first reader that takes a connection to a card; without one, the first reader's answer.
        LONG first = 0;
        for (const char* name = names.data(); *name; name += strlen(name) + 1) {
            DWORD protocol = 0;
            rv = SCardConnect(m_context, name, SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &m_card, &protocol);
            if (rv == SCARD_S_SUCCESS) {
                m_hasCard = true;
                m_pci = protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
                return {};
            }
            if (first == 0)
                first = rv;
        }
        return EIdStatus::ReaderError(readerCode(first));
    }

    EIdStatus ReadFile(const QByteArray& path, QByteArray& data) override
    {
        data.clear();
        QByteArray response;
        // SELECT by path from the master file, no answer data wanted.
        QByteArray select = QByteArray::fromHex("00A4080C");
        select.append(char(path.size())).append(path);
        if (EIdStatus s = transmit(select, response); !s.ok())
            return s;
        if (EIdStatus s = statusOf(response); !s.ok())
            return s;
        int le = 0xF8;
        for (int offset = 0; offset <= 0x7FFF;) {
            QByteArray read = QByteArray::fromHex("00B0");
            read.append(char(offset >> 8)).append(char(offset & 0xFF)).append(char(le));
            if (EIdStatus s = transmit(read, response); !s.ok())
                return s;
            if (response.size() < 2)
                return EIdStatus::CardError(0, 0);
            const auto sw1 = static_cast<quint8>(response.at(response.size() - 2));
            const auto sw2 = static_cast<quint8>(response.at(response.size() - 1));
            if (sw1 == 0x6C && sw2 != 0) {  // fewer bytes are left: ask for exactly those
                le = sw2;
                continue;
            }
            if (sw1 == 0x6B && sw2 == 0x00)  // the offset lies past the end: the file is whole
                break;
            if (sw1 != 0x90 || sw2 != 0x00)
                return EIdStatus::CardError(sw1, sw2);
            const QByteArray chunk = response.left(response.size() - 2);
            data.append(chunk);
            offset += int(chunk.size());
            if (chunk.size() < le || chunk.isEmpty())
                break;
        }
        return {};
    }

    void Disconnect() override
    {
        if (m_hasCard)
            SCardDisconnect(m_card, SCARD_LEAVE_CARD);
        if (m_hasContext)
            SCardReleaseContext(m_context);
        m_hasCard = m_hasContext = false;
    }

private:
    EIdStatus transmit(const QByteArray& apdu, QByteArray& response)
    {
        unsigned char buffer[258];
        DWORD length = sizeof buffer;
        const LONG rv = SCardTransmit(m_card, m_pci, reinterpret_cast<const unsigned char*>(apdu.constData()), DWORD(apdu.size()), nullptr,
                                      buffer, &length);
        if (rv != SCARD_S_SUCCESS)
            return EIdStatus::ReaderError(readerCode(rv));
        response = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(length));
        return {};
    }
    static EIdStatus statusOf(const QByteArray& response)
    {
        if (response.size() < 2)
            return EIdStatus::CardError(0, 0);
        const auto sw1 = static_cast<quint8>(response.at(response.size() - 2));
        const auto sw2 = static_cast<quint8>(response.at(response.size() - 1));
        return sw1 == 0x90 && sw2 == 0x00 ? EIdStatus{} : EIdStatus::CardError(sw1, sw2);
    }

    SCARDCONTEXT m_context = 0;
    SCARDHANDLE m_card = 0;
    const SCARD_IO_REQUEST* m_pci = SCARD_PCI_T0;
    bool m_hasContext = false;
    bool m_hasCard = false;
};
}

std::unique_ptr<ICardReader> EId::MakePcscReader() { return std::make_unique<PcscCardReader>(); }
