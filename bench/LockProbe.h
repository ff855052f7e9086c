#pragma once
#include "core/db/Database.h"
#include "tests/support/TestDb.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

// Another desk that writes while the bench's work runs: a small write of a shared table every few
// milliseconds, on a connection of its own in a thread of its own. The longest of those writes is
// how long the work kept the other desks from writing (the database's one write lock).
class LockProbe {
public:
    explicit LockProbe(const TestEnv& env)
    {
        Database::SetLockHandler([](const DbError&, int) { return true; });
        std::atomic<bool> ready{false};
        m_thread = std::thread([this, &env, &ready] {
            std::unique_ptr<Database> db = env.OpenAnother();
            const QString sql = QStringLiteral("UPDATE tblParams SET paramValue = paramValue WHERE paramName = 'tavo.lockprobe'");
            db->Execute(sql);
            ready = true;
            while (!m_stop) {
                QElapsedTimer t;
                t.start();
                db->Execute(sql);
                const double ms = t.nsecsElapsed() / 1e6;
                if (ms > m_longestMs)
                    m_longestMs = ms;
                ++m_writes;
                QThread::msleep(2);
            }
        });
        while (!ready)
            QThread::msleep(1);
    }
    ~LockProbe() { Stop(); }
    LockProbe(const LockProbe&) = delete;
    LockProbe& operator=(const LockProbe&) = delete;

    // Ends the other desk; answers its longest write in ms.
    double Stop()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
            Database::SetLockHandler({});
        }
        return m_longestMs;
    }
    int Writes() const { return m_writes; }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_longestMs{0};
    std::atomic<int> m_writes{0};
};

// Runs work; with TAVO_BENCH_PROBE set, beside the other desk above, and prints how long that desk
// waited at most. Without it the work runs alone, so the bench's other figures stay comparable.
template <class F>
auto Probed(const TestEnv& env, const char* engine, const char* what, F&& work) -> decltype(work())
{
    if (qEnvironmentVariableIsEmpty("TAVO_BENCH_PROBE"))
        return work();
    LockProbe probe(env);
    struct Report {
        LockProbe& probe;
        const char* engine;
        const char* what;
        ~Report()
        {
            const double ms = probe.Stop();
            std::printf("%s: %s: another desk's write waited at most %.0f ms (%d writes beside it)\n", engine, what, ms, probe.Writes());
        }
    } report{probe, engine, what};
    return work();
}

