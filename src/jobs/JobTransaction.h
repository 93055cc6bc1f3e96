#pragma once
// The one write transaction of a job save or erase, on a connection of its
// own that reaches exactly the files written: Jobs.kv3, with SchdJobs.kv3
// attached for a scheduled job. Never the counter file: the numbers a save
// needs are taken before the transaction opens. Rolled back unless Commit
// is called, so an error, a row found missing or an early return leaves
// nothing written.
#include "data/SqliteDb.h"
#include <memory>

using DbPtr = std::shared_ptr<SqliteDb>;

// A connection to Jobs.kv3 (with SchdJobs.kv3 attached when asked), for
// the reads around a save.
DbPtr OpenJobFiles(bool withScheduledJobs);

class JobTransaction {
  public:
    explicit JobTransaction(bool withScheduledJobs);
    ~JobTransaction();
    JobTransaction(const JobTransaction &) = delete;
    JobTransaction &operator=(const JobTransaction &) = delete;

    DbPtr Connection() const { return m_db; }
    void Commit();

  private:
    DbPtr m_db;
    bool m_done = false;
};
