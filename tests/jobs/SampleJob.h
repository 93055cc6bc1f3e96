#pragma once
// A new job as the job editor's window holds it before its first save: its
// stop rows made in the window (each with its serial from the JobStop
// counter), its line items new, everything marked for writing. Used by the
// tests, their worker processes and the benchmarks.
#include "data/MSAccessLayerShared.h"
#include "jobs/JobWriter.h"
#include "platform/Value.h"

namespace SampleJob {

inline JobWriter::StopRow NewStop(int32_t destination, const QString &contact = QString()) {
    JobWriter::StopRow s;
    s.SerialNumber = MSAccessLayerShared::ReserveSerialNumbers(122, 1);
    s.NewStop = true;
    s.Modified = true;
    s.DestinationID = destination;
    s.ContactPerson = contact;
    return s;
}

inline JobWriter::LineItemRow NewItem(int16_t method, const QString &name, const QString &amount) {
    JobWriter::LineItemRow l;
    l.Modified = true;
    l.PricingMethod = method;
    l.SalesItemNumber = method == 1 ? 1 : 5;
    l.Name = name;
    l.Description = name;
    l.Qty = QStringLiteral("1.00");
    l.Rate = amount;
    l.Amount = amount;
    l.Driver = 3;
    l.DriverRate = QStringLiteral("50.00%");
    l.DriverRateType = 2;
    l.DriverAmt = QStringLiteral("$1.00");
    return l;
}

// A new job of client 7 with stops at destinations 11, 12, 13, ... and line
// items of $10.00, $11.00, ...: two run lines, then fixed amounts.
inline JobWriter::JobRecord NewJob(int stops = 3, int items = 4, int32_t external = 0) {
    JobWriter::JobRecord j;
    j.ClientNumber = 7;
    j.CallInDateTime = DayCount::FromParts(2026, 12, 14, 9, 0);
    j.ReleaseDateTime = DayCount::FromParts(2026, 12, 14, 9, 5);
    j.Requester = QStringLiteral("  Mary  ");
    j.Reference = QStringLiteral("PO 1");
    j.TotalCharges = Currency::FromScaled(350000);
    j.TotalDriverAmt = Currency::FromScaled(40000);
    j.CourierNumber = Value::Long(0);
    j.PriorityNumber = Value::Long(1);
    j.ExternalJobNumber = external;
    j.StopsReordered = true;
    j.LineItemsReordered = true;
    for (int i = 0; i < stops; ++i)
        j.Stops.push_back(NewStop(11 + i));
    const char *names[] = {"Service Fee", "Service Fee", "Waiting", "Fuel"};
    for (int i = 0; i < items; ++i)
        j.LineItems.push_back(NewItem(i < 2 ? 1 : 2, QString::fromLatin1(names[i % 4]),
                                      QStringLiteral("$%1.00").arg(10 + i)));
    return j;
}

} // namespace SampleJob
