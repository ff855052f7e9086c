#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>

// A real FTP server on 127.0.0.1 (Debian's pyftpdlib) serving a temporary folder to one user;
// writable lets that user store files; logCommands makes it log every command it receives.
class FtpServer {
public:
    FtpServer(const QString& user, const QString& password, bool writable = false, bool logCommands = false)
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return;
        m_port = probe.serverPort();
        probe.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args{QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-d"), m_root.path(),
                         QStringLiteral("-u"), user, QStringLiteral("-P"), password};
        if (writable)
            args << QStringLiteral("-w");
        if (logCommands)
            args << QStringLiteral("-D");
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        for (int i = 0; i < 100 && m_process.state() != QProcess::NotRunning; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, m_port);
            if (s.waitForConnected(100)) {
                m_ready = true;
                return;
            }
            QThread::msleep(50);
        }
    }
    ~FtpServer()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // A hotel's own web site: user "web" with the site's password, writable, its folder
    // "1234567" present.
    static std::unique_ptr<FtpServer> HotelSite()
    {
        auto site = std::make_unique<FtpServer>(QStringLiteral("web"), QStringLiteral("qmer5836"), true);
        if (site->Ready())
            site->Put(QStringLiteral("1234567/index.html"), "site");
        return site;
    }
    bool Ready() const { return m_ready; }
    QString Output() { return QString::fromUtf8(m_process.readAll()); }
    // What the server logged so far, once text is among it (or after a few seconds without).
    QString WaitForLog(const QString& text)
    {
        for (int i = 0; i < 50 && !m_log.contains(text); ++i) {
            m_process.waitForReadyRead(100);
            m_log += QString::fromUtf8(m_process.readAll());
        }
        return m_log;
    }
    quint16 Port() const { return m_port; }
    QString Root() const { return m_root.path(); }
    void Put(const QString& relative, const QByteArray& content)
    {
        const QString path = QDir(m_root.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The content of a file under the served folder; empty when it is not there.
    QByteArray Get(const QString& relative) const
    {
        QFile f(QDir(m_root.path()).filePath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_ready = false;
    QString m_log;
};
