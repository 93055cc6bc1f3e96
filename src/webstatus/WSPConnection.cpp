/*
 * Runs stored functions on a PostgreSQL server through libpq's non-blocking calls. StartOpen and
 * repeated PollOpen calls bring the link up; after that Exec, Execute, Query and Prepare send a
 * command and gather its answer through Finish, NextResult and AwaitResult. AwaitResult does the
 * waiting for them, keeps the time limit and runs the WhileWaiting callback. Row batches go out in
 * pipeline mode through SendPreparedBatch and are read back, oldest first, by
 * CollectPreparedBatch. Errors surface as WSPError: Fail closes the connection first, while Check
 * leaves it open.
 */
#include "webstatus/WSPConnection.h"
#include "platform/DataError.h"
#include <QByteArray>
#include <QDateTime>
#include <QUuid>
#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>

namespace WSPWire {

namespace {
ParamDef In(const char *name, ParamType t, int size = 0) {
    return {QString::fromLatin1(name), t, size, Direction::In};
}
ParamDef Out(const char *name, ParamType t, int size = 0) {
    return {QString::fromLatin1(name), t, size, Direction::Out};
}
} // namespace

// Execute passes the In entries by position, in the order listed, so that order has to match the
// server function's arguments. Out entries are found by column name, so their order does not
// matter.
const CommandDef &Login() {
    static const CommandDef def{"KVTLoginCmd", "Login",
                                {In("TVNCode", ParamType::VarChar, 3),
                                 In("MachineName", ParamType::VarChar, 20),
                                 In("UserName", ParamType::VarChar, 20),
                                 In("LoginTokenInput", ParamType::Guid),
                                 Out("LoginTokenOutput", ParamType::Guid),
                                 In("UpdateTokenInput", ParamType::Guid),
                                 Out("UpdateTokenOutput", ParamType::Guid),
                                 Out("LastUpdatesMachineName", ParamType::VarChar, 20),
                                 Out("LastUpdatesUserName", ParamType::VarChar, 20),
                                 Out("WSPEnabled", ParamType::Bit),
                                 Out("LoginSuccessful", ParamType::Bit),
                                 Out("StatusMsg", ParamType::VarChar, 50)}};
    return def;
}

const CommandDef &Logout() {
    static const CommandDef def{"KVTLogoutCmd", "Logout",
                                {In("TVNCode", ParamType::VarChar, 3),
                                 In("LoginToken", ParamType::Guid),
                                 In("UpdateToken", ParamType::Guid),
                                 Out("LogoutSuccessful", ParamType::Bit),
                                 Out("StatusMsg", ParamType::VarChar, 50)}};
    return def;
}

const CommandDef &UpdateCycleBegin() {
    static const CommandDef def{"KVTUpdateCycleBeginCmd", "UpdateCycleBegin",
                                {In("TVNCode", ParamType::VarChar, 3),
                                 In("UpdateToken", ParamType::Guid),
                                 Out("PermissionGranted", ParamType::Bit),
                                 Out("StatusMsg", ParamType::VarChar, 50)}};
    return def;
}

const CommandDef &UpdateCycleEnd() {
    static const CommandDef def{"KVTUpdateCycleEndCmd", "UpdateCycleEnd",
                                {In("TVNCode", ParamType::VarChar, 3),
                                 In("UploadCycleDuration", ParamType::Single),
                                 In("UploadRecordCount", ParamType::Int),
                                 In("AllTablesDone", ParamType::Bit),
                                 In("DownloadCycleDuration", ParamType::Single),
                                 In("DownloadRecordCount", ParamType::Int),
                                 Out("NextCycleSeconds", ParamType::Int),
                                 Out("MaxCycleRecords", ParamType::Int)}};
    return def;
}

const CommandDef &ConfirmExternalJobs() {
    static const CommandDef def{"KVTConfirmExternalJobsCmd", "ConfirmExternalJobs",
                                {In("TVNCode", ParamType::VarChar, 3),
                                 In("JobSerials", ParamType::VarChar),
                                 In("SkippedJobSerials", ParamType::VarChar),
                                 In("StopSerials", ParamType::VarChar),
                                 Out("ConfirmedCount", ParamType::Int)}};
    return def;
}

QString ServerTypeName(ParamType type) {
    switch (type) {
    case ParamType::VarChar: return "character varying";
    case ParamType::Guid: return "uuid";
    case ParamType::Bit: return "boolean";
    case ParamType::Single: return "real";
    case ParamType::Int: return "integer";
    case ParamType::Date: return "timestamp without time zone";
    }
    return QString();
}

// The result is upper case with braces, so a 36-character uuid becomes 38 characters. Text that
// already starts with a brace gets no second pair.
QString BracedGuid(const QString &serverText) {
    QString t = serverText.trimmed().toUpper();
    if (!t.startsWith('{'))
        t = '{' + t + '}';
    return t;
}

} // namespace WSPWire

