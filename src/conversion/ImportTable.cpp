#include "conversion/ImportTable.h"
#include "data/MSAccessLayerShared.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "shared/SharedField.h"
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

ImportTable::ImportTable(std::shared_ptr<SqliteDb> Db, const QString &Table, const QString &Schema)
    : m_db(std::move(Db)), m_table(Table), m_schema(Schema) {
    Describe(m_db->TableColumns(Table, Schema));
}

ImportTable::ImportTable(std::shared_ptr<SqliteDb> Db, const QString &Table, const QString &Schema,
                         std::vector<SqliteColumn> RowColumns, std::vector<Value> Defaults)
    : m_db(std::move(Db)), m_table(Table), m_schema(Schema), m_defaults(std::move(Defaults)) {
    if (!m_defaults.empty() && m_defaults.size() != RowColumns.size())
        throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
    Describe(std::move(RowColumns));
}

void ImportTable::Describe(std::vector<SqliteColumn> rowColumns) {
    const std::vector<SqliteColumn> target = m_db->TableColumns(m_table, m_schema);
    if (target.empty() || rowColumns.empty())
        throw DataError(3078, "The Microsoft Jet database engine cannot find the input table or "
                              "query '" +
                                  m_table + "'.");
    m_columns = std::move(rowColumns);
    QHash<QString, int> targetKind;
    for (const SqliteColumn &c : target)
        targetKind.insert(c.name.toCaseFolded(), int(c.kind));
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const QString folded = m_columns[i].name.toCaseFolded();
        m_indexOf.insert(folded, int(i));
        m_exactIndexOf.insert(m_columns[i].name, int(i));
        m_targetKind.push_back(targetKind.value(folded, -1));
        m_sizes.push_back(StoredValue::SizeOfDeclType(m_columns[i].declType));
        m_latinNames.push_back(m_columns[i].name.toLatin1());
    }
    for (size_t i = 0; i < m_latinNames.size(); ++i)
        m_latinIndexOf.emplace(
            std::string_view(m_latinNames[i].constData(), size_t(m_latinNames[i].size())), int(i));
    AddNew();
}

QString ImportTable::FieldName(int Index) const {
    return m_columns[size_t(Checked(Index))].name;
}

int ImportTable::FieldType(int Index) const {
    using K = StoredValue::Kind;
    switch (m_columns[size_t(Checked(Index))].kind) {
    case K::YesNo:
        return 1;
    case K::Integer:
        return 3;
    case K::Long:
    case K::Counter:
        return 4;
    case K::Currency:
        return 5;
    case K::DateTime:
        return 8;
    default:
        return 10;
    }
}

int ImportTable::IndexOf(const QString &Name) const {
    // Names come mostly as declared; other cases fold.
    const auto exact = m_exactIndexOf.constFind(Name);
    if (exact != m_exactIndexOf.constEnd())
        return *exact;
    return m_indexOf.value(Name.toCaseFolded(), -1);
}

int ImportTable::IndexOf(QLatin1String Name) const {
    const std::string_view name(Name.data(), size_t(Name.size()));
    // The place's bits mixed, so that literals side by side share no slot.
    const quint64 mixed = quint64(reinterpret_cast<quintptr>(Name.data())) * 0x9E3779B97F4A7C15ULL;
    Recent &recent = m_recent[size_t(mixed >> 56)];
    if (recent.at == Name.data()) {
        const QByteArray &found = m_latinNames[size_t(recent.index)];
        if (std::string_view(found.constData(), size_t(found.size())) == name)
            return recent.index;
    }
    const auto exact = m_latinIndexOf.find(name);
    if (exact == m_latinIndexOf.end())
        return IndexOf(QString(Name));
    recent = {Name.data(), exact->second};
    return exact->second;
}

int ImportTable::DefinedSize(const QString &Name) const {
    const int i = IndexOf(Name);
    return i < 0 ? 0 : RecordsetField::SizeOfDeclType(m_columns[size_t(i)].declType);
}

int ImportTable::Checked(int Index) const {
    if (Index < 0 || Index >= int(m_columns.size()))
        throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
    return Index;
}

