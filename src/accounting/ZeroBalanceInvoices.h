#pragma once
// Invoices still marked unpaid although less than a cent is due on them
// (payments that reached the total through rounding, or an overpayment):
// each is marked paid with its total rounded to cents, in a transaction of
// its own and with a new change number, so the live backup and the web
// status see it paid. A cancel keeps the invoices fixed so far.
#include "platform/Currency.h"
#include <QString>
#include <cstdint>
#include <functional>

namespace ZeroBalanceInvoices {

struct FixResult {
    int32_t Count = 0;          // invoices fixed
    Currency TotalDifference;   // the sum of their dues, signs kept
    Currency MaxDifference;     // the largest due by size
};

// Progress is called after every 15th invoice with the count so far; it
// returns false to stop.
FixResult FixAll(const std::function<bool(int32_t count)> &progress = nullptr);

// "No unpaid invoices found", or the three lines of the report.
QString ReportText(const FixResult &result);

} // namespace ZeroBalanceInvoices

namespace KVTGeneral {
// The Special Functions command FIXZEROINVOICES: fixes them behind the wait
// window and shows the report.
void FixZeroBalanceInvoices();
} // namespace KVTGeneral
