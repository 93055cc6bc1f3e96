// Creation, validation and repair of the data files from the schema
// definition, on SQLite.
//
// What the original engine reported and SQLite does not keep (the file's
// version text and collating order, a field's zero-length rule and schema
// default text, which index is the primary one) lives in the file's
// metadata table (MSysSchema), which validation passes over as it passes
// over every "MSys" table. Everything SQLite does keep is read back from the file itself:
// declared types (type and size), NOT NULL (Required), unique and partial
// indexes (Unique, IgnoreNulls) and the index fields in key order.
#include "data/DBStructure.h"
#include "data/MSAccessLayerShared.h"
#include "data/MSysSchema.h"
#include "data/SqliteDb.h"
#include "data/schema/SchemaSql.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Log.h"
#include <QFileInfo>
#include <sqlite3.h>

namespace {
const QString CRLF = QStringLiteral("\r\n");
std::function<void()> g_showMessageLog;

// What validation expects of every field.
constexpr int HealthyCollatingOrder = MSysSchema::CollatingOrder;

QString Prefix(const SchemaFile &file) {
    return "FILE " + file.FileName + "   ";
}

// One report line: into the report with its CRLF, into the log without.
void AddLine(QString &report, const QString &line) {
    report += line + CRLF;
    PlatformLog::Write(line);
}

void ShowAndLogMessage(const QString &text) {
    if (g_showMessageLog)
        g_showMessageLog();
    PlatformLog::Write(text);
}

// ---- Reading a file's structure back -------------------------------------

struct ActualField {
    QString name;
    int32_t type = 0;
    int32_t size = 0;
    bool allowZeroLength = false;
    int32_t attributes = 1;
    QString defaultValue;
    // Without a metadata record the default is known only in SQLite's form
    // (-1 for a Yes/No "1"), and is compared in that form.
    bool defaultAsSql = false;
    int32_t collatingOrder = HealthyCollatingOrder;
    bool dataUpdatable = false;
    bool required = false;
};

struct ActualIndex {
    QString name;
    bool primary = false;
    bool ignoreNulls = false;
    bool required = false;
    bool unique = false;
    QStringList fields;
};

struct ActualTable {
    QString name;
    int32_t attributes = 0;
    bool updatable = true;
};

bool IsSystemTable(const QString &name) {
    return name.startsWith("sqlite_", Qt::CaseInsensitive);
}

// Tables in the order SQLite lists them by name, its own tables left out.
std::vector<ActualTable> ReadTables(SqliteDb &db) {
    std::vector<ActualTable> out;
    bool readOnly = sqlite3_db_readonly(db.Handle(), "main") == 1;
    SqliteResult r = db.Query(
        "SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name COLLATE NOCASE");
    for (const auto &row : r.rows) {
        QString name = row[0].ToText();
        if (IsSystemTable(name))
            continue;
        ActualTable t;
        t.name = name;
        t.updatable = !readOnly;
        out.push_back(t);
    }
    return out;
}

// Text compares without case in a healthy file, as under the original
// engine's general sort order; any other collation is reported as the
// engine's "undefined" order.
int32_t CollatingOrderOf(SqliteDb &db, const QString &table, const QString &field) {
    const char *collation = nullptr;
    const int rc = sqlite3_table_column_metadata(db.Handle(), "main", table.toUtf8().constData(),
                                                 field.toUtf8().constData(), nullptr, &collation,
                                                 nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowSqlite(db.Handle(), rc, "column metadata");
    return collation && qstricmp(collation, "NOCASE") == 0 ? HealthyCollatingOrder : -1;
}

std::vector<ActualField> ReadFields(SqliteDb &db, const QString &table,
                                    const MSysSchema::TableProperties &meta) {
    std::vector<ActualField> out;
    SqliteResult r = db.Query("PRAGMA main.table_info(" + QuoteIdent(table) + ")");
    const QString tableSql = NullToEmpty(db.Scalar(
        "SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?", {Value(table)}));
    for (size_t i = 0; i < r.rows.size(); ++i) {
        ActualField f;
        f.name = r.At(i, "name").ToText();
        const QString decl = NullToEmpty(r.At(i, "type"));
        const bool rowidKey =
            NullToZero(r.At(i, "pk")) != 0 && decl.compare("INTEGER", Qt::CaseInsensitive) == 0;
        MSysSchema::FieldShape shape = MSysSchema::ShapeOfDeclType(decl, rowidKey);
        f.type = shape.FieldType;
        f.size = shape.Size;
        f.attributes = shape.Attributes;
        // A Yes/No refuses Null by its declaration (it stores No instead):
        // that is not the Required of a field.
        f.required = NullToZero(r.At(i, "notnull")) != 0 && f.type != FieldTypeCode::YesNo;
        if (f.type == FieldTypeCode::Text || f.type == FieldTypeCode::Memo)
            f.collatingOrder = CollatingOrderOf(db, table, f.name);
        auto m = meta.fields.find(f.name);
        if (m != meta.fields.end()) {
            f.allowZeroLength = m->second.AllowZeroLength;
            f.defaultValue = m->second.DefaultValue;
        } else {
            // A field added without its record (by a step of its own): what
            // SQLite keeps stands in. An empty text is refused by a check.
            f.allowZeroLength = !tableSql.contains("CHECK (" + QuoteIdent(f.name) + " <> '')");
            f.defaultValue = NullToEmpty(r.At(i, "dflt_value"));
            f.defaultAsSql = true;
        }
        out.push_back(f);
    }
    return out;
}

std::vector<ActualIndex> ReadIndexes(SqliteDb &db, const QString &table,
                                     const MSysSchema::TableProperties &meta) {
    std::vector<ActualIndex> out;
    SqliteResult r = db.Query("PRAGMA main.index_list(" + QuoteIdent(table) + ")");
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const QString stored = r.At(i, "name").ToText();
        if (IsSystemTable(stored))
            continue; // SQLite's own automatic indexes
        ActualIndex ix;
        ix.name = SchemaSql::IndexNameOf(table, stored);
        ix.unique = NullToZero(r.At(i, "unique")) != 0;
        ix.ignoreNulls = NullToZero(r.At(i, "partial")) != 0;
        // An index without its record (in a file made without metadata)
        // is the primary key when it is unique: the files' only unique
        // indexes are their primary keys.
        const auto recorded = meta.primaryIndexes.find(ix.name);
        ix.primary = recorded != meta.primaryIndexes.end() ? recorded->second : ix.unique;
        // A primary key admits no Null key: the original engine reported it
        // as Required.
        ix.required = ix.primary;
        SqliteResult cols = db.Query("PRAGMA main.index_info(" + QuoteIdent(stored) + ")");
        for (size_t c = 0; c < cols.rows.size(); ++c)
            ix.fields << NullToEmpty(cols.At(c, "name"));
        out.push_back(ix);
    }
    std::sort(out.begin(), out.end(),
              [](const ActualIndex &a, const ActualIndex &b) { return a.name < b.name; });
    return out;
}

void CompareField(SchemaField &s, const ActualField &a) {
    QString &st = s.Status;
    st.clear();
    if (a.type != s.FieldType)
        st +=
            "Type Mismatch " + QString::number(a.type) + " " + QString::number(s.FieldType) + "  ";
    if (a.size != s.Size)
        st += "Size Mismatch " + QString::number(a.size) + " " + QString::number(s.Size) + "  ";
    // The zero-length rule means something for Text and Memo only; other
    // types carry none in the file.
    const bool variable = s.FieldType == FieldTypeCode::Text || s.FieldType == FieldTypeCode::Memo;
    if (variable && a.allowZeroLength != s.AllowZeroLength)
        st += "Zero Length Mismatch  ";
    if (a.attributes != s.Attributes)
        st += "Attributes Mismatch " + QString::number(a.attributes) + " " +
              QString::number(s.Attributes) + "  ";
    const QString expectedDefault = a.defaultAsSql ? SchemaSql::DefaultValueSql(s) : s.DefaultValue;
    // A Yes/No without a default of its own is declared with No as its
    // default (files made before that have none).
    const bool yesNoNo = a.defaultAsSql && s.FieldType == FieldTypeCode::YesNo &&
                         s.DefaultValue.isEmpty() && a.defaultValue == "0";
    if (a.defaultValue != expectedDefault && !yesNoNo)
        st += "DefaultValue Mismatch " + a.defaultValue + " " + s.DefaultValue + "  ";
    if (a.collatingOrder != HealthyCollatingOrder)
        st += "CollatingOrder Mismatch " + QString::number(a.collatingOrder) + " " +
              QString::number(HealthyCollatingOrder) + "  ";
    if (a.dataUpdatable)
        st += "DataUpdatable Mismatch  ";
    if (a.required)
        st += "Required Mismatch  ";
}

void CompareIndex(SchemaIndex &s, const ActualIndex &a) {
    QString &st = s.Status;
    st.clear();
    if (a.primary != s.Primary)
        st += "Primary Mismatch  ";
    if (a.ignoreNulls != s.IgnoreNulls)
        st += "IgnoreNulls Mismatch  ";
    if (a.required != s.Primary)
        st += "Required Mismatch  ";
    if (a.unique != s.Primary)
        st += "Unique Mismatch  ";
    const QStringList expected = s.Fields.split(',');
    if (a.fields.size() != expected.size()) {
        st += "Field Count Error " + QString::number(a.fields.size()) + " " +
              QString::number(expected.size()) + "  ";
    } else {
        for (qsizetype i = 0; i < expected.size(); ++i)
            if (a.fields[i] != expected[i])
                st += "Field Mismatch " + a.fields[i] + " vs " + expected[i];
    }
}

// Opens a data file and makes sure it is a database; the only guarded step
// of the validation.
std::shared_ptr<SqliteDb> OpenForCheck(const QString &path) {
    auto db = SqliteDb::Open(path);
    db->Query("SELECT count(*) FROM main.sqlite_master");
    return db;
}

// A Yes/No has no Null, but a file made before its columns refused Null may
// hold some (written by an older conversion or import): they become No, in
// one statement per table, touching nothing else of the rows. A file busy
// elsewhere keeps them until the next validation.
void SetNullYesNoToNo(SqliteDb &db, const QString &prefix, const QString &table,
                      const std::vector<ActualField> &fields) {
    QStringList isNull, sets;
    for (const ActualField &f : fields) {
        if (f.type != FieldTypeCode::YesNo)
            continue;
        isNull << QuoteIdent(f.name) + " IS NULL";
        sets << QuoteIdent(f.name) + " = coalesce(" + QuoteIdent(f.name) + ", 0)";
    }
    if (isNull.isEmpty())
        return;
    const QString where = " WHERE " + isNull.join(" OR ");
    try {
        // Read first: a healthy file is not written at all.
        if (db.Scalar("SELECT EXISTS (SELECT 1 FROM " + QuoteIdent(table) + where + ")").ToLong() ==
            0)
            return;
        const int64_t rows =
            db.Execute("UPDATE " + QuoteIdent(table) + " SET " + sets.join(", ") + where);
        PlatformLog::Write(prefix + "TABLE " + table + "  Null Yes/No values set to No in " +
                           QString::number(rows) + " rows");
    } catch (const DataError &e) {
        PlatformLog::Write(prefix + "TABLE " + table + "  Null Yes/No values left: " +
                           e.Description);
    }
}

void ValidateFile(SchemaDefinition &Def, int32_t fileIdx, SqliteDb &db, QString &report) {
    SchemaFile &file = Def.File(fileIdx);
    const QString prefix = Prefix(file);
    const MSysSchema::FileProperties fm = MSysSchema::ReadFile(db);
    const bool readOnly = sqlite3_db_readonly(db.Handle(), "main") == 1;
    if (fm.CollatingOrder != MSysSchema::CollatingOrder)
        AddLine(report, prefix + "CollatingOrder Mismatch");
    if (readOnly)
        AddLine(report, prefix + "Updatable Mismatch");
    if (fm.Version != MSysSchema::FormatVersion)
        AddLine(report, prefix + "Version Mismatch " + fm.Version);

    for (const ActualTable &t : ReadTables(db)) {
        const int32_t tableIdx = DBStructure::FindSchemaTable(Def, fileIdx, t.name);
        if (tableIdx == 0) {
            if (!t.name.startsWith("MSys"))
                AddLine(report, prefix + "TABLE " + t.name + " not expected");
            continue;
        }
        SchemaTable &st = Def.Table(fileIdx, tableIdx);
        st.Status.clear();
        if (t.attributes != 0)
            st.Status += "Attributes Mismatch " + QString::number(t.attributes) + "  ";
        if (!t.updatable)
            st.Status += "Updatable Mismatch  ";

        const MSysSchema::TableProperties meta = MSysSchema::ReadTable(db, t.name);
        const std::vector<ActualField> fields = ReadFields(db, t.name, meta);
        if (!readOnly)
            SetNullYesNoToNo(db, prefix, t.name, fields);
        for (const ActualField &f : fields) {
            const int32_t fieldIdx = DBStructure::FindSchemaField(Def, fileIdx, tableIdx, f.name);
            if (fieldIdx == 0) {
                AddLine(report, prefix + "TABLE " + t.name + "  FIELD " + f.name + " not expected");
                continue;
            }
            CompareField(st.Fields[size_t(fieldIdx - 1)], f);
        }
        for (const ActualIndex &ix : ReadIndexes(db, t.name, meta)) {
            const int32_t indexIdx = DBStructure::FindSchemaIndex(Def, fileIdx, tableIdx, ix.name);
            if (indexIdx == 0) {
                AddLine(report,
                        prefix + "TABLE " + t.name + "  INDEX " + ix.name + " not expected");
                continue;
            }
            CompareIndex(st.Indexes[size_t(indexIdx - 1)], ix);
        }
    }
}

// ---- Writing structure ---------------------------------------------------

// Runs one structural change with its metadata in one transaction, so no
// element is left without its record.
template <typename Change> void InTransaction(SqliteDb &db, Change change) {
    db.Begin();
    try {
        change();
        db.Commit();
    } catch (...) {
        db.Rollback();
        throw;
    }
}

// A table (of the given fields and indexes of t) with its metadata; the
// caller holds the transaction.
void WriteTable(SqliteDb &db, const SchemaTable &t, const std::vector<const SchemaField *> &fields,
                const std::vector<const SchemaIndex *> &indexes) {
    SchemaTable shape;
    shape.Name = t.Name;
    for (const SchemaField *f : fields)
        shape.Fields.push_back(*f);
    db.Exec(SchemaSql::CreateTableSql(shape));
    for (const SchemaField *f : fields)
        MSysSchema::WriteField(db, t.Name, *f);
    for (const SchemaIndex *ix : indexes) {
        db.Exec(SchemaSql::CreateIndexSql(t, *ix));
        MSysSchema::WriteIndex(db, t.Name, *ix);
    }
}

template <typename T> std::vector<const T *> All(const std::vector<T> &list) {
    std::vector<const T *> out;
    for (const T &item : list)
        out.push_back(&item);
    return out;
}

bool Wanted(const QString &Version, const QString &added) {
    return Version.isEmpty() || added == Version;
}
} // namespace