void ImportTable::AddNew() {
    if (!m_defaults.empty()) {
        // Every field again, kept rows having taken the unset ones too. A
        // field the layout gives a value holds it in the table as well: the
        // row is written as that layout's row would be after its conversion.
        m_values = m_defaults;
        m_set.resize(m_columns.size());
        for (size_t i = 0; i < m_set.size(); ++i)
            m_set[i] = !m_defaults[i].IsNull();
        m_lastPosition = 0;
        return;
    }
    // Only a field set since the last AddNew holds a value (or what is left
    // of one moved away): the others are unset already.
    if (m_values.size() != m_columns.size()) {
        m_values.assign(m_columns.size(), Value());
        m_set.assign(m_columns.size(), false);
    }
    for (size_t i = 0; i < m_set.size(); ++i)
        if (m_set[i]) {
            m_values[i] = Value();
            m_set[i] = false;
        }
    m_lastPosition = 0;
}

namespace {
// The value is already what a column of the kind stores (the column's
// conversion would give it back unchanged).
bool StoredAs(const Value &v, StoredValue::Kind kind, int size) {
    using K = StoredValue::Kind;
    using T = Value::Type;
    switch (v.type()) {
    case T::Null:
        return kind != K::YesNo;
    case T::Boolean:
        return kind == K::YesNo;
    case T::Integer:
        return kind == K::Integer;
    case T::Long:
        return kind == K::Long || kind == K::Counter;
    case T::Currency:
        return kind == K::Currency;
    case T::Double:
        return kind == K::Double;
    case T::Date:
        return kind == K::DateTime;
    case T::Text:
        return kind == K::Memo || (kind == K::Text && (size <= 0 || v.ToText().size() <= size));
    default:
        return false;
    }
}
} // namespace

namespace {
// What an empty field gives a field of the kind: 0 for a number, currency
// or date, No for a Yes/No field; nothing for a text.
std::optional<Value> EmptyFieldValue(StoredValue::Kind kind) {
    using K = StoredValue::Kind;
    switch (kind) {
    case K::YesNo:
        return Value::Bool(false);
    case K::Byte:
    case K::Integer:
    case K::Long:
    case K::Counter:
    case K::Currency:
    case K::Single:
    case K::Double:
    case K::DateTime:
        return StoredValue::ToColumn(Value::Integer(0), kind, 0);
    default:
        return std::nullopt;
    }
}
} // namespace

template <class V> void ImportTable::Store(int Index, V &&Given) {
    const SqliteColumn &c = m_columns[size_t(Checked(Index))];
    m_lastPosition = Index + 1;
    Value &stored = m_values[size_t(Index)];
    // An empty field of the line, whatever rule cut it out, stores what the
    // field's type gives an empty field, never a conversion error.
    if (Given.type() == Value::Type::Text && Given.ToText().isEmpty())
        if (const std::optional<Value> empty = EmptyFieldValue(c.kind)) {
            stored = *empty;
            m_set[size_t(Index)] = true;
            return;
        }
    // The column's conversion (a Yes/No field given Null stores No, as the
    // old engine's did) for a value not already of its kind.
    if (StoredAs(Given, c.kind, m_sizes[size_t(Index)]))
        stored = std::forward<V>(Given);
    else
        stored = StoredValue::ToColumn(Given, c.kind, m_sizes[size_t(Index)]);
    m_set[size_t(Index)] = true;
}

void ImportTable::Set(int Index, const Value &V) {
    Store(Index, V);
}

void ImportTable::Set(int Index, Value &&V) {
    Store(Index, std::move(V));
}

void ImportTable::Set(const QString &Name, const Value &V) {
    const int i = IndexOf(Name);
    if (i < 0)
        throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
    Store(i, V);
}

void ImportTable::Set(const QString &Name, Value &&V) {
    const int i = IndexOf(Name);
    if (i < 0)
        throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
    Store(i, std::move(V));
}

Value ImportTable::Get(int Index) const {
    return m_values[size_t(Checked(Index))];
}

Value ImportTable::Get(const QString &Name) const {
    const int i = IndexOf(Name);
    if (i < 0)
        throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
    return m_values[size_t(i)];
}

