#include "accounting/InvoiceRecord.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "data/WriteTransaction.h"
#include "platform/Value.h"

namespace InvoiceRecord {

namespace {
constexpr int16_t JobTable = 101;
}

void Record(const NewInvoice &inv, const std::vector<int32_t> &jobs) {
    // Never take a number while holding the write: the counter file is not
    // part of this transaction.
    const int32_t first =
        jobs.empty() ? 0
                     : MSAccessLayerShared::TakeChangeNumbers(JobTable, int32_t(jobs.size()));
    auto db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Invoices.kv3"));
    db->Attach(KVTGlobals::DataPath + QStringLiteral("Jobs.kv3"), QStringLiteral("Jobs"));
    WriteTransaction tx(*db);
    db->Execute(QStringLiteral(
                    "INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
                    "UnPaid, Pay1Amt, Pay2Amt, Pay3Amt, ChangeNumber, CutOffDate) "
                    "VALUES (?, ?, ?, ?, -1, 0, 0, 0, ?, ?)"),
                {Value::Long(inv.SerialNumber), Value::Date(inv.DateTimeInvoiced),
                 Value::Long(inv.ClientNumber), Value::Money(inv.Total),
                 Value::Long(inv.ChangeNumber), Value::Date(inv.CutOffDate)});
    const QString mark = QStringLiteral("UPDATE Jobs.Job SET ChangeNumber = ?, InvoiceNumber = ?, "
                                        "UnInvoiced = NULL WHERE SerialNumber = ?");
    for (size_t i = 0; i < jobs.size(); ++i)
        db->Execute(mark, {Value::Long(first + int32_t(i)), Value::Long(inv.SerialNumber),
                           Value::Long(jobs[i])});
    tx.Commit();
}

} // namespace InvoiceRecord