namespace DBStructure {
void WriteFileStructure(SqliteDb &db, const SchemaFile &file) {
    MSysSchema::WriteFile(db);
    for (const SchemaTable &t : file.Tables)
        WriteTable(db, t, All(t.Fields), All(t.Indexes));
}

void CreateDatabasesFromDef(SchemaDefinition &Def, const QString &Path) {
    QString report;
    for (const SchemaFile &file : Def.Files) {
        const QString full = Path + file.FileName;
        if (QFileInfo::exists(full)) {
            report += "FILE " + file.FileName + "   " + "Already exists, was skipped." + CRLF;
            continue;
        }
        auto db = SqliteDb::Open(full, SqliteDb::OpenMode::Create);
        InTransaction(*db, [&] { WriteFileStructure(*db, file); });
    }
    if (!report.isEmpty())
        Dialogs::MsgBox("Path: " + Path + CRLF + report, Msg::OKOnly,
                        "Create " + Def.Name + " Database");
}

void ValidateDatabaseStructure(SchemaDefinition &Def, const QString &Path, bool &Valid,
                               QString &Report) {
    Valid = false;
    for (int32_t fileIdx = 1; fileIdx <= int32_t(Def.Files.size()); ++fileIdx) {
        SchemaFile &file = Def.File(fileIdx);
        file.OpenErrorNumber = 0;
        file.OpenErrorText.clear();
        std::shared_ptr<SqliteDb> db;
        try {
            db = OpenForCheck(Path + file.FileName);
        } catch (const DataError &e) {
            AddLine(Report, Prefix(file) + "Could not be opened");
            if (QFileInfo::exists(Path + file.FileName)) {
                file.OpenErrorNumber = e.Number;
                file.OpenErrorText = e.Description;
            }
            continue;
        }
        ValidateFile(Def, fileIdx, *db, Report);
    }

    for (const SchemaFile &file : Def.Files) {
        const QString prefix = Prefix(file);
        for (const SchemaTable &t : file.Tables) {
            if (!t.Status.isEmpty()) {
                AddLine(Report, prefix + "TABLE " + t.Name + " " + t.Status);
                continue;
            }
            for (const SchemaField &f : t.Fields)
                if (!f.Status.isEmpty())
                    AddLine(Report,
                            prefix + "TABLE " + t.Name + "  FIELD " + f.Name + " " + f.Status);
            for (const SchemaIndex &ix : t.Indexes)
                if (!ix.Status.isEmpty())
                    AddLine(Report,
                            prefix + "TABLE " + t.Name + "  INDEX " + ix.Name + " " + ix.Status);
        }
    }

    if (Report.isEmpty()) {
        Report = "The database appears valid!";
        PlatformLog::Write(Report);
        Valid = true;
    }
    Report = "Data Path = " + Path + CRLF + CRLF + Report;
}

void AddMissingDatabaseElements(SchemaDefinition &Def, const QString &Path, QString &Report,
                                const QString &Version) {
    try {
        for (const SchemaFile &file : Def.Files) {
            const QString prefix = Prefix(file);
            const QString full = Path + file.FileName;
            std::shared_ptr<SqliteDb> db;
            // A file that is there but could not be read has unknown tables:
            // skipping them as missing would let an upgrade stamp its
            // version over a file it never reached.
            if (file.OpenErrorNumber != 0 && QFileInfo::exists(full))
                throw DataError(file.OpenErrorNumber,
                                full + " could not be opened: " + file.OpenErrorText);
            if (!QFileInfo::exists(full)) {
                db = SqliteDb::Open(full, SqliteDb::OpenMode::Create);
                InTransaction(*db, [&] { MSysSchema::WriteFile(*db); });
                AddLine(Report, prefix + "was added.");
            } else {
                db = SqliteDb::Open(full);
            }
            for (const SchemaTable &t : file.Tables) {
                const bool missing = t.Status == StatusMissing;
                // A table of a later data version waits for its own step.
                if (!Version.isEmpty() && Version < t.VersionAdded)
                    continue;
                const bool create = missing && Wanted(Version, t.VersionAdded);
                if (missing && !create) {
                    // A table of an earlier version is missing: it is not this
                    // step's to add. Report it and go on, rather than fail on
                    // every start; a full repair adds it.
                    AddLine(Report, prefix + "TABLE " + t.Name + " Missing, was skipped.");
                    continue;
                }
                if (create)
                    AddLine(Report, prefix + "TABLE " + t.Name + " was added.");

                std::vector<const SchemaField *> newFields;
                for (const SchemaField &f : t.Fields) {
                    if (f.Status != StatusMissing || !Wanted(Version, f.VersionAdded))
                        continue;
                    if (create)
                        newFields.push_back(&f);
                    else
                        InTransaction(*db, [&] {
                            db->Exec(SchemaSql::AddColumnSql(t, f));
                            MSysSchema::WriteField(*db, t.Name, f);
                        });
                    AddLine(Report,
                            prefix + "TABLE " + t.Name + "  FIELD " + f.Name + " was added.");
                }
                std::vector<const SchemaIndex *> newIndexes;
                for (const SchemaIndex &ix : t.Indexes) {
                    if (ix.Status != StatusMissing || !Wanted(Version, ix.VersionAdded))
                        continue;
                    if (create)
                        newIndexes.push_back(&ix);
                    else
                        InTransaction(*db, [&] {
                            db->Exec(SchemaSql::CreateIndexSql(t, ix));
                            MSysSchema::WriteIndex(*db, t.Name, ix);
                        });
                    AddLine(Report,
                            prefix + "TABLE " + t.Name + "  INDEX " + ix.Name + " was added.");
                }
                if (create)
                    InTransaction(*db, [&] { WriteTable(*db, t, newFields, newIndexes); });
            }
        }
    } catch (const DataError &e) {
        EndProgram("Error " + QString::number(e.Number) + " in AddMissingDatabaseElements" + CRLF +
                       e.Description,
                   ProductName, Msg::OKOnly);
    }
    if (Report.isEmpty()) {
        Report = "Database structure appears to be fine.";
        PlatformLog::Write(Report);
    }
    Report = "Data Path = " + Path + CRLF + CRLF + Report;
}
} // namespace DBStructure

