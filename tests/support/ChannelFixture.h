#pragma once
#include "channels/ChannelParams.h"
#include "core/settings/MParams.h"
#include "tests/support/FakeChannelServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

// The channel tests' setting: one test authority per process (trusted by the channel requests)
// and the channel parameters pointed at a fake server, with the logins H / U / P.
namespace ChannelFixture {

inline const TestCertificates& Certs()
{
    static const TestCertificates certs;
    return certs;
}

// Call in initTestCase: skips when openssl could not make the certificates.
#define TAVO_REQUIRE_CHANNEL_CERTS()                                                             \
    do {                                                                                         \
        if (!ChannelFixture::Certs().IsValid())                                                  \
            QFAIL(qPrintable(QStringLiteral("test certificates: ") + ChannelFixture::Certs().Error())); \
        FakeChannelServer::TrustAuthority(ChannelFixture::Certs());                              \
    } while (0)

inline void SetChannelParam(const char* key, const QString& value)
{
    const QString k = QString::fromLatin1(key);
    MParams::SetParam(k, ChannelParams::StoredForm(k, value));
}

// Every channel's address at the server (the channel manager under /plugins) and its logins.
inline void PointAt(const FakeChannelServer& server)
{
    using namespace ChannelKeys;
    SetChannelParam(STARDEKK_SERVER, server.BaseUrl() + QStringLiteral("/plugins"));
    SetChannelParam(STARDEKK_HOTELID, QStringLiteral("H"));
    SetChannelParam(STARDEKK_LOGIN, QStringLiteral("U"));
    SetChannelParam(STARDEKK_PASSWORD, QStringLiteral("P"));
    SetChannelParam(BOOKING_SERVER, server.BaseUrl());
    SetChannelParam(BOOKING_LOGIN, QStringLiteral("BU"));
    SetChannelParam(BOOKING_PASSWORD, QStringLiteral("BP"));
    SetChannelParam(BOOKING_XML_LOGIN, QStringLiteral("XU"));
    SetChannelParam(BOOKING_XML_PASSWORD, QStringLiteral("XP"));
    SetChannelParam(HOTELS_NL_SERVER, server.BaseUrl());
    SetChannelParam(HOTELS_NL_LOGIN, QStringLiteral("NU"));
    SetChannelParam(HOTELS_NL_PASSWORD, QStringLiteral("NP"));
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a file, making its folder first.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// "room:dd=value" of each date element of an availability chunk; with fullDate "room:yyyy-MM-dd=value".
inline QStringList ChunkDays(const QString& xml, bool fullDate = false)
{
    QStringList out;
    QString room;
    static const QRegularExpression rx(QStringLiteral("<accommodation id=\"([^\"]*)\">|<date from=\"(\\d{4}-\\d\\d-\\d\\d)\"><acctosell>(-?\\d+)</acctosell>"));
    for (auto it = rx.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty())
            room = m.captured(1);
        else
            out << room + QLatin1Char(':') + (fullDate ? m.captured(2) : m.captured(2).right(2)) + QLatin1Char('=') + m.captured(3);
    }
    return out;
}

// The error log's whole text.
inline QString ErrLog(const QString& dataPath) { return QString::fromUtf8(ReadFile(QDir(dataPath).filePath(QStringLiteral("err_app.log")))); }
}
