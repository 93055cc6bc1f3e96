#pragma once
// The dispatch board's background read: the Job rows whose change number
// is above the last one the board has seen, read on a thread of its own
// over a read-only connection that belongs to the board alone (never the
// shared connection), so the window stays usable while it runs. One read
// at a time; its rows arrive on the thread of this object through a queued
// signal. Cancel interrupts an outstanding read and nothing of it arrives
// afterwards.
#include "dispatch/DispatchBoardRows.h"
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class SqliteDb;
struct sqlite3;

struct DispatchRefreshResult {
    std::vector<DispatchBoardRows::BoardJob> Jobs;
    bool Failed = false;
    QString Error; // the failure's description
};

class DispatchRefreshQuery : public QObject {
    Q_OBJECT
  public:
    // linkedDbPath: the LinkedDB.kv3 through which the board reaches Job.
    explicit DispatchRefreshQuery(const QString &linkedDbPath, QObject *parent = nullptr);
    ~DispatchRefreshQuery() override;

    // Starts the read; false (nothing started) while one is outstanding.
    bool Start(int32_t LastChangeNumber);
    bool Running() const { return m_running; }
    // Interrupts an outstanding read, waits for its thread and drops its
    // result; closes the connection.
    void Cancel();

    // A read that runs longer than this fails (as a timed-out command).
    static constexpr int TimeoutMs = 60000;
    // Runs on the reading thread just before the statement; tests use it to
    // hold a read in progress.
    inline static std::function<void()> BeforeRead;

  signals:
    void Finished(const DispatchRefreshResult &result);

  private:
    void Run(int32_t last, uint64_t generation);
    void Deliver(const DispatchRefreshResult &result, uint64_t generation);
    static int OnBusy(void *self, int count);
    static int OnProgress(void *self);
    bool ShouldStop() const;

    QString m_path;
    std::thread m_thread;
    std::shared_ptr<SqliteDb> m_db; // used only by the reading thread
    std::mutex m_handleMutex;
    sqlite3 *m_handle = nullptr; // for the interrupt
    std::atomic<bool> m_cancel{false};
    std::atomic<int64_t> m_startedMs{0};
    bool m_running = false;
    uint64_t m_generation = 0; // of the read started last
};

Q_DECLARE_METATYPE(DispatchRefreshResult)
