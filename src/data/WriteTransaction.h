#pragma once
// A short write transaction on one connection, rolled back on every way out
// that did not commit.
//
//   WriteTransaction tx(db);               BEGIN IMMEDIATE unless the caller
//                                          holds a transaction already.
//   WriteTransaction tx(db, WithCounters); a write that takes its numbers:
//                                          attaches ChgNums.kv3 after the
//                                          data files the caller attached,
//                                          then BEGIN IMMEDIATE with the
//                                          counters' retries (see
//                                          MSAccessLayerShared::
//                                          BeginWithCounters). Take the
//                                          numbers with TakeNumberIn & co
//                                          on db.
//
// A file held by another workstation, still held after the wait every
// write allows, fails the begin or the commit with the lock error naming
// it, once nothing of the write is held any more; on the window thread the
// begin waits as HeldFile::Begin waits, and a commit inside
// HeldFile::RunWrite is one quick try, the whole write then run again.
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"

struct WithCounters {};

class WriteTransaction {
  public:
    explicit WriteTransaction(SqliteDb &db) : m_db(db), m_own(!db.InTransaction()) {
        if (m_own)
            HeldFile::Begin(m_db, [this] { m_db.Begin(true); });
    }
    WriteTransaction(SqliteDb &db, WithCounters) : m_db(db), m_own(true), m_counted(true) {
        HeldFile::Begin(m_db, [this] { MSAccessLayerShared::BeginWithCounters(m_db); },
                        {MSAccessLayerShared::ChgNumsPath()});
    }
    ~WriteTransaction() {
        if (m_own && !m_done && m_db.IsOpen()) {
            try {
                m_db.Rollback();
            } catch (...) {
            }
        }
        Ended();
    }
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;
    void Commit() {
        if (m_own) {
            try {
                const ScopedBusyTimeout busy(m_db, HeldFile::CommitBusyMs(m_db));
                m_db.Commit();
            } catch (const DataError &e) {
                if (!HeldFile::IsHeld(e))
                    throw;
                // Rolled back before the files are tried: this write's own
                // locks would name its own file.
                m_db.Rollback();
                m_done = true;
                Ended();
                throw HeldFile::RefusedInTransaction(e, m_db);
            }
        }
        m_done = true;
        Ended();
    }

  private:
    void Ended() {
        if (m_counted)
            MSAccessLayerShared::EndWithCounters();
        m_counted = false;
    }
    SqliteDb &m_db;
    bool m_own;
    bool m_done = false;
    bool m_counted = false;
};
