#include "data/CleanChgNums.h"
#include "data/MSAccessLayerShared.h"
#include "data/QueryBuilderUtilities.h"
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
        // Held open while the file's tables are worked through; the rows
        // themselves are read through the linked connection.
        DbPtr held = SqliteDb::Open(Path + file.FileName);
        for (int32_t t = 1; t <= int32_t(file.Tables.size()); ++t) {
            const SchemaTable &table = Def.Table(f, t);
            status(table.Name);
            if (FindSchemaField(Def, f, t, "ChangeNumber") == 0)
                continue;

            Recordset rs;
            DbPtr conn;
            OpenJetADO_RS(rs,
                          "Select * " + QString(" FROM ") +
                              QueryBuilderUtilities::QuoteReservedName(table.Name) +
                              " ORDER BY ChangeNumber",
                          false, false, false, false, conn);
            bool cancelled = false;
            int32_t previous = 0;
            while (!rs.Eof() && !cancelled) {
                const int32_t current = LongOrZero(rs.Field("ChangeNumber"));
                if (current <= 0 || current == previous) {
                    const int32_t serial =
                        rs.HasField("SerialNumber") ? LongOrZero(rs.Field("SerialNumber")) : 0;
                    const int32_t fresh = GetNextChangeNumber(table.TableNum);
                    PlatformLog::Write("Fixed " + table.Name + " SerialNumber " +
                                       QString::number(serial) + " ChangeNumber from " +
                                       QString::number(current) + " to " + QString::number(fresh));
                    rs.Edit();
                    rs.SetField("ChangeNumber", Value(fresh));
                    rs.Update();
                }
                rs.MoveNext();
                cancelled = cancelRequested();
                if (Seams::TickCount() - noted > 250) {
                    status(table.Name + "\r\n" + QString::number(current));
                    noted = Seams::TickCount();
                }
                previous = current; // the value read, not the new one
            }
            rs.Close();
            if (cancelled) {
                held->Close();
                return;
            }
        }
        held->Close();
    }
}

} // namespace DBStructure
