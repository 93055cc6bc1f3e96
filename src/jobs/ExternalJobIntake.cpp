/*
 * Looks up a web-entered job and any local job already made from it, words the two messages about
 * them, and deletes the web job once it is taken in. The look-ups go through the linked recordsets
 * and only read. Deletion has two entries sharing one helper: one opens ExternalJobs.kv3 and runs
 * its own transaction, the other works on the caller's connection.
 */
#include "jobs/ExternalJobIntake.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/SqliteDb.h"
#include "data/WriteTransaction.h"

namespace ExternalJobIntake {

// Ordering by serial makes the answer the lowest one when several local jobs carry the same
// external number.
int32_t FindLocalCopy(int32_t ExternalJobNumber) {
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(
        rs,
        QStringLiteral(
            "Select SerialNumber, ExternalJobNumber from Job WHERE ExternalJobNumber = ? "
            "ORDER BY SerialNumber"),
        {Value::Long(ExternalJobNumber)});
    if (rs.Eof())
        return 0;
    return rs.Field(QStringLiteral("SerialNumber")).ToLong();
}

bool ReadExternalJob(int32_t ExternalJobNumber, ExternalJobRow &row) {
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(
        rs, QStringLiteral("Select * from ExternalJob WHERE SerialNumber = ?"),
        {Value::Long(ExternalJobNumber)});
    // The caller's row is left untouched when nothing is found, so its fields mean something only
    // after a true result.
    if (rs.Eof())
        return false;
    // Null numbers become 0, and null texts become empty below. The two dates stay Values, so a
    // missing date can still be told from a real one.
    auto longOf = [&rs](const char *f) {
        const Value v = rs.Field(QLatin1String(f));
        return v.IsNull() ? 0 : v.ToLong();
    };
    row.ClientNumber = longOf("ClientNumber");
    row.PriorityNumber = longOf("PriorityNumber");
    row.Requestor = NullToEmpty(rs.Field(QStringLiteral("Requestor")));
    row.Reference = NullToEmpty(rs.Field(QStringLiteral("Reference")));
    row.SpecialInst = NullToEmpty(rs.Field(QStringLiteral("SpecialInst")));
    row.DateTimeReceived = rs.Field(QStringLiteral("DateTimeReceived"));
    row.ReleaseDateTime = rs.Field(QStringLiteral("ReleaseDateTime"));
    return true;
}

QString LocalCopyQuestion(int32_t LocalJob) {
    return QStringLiteral("Local job ") + QString::number(LocalJob) +
           QStringLiteral(" already exists for this external job!  Edit the local job?");
}

QString NotFoundMessage(int32_t ExternalJobNumber) {
    return QStringLiteral("No External Job numbered ") + QString::number(ExternalJobNumber) +
           QStringLiteral(" exists!");
}

namespace {
// The schema prefix carries its own dot: "ExternalJobs." gives ExternalJobs.ExternalJobStop, while
// an empty one addresses the connection's main database. Stops go before their job, so no stop is
// left pointing at a deleted row.
void DeleteWebJob(SqliteDb &db, const QString &schema, int32_t ExternalJobNumber) {
    db.Execute(QStringLiteral("DELETE FROM ") + schema +
                   QStringLiteral("ExternalJobStop WHERE ExternalJobNumber = ?"),
               {Value::Long(ExternalJobNumber)});
    db.Execute(QStringLiteral("DELETE FROM ") + schema +
                   QStringLiteral("ExternalJob WHERE SerialNumber = ?"),
               {Value::Long(ExternalJobNumber)});
}
} // namespace

void RemoveTakenIn(int32_t ExternalJobNumber) {
    auto db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("ExternalJobs.kv3"));
    // Run again whole should its commit be refused.
    HeldFile::RunWrite([&] {
        // The transaction is made inside the lambda so that each repeated run starts a new one and
        // deletes both sets of rows again.
        WriteTransaction tx(*db);
        DeleteWebJob(*db, QString(), ExternalJobNumber);
        tx.Commit();
    });
}

// Nothing is committed here: the deletion stands or falls with the caller's transaction.
void RemoveTakenIn(SqliteDb &db, int32_t ExternalJobNumber) {
    DeleteWebJob(db, QStringLiteral("ExternalJobs."), ExternalJobNumber);
}

} // namespace ExternalJobIntake
