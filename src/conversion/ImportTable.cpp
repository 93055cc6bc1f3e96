#include "conversion/ImportTable.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include <QCoreApplication>
#include <QStringList>

ImportTable::ImportTable(std::shared_ptr<SqliteDb> Db, const QString &Table, const QString &Schema)
    : m_db(std::move(Db)), m_table(Table), m_schema(Schema) {
    m_columns = m_db->TableColumns(Table, Schema);
    if (m_columns.empty())
        throw DataError(3078, "The Microsoft Jet database engine cannot find the input table or "
                              "query '" +
                                  Table + "'.");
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
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(Name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int ImportTable::Checked(int Index) const {
    if (Index < 0 || Index >= int(m_columns.size()))
        throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
    return Index;
}

void ImportTable::AddNew() {
    m_values.assign(m_columns.size(), Value());
    m_set.assign(m_columns.size(), false);
}

void ImportTable::Set(int Index, const Value &V) {
    const SqliteColumn &c = m_columns[size_t(Checked(Index))];
    // A Yes/No field given Null stores No, as the old engine's did.
    const Value v = V.IsNull() && c.kind == StoredValue::Kind::YesNo ? Value::Bool(false) : V;
    m_values[size_t(Index)] =
        StoredValue::ToColumn(v, c.kind, StoredValue::SizeOfDeclType(c.declType));
    m_set[size_t(Index)] = true;
}

void ImportTable::Set(const QString &Name, const Value &V) {
    const int i = IndexOf(Name);
    if (i < 0)
        throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
    Set(i, V);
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

bool ImportTable::Update() {
    QStringList names;
    std::vector<Value> params;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_set[i]) {
            names << QuoteIdent(m_columns[i].name);
            params.push_back(m_values[i]);
        }
    const QString into = QuoteIdent(m_schema) + "." + QuoteIdent(m_table);
    const QString sql = names.isEmpty()
                            ? "INSERT INTO " + into + " DEFAULT VALUES"
                            : "INSERT INTO " + into + " (" + names.join(", ") + ") VALUES (" +
                                  QStringList(names.size(), "?").join(", ") + ")";
    if (!m_db->InTransaction())
        m_db->Begin(true);
    try {
        m_db->Execute(sql, params);
    } catch (const DataError &e) {
        if (e.Number == ErrNo::DuplicateKey)
            return false;
        throw;
    }
    return true;
}

void ImportTable::Execute(const QString &Sql, const std::vector<Value> &Params) {
    if (!m_db->InTransaction())
        m_db->Begin(true);
    m_db->Execute(Sql, Params);
}

int32_t ImportTable::LookUp(const QString &Sql, const std::vector<Value> &Params) const {
    const Value v = m_db->Scalar(Sql, Params);
    return v.IsNull() ? 0 : v.ToLong();
}

void ImportTable::Commit() {
    if (m_db->IsOpen() && m_db->InTransaction())
        m_db->Commit();
}

void ImportTable::Rollback() {
    if (m_db->IsOpen() && m_db->InTransaction())
        m_db->Rollback();
}

namespace ImportLocks {

void Retry(const std::function<void()> &Step) {
    for (;;) {
        try {
            Step();
            return;
        } catch (const DataError &e) {
            if (e.Number != ErrNo::CouldNotUpdateLocked && e.Number != ErrNo::TableLocked)
                throw;
        }
        QCoreApplication::processEvents();
        Dialogs::MsgBox("Paused - (Error 3218 Data Locks)", Msg::OKOnly);
    }
}

std::shared_ptr<SqliteDb> OpenFile(const QString &Path) {
    return SqliteDb::Open(Path, SqliteDb::OpenMode::Existing, LockWaitMs);
}

} // namespace ImportLocks
