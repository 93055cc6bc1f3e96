#pragma once
// The structure of every data file held as data: files, tables, fields,
// sizes, defaults, indexes, the data version that added each element and
// which tables and fields the web status exchange sends. The definition is
// built from scratch for each use (creation, validation, repair, the
// change-number clean-up, the web upload); nothing is read from the files.
//
// Every list is addressed by 1-based positions: the builders return the
// position they appended at, and 0 means "none" in the finders' results.
// Position p lives at index p - 1 of its std::vector.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// DAO field type codes.
namespace FieldTypeCode {
constexpr int32_t YesNo = 1;
constexpr int32_t Byte = 2;
constexpr int32_t Integer = 3;
constexpr int32_t Long = 4;
constexpr int32_t Currency = 5;
constexpr int32_t Single = 6;
constexpr int32_t Double = 7;
constexpr int32_t DateTime = 8;
constexpr int32_t Text = 10;
constexpr int32_t Memo = 12;
} // namespace FieldTypeCode

// DAO field attributes.
namespace FieldAttr {
constexpr int32_t FixedField = 1;
constexpr int32_t VariableField = 2;
constexpr int32_t AutoIncrField = 16;
// Fixed size with automatic increment: the only auto-increment field.
constexpr int32_t AutoIncrFixed = 17;
} // namespace FieldAttr

// Option codes of AddSchemaIndex.
namespace IndexOpt {
constexpr int32_t Plain = 0;
constexpr int32_t Primary = 1;
constexpr int32_t IgnoreNulls = 2;
} // namespace IndexOpt

inline const QString StatusMissing = QStringLiteral("Missing");

struct SchemaField {
    QString Name;
    QString VersionAdded; // empty: present from the first data version
    QString Status = StatusMissing;
    int32_t FieldType = 0; // DAO type code (FieldTypeCode)
    int32_t Size = 0;      // Text: length in characters; others: byte size
    bool AllowZeroLength = false;
    int32_t Attributes = FieldAttr::FixedField;
    QString DefaultValue; // empty: no default
    bool Flag = true;     // sent by the web status upload
};

struct SchemaIndex {
    QString Name;
    QString VersionAdded;
    QString Status = StatusMissing;
    bool Primary = false;
    bool IgnoreNulls = false;
    QString Fields; // "Keyword,Index": key order, commas, no blanks
};

struct SchemaTable {
    QString Name;
    int16_t TableNum = 0; // key of the table's counter row; 0 for Version
    QString VersionAdded;
    bool UploadToWeb = false;
    std::vector<SchemaField> Fields;
    std::vector<SchemaIndex> Indexes;
    QString Status = StatusMissing;
};

struct SchemaFile {
    QString FileName; // e.g. "Jobs.kv3"
    std::vector<SchemaTable> Tables;
    // Set by the validation when the file is there but could not be opened
    // (locked, unreadable, not a database): the "Missing" of its tables then
    // says nothing about them, and a repair must fail rather than take them
    // for absent. 0 when the file opened or does not exist.
    int32_t OpenErrorNumber = 0;
    QString OpenErrorText;
};

struct SchemaDefinition {
    QString Name; // "KVT"
    std::vector<SchemaFile> Files;

    // Element at a 1-based position (a position the builders returned).
    SchemaFile &File(int32_t fileIdx) { return Files.at(size_t(fileIdx - 1)); }
    const SchemaFile &File(int32_t fileIdx) const { return Files.at(size_t(fileIdx - 1)); }
    SchemaTable &Table(int32_t fileIdx, int32_t tableIdx) {
        return File(fileIdx).Tables.at(size_t(tableIdx - 1));
    }
    const SchemaTable &Table(int32_t fileIdx, int32_t tableIdx) const {
        return File(fileIdx).Tables.at(size_t(tableIdx - 1));
    }
};

namespace MSAccessLayerKVT {
// Sets the definition's name and empties its file list.
void InitSchemaDefinition(SchemaDefinition &Def, const QString &Name);
// Appends a file with no tables; returns its position.
int32_t AddSchemaFile(SchemaDefinition &Def, const QString &FileName);
} // namespace MSAccessLayerKVT

namespace DBStructure {
// Appends a table (Status "Missing", no fields or indexes) to a file;
// returns its position within the file.
int32_t AddSchemaTable(SchemaDefinition &Def, int32_t FileIdx, const QString &Name,
                       int16_t TableNum, const QString &VersionAdded, bool UploadToWeb);

// Appends a field. Left out: Size is the type's byte size (Text, Memo and
// unknown codes 0); AllowZeroLength is Size > 0 when a Size was given,
// otherwise False; Attributes is 2 for Text and Memo, otherwise 1.
void AddSchemaField(SchemaDefinition &Def, int32_t FileIdx, int32_t TableIdx, const QString &Name,
                    int32_t FieldType, std::optional<int32_t> Size,
                    std::optional<bool> AllowZeroLength, std::optional<int32_t> Attributes,
                    const QString &DefaultValue, const QString &VersionAdded, bool Flag);

// Appends an index. Fields empty: the index name is its one field. Each
// option code 1 sets Primary, each 2 sets IgnoreNulls.
void AddSchemaIndex(SchemaDefinition &Def, int32_t FileIdx, int32_t TableIdx, const QString &Name,
                    const QString &Fields, int32_t Opt1, int32_t Opt2, int32_t Opt3,
                    const QString &VersionAdded);

// Position of the first element whose Name equals Name exactly
// (case-sensitive), or 0.
int32_t FindSchemaTable(const SchemaDefinition &Def, int32_t FileIdx, const QString &Name);
int32_t FindSchemaField(const SchemaDefinition &Def, int32_t FileIdx, int32_t TableIdx,
                        const QString &Name);
int32_t FindSchemaIndex(const SchemaDefinition &Def, int32_t FileIdx, int32_t TableIdx,
                        const QString &Name);
} // namespace DBStructure

namespace DBDefinition {
// Fills Def with the whole schema: name "KVT", then the ten files.
void BuildSchemaDefinition(SchemaDefinition &Def);

// Each appends one file with its tables, fields and indexes.
void DefineChgNumsFile(SchemaDefinition &Def);
void DefineClientsFile(SchemaDefinition &Def);
void DefineDefaultsFile(SchemaDefinition &Def);
void DefineDestsFile(SchemaDefinition &Def);
void DefineDriversFile(SchemaDefinition &Def);
void DefineInvoicesFile(SchemaDefinition &Def);
void DefineExternalJobsFile(SchemaDefinition &Def);
void DefineJobsFile(SchemaDefinition &Def);
void DefinePricesFile(SchemaDefinition &Def);
void DefineSchdJobsFile(SchemaDefinition &Def);
} // namespace DBDefinition