bool ImportTable::Insert(Value *values, const char *set) {
    QByteArray &written = m_written;
    written.fill('0', qsizetype(m_columns.size()));
    std::vector<Value> &params = m_params;
    params.clear();
    // The values are lent to the statement and given back after it, so
    // the row can be written again (after a lock pause) or read on.
    std::vector<size_t> &lent = m_lent;
    lent.clear();
    struct GiveBack {
        Value *values;
        std::vector<Value> &params;
        std::vector<size_t> &lent;
        ~GiveBack() {
            for (size_t k = 0; k < lent.size(); ++k)
                if (lent[k] != size_t(-1))
                    values[lent[k]] = std::move(params[k]);
        }
    } giveBack{values, params, lent};
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (set[i] && m_targetKind[i] >= 0) {
            written[int(i)] = '1';
            const auto kind = StoredValue::Kind(m_targetKind[i]);
            // A field the table declares otherwise than the row's layout.
            if (kind == m_columns[i].kind) {
                params.push_back(std::move(values[i]));
                lent.push_back(i);
            } else {
                params.push_back(StoredValue::ToColumn(values[i], kind, m_sizes[i]));
                lent.push_back(size_t(-1));
            }
        }
    auto sql = m_inserts.find(written);
    if (sql == m_inserts.end()) {
        QStringList names;
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (written[int(i)] == '1')
                names << QuoteIdent(m_columns[i].name);
        const QString into = QuoteIdent(m_schema) + "." + QuoteIdent(m_table);
        sql = m_inserts.insert(written, names.isEmpty()
                                            ? "INSERT INTO " + into + " DEFAULT VALUES"
                                            : "INSERT INTO " + into + " (" + names.join(", ") +
                                                  ") VALUES (" +
                                                  QStringList(names.size(), "?").join(", ") + ")");
    }
    ImportLocks::BeginBatch(*m_db);
    try {
        m_db->Execute(*sql, params);
    } catch (const DataError &e) {
        if (e.Number == ErrNo::DuplicateKey)
            return false;
        throw;
    }
    return true;
}

bool ImportTable::Update() {
    return Insert(m_values.data(), m_set.data());
}

Value *ImportTable::KeptValues(size_t Row) {
    return m_keptValues[Row / KeptBlockRows].get() + (Row % KeptBlockRows) * m_columns.size();
}

char *ImportTable::KeptSet(size_t Row) {
    return m_keptSet[Row / KeptBlockRows].get() + (Row % KeptBlockRows) * m_columns.size();
}

void ImportTable::Keep() {
    const size_t n = m_columns.size();
    if (m_keptRows == m_keptValues.size() * KeptBlockRows) {
        m_keptValues.push_back(std::make_unique<Value[]>(KeptBlockRows * n));
        m_keptSet.push_back(std::make_unique<char[]>(KeptBlockRows * n));
    }
    // The row's values move to the kept rows; the row is new again.
    std::move(m_values.begin(), m_values.end(), KeptValues(m_keptRows));
    std::copy(m_set.begin(), m_set.end(), KeptSet(m_keptRows));
    ++m_keptRows;
    AddNew();
}

void ImportTable::TruncateKept(size_t Count) {
    for (; m_keptRows > Count; --m_keptRows)
        std::fill_n(KeptValues(m_keptRows - 1), m_columns.size(), Value());
    m_keptAdjusted = std::min(m_keptAdjusted, Count);
}

void ImportTable::WriteKept(const std::function<void(Value *)> &Adjust) {
    // The rows written are forgotten as they go, and a row is adjusted
    // once, so a step tried again after a lock conflict writes each row
    // once, as it was adjusted the first time.
    const size_t n = m_columns.size();
    size_t done = 0;
    try {
        for (; done < m_keptRows; ++done) {
            Value *values = KeptValues(done);
            if (Adjust && done >= m_keptAdjusted) {
                Adjust(values);
                m_keptAdjusted = done + 1;
            }
            if (!Insert(values, KeptSet(done)))
                throw DataError(ErrNo::DuplicateKey,
                                "The changes you requested to the table were not successful "
                                "because they would create duplicate values in the index, primary "
                                "key, or relationship.");
        }
    } catch (...) {
        for (size_t row = done; row < m_keptRows; ++row) {
            std::move(KeptValues(row), KeptValues(row) + n, KeptValues(row - done));
            std::copy_n(KeptSet(row), n, KeptSet(row - done));
        }
        m_keptAdjusted -= std::min(m_keptAdjusted, done);
        TruncateKept(m_keptRows - done);
        throw;
    }
    // The values written stay in their blocks until the rows of a later
    // batch take their places.
    m_keptRows = 0;
    m_keptAdjusted = 0;
}

