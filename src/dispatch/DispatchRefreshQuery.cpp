#include "dispatch/DispatchRefreshQuery.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include <sqlite3.h>

namespace {
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

DispatchRefreshQuery::DispatchRefreshQuery(const QString &linkedDbPath, QObject *parent)
    : QObject(parent), m_path(linkedDbPath) {
    qRegisterMetaType<DispatchRefreshResult>();
}

DispatchRefreshQuery::~DispatchRefreshQuery() {
    Cancel();
}

bool DispatchRefreshQuery::Start(int32_t LastChangeNumber) {
    if (m_running)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_cancel = false;
    m_startedMs = SteadyMs();
    const uint64_t generation = ++m_generation;
    m_thread = std::thread([this, LastChangeNumber, generation] { Run(LastChangeNumber, generation); });
    return true;
}

void DispatchRefreshQuery::Cancel() {
    m_cancel = true;
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        if (m_handle)
            sqlite3_interrupt(m_handle);
    }
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        m_handle = nullptr;
    }
    m_db.reset();
    m_running = false;
}

bool DispatchRefreshQuery::ShouldStop() const {
    return m_cancel || SteadyMs() - m_startedMs > TimeoutMs;
}

int DispatchRefreshQuery::OnBusy(void *self, int) {
    if (static_cast<DispatchRefreshQuery *>(self)->ShouldStop())
        return 0;
    sqlite3_sleep(1);
    return 1;
}

int DispatchRefreshQuery::OnProgress(void *self) {
    return static_cast<DispatchRefreshQuery *>(self)->ShouldStop() ? 1 : 0;
}

void DispatchRefreshQuery::Run(int32_t last, uint64_t generation) {
    DispatchRefreshResult result;
    try {
        if (!m_db) {
            m_db = MSAccessLayerShared::OpenLinkedConnection(m_path);
            m_db->Exec(QStringLiteral("PRAGMA query_only = 1"));
            sqlite3_busy_handler(m_db->Handle(), &DispatchRefreshQuery::OnBusy, this);
            sqlite3_progress_handler(m_db->Handle(), 1000, &DispatchRefreshQuery::OnProgress,
                                     this);
            std::lock_guard<std::mutex> lock(m_handleMutex);
            m_handle = m_db->Handle();
        }
        if (BeforeRead)
            BeforeRead();
        if (!m_cancel)
            result.Jobs = DispatchBoardRows::BoardJobs(
                m_db->Query(QStringLiteral("Select ") + DispatchBoardRows::JobColumns +
                                QStringLiteral(" FROM Job WHERE ChangeNumber > ?"),
                            {Value::Long(last)}));
    } catch (const DataError &e) {
        result.Failed = true;
        result.Error = QStringLiteral("Error ") + QString::number(e.Number) + QStringLiteral(": ") +
                       e.Description;
    } catch (const std::exception &e) {
        result.Failed = true;
        result.Error = QString::fromLocal8Bit(e.what());
    }
    if (m_cancel)
        return;
    if (!result.Failed && SteadyMs() - m_startedMs > TimeoutMs) {
        result.Failed = true;
        result.Error = QStringLiteral("The refresh took longer than its time limit.");
    }
    QMetaObject::invokeMethod(
        this, [this, result, generation] { Deliver(result, generation); }, Qt::QueuedConnection);
}

void DispatchRefreshQuery::Deliver(const DispatchRefreshResult &result, uint64_t generation) {
    // A read cancelled after it was queued is dropped here.
    if (m_cancel || !m_running || generation != m_generation)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    emit Finished(result);
}
