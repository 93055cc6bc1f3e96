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
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"

struct WithCounters {};

class WriteTransaction {
  public:
    explicit WriteTransaction(SqliteDb &db) : m_db(db), m_own(!db.InTransaction()) {
        if (m_own)
            m_db.Begin(true);
    }
    WriteTransaction(SqliteDb &db, WithCounters) : m_db(db), m_own(true), m_counted(true) {
        MSAccessLayerShared::BeginWithCounters(m_db);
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
        if (m_own)
            m_db.Commit();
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
