/*
 * Runs FTP listings, downloads and uploads through libcurl's easy interface and turns its result
 * codes into Dutch messages. List, Fetch and Put each fill a Transfer with the single place that
 * bytes go to or come from, and hand it to run. run checks host, name and folder before any
 * connection, then configures a fresh curl handle and performs the transfer synchronously. The
 * curl callbacks receive that Transfer through their user pointer; it is a local of the caller, so
 * it outlives the perform call. libcurl's global setup happens once per process, on the first
 * transfer.
 */
#include "channels/FtpClient.h"

#include <QFile>
#include <QHostAddress>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace FtpClient {
namespace {
void globalInit()
{
    // call_once makes the first transfer do the global setup exactly once, even when two threads
    // start together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool validHost(const QString& host)
{
    // An IP literal is accepted as it is; a name may hold only ASCII letters, digits, dots and
    // hyphens, so the host cannot add a user, port or path to the URL built in address. 253
    // characters is the longest DNS name.
    if (host.isEmpty() || host.size() > 253)
        return false;
    if (!QHostAddress(host).isNull())
        return true;
    for (QChar c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    return true;
}

// Percent-encodes everything except letters, digits and -._~, so "my file.xml" becomes
// "my%20file.xml" and a name cannot add URL syntax.
QString segment(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); }

// The address of the folder (name empty) or of one file in it.
QString address(const Server& server, const QString& name)
{
    const QHostAddress ip(server.host);
    const QString host = !ip.isNull() && ip.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + server.host + QLatin1Char(']') : server.host;
    QString url = QStringLiteral("ftp://%1:%2/").arg(host).arg(server.port);
    for (const QString& part : server.folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += segment(part) + QLatin1Char('/');
    return url + segment(name);
}

// List, Fetch and Put each set exactly one of sink, buffer or source. progress points at the
// caller's function, which may be empty.
struct Transfer {
    QIODevice* sink = nullptr;
    QByteArray* buffer = nullptr;
    QFile* source = nullptr;
    const Progress* progress = nullptr;
    // Set when the device refuses bytes, so dutch can tell that write error apart from an abort.
    bool sinkFailed = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const qint64 n = qint64(size * count);
    // A listing is collected whole in memory and is always accepted.
    if (t->buffer) {
        t->buffer->append(data, n);
        return size_t(n);
    }
    if (t->sink->write(data, n) != n) {
        t->sinkFailed = true;
        // Returning fewer bytes than offered makes curl stop with CURLE_WRITE_ERROR.
        return 0;
    }
    return size_t(n);
}

size_t onRead(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const qint64 n = t->source->read(data, qint64(size * count));
    // A return of zero at end of file ends the upload, and a read error aborts it.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

int onProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
{
    auto* t = static_cast<Transfer*>(user);
    // With no function to report to, returning 0 lets the transfer go on.
    if (!t->progress || !*t->progress)
        return 0;
    // Curl reports both directions, so any upload count marks an upload. A download total of 0
    // means the size is unknown and is passed on as -1.
    const bool up = upTotal > 0 || upNow > 0;
    const qint64 total = up ? qint64(upTotal) : (downTotal > 0 ? qint64(downTotal) : -1);
    // A false answer returns 1, which makes curl stop with CURLE_ABORTED_BY_CALLBACK.
    return (*t->progress)(up ? qint64(upNow) : qint64(downNow), total) ? 0 : 1;
}

QString dutch(CURLcode code, const Transfer& t)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("Updateserver niet gevonden");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("Geen verbinding met de server");
    case CURLE_LOGIN_DENIED: return QStringLiteral("Aanmelden op de server geweigerd");
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE: return QStringLiteral("Bestand niet gevonden op de server");
    case CURLE_REMOTE_ACCESS_DENIED: return QStringLiteral("Geen toegang tot de map of het bestand op de server");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("Geen antwoord van de server binnen de tijd");
    case CURLE_ABORTED_BY_CALLBACK: return QStringLiteral("Overdracht afgebroken");
    case CURLE_USE_SSL_FAILED: return QStringLiteral("De server biedt geen beveiligde verbinding (TLS) aan: er werd niets verstuurd");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("Beveiligde verbinding met de server mislukt");
    // A failing device and a write the transfer stopped both give this code; sinkFailed tells them
    // apart.
    case CURLE_WRITE_ERROR: return t.sinkFailed ? QStringLiteral("Kan het bestand niet schrijven") : QStringLiteral("Overdracht afgebroken");
    default: return QStringLiteral("Fout bij de overdracht (%1)").arg(int(code));
    }
}

Outcome run(const Server& server, const QString& name, Transfer& t, bool list, qint64 uploadSize = -1)
{
    Outcome out;
    // These checks run before any curl handle exists, so bad input never opens a connection.
    if (!validHost(server.host)) {
        out.error = server.host.isEmpty() ? QStringLiteral("Geen server ingesteld") : QStringLiteral("Ongeldige servernaam");
        return out;
    }
    // A listing has no name, so only file transfers check one.
    if (!list && !IsPlainName(name)) {
        out.error = QStringLiteral("Ongeldige bestandsnaam");
        return out;
    }
    // address percent-encodes each folder part, but . and .. would still move out of the folder,
    // so they are refused here.
    for (const QString& part : server.folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return Failure(QStringLiteral("Ongeldige map op de server"));
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl)
        return Failure(QStringLiteral("FTP niet beschikbaar"));
    const QByteArray url = address(server, list ? QString() : name).toUtf8();
    const QByteArray user = server.user.toUtf8(), password = server.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Restricts the handle to the ftp protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    // With CURLUSESSL_ALL, a server without TLS fails with CURLE_USE_SSL_FAILED before the log-in.
    // CURLUSESSL_TRY falls back to plain FTP.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(server.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // No signals are used, so the timeouts work from any thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer that moves less than 1 byte per second for timeoutSeconds fails with
    // CURLE_OPERATION_TIMEDOUT, e.g. after 200 seconds of silence.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(server.timeoutSeconds));
    // Curl does not call the progress function unless this is switched on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    if (t.source) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &t);
        // Giving the size lets curl report an upload total to onProgress.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(uploadSize));
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        if (list)
            curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    }
    const CURLcode code = curl_easy_perform(curl);
    long response = 0;
    // Read before curl_easy_cleanup frees the handle; it stays 0 when no reply came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    out.response = int(response);
    curl_easy_cleanup(curl);
    out.ok = code == CURLE_OK;
    // noTls lets callers such as RemoteCopy replace the message with their own explanation.
    out.noTls = code == CURLE_USE_SSL_FAILED;
    if (!out.ok)
        out.error = dutch(code, t);
    return out;
}
}  // namespace

