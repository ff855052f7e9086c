/*
 * Makes a test authority and certificates with the openssl command-line tool in a temporary
 * folder, and runs a local HTTPS server that plays a booking channel. Each connection's bytes are
 * gathered until the request head ends. The server then parses the request line, records the
 * request, asks the handler first and the canned answers by path second, writes one response and
 * closes the connection. The server can only load usable certificates if TestCertificates is
 * valid. TrustAuthority must register the authority with ChannelHttp before the client accepts the
 * trusted certificate.
 */
#include "tests/support/FakeChannelServer.h"

#include "channels/ChannelHttp.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Fails on a run past 30 seconds, a crash or a nonzero exit code. error then names the openssl
// subcommand and carries its standard error text.
bool runOpenssl(const QString& dir, const QStringList& args, QString& error)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("openssl %1: %2").arg(args.value(0), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

// An unreadable file gives empty bytes, hence a null certificate or key, which the m_valid check
// catches.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TestCertificates::TestCertificates()
{
    const QString d = m_dir.path();
    QFile ext(d + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("no folder for the certificates");
        return;
    }
    ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n");
    ext.close();
    // Options shared by every request: a fresh P-256 elliptic-curve key, written without a
    // passphrase.
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                            QStringLiteral("-nodes")};
    const bool ok =
        runOpenssl(d, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                          + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.crt"), QStringLiteral("-days"),
                                        QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Tavo Test Channel CA"), QStringLiteral("-addext"),
                                        QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                   m_error)
        && runOpenssl(d, QStringList{QStringLiteral("req")} + ec
                             + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr"),
                                           QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                      m_error)
        && runOpenssl(d, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"), QStringLiteral("-CA"),
                          QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                          QStringLiteral("server.crt"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                      m_error)
        && runOpenssl(d, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                             + QStringList{QStringLiteral("-keyout"), QStringLiteral("other.key"), QStringLiteral("-out"), QStringLiteral("other.crt"),
                                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                           QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")},
                      m_error);
    if (!ok)
        return;
    m_ca = QSslCertificate(readFile(d + QStringLiteral("/ca.crt")));
    m_server = QSslCertificate(readFile(d + QStringLiteral("/server.crt")));
    m_untrusted = QSslCertificate(readFile(d + QStringLiteral("/other.crt")));
    m_serverKey = QSslKey(readFile(d + QStringLiteral("/server.key")), QSsl::Ec);
    m_untrustedKey = QSslKey(readFile(d + QStringLiteral("/other.key")), QSsl::Ec);
    // Valid only when all five files parse back.
    m_valid = !m_ca.isNull() && !m_server.isNull() && !m_untrusted.isNull() && !m_serverKey.isNull() && !m_untrustedKey.isNull();
    if (!m_valid)
        m_error = QStringLiteral("the certificates made by openssl do not read back");
}

QString TestCertificates::AuthorityFile() const { return m_dir.path() + QStringLiteral("/ca.crt"); }

FakeChannelServer::FakeChannelServer(const TestCertificates& certs, bool untrusted)
    : m_server(std::make_unique<QSslServer>())
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(untrusted ? certs.UntrustedCertificate() : certs.ServerCertificate());
    conf.setPrivateKey(untrusted ? certs.UntrustedKey() : certs.ServerKey());
    // The server asks no certificate of its clients.
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(conf);
    // Loops because several connections may be waiting at once; a connection that is not a
    // QSslSocket is skipped.
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
        while (m_server->hasPendingConnections())
            if (auto* s = qobject_cast<QSslSocket*>(m_server->nextPendingConnection()))
                serve(s);
    });
    // Port 0 lets the system pick a free port, which Port reads back. The result of listen is not
    // checked here, so callers use IsListening.
    m_server->listen(QHostAddress::LocalHost, 0);
}

FakeChannelServer::~FakeChannelServer() = default;

bool FakeChannelServer::IsListening() const { return m_server->isListening(); }
quint16 FakeChannelServer::Port() const { return m_server->serverPort(); }
QString FakeChannelServer::BaseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(Port()); }

void FakeChannelServer::SetAnswer(const QString& path, const QByteArray& body, int status) { m_answers.insert(path, Answer{status, body}); }
void FakeChannelServer::SetHandler(Handler handler) { m_handler = std::move(handler); }

void FakeChannelServer::TrustAuthority(const TestCertificates& certs) { ChannelHttp::SetExtraAuthorities({certs.Authority()}); }

void FakeChannelServer::serve(QSslSocket* socket)
{
    // The shared buffer lives as long as the readyRead lambda that holds it, one per connection.
    auto buffer = std::make_shared<QByteArray>();
    // Deleting the socket on disconnect also frees its lambdas and buffer.
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Only the head is awaited, so a head split over several reads is joined. A request body
        // is never read.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // "GET /plugins/x.asp?xml=%3C... HTTP/1.1" splits into method, target and version.
        // value(1) yields an empty target if the line is short.
        const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
        const QUrl url(QString::fromLatin1(first.value(1)));
        Request req{url.path(), QUrlQuery(url).queryItemValue(QStringLiteral("xml"), QUrl::FullyDecoded), QString::fromLatin1(first.value(1))};
        m_requests << req;
        Answer a{0, {}};
        if (m_handler)
            a = m_handler(req);
        // A status of 0, from the handler or when there is no handler, falls through to the canned
        // answer for the path. A path with no canned answer gets a 404 page.
        if (a.status == 0)
            a = m_answers.value(req.path, Answer{404, QByteArrayLiteral("<html><body>HTTP Error 404 - File or directory not found.</body></html>")});
        // Status 200 with a 10-byte body gives "HTTP/1.1 200 OK" and "Content-Length: 10"; every
        // other status gets the reason "Error".
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Error")
                         + "\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\nContent-Length: " + QByteArray::number(a.body.size())
                         + "\r\n\r\n" + a.body;
        socket->write(out);
        // One answer per connection, as the Connection: close header announces.
        socket->disconnectFromHost();
    });
}
