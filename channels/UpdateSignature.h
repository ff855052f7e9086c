#pragma once
#include <QByteArray>
#include <QString>

class QIODevice;

// The maker signs every installer it puts on the update server; the program keeps a download only
// when that signature holds. The signature lies beside the installer under the installer's name
// followed by ".sig": the DER form that "openssl dgst -sha256 -sign <private key> -out <file>.sig
// <file>" writes, with an elliptic-curve or RSA key.
namespace UpdateSignature {
inline constexpr char kSuffix[] = ".sig";

// The maker's public key the program carries (PEM).
QByteArray MakerKey();

// The public key downloads are checked against: the PEM file the setting "Update/PublicKeyFile"
// names (a hotel that builds the program itself signs with its own key), else the maker's.
// Empty, with why, when the named file cannot be read.
QByteArray TrustedKey(QString* why);

// True when signature is the signature of data's whole content (read from its start) by the
// public key publicKeyPem; otherwise false with why, in Dutch.
bool Verify(QIODevice& data, const QByteArray& signature, const QByteArray& publicKeyPem, QString* why);
}
