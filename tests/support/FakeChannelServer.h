#pragma once
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QSslServer;

// A test authority and server certificates for 127.0.0.1, made with the openssl tool at run time
// in a temporary folder (nothing of it is shipped): the authority signs the server's certificate;
// Untrusted() is a self-signed one no client trusts.
class TestCertificates {
public:
    // Makes the files; IsValid() is false (and Error() says why) when openssl failed.
    TestCertificates();
    bool IsValid() const { return m_valid; }
    QString Error() const { return m_error; }
    QSslCertificate Authority() const { return m_ca; }
    QString AuthorityFile() const;
    QSslCertificate ServerCertificate() const { return m_server; }
    QSslKey ServerKey() const { return m_serverKey; }
    QSslCertificate UntrustedCertificate() const { return m_untrusted; }
    QSslKey UntrustedKey() const { return m_untrustedKey; }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
    QSslCertificate m_ca, m_server, m_untrusted;
    QSslKey m_serverKey, m_untrustedKey;
};

// A real HTTPS server on 127.0.0.1 that plays the booking channels: it records every request
// (path and the decoded "xml" query value) and answers with the canned text set for its path.
class FakeChannelServer {
public:
    struct Request {
        QString path;
        QString xml;  // the query key "xml", decoded
        QString target;  // path and query as the request line carried them (encoded)
    };
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    using Handler = std::function<Answer(const Request&)>;

    // Listens at once on a free port with the certificate given (by default the trusted one).
    explicit FakeChannelServer(const TestCertificates& certs, bool untrusted = false);
    ~FakeChannelServer();
    bool IsListening() const;
    quint16 Port() const;
    // "https://127.0.0.1:<port>", the value for a channel's address parameter.
    QString BaseUrl() const;

    // The answer for a path ("/plugins/reservations.asp", "/hotels/xml/reservations", ...).
    void SetAnswer(const QString& path, const QByteArray& body, int status = 200);
    // A handler asked before the canned answers; it answers status 0 to pass.
    void SetHandler(Handler handler);
    const QList<Request>& Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }

    // Trusts the test authority for the channel requests of this process (SetExtraAuthorities).
    static void TrustAuthority(const TestCertificates& certs);

private:
    void serve(class QSslSocket* socket);
    std::unique_ptr<QSslServer> m_server;
    QHash<QString, Answer> m_answers;
    Handler m_handler;
    QList<Request> m_requests;
};
