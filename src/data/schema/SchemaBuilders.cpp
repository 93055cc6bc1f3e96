// The builders and finders of the schema definition. They check nothing:
// positions are the ones the builders returned, and names are not checked
// for duplicates.
#include "data/schema/DBDefinition.h"

namespace {
int32_t DefaultSizeOf(int32_t fieldType) {
    switch (fieldType) {
    case FieldTypeCode::YesNo:
        return 1;
    case FieldTypeCode::Integer:
        return 2;
    case FieldTypeCode::Long:
    case FieldTypeCode::Single:
        return 4;
    case FieldTypeCode::Currency:
    case FieldTypeCode::DateTime:
        return 8;
    default:
        return 0;
    }
}

// Positions count from 1, which leaves 0 free to mean not found: a match in the third element
// gives 3. The comparison is exact, letter case included, and the first of two equal names wins.
template <typename List> int32_t FindByName(const List &list, const QString &name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name)
            return int32_t(i + 1);
    return 0;
}
} // namespace

namespace MSAccessLayerKVT {
// Emptying the files makes positions start at 1 again, so positions returned before this call must
// not be used after it.
void InitSchemaDefinition(SchemaDefinition &Def, const QString &Name) {
    Def.Name = Name;
    Def.Files.clear();
}

int32_t AddSchemaFile(SchemaDefinition &Def, const QString &FileName) {
    SchemaFile file;
    file.FileName = FileName;
    Def.Files.push_back(std::move(file));
    return int32_t(Def.Files.size());
}
} // namespace MSAccessLayerKVT

namespace DBStructure {
int32_t AddSchemaTable(SchemaDefinition &Def, int32_t FileIdx, const QString &Name,
                       int16_t TableNum, const QString &VersionAdded, bool UploadToWeb) {
    SchemaTable table;
    table.Name = Name;
    table.TableNum = TableNum;
    table.VersionAdded = VersionAdded;
    table.UploadToWeb = UploadToWeb;
    // A reference, not a copy: the table has to land in the definition itself, and the size after
    // the push is its position there.
    auto &tables = Def.File(FileIdx).Tables;
    tables.push_back(std::move(table));
    return int32_t(tables.size());
}

void AddSchemaField(SchemaDefinition &Def, int32_t FileIdx, int32_t TableIdx, const QString &Name,
                    int32_t FieldType, std::optional<int32_t> Size,
                    std::optional<bool> AllowZeroLength, std::optional<int32_t> Attributes,
                    const QString &DefaultValue, const QString &VersionAdded, bool Flag) {
    const bool variable = FieldType == FieldTypeCode::Text || FieldType == FieldTypeCode::Memo;
    SchemaField field;
    field.Name = Name;
    field.FieldType = FieldType;
    field.VersionAdded = VersionAdded;
    field.DefaultValue = DefaultValue;
    field.Flag = Flag;
    // Presence decides, not the value: a size given as 0 stays 0 and is not replaced by the type's
    // default.
    field.Size = Size ? *Size : DefaultSizeOf(FieldType);
    // Left out, this follows the size the caller gave, not the default worked out above: Text with
    // size 20 allows empty text, while a Memo without a size does not and so gets the CHECK that
    // ColumnSql writes.
    field.AllowZeroLength = AllowZeroLength ? *AllowZeroLength : (Size && *Size > 0);
    field.Attributes =
        Attributes ? *Attributes : (variable ? FieldAttr::VariableField : FieldAttr::FixedField);
    Def.Table(FileIdx, TableIdx).Fields.push_back(std::move(field));
}

void AddSchemaIndex(SchemaDefinition &Def, int32_t FileIdx, int32_t TableIdx, const QString &Name,
                    const QString &Fields, int32_t Opt1, int32_t Opt2, int32_t Opt3,
                    const QString &VersionAdded) {
    SchemaIndex index;
    index.Name = Name;
    index.VersionAdded = VersionAdded;
    // An index on a single field of the same name can leave Fields empty.
    index.Fields = Fields.isEmpty() ? Name : Fields;
    // Each option is compared whole, not as a bit mask, so two options take two arguments, in any
    // order; a value that is neither is ignored.
    for (int32_t opt : {Opt1, Opt2, Opt3}) {
        if (opt == IndexOpt::Primary)
            index.Primary = true;
        if (opt == IndexOpt::IgnoreNulls)
            index.IgnoreNulls = true;
    }
    Def.Table(FileIdx, TableIdx).Indexes.push_back(std::move(index));
}

int32_t FindSchemaTable(const SchemaDefinition &Def, int32_t FileIdx, const QString &Name) {
    return FindByName(Def.File(FileIdx).Tables, Name);
}

int32_t FindSchemaField(const SchemaDefinition &Def, int32_t FileIdx, int32_t TableIdx,
                        const QString &Name) {
    return FindByName(Def.Table(FileIdx, TableIdx).Fields, Name);
}

int32_t FindSchemaIndex(const SchemaDefinition &Def, int32_t FileIdx, int32_t TableIdx,
                        const QString &Name) {
    return FindByName(Def.Table(FileIdx, TableIdx).Indexes, Name);
}
} // namespace DBStructure
