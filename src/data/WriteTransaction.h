#pragma once
// A short write transaction on one connection: BEGIN IMMEDIATE unless the
// caller holds a transaction already, rolled back on every way out that did
// not commit. Run it on a data file's own connection, with the counter
// numbers the write needs taken before it opens.
#include "data/SqliteDb.h"

class WriteTransaction {
  public:
    explicit WriteTransaction(SqliteDb &db) : m_db(db), m_own(!db.InTransaction()) {
        if (m_own)
            m_db.Begin(true);
    }
    ~WriteTransaction() {
        if (!m_own || m_done || !m_db.IsOpen())
            return;
        try {
            m_db.Rollback();
        } catch (...) {
        }
    }
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;
    void Commit() {
        if (m_own)
            m_db.Commit();
        m_done = true;
    }

  private:
    SqliteDb &m_db;
    bool m_own;
    bool m_done = false;
};
