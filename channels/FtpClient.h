#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

// The program's FTP transfers (the update server, a customer's web site) through libcurl: TLS is
// taken whenever the server offers it, with the server's certificate checked, and a server that
// must speak TLS is refused before the log-in when it does not; only ftp is ever spoken. A remote
// name is one plain file name, never a path. The password goes to the server alone: nothing here
// writes it, the address or the server's answer to a log.
namespace FtpClient {

struct Server {
    QString host;      // a host name or address, nothing more
    int port = 21;
    QString user;
    QString password;
    QString folder;    // the remote folder, "" for the login folder
    int timeoutSeconds = 200;  // a transfer that moves nothing for this long fails
    bool requireTls = false;   // refuse the server, before user name and password, unless it takes TLS
};

struct Outcome {
    bool ok = false;
    QString error;      // Dutch, for the window's comment
    QStringList names;  // List: the folder's file names
    int response = 0;   // the server's last reply code (530, 550, ...), 0 when none came
    bool noTls = false; // refused: TLS was required and the server offered none
};

// A failed outcome with its message.
inline Outcome Failure(const QString& error)
{
    Outcome o;
    o.error = error;
    return o;
}

// Told while a transfer runs (bytes done, total or -1); answer false to stop it.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// True for a name that may be asked of or sent to a server: no folder part, no "..", no control
// characters, at most 200 characters.
bool IsPlainName(const QString& name);

// True for an address on the hotel's own network: a private (10/8, 172.16/12, 192.168/16, IPv6
// unique local) or loopback address. A host name is never one: whoever answers for the name
// would be believed.
bool IsOwnNetwork(const QString& host);
// The server as it is to be spoken to: TLS required, unless plain FTP is allowed (a setting) and
// the server's address lies on the hotel's own network.
Server Secured(Server server, bool allowPlainFtp);
// Why a server that offered no TLS was refused, for the user: head (what would have travelled in
// clear), then how plain FTP is allowed (the setting settingKey), or why it is not for this host.
QString NoTlsRefusal(const QString& head, const QString& settingKey, bool allowPlainFtp, const QString& host);

// The file names of the server's folder.
Outcome List(const Server& server, const Progress& progress = {});
// Writes one remote file into the device (open for writing).
Outcome Fetch(const Server& server, const QString& name, QIODevice& into, const Progress& progress = {});
// Sends a local file under remoteName.
Outcome Put(const Server& server, const QString& localPath, const QString& remoteName, const Progress& progress = {});
}
