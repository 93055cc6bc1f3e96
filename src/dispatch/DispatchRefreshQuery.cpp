#include "dispatch/DispatchRefreshQuery.h"
#include "platform/WindowSteps.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include <atomic>
#include <chrono>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace {
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// One read, shared by the window's object and the reading thread: the
// thread keeps it (and its connection) alive until it ends, also after the
// window has dropped it.
struct DispatchRefreshQuery::Read {
    QString path;
    int32_t last = 0;
    std::shared_ptr<SqliteDb> db; // the thread's while it runs
    std::function<void()> beforeRead, afterRead;
    int64_t startedMs = 0;
    std::atomic<bool> cancel{false};
    // Under the mutex: the connection to interrupt, and whom to deliver to.
    std::mutex mutex;
    sqlite3 *handle = nullptr;
    DispatchRefreshQuery *owner = nullptr;

    bool ShouldStop() const { return cancel || SteadyMs() - startedMs > TimeoutMs; }
    static int OnBusy(void *self, int) {
        if (static_cast<Read *>(self)->ShouldStop())
            return 0;
        sqlite3_sleep(1);
        return 1;
    }
    static int OnProgress(void *self) { return static_cast<Read *>(self)->ShouldStop() ? 1 : 0; }
    // Every wait and every long step of the connection asks this read
    // whether to go on, and a cancel can interrupt it.
    void Watch(SqliteDb &conn) {
        conn.SetBusyHandler(&Read::OnBusy, this);
        sqlite3_progress_handler(conn.Handle(), 1000, &Read::OnProgress, this);
        std::lock_guard<std::mutex> lock(mutex);
        handle = conn.Handle();
        if (cancel)
            sqlite3_interrupt(handle);
    }
    void Unwatch() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            handle = nullptr;
        }
        if (db && db->IsOpen()) {
            db->SetBusyHandler(nullptr, nullptr);
            sqlite3_progress_handler(db->Handle(), 0, nullptr, nullptr);
        }
    }
};

DispatchRefreshQuery::DispatchRefreshQuery(const QString &linkedDbPath, QObject *parent)
    : QObject(parent), m_path(linkedDbPath) {
    qRegisterMetaType<DispatchRefreshResult>();
}

DispatchRefreshQuery::~DispatchRefreshQuery() {
    Cancel();
}

bool DispatchRefreshQuery::Start(int32_t LastChangeNumber) {
    if (m_read)
        return false;
    auto read = std::make_shared<Read>();
    read->path = m_path;
    read->last = LastChangeNumber;
    read->db = std::move(m_db);
    read->beforeRead = BeforeRead;
    read->afterRead = AfterRead;
    read->startedMs = SteadyMs();
    read->owner = this;
    m_read = read;
    std::thread([read] { Run(read); }).detach();
    return true;
}

void DispatchRefreshQuery::Cancel() {
    if (m_read) {
        std::lock_guard<std::mutex> lock(m_read->mutex);
        m_read->cancel = true;
        m_read->owner = nullptr;
        if (m_read->handle)
            sqlite3_interrupt(m_read->handle);
    }
    // A dropped read takes its connection with it: it may still be using it.
    m_read.reset();
}

void DispatchRefreshQuery::Run(const std::shared_ptr<Read> &read) {
    DispatchRefreshResult result;
    try {
        if (read->db)
            read->Watch(*read->db);
        else
            read->db = MSAccessLayerShared::OpenLinkedConnection(read->path, [&](SqliteDb &conn) {
                conn.Exec(QStringLiteral("PRAGMA query_only = 1"));
                read->Watch(conn);
            });
        if (read->beforeRead)
            read->beforeRead();
        if (!read->cancel) {
            // One moment of the files: the rows, their stops and the
            // priorities they are timed by.
            SqliteDb &db = *read->db;
            db.Begin(false);
            result.Jobs = DispatchBoardRows::BoardJobs(
                db.Query(QStringLiteral("Select ") + DispatchBoardRows::JobColumns +
                             QStringLiteral(" FROM Job WHERE ChangeNumber > ?"),
                         {Value::Long(read->last)}));
            result.Stops = JobUtilities::ReadStopSummaries(
                db, DispatchBoardRows::JobsChangedAfter(read->last));
            result.Priorities = DispatchBoardRows::Board::ReadPriorities(db);
            db.Commit();
            if (read->afterRead)
                read->afterRead();
        }
    } catch (const DataError &e) {
        result.Failed = true;
        result.Error = QStringLiteral("Error ") + QString::number(e.Number) + QStringLiteral(": ") +
                       e.Description;
    } catch (const std::exception &e) {
        result.Failed = true;
        result.Error = QString::fromLocal8Bit(e.what());
    }
    if (read->db && read->db->IsOpen() && read->db->InTransaction()) {
        try {
            read->db->Rollback();
        } catch (const DataError &) {
            read->db.reset(); // a connection in an unknown state is not kept
        }
    }
    read->Unwatch();
    if (!result.Failed && SteadyMs() - read->startedMs > TimeoutMs) {
        result.Failed = true;
        result.Error = QStringLiteral("The refresh took longer than its time limit.");
    }
    std::lock_guard<std::mutex> lock(read->mutex);
    if (read->cancel || !read->owner)
        return;
    DispatchRefreshQuery *owner = read->owner;
    // Rows delivered while a step of the board waits are applied once that
    // step has returned, as the board's own timer ticks are.
    QMetaObject::invokeMethod(
        owner,
        [owner, read, result] {
            WindowSteps::WhenFree(owner, [owner, read, result] { owner->Deliver(read, result); });
        },
        Qt::QueuedConnection);
}

void DispatchRefreshQuery::Deliver(const std::shared_ptr<Read> &read,
                                   const DispatchRefreshResult &result) {
    // A read cancelled after it was queued is dropped here.
    if (read != m_read)
        return;
    m_read.reset();
    m_db = read->db; // the thread is done with it
    emit Finished(result);
}