bool IsPlainName(const QString& name)
{
    // Besides path separators and control characters, any ".." anywhere is refused, so a name like
    // a..b fails too.
    if (name.isEmpty() || name.size() > 200 || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control || c == QChar(0x7f))
            return false;
    return !name.contains(QLatin1String(".."));
}

bool IsOwnNetwork(const QString& host)
{
    const QHostAddress address(host);
    // A host name parses as a null address and so never counts as local.
    if (address.isNull())
        return false;
    if (address.isLoopback())
        return true;
    for (const char* net : {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "fc00::/7"})
        if (address.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(net))))
            return true;
    return false;
}

Server Secured(Server server, bool allowPlainFtp)
{
    server.requireTls = !(allowPlainFtp && IsOwnNetwork(server.host));
    return server;
}

QString NoTlsRefusal(const QString& head, const QString& settingKey, bool allowPlainFtp, const QString& host)
{
    // Without the setting, the message names the key to turn on. With the setting on, the host
    // itself is not on the own network.
    if (!allowPlainFtp)
        return head + QStringLiteral(" Onbeveiligd FTP kan alleen voor een server op het eigen netwerk, met de instelling ") + settingKey + QLatin1Char('.');
    return head + QStringLiteral(" Onbeveiligd FTP is alleen toegestaan voor een server op het eigen netwerk (een privé-adres), en ") + host
           + QStringLiteral(" is geen adres op het eigen netwerk.");
}

Outcome List(const Server& server, const Progress& progress)
{
    QByteArray listing;
    Transfer t;
    t.buffer = &listing;
    t.progress = &progress;
    Outcome out = run(server, QString(), t, true);
    if (out.ok)
        for (const QByteArray& line : listing.split('\n')) {
            const QString name = QString::fromUtf8(line).trimmed();
            if (!name.isEmpty())
                out.names << name;
        }
    return out;
}

Outcome Fetch(const Server& server, const QString& name, QIODevice& into, const Progress& progress)
{
    Transfer t;
    t.sink = &into;
    t.progress = &progress;
    // The device must already be open for writing; onWrite writes into it as the data arrives.
    return run(server, name, t, false);
}

Outcome Put(const Server& server, const QString& localPath, const QString& remoteName, const Progress& progress)
{
    QFile f(localPath);
    if (!f.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("Bestand %1 niet gevonden!").arg(localPath));
    Transfer t;
    t.source = &f;
    t.progress = &progress;
    // The file stays open through run and closes when f goes out of scope; its size lets curl
    // announce the upload length.
    return run(server, remoteName, t, false, f.size());
}
}  // namespace FtpClient
