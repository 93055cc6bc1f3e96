// The shared rules of the imports, the full import, and the imports of the
// settings, the priority table, the drivers and the clients.
#include "conversion/Imports.h"
#include "conversion/ImportRun.h"
#include "data/DataGlobals.h"
#include "data/sfrmCalcC2.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "shared/SharedSubs.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace Imports {

using ImportFormat::Line;

// The row's declared type alone picks the conversion, so the same text can land differently in two
// tables. An error raised by Set for a value the field refuses is not caught here and passes to
// the caller.
void SetFieldFromImportLine(const Line &Line, int16_t LineField, int16_t FieldIndex,
                            ImportTable &Row) {
    const QString &text = Line.Field(LineField);
    switch (Row.FieldType(FieldIndex)) {
    case 1:
        Row.Set(FieldIndex, Value::Bool(ImportFormat::IsOn(text)));
        break;
    case 3:
    case 4:
    case 5:
        // A filled text goes to Set as text, which converts it by the field's own type. Empty text
        // is replaced by 0 first; Integer(0) serves the Long and Currency fields too, since Set
        // converts it as well.
        Row.Set(FieldIndex, text.isEmpty() ? Value::Integer(0) : Value(text));
        break;
    case 8:
        Row.Set(FieldIndex, Value::Date(ImportFormat::DateOfField(text)));
        break;
    default:
        Row.Set(FieldIndex, Value(text));
        break;
    }
}

void SetFieldsFromImportLine(const Line &Line, int16_t FirstField, int16_t LastField,
                             int16_t FieldIndex, ImportTable &Row) {
    // Both positions advance together, so line fields 12 to 15 with FieldIndex 11 fill row fields
    // 11 to 14. When FirstField is above LastField nothing is set.
    for (int16_t f = FirstField; f <= LastField; ++f, ++FieldIndex)
        SetFieldFromImportLine(Line, f, FieldIndex, Row);
}

namespace {
void ByType(const Line &line, int first, int last, int index, ImportTable &row) {
    SetFieldsFromImportLine(line, int16_t(first), int16_t(last), int16_t(index), row);
}
using ImportRun::MakePlan;
} // namespace

void ImportDefaults() {
    ImportPlan plan =
        MakePlan("Defaults.140", "Importing Defaults", "Importing Defaults", 47, "Defaults", 107);
    plan.ChangeField = plan.SerialField = -1;
    ImportRun::Run(
        plan,
        [] { return ImportTarget::Direct("Defaults.kv3", "Default"); },
        [](ImportTable &row, const Line &line, int32_t n) {
            ByType(line, 1, 3, 0, row);
            // Set by name after the positional fields, so n stands in both number fields whatever
            // the line held.
            row.Set("ChangeNumber", Value::Long(n));
            row.Set("SerialNumber", Value::Long(n));
        });
}

