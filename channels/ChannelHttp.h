#pragma once
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <functional>

// The one way the program talks HTTPS to the booking channels. A request waits for its answer
// while the message loop runs (windows stay responsive, timers tick), verifies the server's
// certificate against the trusted authorities and never follows a redirect: a channel address
// carries the password in its query, so it goes to the configured host only. Nothing here writes
// an address, a query or an answer to a log or a message.
namespace ChannelHttp {

// The steps of a request, told to the caller's progress callback (also the texts the windows keep
// for the error log: none of them holds the address).
inline constexpr char kStateConnecting[] = "3. The control is connecting to the host computer.";
inline constexpr char kStateSending[] = "5. The control is sending a request to the host computer.";
inline constexpr char kStateReceiving[] = "7. The control is receiving a response from the host computer.";
inline constexpr char kStateReceived[] = "8. Response received from the host computer.";

struct Reply {
    bool ok = false;       // an answer came (any HTTP status); false on a transfer error
    int httpStatus = 0;    // 200, 404, ...
    QByteArray body;       // the answer as sent
    QString stateText;     // the last step; on an error "11" and the error code and information
    bool tlsRefused = false;  // the server's certificate was not trusted
};

// Called while the request runs: the step and the bytes received so far (total -1 when unknown).
using Progress = std::function<void(const QString& step, qint64 received, qint64 total)>;

// Asked while the request runs; true ends it at once (the reply then fails as cancelled).
using Cancelled = std::function<bool()>;

// A GET of url. timeoutSeconds: the request fails when no data moved for that long.
Reply Get(const QUrl& url, int timeoutSeconds, const Progress& progress = {}, const Cancelled& cancelled = {});

// The address of base (a parameter: "https://host[:port][/path]") followed by path and the query
// key "xml" carrying document, percent-encoded. Refused (empty URL, reason set) unless the result
// is a valid https address whose host is base's host: values pasted into the document can then
// never move the request elsewhere.
QUrl BuildUrl(const QString& base, const QString& path, const QString& document, QString* reason = nullptr);

// Authorities trusted besides the system's, for a server on this computer only (the fake channel
// of the tests; the demo names its own in the environment variable TAVO_DEMO_CHANNEL_CA).
void SetExtraAuthorities(const QList<QSslCertificate>& certificates);
QList<QSslCertificate> ExtraAuthorities();
}
