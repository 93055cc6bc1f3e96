#pragma once
// Database numbers, workspaces, the four recordset openers and the counter
// rebuild of the data layer.
#include "data/Recordset.h"
#include "platform/ClosesAtEnd.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace MSAccessLayerKVT {

// Creates the four workspaces ("General", "ChangeNum", "DControls",
// "LinkedDB"), in this order.
void CreateWorkspaces();
QStringList Workspaces();
// The workspace a database number opens in.
QString WorkspaceOf(int16_t DatabaseNumber);

// The file of a database number ("Jobs.kv3" for 101, ...), empty when the
// number is unknown; its full path (data folder, program folder for 119).
QString DatabaseFileName(int16_t DatabaseNumber);
QString DatabasePath(int16_t DatabaseNumber);

// What of the data folder Path this process cannot write: the folder itself
// (no file can be made in it) and each data file of the schema definition
// that cannot be opened for writing or is missing. Nothing is changed.
QStringList UnwritableDataFiles(const QString &Path);

// The DB handle of the open database of that number, opened and cached on
// first use. An unknown number ends the program with "Bad Database Number
// in OpenDB, shutting down". A file that cannot be opened raises its error
// (the handle taken for it stays taken; nothing is cached).
void OpenDB(int16_t DatabaseNumber, int16_t &DBHandle);
int16_t OpenDB(int16_t DatabaseNumber);

// Open database 109/105/101/119, take an RS handle when RSHandle is 0, and
// open SQL into it. The caller closes it with CloseRecordSet.
void OpenInvoicesRecordset(int16_t &RSHandle, const QString &SQL,
                           const std::vector<Value> &Params = {});
void OpenClientsRecordset(int16_t &RSHandle, const QString &SQL,
                          const std::vector<Value> &Params = {});
void OpenJobsRecordset(int16_t &RSHandle, const QString &SQL,
                       const std::vector<Value> &Params = {});
void OpenLinkedRecordset(int16_t &RSHandle, const QString &SQL,
                         const std::vector<Value> &Params = {});

// The wait window the counter reset drives: Action 1 open, 2 close, 3
// update the text; Continue is cleared when the user cancelled. The program
// installs FormUtilsShared::WaitWindow; without one nothing is shown.
using WaitWindowFn = std::function<void(int Action, const QString &Text, bool &Continue)>;
void SetWaitWindow(WaitWindowFn fn);
// The wait window shown through Wait (nothing when Wait is empty) for as
// long as the object lives: action 1 with Text at its start, action 2 on
// every way out, a failure included, so that it never stays up behind the
// caller's message. Close() closes it sooner.
class ScopedWaitWindow : public ClosesAtEnd {
  public:
    ScopedWaitWindow(WaitWindowFn Wait, const QString &Text);
    // Action 3 with Text; false once the user cancelled.
    bool Update(const QString &Text);

  private:
    WaitWindowFn m_wait;
};

// The tables each counter is reset from: table number, table name,
// database number, in ascending table number.
struct CounterTable {
    int16_t tableNum;
    const char *table;
    int16_t databaseNumber;
};
const std::vector<CounterTable> &CounterTables();

// The passes of the counter reset: for each counter table, the highest
// ChangeNumber (pass 1, Which 1) and then the highest SerialNumber (pass 2,
// Which 2) go to set; a table without rows is passed over. open gives the
// connection of a database number (null: pass over it). Interactive runs
// drive the wait window and stop at a cancel (returning false), and raise a
// missing table's error; otherwise a missing table is passed over.
using OpenFn = std::function<std::shared_ptr<SqliteDb>(int16_t DatabaseNumber)>;
using SetFn = std::function<void(int16_t TableNum, int16_t Which, int32_t Value)>;
bool ScanHighestNumbers(const OpenFn &open, const SetFn &set, bool interactive);

// Sets every counter to the highest number stored in its table (change
// numbers, then serial numbers); a table without rows keeps its counter.
void ResetAllChgNums();
// Rebuilds every counter row in place, in one exclusive transaction (other
// workstations keep the file open); a cancel leaves the counters as they were.
void RebuildChgNums();

} // namespace MSAccessLayerKVT