// Builds rows 1 to 8 from stored settings instead of an import file. The settings are read first,
// the rows written as one repeatable pass, and the counters raised only once that pass has
// finished.
void FillPriorityTable() {
    const QString closing = " in Fill Priority Table.  Import NOT COMPLETE!";
    std::unique_ptr<ImportTarget> target;
    try {
        // Opened inside Retry so that a busy file is paused on and tried again. If opening fails
        // for another reason, target is still null when the handler at the end runs.
        ImportLocks::Retry([&] { target = ImportTarget::Direct("Prices.kv3", "Priority"); });
        ImportTable &row = target->Row();
        int32_t highChange = 0, highSerial = 0;
        bool fixedTimes = false;
        // The settings are read before the batch opens: the batch holds
        // Prices.kv3 and the counter file from its first row on, and a read
        // that waited inside it on another workstation's hold of
        // Defaults.kv3 would keep every other workstation's save waiting.
        std::map<std::pair<int16_t, QString>, QString> settings;
        for (int16_t i = 1; i <= 8; ++i)
            for (const char *keyword : {"PRIOR.CAPT", "PRIOR.CODE", "PRIOR.DAYS", "PRIOR.RELA",
                                        "PRIOR.DTIM", "PRIOR.DWTI", "PRIOR.DUNT"})
                settings[{i, QString::fromLatin1(keyword)}] = sfrmCalcC2::GetDefault(keyword, i);
        // A lock conflict that costs the batch its rows (rolled back before
        // the pause) writes them again.
        for (;;) {
            // One pass writes all eight rows; only the break after Finish leaves the loop.
            // BatchLost derives from DataError, so it has to be caught in here, before the outer
            // handler would end the import with it.
            try {
                for (int16_t i = 1; i <= 8; ++i) {
                    // A keyword used below must also stand in the list read above: at() throws
                    // std::out_of_range for a missing key, and the DataError handlers do not catch
                    // that.
                    auto setting = [&](const char *keyword) {
                        return settings.at({i, QString::fromLatin1(keyword)});
                    };
                    // Clears the fields of the row before, so a priority with fixed times does not
                    // inherit the three times of a relative one.
                    row.AddNew();
                    row.Set("SerialNumber", Value::Long(i));
                    row.Set("ChangeNumber", Value::Long(i));
                    row.Set("Name", Value(setting("PRIOR.CAPT")));
                    row.Set("Code", Value(setting("PRIOR.CODE")));
                    row.Set("ListOrder", Value::Integer(i));
                    row.Set("Days", Value::Integer(Value(setting("PRIOR.DAYS")).ToInteger()));
                    const bool relative = Value(setting("PRIOR.RELA")).ToBool();
                    row.Set("RelativeTime", Value::Bool(relative));
                    if (relative) {
                        for (const auto &[keyword, field] : {std::pair{"PRIOR.DTIM", "DispatchBy"},
                                                             std::pair{"PRIOR.DWTI", "WarnBy"},
                                                             std::pair{"PRIOR.DUNT", "DoneBy"}}) {
                            // Each time stands alone: one that cannot be read stays
                            // empty and the others are still set.
                            try {
                                // The minutes are capped at 1380, which is 23 hours, and stored as
                                // a fraction of a day: 90 gives 90 / 1440.0 = 0.0625, or 1:30. The
                                // divisor must stay a floating-point number, or the division would
                                // give 0.
                                const int16_t minutes =
                                    SharedSubs::MinInt(Value(setting(keyword)).ToInteger(), 1380);
                                row.Set(field, Value::Date(minutes / 1440.0));
                            } catch (const DataError &) {
                            }
                        }
                    } else {
                        fixedTimes = true;
                    }
                    highChange = std::max<int32_t>(highChange, i);
                    highSerial = std::max<int32_t>(highSerial, i);
                    // Kept outside the try around the times, which would swallow a BatchLost. A
                    // false from Update, meaning the key exists already, is not treated as an
                    // error, and the loop goes on to the next priority.
                    ImportLocks::Retry([&] { row.Update(); });
                }
                target->Finish();
                break;
            } catch (const ImportLocks::BatchLost &) {
                // Drops the lost batch, then the loop starts again at priority 1 with the settings
                // already in memory.
                target->Abandon();
            }
        }
        // Reached only after a complete pass, so both values are 8; a repeated pass does not
        // change them, as they are maxima.
        ImportRun::RaiseCounter(114, highChange, 1);
        ImportRun::RaiseCounter(114, highSerial, 2);
        if (fixedTimes)
            Dialogs::MsgBox("All Priorities were imported.  You have at least one that uses fixed "
                            "times.  Prioritys that use non-relative (fixed) times will need to be "
                            "edited manually.",
                            Msg::OKOnly);
    } catch (const DataError &e) {
        if (target) {
            // A second failure while finishing is dropped, so that the error reported is the one
            // that stopped the import.
            try {
                target->Finish();
            } catch (const DataError &) {
            }
        }
        ImportRun::ReportError(e, closing);
    }
}

