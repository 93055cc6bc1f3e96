#pragma once
// What the Invoice List reads: the invoices of the chosen clients and dates
// with one row for each payment slot in use (always one for slot 1), and
// the texts of its filter labels. Every value goes into the query bound:
// names as text, the client number as a Long, the dates as date values.
#include "platform/Value.h"
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace InvoiceListQuery {

enum Mode : int16_t { SingleClient = 1, LikeName = 2, NameRange = 3 };

// The list's filter as the launches hand it over (texts as typed).
struct Filter {
    int16_t mode = NameRange;
    QString ClientNumber;      // mode 1
    QString NamePrefix;        // mode 2
    QString FirstName, LastName; // mode 3
    int16_t IncludeWeekly = -1, IncludeMonthly = -1; // mode 3
    QString FromDate, ThruDate; // all modes; empty: that side is open
};

// True when a date box's text is not empty and no date.
bool IsBadDate(const QString &text);
// The date box that is not empty and no date ("From" or "Thru"); none when
// both can be used.
std::optional<QString> BadDate(const Filter &f);

struct Statement {
    QString Sql;
    std::vector<Value> Params;
};
// The query (the filter's dates must be readable: see BadDate). Its columns:
// Client, Invoice, Date, Total, UnPaid, Payment, Date Paid, Check Number,
// IsWeekPay, ClientNumber, Slot; ordered by client, invoice newest first,
// check number, slot. Two slots holding the same payment stay two rows.
Statement Build(const Filter &f);

// The eight filter labels: First, Last captions, client start and end,
// weekly, monthly, date start and end.
struct Labels {
    QString First, Last, ClientStart, ClientEnd, Weekly, Monthly, DateStart, DateEnd;
};
Labels LabelsOf(const Filter &f);

} // namespace InvoiceListQuery
