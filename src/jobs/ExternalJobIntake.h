#pragma once
// Taking in a web-entered job: the look-up of a local job made from it
// earlier, and the web job's own row. The stops are read by the stops grid
// (web stops) and the save creates the local job, checking once more inside
// its transaction that no other workstation took the web job in meanwhile.
#include "data/SqliteDb.h"
#include "platform/Value.h"
#include <QString>
#include <cstdint>

namespace ExternalJobIntake {

// The serial of the first Job row carrying the web confirmation number; 0
// when there is none.
int32_t FindLocalCopy(int32_t ExternalJobNumber);

struct ExternalJobRow {
    int32_t ClientNumber = 0;
    QString Requestor;
    QString Reference;
    QString SpecialInst;
    Value DateTimeReceived;
    Value ReleaseDateTime;
    int32_t PriorityNumber = 0;
};

// The ExternalJob row of the number; false when there is none.
bool ReadExternalJob(int32_t ExternalJobNumber, ExternalJobRow &row);

// Deletes a web job: its ExternalJobStop rows and its ExternalJob row, in
// one transaction. A number without rows deletes nothing.
void RemoveTakenIn(int32_t ExternalJobNumber);
// The same inside the caller's write, on a connection with ExternalJobs.kv3
// attached as "ExternalJobs": the save of the job taken in.
void RemoveTakenIn(SqliteDb &db, int32_t ExternalJobNumber);

QString LocalCopyQuestion(int32_t LocalJob);
QString NotFoundMessage(int32_t ExternalJobNumber);

} // namespace ExternalJobIntake