void ImportDrivers() {
    ImportPlan plan =
        MakePlan("Drivers.140", "Importing Drivers", "Importing Drivers", 47, "Drivers", 106);
    plan.ChangeField = plan.SerialField = -1;
    ImportRun::Run(
        plan,
        [] { return ImportTarget::Direct("Drivers.kv3", "Driver"); },
        [](ImportTable &row, const Line &line, int32_t n) {
            ByType(line, 1, 7, 0, row);
            row.Set(7, Value(ImportFormat::Digits(line.Field(8))));
            row.Set(8, Value(ImportFormat::Digits(line.Field(9))));
            row.Set(9, Value::Bool(ImportFormat::IsOn(line.Field(10))));
            // Line field 11 is not read: Available copies the flag stored at position 9, which
            // must therefore be set first.
            row.Set("Available", row.Get(9));
            ByType(line, 12, 15, 11, row);
            row.Set("ChangeNumber", Value::Long(n));
            row.Set("SerialNumber", Value::Long(n));
        });
}

void ImportClients() {
    ImportPlan plan = MakePlan("Clients.140", QString(), "Importing Clients", 47, "Clients", 105);
    plan.ChangeField = -1;
    plan.SerialField = 1;
    ImportRun::Run(
        plan,
        [] { return ImportTarget::OlderLayout("Client"); },
        [](ImportTable &row, const Line &line, int32_t n) {
            // Positions count in the row OlderLayout supplies. Up to line field 13, line field n
            // goes to row field n - 1.
            ByType(line, 1, 7, 0, row);
            row.Set(7, Value(ImportFormat::Digits(line.Field(8))));
            row.Set(8, Value(ImportFormat::Digits(line.Field(9))));
            ByType(line, 10, 10, 9, row);
            for (int f = 11; f <= 13; ++f)
                row.Set(f - 1, Value::Bool(ImportFormat::IsOn(line.Field(f))));
            // Six flags in the bits of one field; the fifth flag is bit 32
            // and the sixth bit 16.
            const int64_t bits =
                int64_t(std::nearbyint(ImportFormat::LeadingNumber(line.Field(14))));
            const int bitOf[6] = {1, 2, 4, 8, 32, 16};
            // Flag k goes to row field 13 + k. A value of 37 (32 + 4 + 1) sets fields 13, 15 and
            // 17; 18 (16 + 2) sets 14 and 18.
            for (int k = 0; k < 6; ++k)
                row.Set(13 + k, Value::Bool((bits & bitOf[k]) != 0));
            // No line field feeds position 19. After the six flags and this one, line field n goes
            // to row field n + 5: 15 to 20, 20 to 25, 30 to 35.
            row.Set(19, Value::Bool(false));
            ByType(line, 15, 19, 20, row);
            row.Set(25, Value::Dbl(ImportFormat::LeadingNumber(line.Field(20))));
            ByType(line, 21, 30, 26, row);
            row.Set("ChangeNumber", Value::Long(n));
            row.Set(37, Value(QString()));
            row.Set(38, Value(QString()));
        });
}

void ImportAll() {
    // Skipping its own entry keeps this from calling itself without end. An import added to the
    // word table joins the full run without a change here.
    for (const ImportWord &w : Words())
        if (w.Run != &ImportAll)
            w.Run();
}

// The order of the entries is also the order in which ImportAll runs them. The list is built at
// the first call and lives until the program ends, so callers may keep the reference.
const std::vector<ImportWord> &Words() {
    static const std::vector<ImportWord> words = {
        {"IMPORTDEFAULTS", &ImportDefaults},
        {"FILLPRIORITYTABLE", &FillPriorityTable},
        {"IMPORTPRICES", &ImportPrices},
        {"IMPORTDRIVERS", &ImportDrivers},
        {"IMPORTJOBS", &ImportJobs},
        {"IMPORTDESTINATIONS", &ImportDestinations},
        {"IMPORTCLIENTS", &ImportClients},
        {"IMPORTINVOICES", &ImportInvoices},
        {"IMPORTLICENSES", &ImportLicenseeInfo},
        {"IMPORTSCHEDULEDJOBS", &ImportScheduledJobs},
        {"IMPORTALL", &ImportAll},
    };
    return words;
}

} // namespace Imports
