#pragma once
// The one write transaction of a job save, erase or daily-run copy, on a
// connection of its own that reaches exactly the files written: Jobs.kv3,
// SchdJobs.kv3 for a scheduled job, Defaults.kv3 for the daily run's note
// of the scheduled job added, ExternalJobs.kv3 when a web job is taken in,
// and the counter file last. The change numbers (and the serials
// of new rows) are taken inside it, so they commit with the rows in number
// order, and a write that does not commit gives them back. Rolled back
// unless Commit is called, so an error, a row found missing or an early
// return leaves nothing written.
#include "data/SqliteDb.h"
#include "data/WriteTransaction.h"
#include <memory>
#include <optional>

using DbPtr = std::shared_ptr<SqliteDb>;

// A connection to Jobs.kv3 (with SchdJobs.kv3 attached when asked), for
// the reads around a save.
DbPtr OpenJobFiles(bool withScheduledJobs);

class JobTransaction {
  public:
    explicit JobTransaction(bool withScheduledJobs, bool withExternalJobs = false,
                            bool withDefaults = false);
    JobTransaction(const JobTransaction &) = delete;
    JobTransaction &operator=(const JobTransaction &) = delete;

    DbPtr Connection() const { return m_db; }
    // The first of Count change numbers of a table (see
    // MSAccessLayerShared::TakeChangeNumbersIn), and of Count serials.
    int32_t ChangeNumbers(int16_t TableNum, int32_t Count);
    int32_t SerialNumbers(int16_t TableNum, int32_t Count);
    void Commit();

  private:
    DbPtr m_db;
    std::optional<WriteTransaction> m_tx;
};
