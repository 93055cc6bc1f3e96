#pragma once
// The one connection of the web status window to the web-status database
// (PostgreSQL, through libpq), and the wire contract of its calls.
//
// The connection opens asynchronously: StartOpen begins, PollOpen advances
// it for a moment at a time (the caller keeps its window alive in between),
// CancelOpen gives up. The password goes to libpq as a keyword value of its
// own; it is never part of a text that is shown or logged.
//
// Every call sends its values as bound parameters of the declared types.
// A stored procedure's outputs come back by name; a query command's result
// sets come back whole, all read in one read-only transaction, so that two
// result sets of one command see one snapshot.
//
// No call waits on the server without a limit: the link is read without
// blocking, WhileWaiting runs between short waits (its caller may give up
// there by throwing), and a server that stays silent for
// CommandTimeoutSeconds fails the call and closes the connection. The server's own statement
// limit cannot help there, as a silent server answers nothing at all.
#include "platform/Value.h"
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace WSPWire {

enum class ParamType { VarChar, Guid, Bit, Single, Int, Date };
enum class Direction { In, Out };

struct ParamDef {
    QString Name;
    ParamType Type;
    int Size; // characters of a VarChar; 0 otherwise
    Direction Dir;
};

// A stored procedure: the command object's name, the procedure it calls
// and its parameters in order.
struct CommandDef {
    QString Name;
    QString Text;
    std::vector<ParamDef> Params;
};

const CommandDef &Login();
const CommandDef &Logout();
const CommandDef &UpdateCycleBegin();
const CommandDef &UpdateCycleEnd();
const CommandDef &ConfirmExternalJobs();

// The server's type name of a parameter type, as its catalog spells it.
QString ServerTypeName(ParamType type);

// A GUID as the program holds it: 38 characters, upper case, in braces.
QString BracedGuid(const QString &serverText);

} // namespace WSPWire

// An error of the server or of the connection: a number in the provider's
// manner (negative) and the server's own description.
struct WSPError : std::runtime_error {
    WSPError(int32_t number, const QString &description)
        : std::runtime_error(description.toStdString()), Number(number), Description(description) {}
    int32_t Number;
    QString Description;
};

// One result set: column names (as the server names them) and rows.
struct WSPResultSet {
    QStringList Columns;
    std::vector<std::vector<Value>> Rows;
    // Case-insensitive; -1 when absent.
    int Column(const QString &name) const;
    // The value of a named column; DataError 3265 when the column is absent.
    Value At(size_t row, const QString &column) const;
};

class WSPConnection {
  public:
    struct Settings {
        QString Host; // "host" or "host:port"
        QString Password;
        QString Database = QStringLiteral("KVT_WSP");
        QString User = QStringLiteral("KVT_WSP_User");
        QString ApplicationName;
        int ConnectTimeoutSeconds = 30;
        int CommandTimeoutSeconds = 60;
    };
    enum class OpenState { Pending, Open, Failed };

    WSPConnection() = default;
    ~WSPConnection();
    WSPConnection(const WSPConnection &) = delete;
    WSPConnection &operator=(const WSPConnection &) = delete;

    // Starts the open; Failed when it cannot even start (ErrorText says why).
    OpenState StartOpen(const Settings &settings);
    // Advances a pending open, waiting at most waitMs for the server.
    OpenState PollOpen(int waitMs);
    // Gives up a pending open, or closes an open connection.
    void Close();
    bool IsOpen() const;
    // The last failure's text from the client library (no password in it).
    QString ErrorText() const { return m_error; }

    // Runs a stored procedure: inputs by parameter name (a name not given
    // is sent as Null); returns every output parameter by name.
    std::map<QString, Value> Execute(const WSPWire::CommandDef &cmd,
                                     const std::map<QString, Value> &inputs);
    // Runs a query command (a function of the server) with bound arguments
    // and returns its result sets: the rows it returns, or, when it returns
    // cursors, the rows of each cursor in order.
    std::vector<WSPResultSet> Query(const QString &function,
                                    const std::vector<std::pair<WSPWire::ParamType, Value>> &args);
    // A procedure that returns nothing, prepared once under a name and then
    // run once per row with only the values changing.
    void Prepare(const QString &name, const QString &function,
                 const std::vector<WSPWire::ParamType> &types);
    // Runs the prepared procedure once per row, all rows sent at once in one
    // transaction: every row is stored or none. On failure, failedRow
    // receives the index of the row the server refused (-1 when the link
    // failed) before the error is raised.
    void RunPreparedBatch(const QString &name, const std::vector<std::vector<Value>> &rows,
                          int &failedRow);
    // The same in two steps, so that the caller can prepare its next batch
    // while the server works: Send puts a batch on the wire; Collect waits
    // for the oldest batch sent and reports it as RunPreparedBatch does.
    // After a failed batch, batches sent behind it are lost with the
    // connection, which is closed.
    void SendPreparedBatch(const QString &name, const std::vector<std::vector<Value>> &rows);
    void CollectPreparedBatch(int &failedRow);
    size_t PendingBatches() const { return m_pendingBatches.size(); }
    void Unprepare(const QString &name);

    // Runs between two short waits for the server.
    std::function<void()> WhileWaiting;

  private:
    PGconn *m_conn = nullptr;
    QString m_error;
    bool m_pollReading = false;
    int m_timeoutMs = 60000;
    std::map<QString, std::vector<WSPWire::ParamType>> m_prepared;
    std::deque<size_t> m_pendingBatches; // rows of each batch sent, oldest first
    void Exec(const QString &sql); // no parameters, no rows
    // Sends what libpq holds and waits until a result can be read without
    // blocking (or, sentOnly, until all is sent); fails the call (closing
    // the connection) on a broken link or a server silent for the limit.
    void AwaitResult(bool sentOnly = false);
    PGresult *NextResult();
    // Reads a sent command's results to their end: the first failed one,
    // else the last (the caller clears it).
    PGresult *Finish();
    [[noreturn]] void Fail(const QString &text);
    void RollbackQuietly();
};
