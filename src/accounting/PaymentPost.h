#pragma once
// Posting one client check: the whole check, every invoice it reaches, in
// one transaction on Invoices.kv3, so that a failure or a killed program
// leaves it wholly posted or not at all. The change numbers are taken
// inside that transaction. Inside it every reached invoice is read
// again; when another workstation changed what is due on one (or paid or
// erased it) since the list was loaded, nothing is written and the changes
// are returned, for the user to reload the list.
#include "accounting/InvoicePayments.h"
#include <QString>
#include <optional>
#include <vector>

namespace PaymentPost {

struct Check {
    double Date = 0; // a whole day
    Currency Amount;
    QString Number; // trimmed, at most 15 characters
};

// A reached invoice whose stored due is no longer the one listed.
struct DueChange {
    int32_t SerialNumber = 0;
    Currency Listed;
    std::optional<Currency> Stored; // none: the invoice is gone or paid
};

struct PostResult {
    bool Posted = false;
    std::vector<InvoicePayments::SpreadStep> Steps; // what was written
    std::vector<DueChange> Changed;                 // why nothing was
};

PostResult PostCheck(const Check &check, const std::vector<InvoicePayments::MarkedInvoice> &marked);

// The message naming each changed invoice and by how much.
QString ChangedDuesMessage(const std::vector<DueChange> &changed);

} // namespace PaymentPost
