// A workstation for the payment tests: a process of its own that posts
// checks on a data folder, printing a line for each.
//   qv_payment_worker <data folder> pay <invoice> <amount> <check number>
//       posts one check to one invoice, its listed due read first;
//       prints "POSTED" or "CHANGED"
//   qv_payment_worker <data folder> forever <count> <go file> <prefix>
//       until killed: each check pays the <count> lowest unpaid invoices in
//       full, check numbers <prefix>1, <prefix>2, ...; prints "P <n>" after
//       check n
#include "../../TestWorkstation.h"
#include "accounting/PaymentPost.h"
#include <cstdio>

namespace {
std::vector<InvoicePayments::MarkedInvoice> Unpaid(int limit, int32_t only = 0) {
    auto db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Invoices.kv3"));
    const SqliteResult r = db->Query(
        "SELECT " + InvoicePayments::RowColumns() +
            " FROM Invoice WHERE UnPaid = -1 AND (? = 0 OR SerialNumber = ?) ORDER BY SerialNumber "
            "LIMIT ?",
        {Value::Long(only), Value::Long(only), Value::Long(limit)});
    std::vector<InvoicePayments::MarkedInvoice> out;
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const InvoicePayments::InvoiceRow row = InvoicePayments::ReadRow(r, i);
        out.push_back({row.SerialNumber, InvoicePayments::AmountDue(row)});
    }
    return out;
}
} // namespace

int main(int argc, char **argv) {
    return TestWorkstation::Run(argc, argv, [](const TestWorkstation &station) {
        const QString mode = station.Mode();
        auto arg = [&](int i) { return station.Arg(i); };
        if (mode == QLatin1String("pay")) {
            PaymentPost::Check check;
            check.Date = DayCount::Today();
            Currency::TryParse(arg(4), check.Amount);
            check.Number = arg(5);
            const auto r = PaymentPost::PostCheck(check, Unpaid(1, arg(3).toInt()));
            std::printf(r.Posted ? "POSTED\n" : "CHANGED\n");
        } else if (mode == QLatin1String("forever")) {
            TestWorkstation::WaitFor(arg(4));
            for (int n = 1;; ++n) {
                const auto marked = Unpaid(arg(3).toInt());
                if (marked.empty())
                    return 0;
                PaymentPost::Check check;
                check.Date = DayCount::Today();
                for (const auto &m : marked)
                    check.Amount += m.Due;
                check.Number = arg(5) + QString::number(n);
                if (!PaymentPost::PostCheck(check, marked).Posted)
                    return 5;
                std::printf("P %d\n", n);
                std::fflush(stdout);
            }
        } else {
            return 2;
        }
        return 0;
    });
}
