#pragma once
#include "core/db/Database.h"
#include "tests/support/TestDb.h"

#include <QElapsedTimer>
#include <QThread>
#include <memory>

// The ways a desk's save fails: another desk holds the database until the waits run out (both
// engines); the connection ends before the COMMIT reaches the server; the COMMIT is stored but
// its answer is lost with the connection (the last two on PostgreSQL only).
namespace SaveFailure {
enum class Kind { Held, EndedBeforeCommit, AnswerLost };

inline const char* Name(Kind k)
{
    switch (k) {
    case Kind::Held: return "held by another desk";
    case Kind::EndedBeforeCommit: return "connection ended before the commit";
    case Kind::AnswerLost: return "answer to the commit lost";
    }
    return "";
}

inline QList<Kind> All() { return {Kind::Held, Kind::EndedBeforeCommit, Kind::AnswerLost}; }

// Whether the engine under test can fail that way.
inline bool Possible(Kind k) { return k == Kind::Held || TestDb::WantsPostgres(); }

// Ends the server connection of the session pid from other, and waits until the server let it go.
inline void EndConnection(Database& other, qint64 pid)
{
    other.Scalar(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{QStringLiteral(":p"), pid}});
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000
           && other.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p"), {{QStringLiteral(":p"), pid}}).toInt() > 0)
        QThread::msleep(20);
}

// From Arm until Disarm (or its end), the desk's write transactions fail as the kind says; lock
// waits give up at once and the connection's messages stay silent.
class Armed {
public:
    Armed(Database& desk, std::unique_ptr<Database> other) : m_desk(desk), m_other(std::move(other)) {}
    ~Armed() { Disarm(); }
    Database& Other() { return *m_other; }

    void Arm(Kind k)
    {
        Database::SetConnectionHandler([](bool, const QString&) {});
        Database::SetLockHandler([](const DbError&, int) { return false; });
        if (k == Kind::Held) {
            m_other->BeginTrans(true);
            return;
        }
        const qint64 pid = m_desk.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        const bool lost = k == Kind::AnswerLost;
        m_fired = false;
        Database::SetCommitProbe([this, pid, lost](Database&, bool durable) {
            if (durable != lost || m_fired)
                return false;
            m_fired = true;  // once: the next save finds the connection made again
            EndConnection(*m_other, pid);
            return lost;
        });
    }
    void Disarm()
    {
        Database::SetCommitProbe({});
        Database::SetLockHandler({});
        Database::SetConnectionHandler({});
        if (m_other && m_other->TransLevel() > 0)
            m_other->Rollback();
    }

private:
    Database& m_desk;
    std::unique_ptr<Database> m_other;
    bool m_fired = false;
};
}
