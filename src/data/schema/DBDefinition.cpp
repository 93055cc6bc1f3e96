// The ten data files as plain tables: one line per field and per index, in
// the order the tables are created, validated and uploaded.
#include "data/schema/DBDefinition.h"
#include <initializer_list>

namespace {
using namespace FieldTypeCode;

// Zero length column: yes / no for Text and Memo, NA for the other types.
enum class Zero { NA, Yes, No };
// The three short names let the field lines below spell the column without the enum's qualifier.
// Zero is a scoped enum, so a bool such as Y or Sent put in this column does not compile. AddTable
// passes False for both NA and No; the two differ only for the reader, who sees whether the
// question applies to the type at all.
constexpr Zero NA = Zero::NA;
// Not interchangeable with Y. Yes belongs to the field lines and has type Zero, Y belongs to the
// index lines and is a bool, and neither converts to the other, so a mix-up stops the build.
constexpr Zero Yes = Zero::Yes;
// Used by two fields only, LEUserCode of ChgNum and VersionNum of Version. Every other Text or
// Memo field here accepts a zero-length string.
constexpr Zero No = Zero::No;

// Flag column: whether the web status upload sends the field.
constexpr bool Sent = true;
// Carried only by Spare3, Spare4 and Spare5 of Driver. Sent, Uploaded and Y are all plain true,
// and Local, NotUploaded and N all plain false, so the compiler cannot tell them apart. Using the
// right word in the right column is a convention for the reader.
constexpr bool Local = false;

// Uploaded column of a table.
constexpr bool Uploaded = true;
// This is the table's own setting and does not touch its fields. The fields of ChgNum, ExternalJob
// and ExternalJobStop still say Sent, and AddTable hands both values on without combining them.
constexpr bool NotUploaded = false;

// Primary and Ignore nulls columns of an index.
constexpr bool Y = true;
// Every primary index below has N under IgnoreNulls, since a primary line takes the Primary option
// whatever that column says.
constexpr bool N = false;

// One field line of a table. It is filled by position from the braces, so the order of the members
// is the order of the columns in every table below. Moving a member, or adding one anywhere but at
// the end, shifts the meaning of every line. The text members are bare pointers, which is sound
// for the string literals used here because literals live as long as the program.
struct FieldLine {
    const char *name;
    // A code from FieldTypeCode, whose names the using directive above brings in. That is why
    // Text, Long and the others stand without a qualifier.
    int32_t type;
    // Only Text has a real choice here, from 2 for State to 250 for SpecialInst. The other types
    // always show the same number: YesNo 1, Integer 2, Long and Single 4, Currency and DateTime 8,
    // and Memo 0.
    int32_t size;
    Zero zeroLength;
    // Written as text whatever the field's type, with an empty string where the line names no
    // default. Only Active and WebEnabled of Priority fill it, both with "1".
    const char *defaultValue;
    // The data version that brought the field, or an empty string where none is recorded. It
    // belongs to this one line: a field may have no version while an index over it has one, as
    // with ChangeNumber of Client, whose index is marked 3.4b.
    const char *added;
    bool flag;
    // Last and with a default, so that a line may stop after the flag. Because 0 means that
    // nothing was chosen, a line cannot ask for an explicit attribute value of 0. RecordNumber of
    // Version is the one line that sets it.
    int32_t attributes = 0; // 0: the type's own
};

// One index line of a table, filled by position like FieldLine, with the same care needed when
// members move.
struct IndexLine {
    // The name of the index, which need not match a field. The primary index is called Primary in
    // some tables and SerialNumber in others, so the primary flag, not the name, tells which index
    // is the key.
    const char *name;
    // The indexed field names, with a comma and no space between them when there are several.
    // "Keyword,Index" of the table Default is the only index here over two fields. The names must
    // be those of the table's own field lines.
    const char *fields;
    // Takes precedence over ignoreNulls: a line with Y in both columns would still become a plain
    // Primary option.
    bool primary;
    bool ignoreNulls;
    const char *added;
};

// The heading of a table, written in braces as the third argument of AddTable. Unlike the field
// and index lines it has no column captions, so the order is name, table number, version added,
// upload.
struct TableLine {
    const char *name;
    // Each table has its own number, from 101 to 125 with gaps, apart from Version, which has 0. A
    // new table needs a number that no other table uses; the order of the numbers does not matter,
    // as Client is 105 and follows ChgNum with 113.
    int16_t tableNum;
    const char *added;
    bool uploadToWeb;
};

// Appends one table with its fields and then its indexes, in line order.
// Every field passes its size, so the zero-length choice is always passed
// too (False for the types that have none); the result equals a field that
// took the defaults of its type.
void AddTable(SchemaDefinition &Def, int32_t fileIdx, const TableLine &table,
              std::initializer_list<FieldLine> fields, std::initializer_list<IndexLine> indexes) {
    // The table has to be added first, because the index returned here is what ties each field and
    // index below to it.
    const int32_t tableIdx = DBStructure::AddSchemaTable(Def, fileIdx, table.name, table.tableNum,
                                                         table.added, table.uploadToWeb);
    // Line order becomes the order in which the fields are added, so inserting a line in the
    // middle of a table moves every later column. The fields go in before the indexes that refer
    // to them by name.
    for (const FieldLine &f : fields) {
        // Declared inside the loop so that each field starts with no value. Kept outside it, the
        // attributes set by one field would pass to all the fields after it in the same table.
        std::optional<int32_t> attributes;
        // A line that left the attributes out holds 0 and passes an empty optional, which leaves
        // the type's own attributes in force. RecordNumber of Version holds
        // FieldAttr::AutoIncrFixed and passes that value.
        if (f.attributes != 0)
            attributes = f.attributes;
        // The arguments are not in the order of the FieldLine members: the attributes come before
        // the default value and the version. The default and the version are both text, so
        // swapping those two would compile without a word. For FirmName of Client the call passes
        // size 40, True for zero length, no attributes, and an empty default and version.
        DBStructure::AddSchemaField(Def, fileIdx, tableIdx, f.name, f.type, f.size,
                                    f.zeroLength == Zero::Yes, attributes, f.defaultValue, f.added,
                                    f.flag);
    }
    // Runs only after every field of the table is in, so each name in an index line refers to a
    // field that has already been added.
    for (const IndexLine &i : indexes) {
        // Turns the two yes/no columns into one option, with the primary test first. Primary of
        // Destination (Y, N) gives Primary, Lookup (N, Y) gives IgnoreNulls, and ChangeNumber (N,
        // N) gives Plain.
        const int32_t option = i.primary       ? IndexOpt::Primary
                               : i.ignoreNulls ? IndexOpt::IgnoreNulls
                                               : IndexOpt::Plain;
        // The two zeros are the same for every index, so the lines have no column for them. An
        // index that needed another value there would need a new member in IndexLine as well.
        DBStructure::AddSchemaIndex(Def, fileIdx, tableIdx, i.name, i.fields, option, 0, 0,
                                    i.added);
    }
}
} // namespace