namespace DBDefinition {
void SetShowMessageLog(std::function<void()> show) {
    g_showMessageLog = std::move(show);
}

void CreateDatabasesAt(const QString &Path) {
    SchemaDefinition def;
    BuildSchemaDefinition(def);
    DBStructure::CreateDatabasesFromDef(def, Path);
}

void ValidateDatabase(const QString &Path, bool ShowAlways) {
    SchemaDefinition def;
    BuildSchemaDefinition(def);
    if (ShowAlways)
        ShowAndLogMessage("Validate database structure for " + def.Name);
    bool valid = false;
    QString report;
    DBStructure::ValidateDatabaseStructure(def, Path, valid, report);
    if (!ShowAlways && valid)
        return;
    PlatformLog::Write("Validate database structure complete.");
    Dialogs::MsgBox(report, Msg::OKOnly, "Validate " + def.Name + " Database");
}

void RepairDatabase(const QString &Path, const QString &Version, bool ShowReport) {
    if (ShowReport)
        ShowAndLogMessage("Adding missing database elements for " + Path);
    SchemaDefinition def;
    BuildSchemaDefinition(def);
    QString report;
    bool valid = false;
    DBStructure::ValidateDatabaseStructure(def, Path, valid, report);
    // No connection of this program may hold a file while its structure
    // changes.
    MSAccessLayerShared::CloseAllDatabases();
    MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    DBStructure::AddMissingDatabaseElements(def, Path, report, Version);
    if (!ShowReport)
        return;
    PlatformLog::Write("Add missing database elements complete.");
    Dialogs::MsgBox(report, Msg::OKOnly, def.Name + " Database");
}
} // namespace DBDefinition
