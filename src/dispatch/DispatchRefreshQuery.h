#pragma once
// The dispatch board's background read: the Job rows whose change number
// is above the last one the board has seen, with everything their apply
// shows (their stop summaries, the Priority table for the Minutes column),
// read in one read transaction on a thread of its own over a read-only
// connection that belongs to the board alone (never the shared
// connection), so the window never waits on a lock. One read at a time;
// its result arrives on the thread of this object through a queued signal.
// Cancel returns at once, whatever the read is doing (opening its
// connection, waiting on a lock, reading): the read is interrupted, ends on
// its own thread, and nothing of it arrives afterwards.
#include "dispatch/DispatchBoardRows.h"
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class SqliteDb;

struct DispatchRefreshResult {
    std::vector<DispatchBoardRows::BoardJob> Jobs;
    JobUtilities::JobStopSummaries Stops; // of the jobs read
    // None when the Priority table has no row at all.
    std::optional<DispatchTimeLeft::PriorityTable> Priorities;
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
    bool Running() const { return m_read != nullptr; }
    // Drops the outstanding read; returns at once.
    void Cancel();

    // A read that runs longer than this fails (as a timed-out command).
    static constexpr int TimeoutMs = 60000;
    // Run on the reading thread just before its read transaction and just
    // after it (before the result is sent); tests use them to hold a read
    // in progress. Taken when a read starts.
    inline static std::function<void()> BeforeRead;
    inline static std::function<void()> AfterRead;

  signals:
    void Finished(const DispatchRefreshResult &result);

  private:
    struct Read;
    static void Run(const std::shared_ptr<Read> &read);
    void Deliver(const std::shared_ptr<Read> &read, const DispatchRefreshResult &result);

    QString m_path;
    std::shared_ptr<Read> m_read;   // the outstanding read
    std::shared_ptr<SqliteDb> m_db; // the connection, kept between reads
};

Q_DECLARE_METATYPE(DispatchRefreshResult)
