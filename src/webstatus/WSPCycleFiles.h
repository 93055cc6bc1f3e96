#pragma once
// The web status cycle's own connections to the data files, made and used
// on the thread that runs the cycle (the window's shared connections belong
// to the window's thread): the login token in Defaults.kv3, the rows the
// upload reads through the linked database, the web jobs the download
// stores in ExternalJobs.kv3. Each is opened when first asked for and
// closed with this object, at the end of the cycle.
//
// A file held by another workstation is waited for as any write waits for
// it (the connection's usual busy time), and then raises the lock error,
// which ends the cycle as a failed one: the cycle never asks anyone about
// it. The wait ends at once, with the same error, when GiveUp says so (the
// window is going away and waits for the cycle's thread).
#include "platform/DataError.h"
#include <QString>
#include <functional>
#include <memory>

class SqliteDb;

class WSPCycleFiles {
  public:
    explicit WSPCycleFiles(std::function<bool()> GiveUp);
    ~WSPCycleFiles();
    WSPCycleFiles(const WSPCycleFiles &) = delete;
    WSPCycleFiles &operator=(const WSPCycleFiles &) = delete;

    const std::shared_ptr<SqliteDb> &Defaults();
    // Reads only.
    const std::shared_ptr<SqliteDb> &Linked();
    const std::shared_ptr<SqliteDb> &ExternalJobs();

    // Whether a data error is another workstation holding a file.
    static bool IsHeld(int ErrorNumber);
    // A lock error of the cycle with the held file named
    // (HeldFile::NamedAmong): the files its open connections reach, in the
    // office's rank, then the other files of the data folder.
    DataError Named(const DataError &e) const;

  private:
    std::function<bool()> m_giveUp;
    std::shared_ptr<SqliteDb> m_defaults, m_linked, m_externalJobs;
    void Watch(SqliteDb &db);
    static int OnBusy(void *self, int count);
};
