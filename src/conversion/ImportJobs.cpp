// The imports of the jobs, the destinations, the invoices, the owner record
// and the scheduled jobs.
#include "conversion/ImportRun.h"
#include "conversion/Imports.h"
#include "data/MSAccessLayerKVTLookups.h"
#include "platform/DataError.h"
#include <memory>

namespace Imports {
namespace {
using ImportFormat::Line;

using ImportRun::MakePlan;

// An Integer or Long field 0 when the text is empty; otherwise, and for
// every other type, the text. An empty text never ends the import: a
// Currency or Date/Time field stores 0 for it as well, a Yes/No field No.
void NumberOrText(ImportTable &row, int position, const QString &text) {
    // Positions count from 1 here, as in the line's own fields, while the row's Set and FieldType
    // count from 0; hence the "- 1" throughout.
    if (!text.isEmpty()) {
        row.Set(position - 1, Value(text));
        return;
    }
    switch (row.FieldType(position - 1)) {
    case 1:
        row.Set(position - 1, Value::Bool(false));
        break;
    case 3:
    case 4:
    case 5:
        row.Set(position - 1, Value::Integer(0));
        break;
    case 8:
        row.Set(position - 1, Value::Date(0));
        break;
    default:
        row.Set(position - 1, Value(text));
        break;
    }
}

// Line fields First.. into positions (from 1) from Position on, by type.
void ByType(const Line &line, int first, int last, int position, ImportTable &row) {
    // ByType(line, 28, 29, 23, row) puts fields 28 and 29 into positions 23 and 24, which the row
    // knows as indexes 22 and 23.
    SetFieldsFromImportLine(line, int16_t(first), int16_t(last), int16_t(position - 1), row);
}

// Null becomes an empty text, so callers can test isEmpty or use the result as a lookup key
// without a Null check of their own.
QString TextOf(const Value &v) {
    return v.IsNull() ? QString() : v.ToText();
}

// A number above 0 moved into the year part 1900 (beyond the Long range:
// the field's overflow error).
void Offset(ImportTable &row, const QString &field) {
    // Works on the value already in the row, so the field must be set first. Null and 0 stay as
    // they are: a job that names no invoice does not gain one.
    const Value v = row.Get(field);
    if (!v.IsNull() && v.ToInt64() > 0)
        row.Set(field, Value::LongLong(v.ToInt64() + ImportedSerialOffset));
}

// Held by a shared pointer so that the filler capturing it stays copyable and its copies share one
// lookup object. Each import makes its own.
std::shared_ptr<ImportRun::Remembered> Priorities() {
    return std::make_shared<ImportRun::Remembered>(
        [](const QString &code) { return MSAccessLayerKVT::GetPrioritySerial(code, 1); });
}

// Reads SpecialInst and ServiceCode back from the row, so it must run after the line's fields have
// been filled in.
void SpecialInstructionsAndPriority(ImportTable &row, ImportRun::Remembered &priorities) {
    row.Set("IsSpecialInstructions", Value::Bool(!TextOf(row.Get("SpecialInst")).isEmpty()));
    row.Set("PriorityNumber", Value::Long(priorities(TextOf(row.Get("ServiceCode")))));
}
} // namespace

// Fills each row by position in the older Job layout. Where the table is already converted, the
// target's Save makes the stops and line items from that row; otherwise the row is stored
// directly. Fields and positions drift apart along the way, so changing one step means checking
// every later field number.
void ImportJobs() {
    ImportPlan plan = MakePlan("Jobs.140", "Importing Job Data", "Importing Jobs", 47, "Jobs", 101);
    // Run reads the whole file for the highest numbers in these two fields and raises the counters
    // before the first row is stored. SerialOffset must match what Offset adds below, or the
    // serial counter would stay below the stored serials.
    plan.ChangeField = 4;
    plan.SerialField = 1;
    plan.SerialOffset = ImportedSerialOffset;
    ImportRun::Run(
        plan,
        [] { return ImportTarget::OlderLayout("Job"); },
        [drivers = std::make_shared<ImportRun::Remembered>(
             [](const QString &code) { return MSAccessLayerKVT::GetDriverSerialByCode(code); }),
         priorities = Priorities()](ImportTable &row, const Line &line, int32_t n) {
            // A line without a serial would be stored as job 0 and every
            // later one skipped as its duplicate: it is refused alone.
            if (line.Field(1).isEmpty())
                throw ImportRun::RefusedLine{DataError(
                    3058, QString("Index or primary key cannot contain a Null value (line %1 has "
                                  "no serial number)")
                              .arg(n))};
            NumberOrText(row, 1, line.Field(1));
            Offset(row, "SerialNumber");
            for (int p = 2; p <= 4; ++p)
                NumberOrText(row, p, line.Field(p));
            // The invoice a job names gets the same offset as the imported
            // invoice's own number.
            Offset(row, "InvoiceNumber");
            // LeadingNumber gives 0 for an empty or wordy text, so such a field cannot fail the
            // line.
            for (int p = 5; p <= 6; ++p)
                row.Set(p - 1, Value::Dbl(ImportFormat::LeadingNumber(line.Field(p))));
            row.Set(6, Value(line.Field(7)));
            for (int p = 8; p <= 9; ++p)
                row.Set(p - 1, Value(ImportFormat::DestinationReference(line.Field(p))));
            row.Set(9, Value(line.Field(10)));
            // Position 11 has no field in the line: it is looked up from CourierInitials, which
            // must be set by now. From here the field number trails the position, so position 12
            // takes field 11.
            row.Set(10, Value::Long((*drivers)(TextOf(row.Get("CourierInitials")))));
            NumberOrText(row, 12, line.Field(11));
            NumberOrText(row, 13, line.Field(12));
            // Six positions use up twelve fields, a date and a time each: position 14 takes fields
            // 13 and 14, position 19 takes fields 23 and 24.
            for (int p = 14; p <= 19; ++p) {
                const int f = 13 + 2 * (p - 14);
                row.Set(p - 1,
                        Value::Date(ImportFormat::DateTimePair(line.Field(f), line.Field(f + 1))));
            }
            const Value none;
            // Exactly "1" gives Yes here and anything else Null. Positions 25 and 26 below use
            // IsOn instead, where "2" or "-1" is Yes as well.
            row.Set(19, line.Field(25) == "1" ? Value::Bool(true) : none);
            row.Set(20, line.Field(26).isEmpty() ? none : Value(line.Field(26)));
            row.Set(21, line.Field(27) == "1" ? Value::Bool(true) : none);
            ByType(line, 28, 29, 23, row);
            for (int p = 25; p <= 26; ++p)
                row.Set(p - 1, ImportFormat::IsOn(line.Field(p + 5)) ? Value::Bool(true) : none);
            ByType(line, 32, 62, 27, row);
            // Fields 32 to 62 end at position 57. Positions 58 to 60 have no field in the line and
            // get 0, so position 61 continues with field 63.
            for (int p = 58; p <= 60; ++p)
                row.Set(p - 1, Value::Integer(0));
            for (int p = 61; p <= 66; ++p)
                NumberOrText(row, p, line.Field(p + 2));
            row.Set(66, Value::Integer(0));
            // Index 67 follows the last position filled above. If another field stands there, the
            // layout is not the one these positions were counted for; the error ends the import
            // before this row is saved.
            if (row.FieldName(67).compare("IsSpecialInstructions", Qt::CaseInsensitive) != 0)
                throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
            SpecialInstructionsAndPriority(row, *priorities);
        });
}

// Works like ImportJobs with the ScheduledJob layout, but the line number serves as the change
// number.
void ImportScheduledJobs() {
    ImportPlan plan = MakePlan("SchdJobs.140", "Importing Scheduled Jobs",
                               "Importing Scheduled Jobs", 17, "Scheduled Jobs", 102);
    // A negative field means the line number: Run raises the counter to the count of lines, which
    // covers every ChangeNumber set from n below.
    plan.ChangeField = -1;
    ImportRun::Run(
        plan,
        [] { return ImportTarget::OlderLayout("ScheduledJob"); },
        [priorities = Priorities()](ImportTable &row, const Line &line, int32_t n) {
            ByType(line, 1, 5, 1, row);
            row.Set(5, Value(ImportFormat::DestinationReference(line.Field(6))));
            row.Set(6, Value(ImportFormat::DestinationReference(line.Field(7))));
            ByType(line, 8, 9, 8, row);
            // Fields 10 and 11 join in position 10, field 12 goes to position 11, and 13 and 14
            // join in position 12. Field 15 therefore starts at position 13, and field 46 ends at
            // 44.
            row.Set(9, Value::Date(ImportFormat::DateTimePair(line.Field(10), line.Field(11))));
            row.Set(10, Value::Date(ImportFormat::TimeOfHhmm(line.Field(12))));
            row.Set(11, Value::Date(ImportFormat::DateTimePair(line.Field(13), line.Field(14))));
            ByType(line, 15, 46, 13, row);
            // The same layout check as for jobs: index 44 comes right after the last position
            // filled.
            if (row.FieldName(44).compare("IsSpecialInstructions", Qt::CaseInsensitive) != 0)
                throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
            SpecialInstructionsAndPriority(row, *priorities);
            row.Set("ChangeNumber", Value::Long(n));
        });
}

// Fills the fields by name, directly in the current layout with no conversion. With EndsProgram
// set, an error saves the rows done so far and then ends the program.
void ImportDestinations() {
    ImportPlan plan = MakePlan("Destins.140", "Importing Destination Data",
                               "Importing Destinations", 47, "Destinations", 103);
    plan.EndsProgram = true;
    plan.ChangeField = 15;
    ImportRun::Run(
        plan, [] { return ImportTarget::Direct("Dests.kv3", "Destination"); },
        [zones = std::make_shared<ImportRun::Remembered>(
             [](const QString &zone) { return MSAccessLayerKVT::GetZoneNameSerial(zone); })](
            ImportTable &row, const Line &line, int32_t) {
            const Value none;
            row.Set("Active", line.Field(1) == "1" ? Value::Bool(true) : none);
            row.Set("SerialNumber", Value(line.Field(2).right(7)));
            row.Set("Sequence", Value(line.Field(3).right(3)));
            // Serial and sequence packed into one number: serial 1234567 with sequence 012 gives
            // 1234567012. The serial is widened before multiplying, since one above 2147483 times
            // 1000 would overflow 32 bits.
            row.Set("IDSequence", Value::LongLong(int64_t(row.Get("SerialNumber").ToLong()) * 1000 +
                                                  row.Get("Sequence").ToInteger()));
            row.Set("FullName", Value(line.Field(4)));
            row.Set("Lookup", Value(line.Field(6)));
            row.Set("Addr1", Value(line.Field(7)));
            row.Set("Addr2", Value(line.Field(8)));
            row.Set("City", Value(line.Field(9)));
            row.Set("State", Value(line.Field(10)));
            row.Set("Zip", Value(line.Field(11)));
            row.Set("Phone", Value(ImportFormat::Digits(line.Field(12))));
            // The price import names its zones by the same rule, so "A*" is stored and looked up
            // as "A%" in both.
            const QString zone = ImportFormat::ZoneName(line.Field(13));
            row.Set("Zone", Value(zone));
            row.Set("IsClient", line.Field(14) == "C" ? Value::Bool(true) : none);
            row.Set("ChangeNumber", Value(line.Field(15)));
            row.Set("ZoneNumber", Value::Long((*zones)(zone)));
        });
}

void ImportInvoices() {
    ImportPlan plan = MakePlan("Invoices.140", QString(), "Importing Invoices", 47, "Invoices", 109);
    plan.ChangeField = -1;
    plan.SerialField = 1;
    plan.SerialOffset = ImportedSerialOffset;
    ImportRun::Run(
        plan,
        [] { return ImportTarget::Direct("Invoices.kv3", "Invoice"); },
        [](ImportTable &row, const Line &line, int32_t n) {
            // The text is stored first and read back as a number. The offset equals the one
            // ImportJobs adds to a job's InvoiceNumber, so the two still match.
            row.Set(0, Value(line.Field(1)));
            row.Set(0, Value::LongLong(row.Get(0).ToInt64() + ImportedSerialOffset));
            ByType(line, 2, 4, 2, row);
            row.Set(4, ImportFormat::IsOn(line.Field(5)) ? Value::Bool(true) : Value());
            // Field 6 is not taken over, so from here each position is one less than its field: 7
            // goes to 6 and 15 to 14.
            ByType(line, 7, 15, 6, row);
            row.Set("ChangeNumber", Value::Long(n));
        });
}

void ImportLicenseeInfo() {
    ImportPlan plan = MakePlan("Licensee.140", "Importing Licensee Info", "Importing Licensee Info",
                               17, "Licensee Info", 108);
    plan.ChangeField = -1;
    ImportRun::Run(
        plan,
        [] { return ImportTarget::Direct("Defaults.kv3", "OwnerDat"); },
        [](ImportTable &row, const Line &line, int32_t n) {
            ByType(line, 1, 8, 1, row);
            // Digits drops the punctuation: "(555) 123-4567" is stored as "5551234567".
            row.Set("Phone", Value(ImportFormat::Digits(line.Field(9))));
            row.Set("Fax", Value(ImportFormat::Digits(line.Field(10))));
            // This call takes the row's index from 0, unlike ByType: field 13 goes to index 10,
            // which is position 11. Fields 11, 12 and 14 are not read.
            SetFieldFromImportLine(line, 13, 10, row);
            SetFieldFromImportLine(line, 15, 11, row);
            SetFieldFromImportLine(line, 16, 12, row);
            row.Set("ChangeNumber", Value::Long(n));
        });
}

} // namespace Imports
