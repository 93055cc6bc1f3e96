#pragma once
// Erasing a job without deleting it: the job row keeps its serial number
// and gets the reference "ERASED" and the date, everything else of it
// Null; each of its stop rows becomes destination 0, sort 999, and each of
// its line items pricing method 0, sort 999, amounts 0. The job row and all
// of its rows change in one transaction.
#include <QString>
#include <cstdint>

namespace JobEraser {

struct EraseResult {
    bool Found = false;
    int32_t InvoiceNumber = 0; // the invoice the job was billed on, 0 none
    int StopsErased = 0;
    int LineItemsErased = 0;
};

// Erases job JobNumber on the day Today (a day count).
EraseResult EraseJob(int32_t JobNumber, double Today);

// Erases the job named by JobText and says so ("Job n was erased." or
// that it was not found).
EraseResult EraseAndReport(const QString &JobText, double Today);

// The Erase button: asks (the stronger question for an invoiced job),
// erases, and says what happened. False when the user did not answer Yes:
// nothing changed and the window stays open; otherwise it closes.
bool ConfirmAndErase(const QString &JobText, bool Invoiced, double Today);

} // namespace JobEraser