void ImportTable::Execute(const QString &Sql, const std::vector<Value> &Params) {
    ImportLocks::BeginBatch(*m_db);
    m_db->Execute(Sql, Params);
}

int32_t ImportTable::LookUp(const QString &Sql, const std::vector<Value> &Params) const {
    const Value v = m_db->Scalar(Sql, Params);
    return v.IsNull() ? 0 : v.ToLong();
}

void ImportTable::Commit() {
    ImportLocks::CommitBatch(*m_db);
}

void ImportTable::Rollback() {
    ImportLocks::RollbackBatch(*m_db);
}

namespace ImportLocks {

namespace {
// The connections with a batch open, and whether it counts as a write
// holding the counter file.
std::map<SqliteDb *, bool> &OpenBatches() {
    static std::map<SqliteDb *, bool> batches;
    return batches;
}

// A batch whose rows a failed commit rolled back, not yet reported.
bool g_lost = false;

// A batch that is over (committed, rolled back, ended by the engine or its
// connection closed) no longer counts.
void Over(SqliteDb &db) {
    if (db.InTransaction())
        return;
    auto it = OpenBatches().find(&db);
    if (it == OpenBatches().end())
        return;
    const bool counted = it->second;
    OpenBatches().erase(it);
    if (counted)
        MSAccessLayerShared::EndWithCounters();
}

// Rolls back every batch still open; true when one was.
bool RollBackOpenBatches() {
    bool any = false;
    std::vector<SqliteDb *> open;
    for (const auto &[db, counted] : OpenBatches())
        open.push_back(db);
    for (SqliteDb *db : open) {
        any = any || (db->IsOpen() && db->InTransaction());
        try {
            RollbackBatch(*db);
        } catch (const DataError &) {
        }
    }
    return any;
}
} // namespace

void BeginBatch(SqliteDb &Db) {
    Over(Db);
    if (Db.InTransaction())
        return;
    // A lost batch not reported by now was reported by its error.
    g_lost = false;
    if (!MSAccessLayerShared::CounterFileAttached(Db)) {
        Db.Begin(true);
        OpenBatches()[&Db] = false;
        return;
    }
    MSAccessLayerShared::BeginWithCounters(Db);
    OpenBatches()[&Db] = true;
}

void CommitBatch(SqliteDb &Db) {
    try {
        if (Db.IsOpen() && Db.InTransaction())
            Db.Commit();
    } catch (const DataError &) {
        // Left open, the batch would keep its pending lock on the file.
        g_lost = true;
        try {
            RollbackBatch(Db);
        } catch (const DataError &) {
        }
        throw;
    }
    Over(Db);
}

void RollbackBatch(SqliteDb &Db) {
    try {
        if (Db.IsOpen())
            Db.Rollback();
    } catch (...) {
        Over(Db);
        throw;
    }
    Over(Db);
}

void Retry(const std::function<void()> &Step) {
    for (;;) {
        try {
            Step();
            return;
        } catch (const BatchLost &) {
            throw;
        } catch (const DataError &e) {
            if (e.Number != ErrNo::CouldNotUpdateLocked && e.Number != ErrNo::TableLocked)
                throw;
        }
        // Nothing of the import may hold a file while the person reads the
        // box: a batch still open is rolled back first.
        const bool lost = RollBackOpenBatches() || std::exchange(g_lost, false);
        Dialogs::MsgBox("Paused - (Error 3218 Data Locks)", Msg::OKOnly);
        if (lost)
            throw BatchLost();
    }
}

std::shared_ptr<SqliteDb> OpenFile(const QString &Path) {
    return SqliteDb::Open(Path, SqliteDb::OpenMode::Existing, LockWaitMs);
}

} // namespace ImportLocks
