#include "channels/ChannelHttp.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrlQuery>
#include <QSslCertificateExtension>

#include <unistd.h>

namespace ChannelHttp {
namespace {
QList<QSslCertificate>& extra()
{
    static QList<QSslCertificate> list;
    return list;
}

// The demo's own channel authority: the PEM file that TAVO_DEMO_CHANNEL_CA names (scripts/run
// --demo sets it for the demo's fake channel server; a normal start has it not). Taken only when
// the file is the user's own, nobody else can write it, and it holds exactly one authority
// certificate that is valid today; anything else is refused with a warning.
QList<QSslCertificate> demoAuthority()
{
    const QString file = qEnvironmentVariable("TAVO_DEMO_CHANNEL_CA");
    if (file.isEmpty())
        return {};
    const auto refuse = [&file](const char* why) {
        qWarning("TAVO_DEMO_CHANNEL_CA %s refused: %s", qPrintable(file), why);
        return QList<QSslCertificate>();
    };
    const QFileInfo info(file);
    if (!info.isFile() || info.isSymLink())
        return refuse("not a plain file");
    if (info.ownerId() != uint(::getuid()) || (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        return refuse("not owned by this user or writable by others");
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(file, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    if (certs.size() != 1)
        return refuse("not exactly one certificate");
    const QSslCertificate& ca = certs.first();
    bool isAuthority = false;
    for (const QSslCertificateExtension& e : ca.extensions())
        if (e.name() == QLatin1String("basicConstraints"))
            isAuthority = e.value().toMap().value(QStringLiteral("ca")).toBool();
    if (!isAuthority)
        return refuse("not an authority certificate");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (ca.effectiveDate() > now || ca.expiryDate() < now)
        return refuse("not valid today");
    return certs;
}

// Authorities besides the system's vouch only for a server on this computer: a test or demo
// authority can never stand in for a real channel's host.
bool isLoopback(const QUrl& url)
{
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

// The error of a reply told without its address (Qt's own error texts name the URL).
QString errorInfo(QNetworkReply* reply, const QList<QSslError>& sslErrors)
{
    if (!sslErrors.isEmpty()) {
        QStringList why;
        for (const QSslError& e : sslErrors)
            why << e.errorString();
        return QStringLiteral("certificaat van de server niet vertrouwd: ") + why.join(QStringLiteral("; "));
    }
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("verbinding geweigerd");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("verbinding verbroken door de server");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("server niet gevonden");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return QStringLiteral("geen antwoord binnen de tijd");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("beveiligde verbinding mislukt");
    case QNetworkReply::ProtocolUnknownError: return QStringLiteral("alleen https is toegestaan");
    default: break;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return QStringLiteral("doorverwijzing geweigerd (HTTP %1)").arg(status);
    return QStringLiteral("netwerkfout");
}
}  // namespace

void SetExtraAuthorities(const QList<QSslCertificate>& certificates) { extra() = certificates; }
QList<QSslCertificate> ExtraAuthorities() { return extra(); }

QUrl BuildUrl(const QString& base, const QString& path, const QString& document, QString* reason)
{
    const auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return QUrl();
    };
    const QUrl baseUrl(base.trimmed(), QUrl::StrictMode);
    if (base.trimmed().isEmpty())
        return refuse(QStringLiteral("Geen adres ingesteld voor dit kanaal"));
    if (!baseUrl.isValid() || baseUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || baseUrl.host().isEmpty()
        || !baseUrl.userInfo().isEmpty() || baseUrl.hasQuery() || baseUrl.hasFragment())
        return refuse(QStringLiteral("Het adres van het kanaal moet een https-adres zijn zonder vraag of gebruiker"));
    QUrl url = baseUrl;
    QString p = baseUrl.path();
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    url.setPath(p + path);
    QUrlQuery q;
    // Everything that has a meaning in a query is encoded, so the document stays one value.
    q.addQueryItem(QStringLiteral("xml"), QString::fromLatin1(QUrl::toPercentEncoding(document)));
    url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    // Checked after the encoding: still https, still the configured host and port, one query item.
    const QUrl check(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    if (!check.isValid() || check.scheme() != QLatin1String("https") || check.host() != baseUrl.host() || check.port() != baseUrl.port()
        || !check.userInfo().isEmpty() || check.hasFragment() || QUrlQuery(check).queryItems().size() != 1)
        return refuse(QStringLiteral("Het adres van het kanaal is ongeldig"));
    if (reason)
        reason->clear();
    return check;
}

Reply Get(const QUrl& url, int timeoutSeconds, const Progress& progress, const Cancelled& cancelled)
{
    Reply r;
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        r.stateText = QStringLiteral("11 ErrorCode: 0 : alleen https is toegestaan");
        return r;
    }
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(timeoutSeconds * 1000);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (isLoopback(url)) {
        const QList<QSslCertificate> cas = extra() + demoAuthority();
        if (!cas.isEmpty())
            tls.addCaCertificates(cas);
    }
    req.setSslConfiguration(tls);

    const auto tell = [&](const QString& step, qint64 got, qint64 total) {
        r.stateText = step;
        if (progress)
            progress(step, got, total);
    };
    tell(QString::fromLatin1(kStateConnecting), 0, -1);
    // One manager per request: nothing of a channel connection outlives its request.
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(req);
    QList<QSslError> sslErrors;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& errors) { sslErrors = errors; });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64, qint64) { tell(QString::fromLatin1(kStateSending), 0, -1); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&](qint64 got, qint64 total) { tell(QString::fromLatin1(kStateReceiving), got, total); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The caller's stop (a window closing) is looked at while the answer is awaited.
    QTimer watch;
    if (cancelled) {
        QObject::connect(&watch, &QTimer::timeout, reply, [&] {
            if (cancelled())
                reply->abort();
        });
        watch.start(100);
    }
    if (!reply->isFinished())
        loop.exec();
    watch.stop();
    r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool redirected = r.httpStatus >= 300 && r.httpStatus < 400;
    if (reply->error() == QNetworkReply::NoError && !redirected) {
        r.ok = true;
        r.body = reply->readAll();
        tell(QString::fromLatin1(kStateReceived), r.body.size(), r.body.size());
    } else if (reply->error() != QNetworkReply::NoError && r.httpStatus >= 400) {
        // The server answered with an error page: that is an answer the callers read (a 404 page).
        r.ok = true;
        r.body = reply->readAll();
        tell(QString::fromLatin1(kStateReceived), r.body.size(), r.body.size());
    } else {
        r.tlsRefused = !sslErrors.isEmpty() || reply->error() == QNetworkReply::SslHandshakeFailedError;
        r.stateText = QStringLiteral("11 ErrorCode: %1 : %2").arg(redirected ? r.httpStatus : int(reply->error())).arg(errorInfo(reply, sslErrors));
        if (progress)
            progress(r.stateText, 0, -1);
    }
    delete reply;
    return r;
}
}  // namespace ChannelHttp