namespace DBDefinition {
// Fills Def with the complete definition. Initialising comes first, then one call for each data
// file, and the order of these calls is the order of the files. Each function asks for its own
// file index, so none of them depends on a fixed position, but a new file needs both its function
// and a call here.
void BuildSchemaDefinition(SchemaDefinition &Def) {
    MSAccessLayerKVT::InitSchemaDefinition(Def, "KVT");
    DefineChgNumsFile(Def);
    DefineClientsFile(Def);
    DefineDefaultsFile(Def);
    DefineDestsFile(Def);
    DefineDriversFile(Def);
    DefineInvoicesFile(Def);
    // The calls are not alphabetical: ExternalJobs stands after Invoices and before Jobs. Sorting
    // them by name would change the file order for everything that walks the definition.
    DefineExternalJobsFile(Def);
    DefineJobsFile(Def);
    DefinePricesFile(Def);
    DefineSchdJobsFile(Def);
}

// clang-format off

void DefineChgNumsFile(SchemaDefinition &Def)
{
    // The index of the file just added, which each AddTable call in this function passes on. The
    // same pattern opens every function below, and the index must not be reused for another file's
    // tables.
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(Def, "ChgNums.kv3");

    // TableNum is the whole primary key, so there is one row for each table number, holding that
    // table's change number and serial number side by side. The numbers meant are those in the
    // table headings: jobs are counted in the row with TableNum 101, for example.
    AddTable(Def, file, {"ChgNum", 113, "", NotUploaded}, {
        // Field        Type      Size Zero Default Added Flag
        {"TableNum",    Integer,  2,   NA,  "",     "",   Sent},
        {"ChangeNum",   Long,     4,   NA,  "",     "",   Sent},
        {"SerialNum",   Long,     4,   NA,  "",     "",   Sent},
        {"LEDateTime",  DateTime, 8,   NA,  "",     "",   Sent},
        {"LEUserCode",  Text,     3,   No,  "",     "",   Sent},
    }, {
        // Index   Fields      Primary IgnoreNulls Added
        {"Primary", "TableNum", Y,     N,          ""},
    });
}

// Clients.kv3 holds a single table. Its lines mix fields with and without a version, so the
// version column must be read line by line.
void DefineClientsFile(SchemaDefinition &Def)
{
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(Def, "Clients.kv3");

    // Column order does not follow the versions: IsAcceptedByOnInvoice has none, yet stands after
    // the 3.4a fields and before the 3.4c ones. FirmName has an ordinary index beside the key, so
    // the key is SerialNumber and the name serves only for searching and sorting.
    AddTable(Def, file, {"Client", 105, "", Uploaded}, {
        // Field                        Type      Size Zero Default Added   Flag
        {"SerialNumber",                Long,     4,   NA,  "",     "",     Sent},
        {"FirmName",                    Text,     40,  Yes, "",     "",     Sent},
        {"Addr1",                       Text,     40,  Yes, "",     "",     Sent},
        {"Addr2",                       Text,     40,  Yes, "",     "",     Sent},
        {"City",                        Text,     20,  Yes, "",     "",     Sent},
        {"State",                       Text,     2,   Yes, "",     "",     Sent},
        {"Zip",                         Text,     10,  Yes, "",     "",     Sent},
        {"Phone",                       Text,     14,  Yes, "",     "",     Sent},
        {"Fax",                         Text,     14,  Yes, "",     "",     Sent},
        {"Contact",                     Text,     20,  Yes, "",     "",     Sent},
        {"IsWeekPay",                   YesNo,    1,   NA,  "",     "",     Sent},
        {"IsDiscountAmt",               YesNo,    1,   NA,  "",     "",     Sent},
        {"IsRefRequired",               YesNo,    1,   NA,  "",     "",     Sent},
        {"IsSortByRef",                 YesNo,    1,   NA,  "",     "",     Sent},
        {"IsDiscountRate",              YesNo,    1,   NA,  "",     "",     Sent},
        {"IsDatesOnInvoice",            YesNo,    1,   NA,  "",     "",     Sent},
        {"IsPageInvWhenRefChanges",     YesNo,    1,   NA,  "",     "",     Sent},
        {"IsAcceptedSigRequired",       YesNo,    1,   NA,  "",     "",     Sent},
        {"IsCODOnly",                   YesNo,    1,   NA,  "",     "",     Sent},
        {"IsDiscountRunOnly",           YesNo,    1,   NA,  "",     "",     Sent},
        {"Discount",                    Currency, 8,   NA,  "",     "",     Sent},
        {"DriverAdjust",                Currency, 8,   NA,  "",     "",     Sent},
        {"ChangeNumber",                Long,     4,   NA,  "",     "",     Sent},
        {"EmailAddress",                Text,     50,  Yes, "",     "",     Sent},
        {"IsEmailOnJobDone",            YesNo,    1,   NA,  "",     "3.4a", Sent},
        {"WSPLoginName",                Text,     20,  Yes, "",     "3.4a", Sent},
        {"WSPPassword",                 Text,     20,  Yes, "",     "3.4a", Sent},
        {"IsAcceptedByOnInvoice",       YesNo,    1,   NA,  "",     "",     Sent},
        {"IsWebStatusPermitted",        YesNo,    1,   NA,  "",     "3.4c", Sent},
        {"IsOnlineOrderEntryPermitted", YesNo,    1,   NA,  "",     "3.4c", Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber", Y,     N,          ""},
        {"FirmName",     "FirmName",     N,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.4b"},
    });
}

// Three tables share this file. Default and OwnerDat are keyed by SerialNumber and carry a
// ChangeNumber, while Version has neither.
void DefineDefaultsFile(SchemaDefinition &Def)
{
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(Def, "Defaults.kv3");

    // Default and Index are SQL keywords, so a statement that names this table or that field must
    // quote them. The index over Keyword and then Index finds all the rows of one keyword and
    // returns them in Index order; a search by Index alone gets no help from it. Text is the only
    // Memo field in the ten files, hence its size of 0.
    AddTable(Def, file, {"Default", 107, "", Uploaded}, {
        // Field          Type     Size Zero Default Added Flag
        {"Keyword",       Text,    10,  Yes, "",     "",   Sent},
        {"Index",         Integer, 2,   NA,  "",     "",   Sent},
        {"Text",          Memo,    0,   Yes, "",     "",   Sent},
        {"SerialNumber",  Long,    4,   NA,  "",     "",   Sent},
        {"ChangeNumber",  Long,    4,   NA,  "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber",  Y,    N,          ""},
        {"Keyword",      "Keyword,Index", N,    N,          ""},
        {"ChangeNumber", "ChangeNumber",  N,    N,          "3.4b"},
    });

    // Phone and Fax are 10 characters here but 14 in Client. Ten digits fit both, while a number
    // written as (555) 555-0100 takes 14 characters and fits only the Client fields, so the
    // punctuation has to go before such a value is stored here.
    AddTable(Def, file, {"OwnerDat", 108, "", Uploaded}, {
        // Field          Type      Size Zero Default Added Flag
        {"SerialNumber",  Long,     4,   NA,  "",     "",   Sent},
        {"IndvName",      Text,     30,  Yes, "",     "",   Sent},
        {"FirmName",      Text,     40,  Yes, "",     "",   Sent},
        {"Addr1",         Text,     40,  Yes, "",     "",   Sent},
        {"Addr2",         Text,     40,  Yes, "",     "",   Sent},
        {"City",          Text,     20,  Yes, "",     "",   Sent},
        {"State",         Text,     2,   Yes, "",     "",   Sent},
        {"Zip",           Text,     10,  Yes, "",     "",   Sent},
        {"Phone",         Text,     10,  Yes, "",     "",   Sent},
        {"Fax",           Text,     10,  Yes, "",     "",   Sent},
        {"CreateDate",    DateTime, 8,   NA,  "",     "",   Sent},
        {"TaxNum",        Text,     20,  Yes, "",     "",   Sent},
        {"TVNCode",       Text,     3,   Yes, "",     "",   Sent},
        {"ChangeNumber",  Long,     4,   NA,  "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber", Y,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.4b"},
    });

    // Table number 0: no counter row serves Version; the engine numbers its key.
    AddTable(Def, file, {"Version", 0, "", Uploaded}, {
        // Field          Type      Size Zero Default Added Flag  Attributes
        {"VersionNum",    Text,     10,  No,  "",     "",   Sent},
        {"CurrentDate",   DateTime, 8,   NA,  "",     "",   Sent},
        {"RecordNumber",  Long,     4,   NA,  "",     "",   Sent, FieldAttr::AutoIncrFixed},
    }, {
        // Index   Fields          Primary IgnoreNulls Added
        {"Primary", "RecordNumber", Y,     N,          ""},
    });
}

// Dests.kv3 holds one table, and its key differs from those of the other data tables.
void DefineDestsFile(SchemaDefinition &Def)
{
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(Def, "Dests.kv3");

    // The key is IDSequence, not SerialNumber. SerialNumber is an ordinary field here without an
    // index, so code that assumes the usual key finds the wrong column. Lookup and Phone ignore
    // nulls, which leaves rows without a value out of those indexes. Both fields also accept a
    // zero-length string, and that is not a null, so how an empty value is stored matters.
    AddTable(Def, file, {"Destination", 103, "", Uploaded}, {
        // Field          Type     Size Zero Default Added Flag
        {"Active",        YesNo,   1,   NA,  "",     "",   Sent},
        {"SerialNumber",  Long,    4,   NA,  "",     "",   Sent},
        {"Sequence",      Integer, 2,   NA,  "",     "",   Sent},
        {"IDSequence",    Long,    4,   NA,  "",     "",   Sent},
        {"FullName",      Text,    30,  Yes, "",     "",   Sent},
        {"Lookup",        Text,    25,  Yes, "",     "",   Sent},
        {"Addr1",         Text,    40,  Yes, "",     "",   Sent},
        {"Addr2",         Text,    40,  Yes, "",     "",   Sent},
        {"City",          Text,    20,  Yes, "",     "",   Sent},
        {"State",         Text,    2,   Yes, "",     "",   Sent},
        {"Zip",           Text,    10,  Yes, "",     "",   Sent},
        {"Phone",         Text,    14,  Yes, "",     "",   Sent},
        {"Zone",          Text,    10,  Yes, "",     "",   Sent},
        {"IsClient",      YesNo,   1,   NA,  "",     "",   Sent},
        {"ChangeNumber",  Long,    4,   NA,  "",     "",   Sent},
        {"ZoneNumber",    Long,    4,   NA,  "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "IDSequence",   Y,     N,          ""},
        {"Lookup",       "Lookup",       N,     Y,          ""},
        {"Phone",        "Phone",        N,     Y,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.4b"},
    });
}

void DefineDriversFile(SchemaDefinition &Def)
{
    // Both tables of this file take this index. In Driver the three Spare fields are marked Local
    // but still hold their places among the columns, so dropping one would move those after it.
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(Def, "Drivers.kv3");

    // SerialNumber is not the first field of Driver: the columns stand in this order.
    AddTable(Def, file, {"Driver", 106, "", Uploaded}, {
        // Field          Type      Size Zero Default Added Flag
        {"DriverCode",    Text,     3,   Yes, "",     "",   Sent},
        {"DriverName",    Text,     30,  Yes, "",     "",   Sent},
        {"Addr1",         Text,     40,  Yes, "",     "",   Sent},
        {"Addr2",         Text,     40,  Yes, "",     "",   Sent},
        {"City",          Text,     20,  Yes, "",     "",   Sent},
        {"State",         Text,     2,   Yes, "",     "",   Sent},
        {"Zip",           Text,     10,  Yes, "",     "",   Sent},
        {"Phone",         Text,     10,  Yes, "",     "",   Sent},
        {"Pager",         Text,     10,  Yes, "",     "",   Sent},
        {"Active",        YesNo,    1,   NA,  "",     "",   Sent},
        {"Available",     YesNo,    1,   NA,  "",     "",   Sent},
        {"Spare3",        Integer,  2,   NA,  "",     "",   Local},
        {"Spare4",        Integer,  2,   NA,  "",     "",   Local},
        {"Rate",          Currency, 8,   NA,  "",     "",   Sent},
        {"Spare5",        Currency, 8,   NA,  "",     "",   Local},
        {"ChangeNumber",  Long,     4,   NA,  "",     "",   Sent},
        {"SerialNumber",  Long,     4,   NA,  "",     "",   Sent},
        {"License",       Text,     25,  Yes, "",     "",   Sent},
        {"SSN",           Text,     15,  Yes, "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber", Y,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.3d"},
        {"Active",       "Active",       N,     Y,          "3.3d"},
        {"Available",    "Available",    N,     Y,          "3.3d"},
    });

    // The key index is named SerialNumber here, not Primary. Driver and sales item each have their
    // own ordinary index and there is none over the pair, so this definition does not limit a
    // driver to one rate for an item; code that expects a single row has to see to that itself.
    AddTable(Def, file, {"DriverRate", 123, "", Uploaded}, {
        // Field            Type      Size Zero Default Added Flag
        {"SerialNumber",    Long,     4,   NA,  "",     "",   Sent},
        {"ChangeNumber",    Long,     4,   NA,  "",     "",   Sent},
        {"DriverNumber",    Long,     4,   NA,  "",     "",   Sent},
        {"SalesItemNumber", Long,     4,   NA,  "",     "",   Sent},
        {"RateType",        Integer,  2,   NA,  "",     "",   Sent},
        {"Rate",            Currency, 8,   NA,  "",     "",   Sent},
    }, {
        // Index           Fields             Primary IgnoreNulls Added
        {"SerialNumber",    "SerialNumber",    Y,     N,          ""},
        {"ChangeNumber",    "ChangeNumber",    N,     N,          ""},
        {"DriverNumber",    "DriverNumber",    N,     N,          ""},
        {"SalesItemNumber", "SalesItemNumber", N,     N,          ""},
    });
}

// The file has one table. Payments are columns of the invoice row, not rows of a table of their
// own.
void DefineInvoicesFile(SchemaDefinition &Def)
{
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(Def, "Invoices.kv3");

    // There are exactly three payment slots, each with an amount, a date and a check text, so a
    // fourth payment would need new columns. UnPaid is stored beside Total and the amounts, and
    // nothing in the definition ties them together: code that changes a payment must also set the
    // flag. ClientNumber has no index, so finding a client's invoices gets no help from one.
    AddTable(Def, file, {"Invoice", 109, "", Uploaded}, {
        // Field              Type      Size Zero Default Added Flag
        {"SerialNumber",      Long,     4,   NA,  "",     "",   Sent},
        {"DateTimeInvoiced",  DateTime, 8,   NA,  "",     "",   Sent},
        {"ClientNumber",      Long,     4,   NA,  "",     "",   Sent},
        {"Total",             Currency, 8,   NA,  "",     "",   Sent},
        {"UnPaid",            YesNo,    1,   NA,  "",     "",   Sent},
        {"Pay1Amt",           Currency, 8,   NA,  "",     "",   Sent},
        {"Pay1Date",          DateTime, 8,   NA,  "",     "",   Sent},
        {"Pay1Chk",           Text,     15,  Yes, "",     "",   Sent},
        {"Pay2Amt",           Currency, 8,   NA,  "",     "",   Sent},
        {"Pay2Date",          DateTime, 8,   NA,  "",     "",   Sent},
        {"Pay2Chk",           Text,     15,  Yes, "",     "",   Sent},
        {"Pay3Amt",           Currency, 8,   NA,  "",     "",   Sent},
        {"Pay3Date",          DateTime, 8,   NA,  "",     "",   Sent},
        {"Pay3Chk",           Text,     15,  Yes, "",     "",   Sent},
        {"ChangeNumber",      Long,     4,   NA,  "",     "",   Sent},
        {"CutOffDate",        DateTime, 8,   NA,  "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber", Y,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.4b"},
    });
}

// The whole file came with data version 3.4c, so every element carries it.
// The rows come from the web-status database: neither table is uploaded.
void DefineExternalJobsFile(SchemaDefinition &Def)
{
    // Neither table in this file has a ChangeNumber field, unlike every uploaded table except
    // Version.
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(Def, "ExternalJobs.kv3");

    // Requestor, Reference and SpecialInst have the same sizes as in Job: 20, 25 and 250. Keep
    // them equal when one changes, or a text that fits here may be too long for the job.
    AddTable(Def, file, {"ExternalJob", 124, "3.4c", NotUploaded}, {
        // Field              Type      Size Zero Default Added   Flag
        {"SerialNumber",      Long,     4,   NA,  "",     "3.4c", Sent},
        {"ClientNumber",      Long,     4,   NA,  "",     "3.4c", Sent},
        {"Requestor",         Text,     20,  Yes, "",     "3.4c", Sent},
        {"DateTimeReceived",  DateTime, 8,   NA,  "",     "3.4c", Sent},
        {"ReleaseDateTime",   DateTime, 8,   NA,  "",     "3.4c", Sent},
        {"Reference",         Text,     25,  Yes, "",     "3.4c", Sent},
        {"SpecialInst",       Text,     250, Yes, "",     "3.4c", Sent},
        {"PriorityNumber",    Long,     4,   NA,  "",     "3.4c", Sent},
    }, {
        // Index   Fields          Primary IgnoreNulls Added
        {"Primary", "SerialNumber", Y,     N,          "3.4c"},
    });

    // ExternalJobNumber has an ordinary index, so one external job can have many stops, and
    // SortOrder is there to put them in order. The name, address and phone fields have the sizes
    // of those in Destination, from 30 for FullName to 14 for Phone. The key index is called
    // SerialNumber, while that of ExternalJob is called Primary.
    AddTable(Def, file, {"ExternalJobStop", 125, "3.4c", NotUploaded}, {
        // Field               Type     Size Zero Default Added   Flag
        {"SerialNumber",       Long,    4,   NA,  "",     "3.4c", Sent},
        {"ExternalJobNumber",  Long,    4,   NA,  "",     "3.4c", Sent},
        {"DestinationID",      Long,    4,   NA,  "",     "3.4c", Sent},
        {"FullName",           Text,    30,  Yes, "",     "3.4c", Sent},
        {"Addr1",              Text,    40,  Yes, "",     "3.4c", Sent},
        {"Addr2",              Text,    40,  Yes, "",     "3.4c", Sent},
        {"City",               Text,    20,  Yes, "",     "3.4c", Sent},
        {"State",              Text,    2,   Yes, "",     "3.4c", Sent},
        {"Zip",                Text,    10,  Yes, "",     "3.4c", Sent},
        {"Phone",              Text,    14,  Yes, "",     "3.4c", Sent},
        {"SortOrder",          Integer, 2,   NA,  "",     "3.4c", Sent},
    }, {
        // Index             Fields               Primary IgnoreNulls Added
        {"SerialNumber",      "SerialNumber",      Y,     N,          "3.4c"},
        {"ExternalJobNumber", "ExternalJobNumber", N,     N,          "3.4c"},
    });
}

// Jobs.kv3 holds the job, its stops, its line items and the sales items. JobStop and JobLineItem
// refer to a job through JobNumber, which has an ordinary index in both, so one job can have
// several of each.
void DefineJobsFile(SchemaDefinition &Def)
{
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(Def, "Jobs.kv3");

    // UnAssigned, UnDone and UnInvoiced are Integer, not YesNo. The indexes over the last two
    // ignore nulls, so they stay small only if finished jobs hold a null there: a 0 is a value and
    // is still indexed. The index Undone is spelled differently from its field UnDone.
    // ExternalJobNumber also ignores nulls, so jobs without such a number stay out of its index.
    AddTable(Def, file, {"Job", 101, "", Uploaded}, {
        // Field                  Type      Size Zero Default Added   Flag
        {"SerialNumber",          Long,     4,   NA,  "",     "",     Sent},
        {"ClientNumber",          Long,     4,   NA,  "",     "",     Sent},
        {"InvoiceNumber",         Long,     4,   NA,  "",     "",     Sent},
        {"ChangeNumber",          Long,     4,   NA,  "",     "",     Sent},
        {"Requestor",             Text,     20,  Yes, "",     "",     Sent},
        {"CourierNumber",         Long,     4,   NA,  "",     "",     Sent},
        {"DateTimeReceived",      DateTime, 8,   NA,  "",     "",     Sent},
        {"DateTimeDispatched",    DateTime, 8,   NA,  "",     "",     Sent},
        {"DateTimeDropped",       DateTime, 8,   NA,  "",     "",     Sent},
        {"ReleaseDateTime",       DateTime, 8,   NA,  "",     "",     Sent},
        {"UnAssigned",            Integer,  2,   NA,  "",     "",     Sent},
        {"UnDone",                Integer,  2,   NA,  "",     "",     Sent},
        {"UnInvoiced",            Integer,  2,   NA,  "",     "",     Sent},
        {"CashOnDelivery",        YesNo,    1,   NA,  "",     "",     Sent},
        {"Reference",             Text,     25,  Yes, "",     "",     Sent},
        {"TotalAmt",              Currency, 8,   NA,  "",     "",     Sent},
        {"CourierFee",            Currency, 8,   NA,  "",     "",     Sent},
        {"SpecialInst",           Text,     250, Yes, "",     "",     Sent},
        {"IsSpecialInstructions", YesNo,    1,   NA,  "",     "",     Sent},
        {"PriorityNumber",        Long,     4,   NA,  "",     "",     Sent},
        {"DTPaged",               DateTime, 8,   NA,  "",     "",     Sent},
        {"DTAcknowledged",        DateTime, 8,   NA,  "",     "",     Sent},
        {"ExternalJobNumber",     Long,     4,   NA,  "",     "3.4c", Sent},
    }, {
        // Index             Fields               Primary IgnoreNulls Added
        {"Primary",           "SerialNumber",      Y,     N,          ""},
        {"ChangeNumber",      "ChangeNumber",      N,     N,          ""},
        {"ClientNumber",      "ClientNumber",      N,     N,          ""},
        {"CourierNumber",     "CourierNumber",     N,     N,          ""},
        {"DateTimeDropped",   "DateTimeDropped",   N,     N,          ""},
        {"Reference",         "Reference",         N,     N,          ""},
        {"Undone",            "UnDone",            N,     Y,          ""},
        {"UnInvoiced",        "UnInvoiced",        N,     Y,          ""},
        {"ExternalJobNumber", "ExternalJobNumber", N,     Y,          "3.4c"},
    });

    // DestinationID has an index of its own, so the stops at one destination can be found without
    // going through the jobs. SortOrder has none: the stops of a job are found by JobNumber and
    // then have to be sorted.
    AddTable(Def, file, {"JobStop", 122, "", Uploaded}, {
        // Field             Type      Size Zero Default Added Flag
        {"SerialNumber",     Long,     4,   NA,  "",     "",   Sent},
        {"ChangeNumber",     Long,     4,   NA,  "",     "",   Sent},
        {"JobNumber",        Long,     4,   NA,  "",     "",   Sent},
        {"DestinationID",    Long,     4,   NA,  "",     "",   Sent},
        {"DateTimeArrived",  DateTime, 8,   NA,  "",     "",   Sent},
        {"DateTimeDeparted", DateTime, 8,   NA,  "",     "",   Sent},
        {"ContactPerson",    Text,     28,  Yes, "",     "",   Sent},
        {"SortOrder",        Integer,  2,   NA,  "",     "",   Sent},
    }, {
        // Index         Fields           Primary IgnoreNulls Added
        {"SerialNumber",  "SerialNumber",  Y,     N,          ""},
        {"ChangeNumber",  "ChangeNumber",  N,     N,          ""},
        {"JobNumber",     "JobNumber",     N,     N,          ""},
        {"DestinationID", "DestinationID", N,     N,          ""},
    });

    // Name, Description, PricingMethod, Rate, IsTaxable and IsCredit also exist in SalesItem with
    // the same types and sizes. The line has its own columns for them, so an edit to the sales
    // item does not by itself change lines already written. Quantity is Currency, so a fraction
    // such as 2.5 fits.
    AddTable(Def, file, {"JobLineItem", 121, "", Uploaded}, {
        // Field              Type      Size Zero Default Added Flag
        {"SerialNumber",      Long,     4,   NA,  "",     "",   Sent},
        {"ChangeNumber",      Long,     4,   NA,  "",     "",   Sent},
        {"JobNumber",         Long,     4,   NA,  "",     "",   Sent},
        {"SalesItemNumber",   Long,     4,   NA,  "",     "",   Sent},
        {"Name",              Text,     15,  Yes, "",     "",   Sent},
        {"Description",       Text,     40,  Yes, "",     "",   Sent},
        {"PricingMethod",     Integer,  2,   NA,  "",     "",   Sent},
        {"Stop1",             Long,     4,   NA,  "",     "",   Sent},
        {"Stop2",             Long,     4,   NA,  "",     "",   Sent},
        {"Rate",              Currency, 8,   NA,  "",     "",   Sent},
        {"Quantity",          Currency, 8,   NA,  "",     "",   Sent},
        {"Amount",            Currency, 8,   NA,  "",     "",   Sent},
        {"IsManualPrice",     YesNo,    1,   NA,  "",     "",   Sent},
        {"DriverNumber",      Long,     4,   NA,  "",     "",   Sent},
        {"DriverRate",        Currency, 8,   NA,  "",     "",   Sent},
        {"DriverRateType",    Integer,  2,   NA,  "",     "",   Sent},
        {"DriverAmt",         Currency, 8,   NA,  "",     "",   Sent},
        {"IsManualDriverAmt", YesNo,    1,   NA,  "",     "",   Sent},
        {"IsTaxable",         YesNo,    1,   NA,  "",     "",   Sent},
        {"IsCredit",          YesNo,    1,   NA,  "",     "",   Sent},
        {"SortOrder",         Integer,  2,   NA,  "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"SerialNumber", "SerialNumber", Y,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          ""},
        {"JobNumber",    "JobNumber",    N,     N,          ""},
        {"DriverNumber", "DriverNumber", N,     N,          "3.3d"},
    });

    // Name and Description have ordinary indexes, so neither is the key and rows are told apart by
    // SerialNumber. Widening either text means widening it in JobLineItem too, where the sizes are
    // also 15 and 40.
    AddTable(Def, file, {"SalesItem", 120, "", Uploaded}, {
        // Field          Type      Size Zero Default Added Flag
        {"SerialNumber",  Long,     4,   NA,  "",     "",   Sent},
        {"ChangeNumber",  Long,     4,   NA,  "",     "",   Sent},
        {"Name",          Text,     15,  Yes, "",     "",   Sent},
        {"Description",   Text,     40,  Yes, "",     "",   Sent},
        {"IsActive",      YesNo,    1,   NA,  "",     "",   Sent},
        {"IsCredit",      YesNo,    1,   NA,  "",     "",   Sent},
        {"IsTaxable",     YesNo,    1,   NA,  "",     "",   Sent},
        {"PricingMethod", Integer,  2,   NA,  "",     "",   Sent},
        {"Rate",          Currency, 8,   NA,  "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"SerialNumber", "SerialNumber", Y,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          ""},
        {"Description",  "Description",  N,     N,          ""},
        {"Name",         "Name",         N,     N,          ""},
    });
}

// Five tables that refer to each other by number. The definition records no links between them, so
// code that deletes a zone, a priority or a price level must look after the rows that mention it.
void DefinePricesFile(SchemaDefinition &Def)
{
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(Def, "Prices.kv3");

    // A row describes a pair of zones, but ZoneA and ZoneB have no index, neither singly nor
    // together, so the definition does not rule out two rows for one pair. DistanceMiles is the
    // only Single field in the ten files and holds fractions; TravelMinutes is an Integer and
    // holds whole numbers only.
    AddTable(Def, file, {"ZoneGrid", 117, "", Uploaded}, {
        // Field          Type     Size Zero Default Added Flag
        {"SerialNumber",  Long,    4,   NA,  "",     "",   Sent},
        {"ChangeNumber",  Long,    4,   NA,  "",     "",   Sent},
        {"ZoneA",         Long,    4,   NA,  "",     "",   Sent},
        {"ZoneB",         Long,    4,   NA,  "",     "",   Sent},
        {"DirSensitive",  YesNo,   1,   NA,  "",     "",   Sent},
        {"Active",        YesNo,   1,   NA,  "",     "",   Sent},
        {"TravelMinutes", Integer, 2,   NA,  "",     "",   Sent},
        {"DistanceMiles", Single,  4,   NA,  "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber", Y,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.4b"},
    });

    // A row joins three numbers: ZoneGrid, Priority and PriceLevel, each named like a table of
    // this file. None of them has an index. PriceLevel is a Long, not an amount; the amounts stand
    // in the table PriceLevel.
    AddTable(Def, file, {"ZonePriorityPrice", 118, "", Uploaded}, {
        // Field          Type  Size Zero Default Added Flag
        {"SerialNumber",  Long, 4,   NA,  "",     "",   Sent},
        {"ChangeNumber",  Long, 4,   NA,  "",     "",   Sent},
        {"ZoneGrid",      Long, 4,   NA,  "",     "",   Sent},
        {"Priority",      Long, 4,   NA,  "",     "",   Sent},
        {"PriceLevel",    Long, 4,   NA,  "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber", Y,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.4b"},
    });

    // The index on Name is an ordinary one, so the key stays SerialNumber and the definition
    // allows two rows with the same name.
    AddTable(Def, file, {"ZoneName", 115, "", Uploaded}, {
        // Field          Type  Size Zero Default Added Flag
        {"SerialNumber",  Long, 4,   NA,  "",     "",   Sent},
        {"ChangeNumber",  Long, 4,   NA,  "",     "",   Sent},
        {"Name",          Text, 15,  Yes, "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber", Y,     N,          ""},
        {"Name",         "Name",         N,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.4b"},
    });

    // Only Price has an index besides the key and ChangeNumber; a search by RTPrice goes without
    // one.
    AddTable(Def, file, {"PriceLevel", 116, "", Uploaded}, {
        // Field          Type      Size Zero Default Added Flag
        {"SerialNumber",  Long,     4,   NA,  "",     "",   Sent},
        {"ChangeNumber",  Long,     4,   NA,  "",     "",   Sent},
        {"Price",         Currency, 8,   NA,  "",     "",   Sent},
        {"RTPrice",       Currency, 8,   NA,  "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber", Y,     N,          ""},
        {"Price",        "Price",        N,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.4b"},
    });

    // A priority added without Active or WebEnabled is active and web-enabled.
    AddTable(Def, file, {"Priority", 114, "", Uploaded}, {
        // Field          Type      Size Zero Default Added   Flag
        {"SerialNumber",  Long,     4,   NA,  "",     "",     Sent},
        {"ChangeNumber",  Long,     4,   NA,  "",     "",     Sent},
        {"Name",          Text,     15,  Yes, "",     "",     Sent},
        {"Code",          Text,     4,   Yes, "",     "",     Sent},
        {"ListOrder",     Integer,  2,   NA,  "",     "",     Sent},
        {"RelativeTime",  YesNo,    1,   NA,  "",     "",     Sent},
        {"Days",          Integer,  2,   NA,  "",     "",     Sent},
        {"DispatchBy",    DateTime, 8,   NA,  "",     "",     Sent},
        {"WarnBy",        DateTime, 8,   NA,  "",     "",     Sent},
        {"DoneBy",        DateTime, 8,   NA,  "",     "",     Sent},
        {"ConfirmBy",     DateTime, 8,   NA,  "",     "",     Sent},
        {"Active",        YesNo,    1,   NA,  "1",    "3.4c", Sent},
        {"WebEnabled",    YesNo,    1,   NA,  "1",    "3.4c", Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber", Y,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.4b"},
    });
}

// The last file added, with one table.
void DefineSchdJobsFile(SchemaDefinition &Def)
{
    const int32_t file = MSAccessLayerKVT::AddSchemaFile(Def, "SchdJobs.kv3");

    // Requestor, Reference and SpecialInst have the sizes they have in Job. Other fields differ:
    // this table has ReleaseTime where Job has ReleaseDateTime, and Active, DayFlags and WeekFlags
    // have no counterpart there, so the two rows cannot be matched column by column. There is no
    // index on Active or ClientNumber.
    AddTable(Def, file, {"ScheduledJob", 102, "", Uploaded}, {
        // Field                  Type      Size Zero Default Added Flag
        {"SerialNumber",          Long,     4,   NA,  "",     "",   Sent},
        {"ClientNumber",          Long,     4,   NA,  "",     "",   Sent},
        {"Active",                YesNo,    1,   NA,  "",     "",   Sent},
        {"Requestor",             Text,     20,  Yes, "",     "",   Sent},
        {"ReleaseTime",           DateTime, 8,   NA,  "",     "",   Sent},
        {"CashOnDelivery",        YesNo,    1,   NA,  "",     "",   Sent},
        {"Reference",             Text,     25,  Yes, "",     "",   Sent},
        {"TotalAmt",              Currency, 8,   NA,  "",     "",   Sent},
        {"DayFlags",              Integer,  2,   NA,  "",     "",   Sent},
        {"WeekFlags",             Integer,  2,   NA,  "",     "",   Sent},
        {"ChangeNumber",          Long,     4,   NA,  "",     "",   Sent},
        {"IsSpecialInstructions", YesNo,    1,   NA,  "",     "",   Sent},
        {"SpecialInst",           Text,     250, Yes, "",     "",   Sent},
        {"PriorityNumber",        Long,     4,   NA,  "",     "",   Sent},
        {"CourierNumber",         Long,     4,   NA,  "",     "",   Sent},
        {"CourierFee",            Currency, 8,   NA,  "",     "",   Sent},
    }, {
        // Index        Fields          Primary IgnoreNulls Added
        {"Primary",      "SerialNumber", Y,     N,          ""},
        {"ChangeNumber", "ChangeNumber", N,     N,          "3.4b"},
    });
}

// clang-format on
} // namespace DBDefinition
