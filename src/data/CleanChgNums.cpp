#include "data/CleanChgNums.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/OpenConnections.h"
#include "data/QueryBuilderUtilities.h"
#include "data/WriteTransaction.h"
#include "platform/Log.h"
#include "platform/Seams.h"

namespace DBStructure {

namespace {
// Closes the wait window however the run ends: a failure part-way must not
// leave it open and the main window disabled.
struct WaitCloser {
    const CleanupWait &wait;
    ~WaitCloser() {
        if (wait.Done)
            wait.Done();
    }
};

// The field as a 32-bit integer; an empty value counts as 0.
int32_t LongOrZero(const Value &v) {
    return MSAccessLayerShared::NullToZero(v).ToLong();
}
} // namespace

void CleanupChangeNumbers(const SchemaDefinition &Def, const QString &Path,
                          const CleanupWait &wait) {
    using namespace MSAccessLayerShared;
    auto status = [&](const QString &text) {
        if (wait.UpdateStatus)
            wait.UpdateStatus(text);
    };
    auto cancelRequested = [&] { return wait.CancelRequested && wait.CancelRequested(); };

    if (wait.Begin)
        wait.Begin("Cleanup Change Numbers", true, false);
    WaitCloser closer{wait};
    qint64 noted = Seams::TickCount();

    for (int32_t f = 1; f <= int32_t(Def.Files.size()); ++f) {
        const SchemaFile &file = Def.File(f);
        // The file's own connection: its rows are read here, and each fix
        // takes its number inside its own write, the counter file attached.
        DbPtr held = SqliteDb::Open(Path + file.FileName);
        // Read from the window: a file another workstation holds is waited
        // out with the wait shown, and named when the wait is given up.
        OpenConnections::WaitsOutHeldFiles(*held);
        for (int32_t t = 1; t <= int32_t(file.Tables.size()); ++t) {
            const SchemaTable &table = Def.Table(f, t);
            status(table.Name);
            if (FindSchemaField(Def, f, t, "ChangeNumber") == 0)
                continue;

            const QString name = QueryBuilderUtilities::QuoteReservedName(table.Name);
            const bool hasSerial = FindSchemaField(Def, f, t, "SerialNumber") != 0;
            const SqliteResult rows = held->Query("SELECT rowid, ChangeNumber" +
                                                  QString(hasSerial ? ", SerialNumber" : "") +
                                                  " FROM " + name + " ORDER BY ChangeNumber");
            const QString fix = "UPDATE " + name + " SET ChangeNumber = ? WHERE rowid = ?";
            bool cancelled = false;
            int32_t previous = 0;
            for (size_t r = 0; r < rows.rows.size() && !cancelled; ++r) {
                const std::vector<Value> &row = rows.rows[r];
                const int32_t current = LongOrZero(row[1]);
                if (current <= 0 || current == previous) {
                    const int32_t serial = hasSerial ? LongOrZero(row[2]) : 0;
                    int32_t fresh = 0;
                    // Run again whole should its commit be refused.
                    HeldFile::RunWrite([&] {
                        WriteTransaction tx(*held, WithCounters{});
                        fresh = TakeChangeNumbersIn(*held, table.TableNum, 1);
                        held->Execute(fix, {Value::Long(fresh), row[0]});
                        tx.Commit();
                    });
                    PlatformLog::Write("Fixed " + table.Name + " SerialNumber " +
                                       QString::number(serial) + " ChangeNumber from " +
                                       QString::number(current) + " to " + QString::number(fresh));
                }
                cancelled = cancelRequested();
                if (Seams::TickCount() - noted > 250) {
                    status(table.Name + "\r\n" + QString::number(current));
                    noted = Seams::TickCount();
                }
                previous = current; // the value read, not the new one
            }
            if (cancelled) {
                held->Close();
                return;
            }
        }
        held->Close();
    }
}

} // namespace DBStructure
