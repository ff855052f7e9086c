#include "channels/UpdateSignature.h"

#include <QFile>
#include <QIODevice>
#include <QSettings>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace UpdateSignature {
namespace {
// The public half of the maker's signing key. The private half never leaves the maker's build
// machine; a new pair means a new program version carrying the new public half.
constexpr char kMakerKey[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAET21pOlCM9om1XSYNP1h2Ajsn2laT\n"
    "li+Od4ILEQP30ilKUbhc5yWbi6WMGx4Y1U1nL8yRIbbIhsgpBZk28P4NCQ==\n"
    "-----END PUBLIC KEY-----\n";

void fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
}
}  // namespace

QByteArray MakerKey() { return QByteArray(kMakerKey); }

QByteArray TrustedKey(QString* why)
{
    const QString path = QSettings().value(QStringLiteral("Update/PublicKeyFile")).toString().trimmed();
    if (path.isEmpty())
        return MakerKey();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(why, QStringLiteral("De sleutel om updates te controleren (") + path + QStringLiteral(") kan niet gelezen worden."));
        return {};
    }
    return f.read(64 * 1024);
}

bool Verify(QIODevice& data, const QByteArray& signature, const QByteArray& publicKeyPem, QString* why)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
    if (!key) {
        ERR_clear_error();
        fail(why, QStringLiteral("De sleutel om updates te controleren is geen geldige publieke sleutel."));
        return false;
    }
    if (signature.isEmpty()) {
        fail(why, QStringLiteral("De handtekening is leeg."));
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 && data.seek(0);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    while (ok && !data.atEnd()) {
        const qint64 n = data.read(block.data(), block.size());
        if (n < 0)
            ok = false;
        else if (n > 0)
            ok = EVP_DigestVerifyUpdate(ctx.get(), block.constData(), size_t(n)) == 1;
        else
            break;
    }
    ok = ok && EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()), size_t(signature.size())) == 1;
    if (!ok)
        fail(why, QStringLiteral("De handtekening klopt niet met de sleutel van de maker."));
    // A refused signature leaves its reasons queued in the library; the next TLS connection of
    // this thread must not read them as its own.
    ERR_clear_error();
    return ok;
}
}  // namespace UpdateSignature
