/*
 * Converts the data files to the 3.3a layout in one transaction over Jobs.kv3 and the files
 * attached to it. New tables are created, every Job and ScheduledJob row is spread into stop and
 * line item rows, sales items and driver rates are built from the pricing defaults, and the
 * replaced columns are dropped last, because the row conversion still reads them. OpenSession puts
 * the run's connection in place of the shared linked one, so the steps' recordsets work inside the
 * transaction. A failing step either goes through Fail, which rolls back and ends the program, or
 * throws to UpdateDatabaseTo33a, which rolls back and throws on. ConvertRow knows its source and
 * targets only as OldRow33a and NewRows33a, so the same rules serve recordsets and other row
 * sources.
 */
#include "conversion/DBConvert33a.h"
#include "data/CreateDBs.h"
#include "data/DataGlobals.h"
#include "data/KVTIndex.h"
#include "data/MSAccessLayerShared.h"
#include "data/MSysSchema.h"
#include "data/SqliteDb.h"
#include "data/schema/DBDefinition.h"
#include "data/schema/LegacyLayout.h"
#include "data/schema/SchemaSql.h"
#include "data/sfrmCalcC2.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedField.h"
#include "shared/SharedFormats.h"
#include "shared/frmWinWait.h"
#include "shared/sWebBrowserCode.h"
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace DBConvert33a {
namespace {
using MSAccessLayerShared::DbPtr;
const QString CRLF = QStringLiteral("\r\n");
// Goes with an error message only after EndSession(false) has been called; once the commit is
// through, LinkedDBNote is used instead.
const QString UndoneNote =
    QStringLiteral("The conversion was undone: the data files are as they were before it started.");

const QString LinkedDBNote = QStringLiteral(
    "The data files were converted; the linked database could not be rebuilt and is rebuilt at "
    "the next start.");

// Gets each step's name as the step starts, and "Commit" just before the commit. It is called
// inside the run, so a DataError thrown from it undoes the run as a step's own error would.
std::function<void(const QString &)> g_observer;

// ---- The conversion's one transaction -------------------------------------

// The data files the conversion changes, and the schema each answers to on
// the conversion's connection. Jobs.kv3 is the main file (a real file, so
// SQLite commits the attached files atomically through a super-journal).
const std::vector<std::pair<QString, QString>> &AttachedFiles() {
    // In the office's rank of files (DataFileRank.h), the counter file last.
    static const std::vector<std::pair<QString, QString>> files = {{"Clients.kv3", "Clients"},
                                                                   {"SchdJobs.kv3", "SchdJobs"},
                                                                   {"Drivers.kv3", "Drivers"},
                                                                   {"Defaults.kv3", "Defaults"},
                                                                   {"ChgNums.kv3", "ChgNums"}};
    return files;
}

// The run's connection, set by OpenSession and emptied by EndSession. Session() dereferences it
// without a check, so the steps and helpers that use it work only between those two calls.
DbPtr g_session;

SqliteDb &Session() {
    return *g_session;
}

void Observe(const QString &step) {
    if (g_observer)
        g_observer(step);
}

// The other connections are closed first, since one that still held a lock on these files would
// block the run's writes. The files are attached before the transaction begins, so that it spans
// them all.
void OpenSession() {
    MSAccessLayerShared::CloseAllDatabases();
    DbPtr &linked = MSAccessLayerShared::LinkedDBConnection();
    MSAccessLayerShared::CloseJetConnection(linked);
    g_session = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
    for (const auto &[file, schema] : AttachedFiles())
        g_session->Attach(KVTGlobals::DataPath + file, schema);
    g_session->Begin(true);
    // The steps open their recordsets on the shared linked connection: for
    // the run, that is this connection, inside this transaction.
    linked = g_session;
}

// Ends the run's transaction (committing or rolling back) and gives the
// shared linked connection back, closed; its next use opens LinkedDB.kv3.
void EndSession(bool commit) {
    if (!g_session)
        return;
    // Moving the pointer out empties g_session at once, so a second call, such as the one in an
    // error handler after a failed commit, returns at the check above.
    DbPtr session = std::move(g_session);
    DbPtr &linked = MSAccessLayerShared::LinkedDBConnection();
    // The shared connection is given up only while it is still the run's own; any other connection
    // found there is left alone.
    if (linked == session)
        linked.reset();
    // A step that fails leaves its recordsets open, so whatever is still open on this connection
    // is closed before the transaction ends and the connection goes.
    CloseRecordsetsOn(session.get(), {});
    if (session->IsOpen() && session->InTransaction()) {
        if (commit)
            session->Commit();
        else
            session->Rollback();
    }
    session->Close();
}

// The error rule of the steps: the message, the whole run undone, the end
// of the program.
[[noreturn]] void Fail(const QString &message) {
    try {
        EndSession(false);
    } catch (const DataError &) {
        // A connection that cannot roll back leaves a journal behind, which
        // the next opening of the files rolls back.
    }
    if (frmWinWait::IsLoaded())
        frmWinWait::Instance()->done();
    EndProgram(message + CRLF + CRLF + UndoneNote, QString(), Msg::OKOnly);
}

QString NumberedText(const DataError &e) {
    return "Error " + QString::number(e.Number) + " - " + e.Description;
}

// One operation of AddTables33a or RemoveOutdatedFields33a: the expected
// errors are passed over while the files had no stored version.
void Operation(const std::function<void()> &op, std::initializer_list<int> expected) {
    try {
        op();
    } catch (const DataError &e) {
        // An expected error leaves the rest of the operation undone and the run goes on. When
        // AddTable finds its table already there, for example, the CREATE TABLE throws and the
        // field metadata after it is not written. With a stored version the same error ends the
        // program through Fail, and so does an unexpected error in either case.
        if (NoStoredVersion33a)
            for (int n : expected)
                if (e.Number == n)
                    return;
        Fail(NumberedText(e));
    }
}

void Status(const QString &text) {
    frmWinWait::Instance()->UpdateStatus(text);
}

// ---- Settings and counters inside the transaction --------------------------

bool IsSwitchOn(const QString &text) {
    // The setting is judged as a number: any value but 0 turns the switch on.
    return SharedFormats::Val(text) != 0;
}

// The next change (Which 1) or serial (2) number of a table, taken on the
// run's connection. The counter service's own connection would wait on the
// run's lock of ChgNums.kv3.
int32_t NextNumber(int16_t tableNum, int16_t which) {
    // A table without a counter row, or with Null in it, counts as 0, so its first number is 1.
    // With 41 stored, 42 is written back and returned. The write belongs to the run's transaction,
    // so a rollback takes the number back too.
    SqliteResult r = Session().Query("SELECT ChangeNum, SerialNum FROM ChgNum WHERE TableNum = ?",
                                     {Value::Integer(tableNum)});
    const int32_t last = r.rows.empty() ? 0 : int32_t(NullToZero(r.rows[0][which == 1 ? 0 : 1]));
    MSAccessLayerShared::SetCounterOn(Session(), tableNum, last + 1, which);
    return last + 1;
}

void SetCounter(int16_t tableNum, int32_t value, int16_t which) {
    MSAccessLayerShared::SetCounterOn(Session(), tableNum, value, which);
}

// sfrmCalcC2.SetDefault, written inside the run's transaction: the same
// row found or added, with numbers from the Default table's counter.
void SetDefaultInRun(const QString &text, const QString &keyword, int16_t index) {
    // When several rows share the keyword and index, the one with the lowest serial number is
    // changed, because the query sorts by it and only the first row is edited.
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(
        rs, "Select * from [Default] where Keyword = ? and [Index] = ? order by SerialNumber",
        {Value(keyword), Value::Integer(index)});
    const int32_t change = NextNumber(107, 1);
    // A found row keeps its serial number and gets just a new change number; a serial number is
    // drawn only when a row is added.
    if (rs.Eof()) {
        const int32_t serial = NextNumber(107, 2);
        rs.AddNew();
        rs.SetField("SerialNumber", Value::Long(serial));
    } else {
        rs.Edit();
    }
    rs.SetField("Keyword", Value(keyword));
    rs.SetField("Index", Value::Integer(index));
    rs.SetField("Text", Value(text));
    rs.SetField("ChangeNumber", Value::Long(change));
    rs.Update();
    rs.Close();
}

// ---- Table layouts ---------------------------------------------------------

// A new table as data version 3.3a made it: the present definition without
// the elements of later versions.
SchemaTable Layout33a(const QString &name) {
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    for (const SchemaFile &f : def.Files)
        for (const SchemaTable &t : f.Tables) {
            if (t.Name != name)
                continue;
            SchemaTable out = t;
            // The test is whether VersionAdded is filled in, not which version it names. A field
            // or index added to the definition later therefore needs its VersionAdded, or this
            // conversion would create it as part of 3.3a.
            std::erase_if(out.Fields,
                          [](const SchemaField &x) { return !x.VersionAdded.isEmpty(); });
            std::erase_if(out.Indexes,
                          [](const SchemaIndex &x) { return !x.VersionAdded.isEmpty(); });
            // 3.3a made SalesItem's Name index before its Description index.
            if (name == "SalesItem")
                std::stable_partition(out.Indexes.begin(), out.Indexes.end(),
                                      [](const SchemaIndex &x) { return x.Name != "Description"; });
            return out;
        }
    // AddTable asks for the layout outside Operation, so this error is never passed over as an
    // expected one: it goes up to UpdateDatabaseTo33a, which undoes the run.
    throw DataError(ErrNo::ItemNotFound, "Item not found in this collection: " + name);
}

// "CREATE TABLE [T]" and "CREATE INDEX [I]" made to name their schema.
QString InSchema(QString sql, const QString &keyword, const QString &name, const QString &schema) {
    // With schema Drivers, "CREATE TABLE [DriverRate]" becomes "CREATE TABLE
    // [Drivers].[DriverRate]". For an index the keyword is just "INDEX", which also matches when a
    // word such as UNIQUE follows CREATE. SQLite takes the schema on the index name and finds the
    // table in that same schema, so the table name stays as it is. The keyword and quoted name
    // must occur in the statement exactly as built here.
    const QString plain = keyword + " " + QuoteIdent(name);
    return sql.replace(sql.indexOf(plain), plain.size(),
                       keyword + " " + QuoteIdent(schema) + "." + QuoteIdent(name));
}

// The metadata of an attached file's table is written through the
// metadata's own writer into the main file and moved across.
void MoveMetadata(const QString &schema, const QString &table) {
    if (schema == "main")
        return;
    const QString meta = MSysSchema::TableName;
    // SELECT * pairs the columns by position, so the metadata table must exist in the attached
    // file with the same columns in the same order. Rows already there under the same key are
    // replaced. The copy comes before the delete, which removes the only other copy.
    Session().Execute("INSERT OR REPLACE INTO " + QuoteIdent(schema) + "." + meta +
                          " SELECT * FROM main." + meta + " WHERE TableName = ?",
                      {Value(table)});
    Session().Execute("DELETE FROM main." + meta + " WHERE TableName = ?", {Value(table)});
}

void DeleteMetadata(const QString &schema, const QString &table, const QString &kind,
                    const QString &element) {
    // An empty kind removes every metadata row of the table, which suits a dropped table;
    // otherwise only the row of the one named field or index goes.
    QString sql =
        "DELETE FROM " + QuoteIdent(schema) + "." + MSysSchema::TableName + " WHERE TableName = ?";
    std::vector<Value> params = {Value(table)};
    if (!kind.isEmpty()) {
        sql += " AND ElementKind = ? AND ElementName = ?";
        params.push_back(Value(kind));
        params.push_back(Value(element));
    }
    // A file that has no metadata table has nothing to delete, and the statement would fail on it.
    if (Session().TableExists(MSysSchema::TableName, schema))
        Session().Execute(sql, params);
}

void AddTable(const QString &schema, const QString &name) {
    const SchemaTable t = Layout33a(name);
    const std::initializer_list<int> expected = {ErrNo::TableExists, ErrNo::FieldExists,
                                                 ErrNo::IndexExists};
    // The table with its field metadata is one operation and each index below is another. If the
    // table already exists in files without a stored version, its indexes are therefore still
    // tried one by one.
    Operation(
        [&] {
            Session().Exec(InSchema(SchemaSql::CreateTableSql(t), "CREATE TABLE", t.Name, schema));
            for (const SchemaField &f : t.Fields)
                MSysSchema::WriteField(Session(), t.Name, f);
            MoveMetadata(schema, t.Name);
        },
        expected);
    for (const SchemaIndex &ix : t.Indexes)
        Operation(
            [&] {
                Session().Exec(InSchema(SchemaSql::CreateIndexSql(t, ix), "INDEX",
                                        SchemaSql::StoredIndexName(t.Name, ix.Name), schema));
                MSysSchema::WriteIndex(Session(), t.Name, ix);
                // Repeated for each index, because WriteIndex puts its row into the main file
                // again after the table's rows were moved.
                MoveMetadata(schema, t.Name);
            },
            expected);
}

// ---- Line items --------------------------------------------------------------

using Fields = std::initializer_list<std::pair<const char *, Value>>;

// Old flags may be Null; the new row gets False for those and any other value unchanged.
Value Flag(const Value &v) {
    return v.IsNull() ? Value::Bool(false) : v;
}
bool IsTrue(const Value &v) {
    return NullToZero(v) != 0;
}
Currency AmountOf(const Value &v) {
    return MSAccessLayerShared::NullToZero(v).ToCurrency();
}
Value Money(Currency c) {
    return Value::Money(c);
}

double SecondsOfDay() {
    return Seams::Now().time().msecsSinceStartOfDay() / 1000.0;
}

// A recordset as the conversion's old row and as a table of new rows.
struct RecordsetRow : OldRow33a {
    Recordset &rs;
    explicit RecordsetRow(Recordset &r) : rs(r) {}
    Value Field(QLatin1String Name) const override { return rs.Field(QString(Name)); }
};
struct RecordsetRows : NewRows33a {
    Recordset &rs;
    explicit RecordsetRows(Recordset &r) : rs(r) {}
    void AddNew() override { rs.AddNew(); }
    void SetField(QLatin1String Name, const Value &V) override { rs.SetField(QString(Name), V); }
    int DefinedSize(QLatin1String Name) const override {
        return RecordsetField(rs, QString(Name)).DefinedSize();
    }
    void Update() override { rs.Update(); }
};

// A field of the old row, read as the field routines read one.
struct OldField : IField {
    // For reading only: a value set through this adapter is dropped without an error.
    const OldRow33a &row;
    QLatin1String name;
    OldField(const OldRow33a &r, const char *n) : row(r), name(n) {}
    Value GetValue() const override { return row.Field(name); }
    void SetValue(const Value &) override {}
    int DefinedSize() const override { return 0; }
};
// A field of the new row being added.
struct NewField : IField {
    // For writing only: GetValue gives Null even after a value was set, while SetValue and
    // DefinedSize go to the row being added.
    NewRows33a &rows;
    QLatin1String name;
    NewField(NewRows33a &r, const char *n) : rows(r), name(n) {}
    Value GetValue() const override { return Value(); }
    void SetValue(const Value &v) override { rows.SetField(name, v); }
    int DefinedSize() const override { return rows.DefinedSize(name); }
};

// A field of the old row by name: a literal, or Prefix, a digit and Suffix.
Value Field(const OldRow33a &row, const char *name) {
    return row.Field(QLatin1String(name));
}
Value Field(const OldRow33a &row, const char *prefix, int digit, const char *suffix) {
    // ("Other", 5, "Amt") gives "Other5Amt". The name lives in this local buffer, so a row's Field
    // must use it during the call and not keep the pointer. The buffer takes 39 characters; a
    // longer name would be cut short and ask for another field.
    char name[40];
    std::snprintf(name, sizeof name, "%s%d%s", prefix, digit, suffix);
    return row.Field(QLatin1String(name));
}

// A stop's destination from the old row's reference. A job keeps its
// reference as the text its old record held: the key it spells is read as
// a number is read from a text anywhere; a text that spells none (letters,
// or a number too large for a key) names no destination and gives what a
// missing reference gives, Null.
Value DestinationOf(const Value &reference) {
    // A reference that is not text, Null included, passes through as it is.
    if (reference.type() != Value::Type::Text)
        return reference;
    try {
        return Value::Long(reference.ToLong());
    } catch (const DataError &e) {
        // Only these two errors mean that the text spells no key; any other goes on to the caller.
        if (e.Number != ErrNo::TypeMismatch && e.Number != ErrNo::Overflow)
            throw;
        return Value();
    }
}

struct RowWriter {
    NewRows33a &rs;
    // Refers to the global counter, which holds the next free number, so numbering runs on from
    // row to row and from the Job pass into the ScheduledJob pass.
    int32_t &counter;
    Value jobNumber;
    // Adds a row numbered from the counter; returns its number.
    int32_t Add(Fields fields, const std::function<void(NewRows33a &)> &more = {}) {
        // Serial and change number start out equal, both from the one counter, which is why the
        // two stored counters of the table end at the same value.
        const int32_t serial = counter;
        rs.AddNew();
        rs.SetField(QLatin1String("SerialNumber"), Value::Long(serial));
        rs.SetField(QLatin1String("ChangeNumber"), Value::Long(serial));
        rs.SetField(QLatin1String("JobNumber"), jobNumber);
        for (const auto &[name, value] : fields)
            rs.SetField(QLatin1String(name), value);
        // Runs between AddNew and Update, for fields that need the new row itself and cannot be
        // given as a plain name and value.
        if (more)
            more(rs);
        ++counter;
        rs.Update();
        return serial;
    }
};

// Turns one old row into two stops, or three for a round trip, and one or more line items. The
// stops come first because the service fee lines refer to their numbers. With the stop counter at
// 10, a round trip gets stop 10 at FromID, 11 at ToID and 12 at FromID again, and its two service
// fees run from 10 to 11 and from 11 to 12.
void ConvertRow(const OldRow33a &src, bool jobPass, bool taxable, NewRows33a &stops,
                NewRows33a &items) {
    const Value serial = Field(src, "SerialNumber");
    const Value none;
    // On the ScheduledJob pass the two times and AcceptedBy are Null without the row being asked
    // for these fields.
    const Value dropTime =
        jobPass ? SHARED_FieldUtilities::FieldToDateOrNull(OldField(src, "DateTimeDropped"))
                : none;
    const Value pickupTime =
        jobPass ? SHARED_FieldUtilities::FieldToDateOrNull(OldField(src, "DateTimePickedUp"))
                : none;
    const Value acceptedBy = jobPass ? Field(src, "AcceptedBy") : none;
    const bool roundTrip = IsTrue(Field(src, "IsRoundTrip"));
    const Value fromId = DestinationOf(Field(src, "FromID")),
                toId = DestinationOf(Field(src, "ToID"));

    RowWriter stop{stops, JobStopCounter33a, serial};
    auto addStop = [&](const Value &dest, const Value &arrived, const Value &contact,
                       int16_t sort) {
        return stop.Add({{"DestinationID", dest},
                         {"DateTimeArrived", arrived},
                         {"DateTimeDeparted", none},
                         {"ContactPerson", contact},
                         {"SortOrder", Value::Integer(sort)}});
    };
    const int32_t pickup = addStop(fromId, pickupTime, none, 1);
    // The old row has one drop time and one AcceptedBy for the whole job. On a round trip they
    // belong to the return stop, so the middle stop keeps Null for both.
    const int32_t drop =
        addStop(toId, roundTrip ? none : dropTime, roundTrip ? none : acceptedBy, 2);
    // Without a round trip this 0 is not used, since the only line that takes it is added for
    // round trips.
    const int32_t back = roundTrip ? addStop(fromId, dropTime, acceptedBy, 3) : 0;

    int16_t lineNo = 1;
    RowWriter line{items, JobLineItemCounter33a, serial};
    const Value courier = Field(src, "CourierNumber");
    const Value tax = Value::Bool(taxable);
    const Value no = Value::Bool(false);
    const Value zero = Value::Integer(0);
    const Value one = Value::Integer(1);
    // Every line item goes through here: it gets the job's courier and the next sort position. The
    // position advances only when a line is really added, so charges that are skipped leave no gap
    // in a job's order 1, 2, 3.
    auto addLine = [&](Fields fields, const std::function<void(NewRows33a &)> &more = {}) {
        line.Add(fields, [&](NewRows33a &rs) {
            rs.SetField(QLatin1String("DriverNumber"), courier);
            rs.SetField(QLatin1String("SortOrder"), Value::Integer(lineNo));
            if (more)
                more(rs);
        });
        ++lineNo;
    };
    // The fee is written as quantity 1 at a rate equal to the amount, so rate times quantity gives
    // the old amount. Its sales item number 1 must match CreateSalesItems33a, where "Service Fee"
    // is the first entry and so gets number 1.
    auto serviceFee = [&](const char *description, int32_t stop1, int32_t stop2,
                          const Value &amount, const Value &manual) {
        addLine({{"Name", Value("Service Fee")},
                 {"Description", Value(description)},
                 {"SalesItemNumber", Value::Long(1)},
                 {"PricingMethod", one},
                 {"Stop1", Value::Long(stop1)},
                 {"Stop2", Value::Long(stop2)},
                 {"Rate", amount},
                 {"Quantity", one},
                 {"Amount", amount},
                 {"IsManualPrice", Flag(manual)},
                 {"IsTaxable", tax},
                 {"IsCredit", no},
                 {"DriverRate", zero},
                 {"DriverRateType", Value::Integer(2)},
                 {"DriverAmt", zero},
                 {"IsManualDriverAmt", no}});
    };
    // Written even when the amount is zero, unlike the charges below, so a converted job has at
    // least this one line item.
    serviceFee("One Way", pickup, drop, MSAccessLayerShared::NullToZero(Field(src, "ServiceAmt")),
               Field(src, "IsManualServiceAmt"));
    if (roundTrip)
        serviceFee("Round Trip", drop, back,
                   MSAccessLayerShared::NullToZero(Field(src, "RoundTripAmt")),
                   Field(src, "IsManualRTAmt"));

    Currency share;
    for (int j = 1; j <= 5; ++j) {
        share = Currency();
        const Currency amount = AmountOf(Field(src, "Other", j, "Amt"));
        // A zero or Null amount makes no line, even when the old row has a text for it.
        if (amount == Currency())
            continue;
        const bool autoPriced = jobPass && j == 5 && IsTrue(Field(src, "IsLine5AutoPrice"));
        const bool toDriver = jobPass && j == 5 && IsTrue(Field(src, "IsAllLine5ToDriver"));
        if (toDriver)
            share = amount;
        const QString text = sWebBrowserCode::NullToEmpty(Field(src, "Other", j, "Text")).trimmed();
        addLine(
            {{"Name", Value("Historic")},
             {"PricingMethod", Value::Integer(autoPriced ? 3 : 2)},
             {"Stop1", zero},
             {"Stop2", zero},
             {"Rate", autoPriced ? MSAccessLayerShared::NullToZero(Field(src, "AutoLine5PerCent"))
                                 : Money(amount)},
             {"Quantity", one},
             {"Amount", Money(amount)},
             {"IsManualPrice", no},
             {"IsTaxable", tax},
             {"IsCredit", no},
             {"DriverRate", toDriver ? one : zero},
             {"DriverRateType", Value::Integer(2)},
             {"DriverAmt", toDriver ? Money(amount) : zero},
             {"IsManualDriverAmt", no}},
            [&](NewRows33a &rs) {
                NewField description(rs, "Description");
                SHARED_FieldUtilities::SetTextField(text, description);
            });
    }

    const Currency pay = AmountOf(Field(src, "CourierFee")) - share;
    if (pay != Currency())
        addLine({{"Name", Value("Historic")},
                 {"Description", Value("Driver Pay")},
                 {"PricingMethod", Value::Integer(4)},
                 {"Stop1", zero},
                 {"Stop2", zero},
                 {"Rate", zero},
                 {"Quantity", one},
                 {"Amount", zero},
                 {"IsManualPrice", no},
                 {"IsTaxable", no},
                 {"IsCredit", no},
                 {"DriverRate", Money(pay)},
                 {"DriverRateType", one},
                 {"DriverAmt", Money(pay)},
                 {"IsManualDriverAmt", Flag(Field(src, "ManualCourierFee"))}});

    for (int k = 1; k <= 2; ++k) {
        // The old row keeps a debit as a positive number and the new line as a negative amount. A
        // debit of 5.00 becomes -5.00 with IsCredit set; a debit of -5.00 becomes a charge of 5.00
        // with IsCredit off.
        const Currency debit = -AmountOf(Field(src, "Debit", k, "Amt"));
        if (debit == Currency())
            continue;
        addLine(
            {{"Name", Value("Historic")},
             {"Description", Value(sWebBrowserCode::NullToEmpty(Field(src, "Debit", k, "Text")))},
             {"PricingMethod", Value::Integer(2)},
             {"Stop1", zero},
             {"Stop2", zero},
             {"Rate", Money(debit)},
             {"Quantity", one},
             {"Amount", Money(debit)},
             {"IsManualPrice", no},
             {"IsTaxable", tax},
             {"IsCredit", Value::Bool(debit < Currency())},
             {"DriverRate", zero},
             {"DriverRateType", Value::Integer(2)},
             {"DriverAmt", zero}});
    }
}

// ---- Drop lists -------------------------------------------------------------

struct DropList {
    QString schema;
    QString table;
    // Index names as the table definition has them; the name stored in the file is built from
    // table and index name by StoredIndexName when the index is dropped.
    QStringList indexes;
    QStringList fields;
};

// clang-format off
const std::vector<DropList> &DropLists() {
    // The row conversion reads many of these fields, so they may go only after it has run.
    // SerialNumber, CourierNumber, CourierFee and, for Job, DateTimeDropped are read by it too but
    // are not listed, and so stay in the tables.
    static const std::vector<DropList> lists = {
        {"main", "Job", {"FromID", "ToID"}, {
            "Spare1", "Spare2", "FromID", "ToID", "AcceptedBy", "DateTimePickedUp", "SpareDateTime",
            "SpareFLag1", "SpareFLag2", "ServiceAmt", "RoundTripAmt", "IsRoundTrip",
            "Other1Amt", "Other2Amt", "Other3Amt", "Other4Amt", "Other5Amt", "Debit1Amt", "Debit2Amt",
            "Other1Qty", "Other2Qty", "Other3Qty", "Other4Qty", "Other5Qty",
            "Other1Text", "Other2Text", "Other3Text", "Other4Text", "Other5Text", "Debit1Text", "Debit2Text",
            "SplitCourierNumber1", "SplitCourierNumber2", "SplitCourierNumber3",
            "SplitCourierInitials1", "SplitCourierInitials2", "SplitCourierInitials3",
            "SplitAmt1", "SplitAmt2", "SplitAmt3",
            "IsLine5AutoPrice", "IsAllLine5ToDriver", "AutoLine5PerCent",
            "ManualCourierFee", "IsManualServiceAmt", "IsManualRTAmt", "CourierInitials",
            "StationID", "UserCode", "ChangeDateTime", "CourierDrop", "ClientDrop", "IsRefRequired", "ServiceCode"}},
        {"SchdJobs", "ScheduledJob", {}, {
            "Spare1", "Spare2", "SpareNumber", "FromID", "ToID", "SpareDateTime",
            "ServiceAmt", "RoundTripAmt", "IsRoundTrip",
            "Other1Amt", "Other2Amt", "Other3Amt", "Other4Amt", "Other5Amt", "Debit1Amt", "Debit2Amt",
            "Other1Qty", "Other2Qty", "Other3Qty", "Other4Qty", "Other5Qty",
            "Other1Text", "Other2Text", "Other3Text", "Other4Text", "Other5Text", "Debit1Text", "Debit2Text",
            "ManualCourierFee", "IsManualServiceAmt", "IsManualRTAmt", "CourierInitials",
            "StationID", "UserCode", "ChangeDateTime", "IsRefRequired", "ServiceCode"}},
        {"Clients", "Client", {}, {
            "TVNCode", "SalesPerson", "Schedule", "DestinationID",
            "TopDest0", "TopDest1", "TopDest2", "TopDest3", "TopDest4",
            "TopDest5", "TopDest6", "TopDest7", "TopDest8", "TopDest9", "AutoEmailAddress"}},
    };
    return lists;
}
// clang-format on

const DropList *FindDropList(const QString &table) {
    for (const DropList &l : DropLists())
        if (l.table == table)
            return &l;
    return nullptr;
}
} // namespace

// A table without a drop list gives an empty list. Both results are static, so the returned
// reference stays valid; the table name must match exactly, case included.
const QStringList &OutdatedFields(const QString &Table) {
    static const QStringList none;
    const DropList *l = FindDropList(Table);
    return l ? l->fields : none;
}

const QStringList &OutdatedIndexes(const QString &Table) {
    static const QStringList none;
    const DropList *l = FindDropList(Table);
    return l ? l->indexes : none;
}

// Adds the new rows but neither moves the source nor calls UpdateBatch; both are left to the
// caller. The rows are numbered from JobStopCounter33a and JobLineItemCounter33a, which the caller
// must have set to the next free numbers.
void ConvertJobRow33a(Recordset &Row, bool JobPass, bool Taxable, Recordset &Stops,
                      Recordset &Items) {
    RecordsetRows stops(Stops), items(Items);
    ConvertRow(RecordsetRow(Row), JobPass, Taxable, stops, items);
}

void ConvertJobRow33a(const OldRow33a &Row, bool JobPass, bool Taxable, NewRows33a &Stops,
                      NewRows33a &Items) {
    ConvertRow(Row, JobPass, Taxable, Stops, Items);
}

// One switch for the whole conversion: the converted line items and the new sales items both take
// their IsTaxable from it. Driver pay lines are the exception and are never taxable.
bool LineItemsTaxable33a() {
    return IsSwitchOn(sfrmCalcC2::GetDefault("TaxOnInvoi"));
}

void SetStepObserver(std::function<void(const QString &step)> observer) {
    g_observer = std::move(observer);
}

void AddTables33a() {
    Observe("AddTables33a");
    for (const char *name : {"SalesItem", "JobStop", "JobLineItem"})
        AddTable("main", name);
    if (!NoStoredVersion33a) {
        // A DriverRate table left by an earlier run goes, rows and all.
        try {
            // With a stored version, AddTable would end the run on a DriverRate that already
            // exists, so it is removed first. If there is none, the DROP throws, the metadata
            // delete is skipped and the error is ignored. The three tables above have no such
            // step: finding one of them in files with a stored version ends the run.
            Session().Exec("DROP TABLE [Drivers].[DriverRate]");
            DeleteMetadata("Drivers", "DriverRate", QString(), QString());
        } catch (const DataError &) {
        }
    }
    AddTable("Drivers", "DriverRate");
}

void CreateJobLineItems33a(int16_t &Which) {
    Observe("CreateJobLineItems33a");
    // 1 stands for the Job table; any other value converts ScheduledJob.
    const bool jobPass = Which == 1;
    const QString t = jobPass ? "Job" : "ScheduledJob";
    const bool taxable = LineItemsTaxable33a();
    Status("Converting " + t + " Table");
    Recordset src, items, stops;
    DbPtr conn;
    // The table names carry no schema. SQLite looks in the main file first and then through the
    // attached files in order, which is how ScheduledJob is found in SchdJobs.kv3.
    MSAccessLayerShared::OpenJetADO_RS(src, "SELECT * FROM " + t, false, false, false, false, conn);
    // The condition is never true, so no existing line items are read; the recordset only serves
    // to add rows, and the one for stops below does the same.
    MSAccessLayerShared::OpenJetADO_RS(items, "SELECT * FROM JobLineItem WHERE 1=2", false, true,
                                       false, false, conn);
    MSAccessLayerShared::OpenJetADO_RS(stops, "SELECT * FROM JobStop WHERE 1=2", false, true, false,
                                       false, conn);
    try {
        // Holds a reference to the recordset, so this one object shows whichever record src stands
        // on and need not be made again for each row.
        const RecordsetRow row(src);
        RecordsetRows newStops(stops), newItems(items);
        double noted = SecondsOfDay();
        for (; !src.Eof(); src.MoveNext()) {
            const double now = SecondsOfDay();
            // Limits the status text to about one change a second. The clock starts again from 0
            // at midnight, so the difference can be negative, as from 86399.5 to 0.7; without fabs
            // the text would then stand still.
            if (std::fabs(now - noted) > 1.1) {
                noted = now;
                Status("Converting " + t + " " + src.Field("SerialNumber").ToText());
            }
            ConvertRow(row, jobPass, taxable, newStops, newItems);
            // Sent after every job, so no more than one job's new rows are waiting at a time.
            stops.UpdateBatch();
            items.UpdateBatch();
        }
        items.Close();
        stops.Close();
        src.Close();
    } catch (const DataError &e) {
        Fail(e.Description);
    }
}

void CreateSalesItems33a() {
    Observe("CreateSalesItems33a");
    Status("Create SalesItems");
    struct Entry {
        QString text;
        Currency amount;
        int16_t method = 2;
    };
    // Entry 0 is the service fee, entries 1 to 5 match the old Other1 to Other5 charges, and 6 and
    // 7 the two debits. Entry e takes its text and price from the defaults with index e - 1.
    Entry entries[8];
    entries[0] = {"Service Fee", Currency(), 1};
    for (int16_t e = 1; e <= 7; ++e) {
        entries[e].text = sfrmCalcC2::GetDefault("PRICINGTXT", int16_t(e - 1)).trimmed();
        QString amount = sfrmCalcC2::GetDefault("PRICE.AMT", int16_t(e - 1));
        entries[e].amount = SHARED_StringUtilities::ParseMoney(amount, false);
    }
    if (IsSwitchOn(sfrmCalcC2::GetDefault("PRC.AUTO5")))
        entries[5].method = 3;
    const bool allToDriver = IsSwitchOn(sfrmCalcC2::GetDefault("PRC.ALLSVR"));
    const bool taxable = LineItemsTaxable33a();

    Recordset items, rates, drivers;
    DbPtr conn;
    MSAccessLayerShared::OpenJetADO_RS(items, "SELECT * FROM SalesItem WHERE 1=2", false, false,
                                       false, false, conn);
    MSAccessLayerShared::OpenJetADO_RS(rates, "SELECT * FROM DriverRate WHERE 1=2", false, false,
                                       false, false, conn);
    MSAccessLayerShared::OpenJetADO_RS(drivers, "SELECT * FROM Driver", false, false, false, false,
                                       conn);
    try {
        int32_t itemNo = 1, rateNo = 1;
        for (int16_t e = 0; e <= 7; ++e) {
            const Entry &entry = entries[e];
            // An entry without a text makes no sales item and uses up no number, so the numbers
            // stay consecutive.
            if (entry.text.isEmpty())
                continue;
            items.AddNew();
            items.SetField("SerialNumber", Value::Long(itemNo));
            items.SetField("ChangeNumber", Value::Long(itemNo));
            RecordsetField name(items, "Name"), description(items, "Description");
            SHARED_FieldUtilities::SetTextField(entry.text, name);
            SHARED_FieldUtilities::SetTextField(entry.text, description);
            items.SetField("PricingMethod", Value::Integer(entry.method));
            items.SetField("IsTaxable", Value::Bool(taxable));
            items.SetField("IsActive", Value::Bool(true));
            // Entries 6 and 7 get no driver rates. The Eof test also keeps MoveFirst below from
            // being called on an empty Driver table. With 3 drivers and all of entries 0 to 5 in
            // use, 18 rates are written.
            if (e <= 5 && !drivers.Eof()) {
                for (; !drivers.Eof(); drivers.MoveNext(), ++rateNo) {
                    rates.AddNew();
                    rates.SetField("SerialNumber", Value::Long(rateNo));
                    rates.SetField("ChangeNumber", Value::Long(rateNo));
                    rates.SetField("DriverNumber", drivers.Field("SerialNumber"));
                    rates.SetField("SalesItemNumber", Value::Long(itemNo));
                    rates.SetField("RateType", Value::Integer(2));
                    rates.SetField("Rate", e == 5 && allToDriver ? Value::Integer(1)
                                                                 : drivers.Field("Rate"));
                    rates.Update();
                }
                // The next sales item needs the drivers from the start again; without this, only
                // the first item would get rates.
                drivers.MoveFirst();
            }
            // The sign turns as it does for debits in ConvertRow: a price of 5.00 becomes a
            // "Credit" at -5.00, and -5.00 a "Charge" at 5.00. A price of zero counts as a credit.
            // The name set above is replaced, so the configured text remains only in the
            // description.
            if (e >= 6) {
                const bool credit = entry.amount >= Currency();
                items.SetField("Name", Value(credit ? "Credit" : "Charge"));
                items.SetField("IsCredit", Value::Bool(credit));
                items.SetField("Rate", Value::Money(-entry.amount));
            } else {
                items.SetField("IsCredit", Value::Bool(false));
                items.SetField("Rate", Value::Money(entry.amount));
            }
            items.Update();
            // Keeps the link from the old position to the new number. If only entries 0, 1 and 3
            // have texts, they become items 1, 2 and 3, and SALESITEM holds 2 at index 0 and 3 at
            // index 2.
            if (e >= 1)
                SetDefaultInRun(QString::number(itemNo), "SALESITEM", int16_t(e - 1));
            ++itemNo;
        }
        items.Close();
        rates.Close();
        drivers.Close();
        // itemNo and rateNo are the next free numbers, while the counters store the last one used,
        // hence the 1 taken off. Without drivers, counter 123 is set to 0.
        SetCounter(120, itemNo - 1, 1);
        SetCounter(120, itemNo - 1, 2);
        SetCounter(123, rateNo - 1, 1);
        SetCounter(123, rateNo - 1, 2);
    } catch (const DataError &e) {
        Fail(e.Description);
    }
}

void RemoveOutdatedFields33a() {
    Observe("RemoveOutdatedFields33a");
    Status("Removing Outdated Fields");
    const std::initializer_list<int> expected = {ErrNo::ItemNotFound};
    for (const DropList &list : DropLists()) {
        const QString where = QuoteIdent(list.schema) + ".";
        bool found = false;
        Operation(
            [&] {
                if (!Session().TableExists(list.table, list.schema))
                    throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
                found = true;
            },
            expected);
        // Without its table a drop has nothing to drop from.
        auto requireTable = [&] {
            // ObjectNotSet is not among the expected errors, so a missing table ends the run at
            // its list's first drop, even when the files have no stored version.
            if (!found)
                throw DataError(ErrNo::ObjectNotSet,
                                "Object variable or With block variable not set");
        };
        // The indexes go first, because SQLite refuses to drop a column that an index still uses:
        // Job's FromID and ToID have both.
        for (const QString &ix : list.indexes)
            Operation(
                [&] {
                    requireTable();
                    Session().Exec("DROP INDEX " + where +
                                   QuoteIdent(SchemaSql::StoredIndexName(list.table, ix)));
                    DeleteMetadata(list.schema, list.table, "Index", ix);
                },
                expected);
        // Each field is its own operation: one that fails with ItemNotFound in files without a
        // stored version is passed over, its metadata row stays, and the next field is still
        // tried.
        for (const QString &field : list.fields)
            Operation(
                [&] {
                    requireTable();
                    Session().Exec("ALTER TABLE " + where + QuoteIdent(list.table) +
                                   " DROP COLUMN " + QuoteIdent(field));
                    DeleteMetadata(list.schema, list.table, "Field", field);
                },
                expected);
    }
}

namespace {
// A table of the conversion's connection: its schema and its name.
using Place = std::pair<QString, QString>;

// A Job or ScheduledJob row kept in the layout before 3.3a, in files that
// have none of the new tables yet (new rows numbered from 1 must not meet
// rows an earlier conversion left).
bool HoldsOldJobRows() {
    const auto exists = [](const Place &p) { return Session().TableExists(p.second, p.first); };
    for (const Place &p : {Place{"main", "SalesItem"}, Place{"main", "JobStop"},
                           Place{"main", "JobLineItem"}, Place{"Drivers", "DriverRate"}})
        if (exists(p))
            return false;
    for (const Place &p : {Place{"main", "Job"}, Place{"SchdJobs", "ScheduledJob"}}) {
        if (!exists(p))
            continue;
        // FromID is in the drop lists of both tables, so a table that still has it has not been
        // through RemoveOutdatedFields33a. An old table without rows does not count, as there is
        // nothing to convert.
        bool old = false;
        for (const SqliteColumn &c : Session().TableColumns(p.second, p.first))
            old = old || c.name == "FromID";
        const QString from = QuoteIdent(p.first) + "." + QuoteIdent(p.second);
        if (old && NullToZero(Session().Scalar("SELECT count(*) FROM " + from)) != 0)
            return true;
    }
    return false;
}
} // namespace

// HasData tells whether the files carry a stored version; it is read here and not changed. It
// decides how strict Operation is, whether rows are converted without a further look, and whether
// the version is stamped. A DataError that reaches this function is thrown on with its number and
// source kept and the note about the undone run added.
void UpdateDatabaseTo33a(bool &HasData) {
    // Set before any step runs, because Operation and AddTables33a go by it.
    NoStoredVersion33a = !HasData;
    ScopedWinWait wait("Updating Database to Version 3.3a", false, false);
    try {
        OpenSession();
        // Files without a stored version are as a rule new files, which the
        // conversion only shapes. Old files whose version was never stored
        // still hold their jobs' routes and charges in the fields dropped
        // below: their rows are converted as those of any older version.
        const bool convertRows = HasData || HoldsOldJobRows();
        // HoldsOldJobRows has to be asked before this call, which creates the very tables that
        // make it answer no.
        AddTables33a();
        if (convertRows) {
            JobLineItemCounter33a = 1;
            JobStopCounter33a = 1;
            // Both passes draw on the same counters, since their rows share the JobStop and
            // JobLineItem tables. If the Job pass leaves the stop counter at 41, the first
            // scheduled job's pickup is stop 41.
            for (int16_t which : {int16_t(1), int16_t(2)})
                CreateJobLineItems33a(which);
            // Counter 121 belongs to the line items and 122 to the stops. Each gets the last
            // number used, as the running counters already stand on the next one.
            SetCounter(121, JobLineItemCounter33a - 1, 1);
            SetCounter(121, JobLineItemCounter33a - 1, 2);
            SetCounter(122, JobStopCounter33a - 1, 1);
            SetCounter(122, JobStopCounter33a - 1, 2);
            CreateSalesItems33a();
        }
        RemoveOutdatedFields33a();
        // Converted data must never be converted again: a later step that
        // fails would otherwise leave files that this conversion refuses
        // (its tables exist) at every start. The stamp goes in with the
        // conversion, in its transaction.
        if (HasData)
            Session().Execute(
                "INSERT INTO Version (VersionNum, CurrentDate) VALUES (?, ?)",
                {Value(LegacyLayout::JobModelVersion), Value::Date(DayCount::Today())});
        // The last point at which an error thrown by the observer still undoes the whole run.
        Observe("Commit");
        EndSession(true);
    } catch (const DataError &e) {
        EndSession(false);
        wait.Close();
        throw DataError(e.Number, e.Description + CRLF + UndoneNote, e.Source);
    } catch (...) {
        // Errors other than DataError undo the run as well, but go on unchanged, without the added
        // note.
        EndSession(false);
        throw;
    }
    // The new tables are linked once the run has let go of the data files.
    // The conversion is committed by now: a linked database that cannot be
    // rebuilt must not end the upgrade, or the next start would find the
    // data converted but not stamped and fail on the tables it made. The
    // linked database is rebuilt at every start anyway.
    try {
        CreateDBs::CreateLinkedDB(LegacyLayout::JobModelVersion);
    } catch (const DataError &e) {
        PlatformLog::Write("CreateLinkedDB after the 3.3a conversion: " + NumberedText(e));
        // Closed here rather than at the end of the function, so the wait window is gone while the
        // message box is open.
        wait.Close();
        Dialogs::MsgBox(NumberedText(e) + CRLF + CRLF + LinkedDBNote, Msg::OKOnly);
    }
}

void Install() {
    // KVTIndex gets the conversion as a function to call, so it can start it without naming this
    // namespace; Install therefore has to run before KVTIndex needs the conversion.
    KVTIndex::SetConvertTo33a([](bool &HasData) { UpdateDatabaseTo33a(HasData); });
}

} // namespace DBConvert33a