using WSPWire::ParamType;

namespace {

// The provider's number for an error that the server or the link reports.
constexpr int32_t ServerErrorNumber = -2147467259;

// These are PostgreSQL's fixed numbers for the built-in types that ServerTypeName spells out; the
// two lists must stay in step. The final 0 would leave the choice of type to the server.
Oid TypeOid(ParamType t) {
    switch (t) {
    case ParamType::VarChar: return 1043;
    case ParamType::Guid: return 2950;
    case ParamType::Bit: return 16;
    case ParamType::Single: return 700;
    case ParamType::Int: return 23;
    case ParamType::Date: return 1114;
    }
    return 0;
}

// The text form of a value sent as a parameter of the type; nullopt for Null.
std::optional<QByteArray> WireText(ParamType t, const Value &v) {
    if (v.IsNull())
        return std::nullopt;
    switch (t) {
    case ParamType::VarChar:
    case ParamType::Guid:
        return v.ToText().toUtf8();
    case ParamType::Bit:
        return QByteArray(v.ToBool() ? "true" : "false");
    case ParamType::Single:
        // Nine significant digits are enough to bring a 4-byte float back unchanged.
        return QByteArray::number(v.ToDouble(), 'g', 9);
    case ParamType::Int:
        return QByteArray::number(v.ToLong());
    case ParamType::Date:
        return DayCount::ToDateTime(v.ToDate()).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
    }
    return std::nullopt;
}

// Expects the text format, which the send calls ask for with their last argument 0. Types without
// a case of their own are kept as text.
Value FromWire(Oid type, const char *text) {
    const QString s = QString::fromUtf8(text);
    switch (type) {
    case 16: return Value::Bool(s == "t");
    case 20: return Value::LongLong(s.toLongLong());
    case 21: case 23: return Value::Long(s.toInt());
    case 700: case 701: case 1700: return Value::Dbl(s.toDouble());
    case 1114: case 1184: {
        // The first 19 characters drop fractions and zone: "2024-05-01 10:20:30.25+02" is read as
        // 10:20:30. A value that is no plain date, such as "infinity", stays text.
        QDateTime dt = QDateTime::fromString(s.left(19), "yyyy-MM-dd HH:mm:ss");
        return dt.isValid() ? Value::Date(DayCount::FromDateTime(dt)) : Value::Text(s);
    }
    case 2950: return Value::Text(WSPWire::BracedGuid(s));
    default: return Value::Text(s);
    }
}

// Frees the result on every way out, also when Check throws. PQclear accepts null, so an empty
// result needs no test. A copy of the guard would free the result twice.
struct ResultGuard {
    PGresult *r;
    ~ResultGuard() { PQclear(r); }
};

// Copies the text out of the connection, so it must be called before Close frees it.
QString LibError(PGconn *c) {
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

} // namespace

int WSPResultSet::Column(const QString &name) const {
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown column raises DataError, and a row past the end raises std::out_of_range from at().
Value WSPResultSet::At(size_t row, const QString &column) const {
    const int c = Column(column);
    if (c < 0)
        throw DataError(3265, "Item cannot be found in the collection: " + column);
    return Rows.at(row).at(size_t(c));
}

WSPConnection::~WSPConnection() {
    Close();
}

// Drops any earlier connection, then only begins the new one: Pending means that PollOpen has to
// be called until it reports Open or Failed.
WSPConnection::OpenState WSPConnection::StartOpen(const Settings &s) {
    Close();
    QString host = s.Host.trimmed();
    QString port;
    // "server:5433" becomes host "server" and port "5433". Text containing a closing bracket is
    // left whole, since the colons of a bracketed IPv6 address do not mark a port.
    if (const int colon = host.lastIndexOf(':'); colon > 0 && !host.contains(']')) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    // The entries pair up by position with keys below, so a change to one list needs the same
    // change in the other. The array also owns the bytes that vals points to and must outlive the
    // connect call. The server's statement limit is in milliseconds: 30 seconds is sent as 30000.
    // The keepalive values 10, 5 and 3 give up on a silent idle link after about 10 + 3 * 5 = 25
    // seconds.
    const QByteArray values[] = {
        host.toUtf8(),
        port.toUtf8(),
        s.Database.toUtf8(),
        s.User.toUtf8(),
        s.Password.toUtf8(),
        s.ApplicationName.toUtf8(),
        QByteArray::number(s.ConnectTimeoutSeconds),
        ("-c statement_timeout=" + QString::number(s.CommandTimeoutSeconds * 1000)).toUtf8(),
        "1",
        "10",
        "5",
        "3",
        QByteArray::number(s.CommandTimeoutSeconds * 1000),
    };
    const char *keys[] = {"host",      "port",      "dbname",    "user",
                          "password",  "application_name", "connect_timeout", "options",
                          "keepalives", "keepalives_idle", "keepalives_interval",
                          "keepalives_count", "tcp_user_timeout", nullptr};
    // At least one second, so that AwaitResult has a real limit even when the setting is 0.
    m_timeoutMs = std::max(1, s.CommandTimeoutSeconds) * 1000;
    std::vector<const char *> vals;
    // A null value makes libpq use its own default, for example the standard port when the host
    // text names none.
    for (const QByteArray &v : values)
        vals.push_back(v.isEmpty() ? nullptr : v.constData());
    vals.push_back(nullptr);
    m_conn = PQconnectStartParams(keys, vals.data(), 0);
    m_pollReading = false;
    if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD) {
        m_error = m_conn ? LibError(m_conn) : QStringLiteral("out of memory");
        Close();
        return OpenState::Failed;
    }
    return OpenState::Pending;
}

// Takes one step of the connecting and waits at most waitMs for the socket, so a caller can keep
// its window alive between calls. Once open, further calls simply report Open again.
WSPConnection::OpenState WSPConnection::PollOpen(int waitMs) {
    if (!m_conn)
        return OpenState::Failed;
    if (PQstatus(m_conn) == CONNECTION_OK) {
        // From here on a send may leave bytes queued in libpq; AwaitResult flushes them.
        PQsetnonblocking(m_conn, 1);
        return OpenState::Open;
    }
    // libpq is asked to go on only once its socket is ready for the
    // direction it last asked for (writing, right after the start).
    pollfd p{PQsocket(m_conn), short(m_pollReading ? POLLIN : POLLOUT), 0};
    // Only a timeout returns early. If poll itself fails, PQconnectPoll goes on and reports the
    // state. The socket is asked for on each call because libpq may change it while connecting.
    if (p.fd >= 0 && ::poll(&p, 1, waitMs) == 0)
        return OpenState::Pending;
    const PostgresPollingStatusType st = PQconnectPoll(m_conn);
    if (st == PGRES_POLLING_OK) {
        PQsetnonblocking(m_conn, 1);
        return OpenState::Open;
    }
    if (st == PGRES_POLLING_FAILED) {
        // The message belongs to the connection and has to be read before Close.
        m_error = LibError(m_conn);
        Close();
        return OpenState::Failed;
    }
    m_pollReading = st == PGRES_POLLING_READING;
    return OpenState::Pending;
}

// May be called at any time and more than once. Prepared statements and uncollected batches end
// with the server session, so their records go too; m_error is kept for the caller.
void WSPConnection::Close() {
    m_pendingBatches.clear();
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    m_prepared.clear();
}

bool WSPConnection::IsOpen() const {
    // This is the state libpq last saw; nothing is sent, so a link that broke silently still
    // counts as open until the next traffic.
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

namespace {
// Raises the WSPError of a failed result (or of a broken link).
void Check(PGconn *c, PGresult *r, ExecStatusType expected) {
    // A null result counts as a failure of the link. The connection is left open, so after a
    // refused command the caller can go on or roll back.
    if (r && PQresultStatus(r) == expected)
        return;
    QString text = r ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : LibError(c);
    if (text.isEmpty())
        text = LibError(c);
    throw WSPError(ServerErrorNumber, text);
}

// Returns exactly one set, which is why callers take front(). Nulls are tested separately, because
// libpq hands out an empty string for them.
std::vector<WSPResultSet> ReadRows(PGresult *r) {
    WSPResultSet set;
    const int cols = PQnfields(r);
    for (int c = 0; c < cols; ++c)
        set.Columns << QString::fromUtf8(PQfname(r, c));
    for (int row = 0; row < PQntuples(r); ++row) {
        std::vector<Value> values;
        values.reserve(size_t(cols));
        for (int c = 0; c < cols; ++c)
            values.push_back(PQgetisnull(r, row, c) ? Value::Null()
                                                    : FromWire(PQftype(r, c), PQgetvalue(r, row, c)));
        set.Rows.push_back(std::move(values));
    }
    return {std::move(set)};
}

// Quoting keeps the capitals of names such as Login, which the server would otherwise fold to
// lower case. Inner quotes are doubled: a"b becomes "a""b".
QString Quoted(const QString &name) {
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

// Parameters for one call, with types and texts in step by position. The pointers from Values lead
// into texts, so call it after the last Add and keep the object alive until the send call returns.
struct Bound {
    std::vector<Oid> types;
    std::vector<std::optional<QByteArray>> texts;
    std::vector<const char *> ptrs;
    void Add(ParamType t, const Value &v) {
        types.push_back(TypeOid(t));
        texts.push_back(WireText(t, v));
    }
    const char *const *Values() {
        ptrs.clear();
        for (const auto &t : texts)
            ptrs.push_back(t ? t->constData() : nullptr);
        return ptrs.data();
    }
};
} // namespace

// For errors after which the link cannot be used any more. It never returns normally, so callers
// need no return after it.
void WSPConnection::Fail(const QString &text) {
    m_error = text;
    Close();
    throw WSPError(ServerErrorNumber, text);
}

// With sentOnly it returns once all queued bytes are handed to the socket; otherwise it also waits
// until PQgetResult can answer without blocking.
void WSPConnection::AwaitResult(bool sentOnly) {
    // The limit counts from the last bytes the server sent: a long batch
    // that the server keeps answering is not cut off, a silent one is.
    // Its answers are read while sending: a server that cannot send does
    // not read either.
    QElapsedTimer quiet;
    quiet.start();
    for (;;) {
        // PQflush gives 0 when everything is sent, 1 when bytes remain and -1 on failure.
        const int flush = PQflush(m_conn);
        if (flush < 0)
            Fail(LibError(m_conn));
        if (flush == 0 && (sentOnly || !PQisBusy(m_conn)))
            return;
        const qint64 left = m_timeoutMs - quiet.elapsed();
        if (left <= 0)
            Fail(QString("The server did not answer within %1 seconds.")
                     .arg(QString::number(m_timeoutMs / 1000.0, 'g', 3)));
        // Writability is asked for only while bytes remain. An idle socket is nearly always
        // writable, and the loop would otherwise spin without pause.
        pollfd p{PQsocket(m_conn), short(POLLIN | (flush ? POLLOUT : 0)), 0};
        // Slices of at most 50 ms let WhileWaiting run about 20 times a second during a long wait.
        // An interrupted poll just goes round again.
        const int n = ::poll(&p, 1, int(std::min<qint64>(left, 50)));
        if (n < 0 && errno != EINTR)
            Fail(QString::fromLocal8Bit(std::strerror(errno)));
        // Error and hang-up are read as well, so that PQconsumeInput turns them into a libpq error
        // text.
        if (n > 0 && (p.revents & (POLLIN | POLLERR | POLLHUP))) {
            if (!PQconsumeInput(m_conn))
                Fail(LibError(m_conn));
            quiet.restart();
        }
        if (WhileWaiting)
            WhileWaiting();
        // The callback may have closed this connection, and the next round would then use a null
        // pointer.
        if (!m_conn)
            Fail("The connection was closed.");
    }
}

// Waiting first keeps PQgetResult from blocking. A null return marks the end of one command's
// results.
PGresult *WSPConnection::NextResult() {
    AwaitResult();
    return PQgetResult(m_conn);
}

// Reads until null, because libpq accepts no new command before that. The first fatal error is
// kept, otherwise the last result. The caller must free what it gets, which may be null.
PGresult *WSPConnection::Finish() {
    PGresult *kept = nullptr;
    for (PGresult *r = NextResult(); r; r = NextResult()) {
        if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(r);
        } else {
            PQclear(kept);
            kept = r;
        }
    }
    return kept;
}

// For statements that return no rows: Check expects PGRES_COMMAND_OK, so a SELECT would throw
// here.
void WSPConnection::Exec(const QString &sql) {
    if (!IsOpen())
        throw WSPError(ServerErrorNumber, "The connection is not open.");
    if (!PQsendQuery(m_conn, sql.toUtf8().constData()))
        Fail(LibError(m_conn));
    ResultGuard g{Finish()};
    Check(m_conn, g.r, PGRES_COMMAND_OK);
}
// Logout, with three In parameters, becomes SELECT * FROM "Logout"($1, $2, $3). The returned map
// holds every Out parameter; one is Null when the server gave no row or no column of that name.
std::map<QString, Value> WSPConnection::Execute(const WSPWire::CommandDef &cmd,
                                               const std::map<QString, Value> &inputs) {
    if (!IsOpen())
        throw WSPError(ServerErrorNumber, "The connection is not open.");
    Bound b;
    QStringList placeholders;
    for (const WSPWire::ParamDef &p : cmd.Params) {
        if (p.Dir != WSPWire::Direction::In)
            continue;
        auto it = inputs.find(p.Name);
        // An input the caller left out is sent as Null, so the numbering of the placeholders stays
        // complete.
        b.Add(p.Type, it == inputs.end() ? Value::Null() : it->second);
        placeholders << "$" + QString::number(b.types.size());
    }
    const QString sql = "SELECT * FROM " + Quoted(cmd.Text) + "(" + placeholders.join(", ") + ")";
    if (!PQsendQueryParams(m_conn, sql.toUtf8().constData(), int(b.types.size()), b.types.data(),
                           b.Values(), nullptr, nullptr, 0))
        Fail(LibError(m_conn));
    ResultGuard g{Finish()};
    Check(m_conn, g.r, PGRES_TUPLES_OK);
    std::map<QString, Value> out;
    const WSPResultSet set = ReadRows(g.r).front();
    for (const WSPWire::ParamDef &p : cmd.Params)
        if (p.Dir == WSPWire::Direction::Out)
            out[p.Name] = set.Rows.empty() || set.Column(p.Name) < 0 ? Value::Null()
                                                                     : set.At(0, p.Name);
    return out;
}

// Handles two kinds of function: one that returns rows gives a single set, and one that returns
// cursors gives a set per cursor, in row order.
std::vector<WSPResultSet>
WSPConnection::Query(const QString &function,
                     const std::vector<std::pair<WSPWire::ParamType, Value>> &args) {
    if (!IsOpen())
        throw WSPError(ServerErrorNumber, "The connection is not open.");
    Bound b;
    QStringList placeholders;
    for (const auto &[type, value] : args) {
        b.Add(type, value);
        placeholders << "$" + QString::number(b.types.size());
    }
    const QString sql = "SELECT * FROM " + Quoted(function) + "(" + placeholders.join(", ") + ")";
    // Cursors live only as long as their transaction, so each FETCH must come before COMMIT.
    // Repeatable read lets all of them see the same state of the data.
    Exec("BEGIN READ ONLY ISOLATION LEVEL REPEATABLE READ");
    try {
        if (!PQsendQueryParams(m_conn, sql.toUtf8().constData(), int(b.types.size()),
                               b.types.data(), b.Values(), nullptr, nullptr, 0))
            Fail(LibError(m_conn));
        ResultGuard g{Finish()};
        Check(m_conn, g.r, PGRES_TUPLES_OK);
        std::vector<WSPResultSet> sets;
        constexpr Oid RefCursor = 1790;
        // A single refcursor column means that the rows hold cursor names and not data. No rows
        // then means no sets at all.
        if (PQnfields(g.r) == 1 && PQftype(g.r, 0) == RefCursor) {
            for (int row = 0; row < PQntuples(g.r); ++row) {
                const QString cursor = QString::fromUtf8(PQgetvalue(g.r, row, 0));
                if (!PQsendQuery(m_conn, ("FETCH ALL FROM " + Quoted(cursor)).toUtf8().constData()))
                    Fail(LibError(m_conn));
                ResultGuard f{Finish()};
                Check(m_conn, f.r, PGRES_TUPLES_OK);
                sets.push_back(ReadRows(f.r).front());
            }
        } else {
            sets = ReadRows(g.r);
        }
        Exec("COMMIT");
        return sets;
    } catch (...) {
        // Swallows its own WSPError, so the rethrow below passes on the error that started it.
        RollbackQuietly();
        throw;
    }
}

void WSPConnection::RollbackQuietly() {
    // A closed link or a session outside a transaction has nothing to roll back.
    if (!IsOpen() || PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        return;
    try {
        Exec("ROLLBACK");
    } catch (const WSPError &) {
        // The connection is closed by then; the server ends the transaction.
    }
}

// Keeps the parameter types under the name, because SendPreparedBatch needs them to convert each
// row.
void WSPConnection::Prepare(const QString &name, const QString &function,
                            const std::vector<WSPWire::ParamType> &types) {
    if (!IsOpen())
        throw WSPError(ServerErrorNumber, "The connection is not open.");
    // The server refuses a name already in use, so an earlier statement of that name is freed
    // first.
    Unprepare(name);
    QStringList placeholders;
    std::vector<Oid> oids;
    for (ParamType t : types) {
        oids.push_back(TypeOid(t));
        placeholders << "$" + QString::number(oids.size());
    }
    const QString sql = "SELECT " + Quoted(function) + "(" + placeholders.join(", ") + ")";
    if (!PQsendPrepare(m_conn, name.toUtf8().constData(), sql.toUtf8().constData(),
                       int(oids.size()), oids.data()))
        Fail(LibError(m_conn));
    ResultGuard g{Finish()};
    Check(m_conn, g.r, PGRES_COMMAND_OK);
    // Recorded only after the server has accepted the statement.
    m_prepared[name] = types;
}

// Sends one batch and waits for its outcome. CollectPreparedBatch takes the oldest batch, so
// batches sent earlier have to be collected before this is called.
void WSPConnection::RunPreparedBatch(const QString &name,
                                     const std::vector<std::vector<Value>> &rows,
                                     int &failedRow) {
    failedRow = -1;
    if (rows.empty())
        return;
    SendPreparedBatch(name, rows);
    CollectPreparedBatch(failedRow);
}

// Leaves the connection in pipeline mode, where libpq refuses the PQsendQuery that Exec relies on.
// Every batch must therefore be collected before other commands run.
void WSPConnection::SendPreparedBatch(const QString &name,
                                      const std::vector<std::vector<Value>> &rows) {
    if (!IsOpen())
        throw WSPError(ServerErrorNumber, "The connection is not open.");
    // A name that was never prepared, or was lost with a closed connection, raises
    // std::out_of_range here.
    const auto &types = m_prepared.at(name);
    const QByteArray statement = name.toUtf8();
    // BEGIN, a call per row and COMMIT go together, ended by a sync: the
    // server stops at the first refused call, and then keeps nothing of
    // the batch.
    if (PQpipelineStatus(m_conn) == PQ_PIPELINE_OFF && !PQenterPipelineMode(m_conn))
        Fail(LibError(m_conn));
    // Goes through PQsendQueryParams even without parameters, because pipeline mode does not allow
    // PQsendQuery.
    auto sendPlain = [&](const char *sql) {
        if (!PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0))
            Fail(LibError(m_conn));
    };
    sendPlain("BEGIN");
    for (const std::vector<Value> &values : rows) {
        Bound b;
        // A short row is filled up with Null, and values beyond the prepared types are ignored.
        for (size_t i = 0; i < types.size(); ++i)
            b.Add(types[i], i < values.size() ? values[i] : Value::Null());
        if (!PQsendQueryPrepared(m_conn, statement.constData(), int(types.size()), b.Values(),
                                 nullptr, nullptr, 0))
            Fail(LibError(m_conn));
    }
    sendPlain("COMMIT");
    if (!PQpipelineSync(m_conn))
        Fail(LibError(m_conn));
    // The row count later tells a refused row apart from a refused BEGIN or COMMIT.
    m_pendingBatches.push_back(rows.size());
    // Out on the wire now, so that the server works while the caller
    // reads its next rows.
    AwaitResult(true);
}

// Reads the outcome of the oldest batch; with none pending it does nothing. A refused batch
// throws, with failedRow naming the row counted from 0, or -1 when no single row was at fault.
void WSPConnection::CollectPreparedBatch(int &failedRow) {
    failedRow = -1;
    if (!IsOpen())
        throw WSPError(ServerErrorNumber, "The connection is not open.");
    if (m_pendingBatches.empty())
        return;
    const size_t rows = m_pendingBatches.front();
    m_pendingBatches.pop_front();
    // Each call's results end with a null; the sync's result ends the batch.
    QString error;
    // Call 0 is BEGIN, calls 1 to rows are the rows, and the next one is COMMIT.
    long long call = 0, failedCall = -1;
    for (;;) {
        PGresult *r = NextResult();
        if (!r) {
            ++call;
            continue;
        }
        ResultGuard g{r};
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC)
            break;
        // Commands after the refused one come back as aborted, not as fatal, so the first fatal
        // error names the culprit.
        if (st == PGRES_FATAL_ERROR && error.isEmpty()) {
            error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            failedCall = call;
        }
    }
    if (!error.isEmpty()) {
        // With three rows, a refusal of the second is call 2 and gives failedRow 1. A refused
        // COMMIT is call 4 and leaves -1.
        if (failedCall >= 1 && failedCall <= (long long)rows)
            failedRow = int(failedCall - 1);
        if (!m_pendingBatches.empty())
            Close(); // later batches were sent into the failed transaction
        m_pendingBatches.clear();
    }
    // libpq leaves pipeline mode only when no results are outstanding, so this waits for the last
    // batch. It has to come before the rollback, which is sent through Exec.
    if (m_pendingBatches.empty() && IsOpen() && !PQexitPipelineMode(m_conn))
        Fail(LibError(m_conn));
    if (!error.isEmpty()) {
        RollbackQuietly();
        throw WSPError(ServerErrorNumber, error);
    }
}

void WSPConnection::Unprepare(const QString &name) {
    // An unknown name erases nothing and sends nothing. The local record goes first, so the name
    // counts as free even if the server refuses the DEALLOCATE.
    if (m_prepared.erase(name) && IsOpen()) {
        try {
            Exec("DEALLOCATE " + Quoted(name));
        } catch (const WSPError &) {
            // A statement the server no longer holds needs no freeing.
        }
    }
}
