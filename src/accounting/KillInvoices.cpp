/*
 * Erases a range of invoices, with their payments, and makes their jobs billable again.
 * KillInvoices asks for the range, gathers the figures for the question, and calls Erase with the
 * payments the user agreed to. Erase does the work in one transaction and reports a refusal or
 * changed payments through Outcome instead of writing. On changed payments KillInvoices reads the
 * figures again and repeats the question, so the erasing goes ahead only with the payments last
 * shown.
 */
#include "accounting/KillInvoices.h"
#include "accounting/InvoiceAmounts.h"
#include "accounting/InvoicingLock.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/PrintInvoiceReprint.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "data/WriteTransaction.h"
#include "platform/Dialogs.h"
#include "shared/BoundGrid.h"
#include "shared/CommandGuard.h"
#include "shared/FormUtilsShared.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedSubs.h"

namespace InvoiceEraser {

namespace {
constexpr int16_t JobTable = 101, InvoiceTable = 109;
const QString JobsOfRange =
    QStringLiteral("SELECT SerialNumber FROM main.Job WHERE InvoiceNumber BETWEEN ? AND ? "
                   "ORDER BY SerialNumber");
} // namespace

// Counts the invoices that carry a payment and sums all their slots. Comparing a Null amount with
// 0 is not true in SQL, so a row of Nulls and zeros is left out. The same method serves the
// question and the check inside the write, which keeps the two results comparable.
Payments PaymentsOn(SqliteDb &db, int32_t first, int32_t last) {
    const SqliteResult paid = db.Query(
        QStringLiteral("SELECT Pay1Amt, Pay2Amt, Pay3Amt FROM Invoice WHERE SerialNumber "
                       "BETWEEN ? AND ? AND (Pay1Amt <> 0 OR Pay2Amt <> 0 OR Pay3Amt <> 0)"),
        {Value::Long(first), Value::Long(last)});
    Payments out;
    out.Invoices = int(paid.rows.size());
    for (const std::vector<Value> &row : paid.rows)
        for (const Value &amount : row)
            out.Total += InvoiceAmounts::StoredMoney(amount);
    return out;
}

namespace {
// The erasing in one write on db.
void EraseOn(SqliteDb &db, int32_t first, int32_t last, const std::optional<Payments> &named,
             Outcome &out) {
    const std::vector<Value> range{Value::Long(first), Value::Long(last)};
    // The write holds the job file and the counter file: the jobs read in it
    // are every job on the invoices, each released with a number of its own,
    // and no invoicing can take a number (its recording waits on the counter
    // file) until the invoice counter is set back.
    WriteTransaction tx(db, WithCounters{});
    // The marker is read again here because invoicing may have started after KillInvoices looked.
    // This return and the next come before any change and without Commit.
    if (!InvoicingLock::Current().isEmpty()) {
        out.Refused = true;
        return;
    }
    // Counted again under the write's lock: a check posted while the
    // question was open is not erased without being named.
    if (named && PaymentsOn(db, first, last) != *named) {
        out.PaymentsChanged = true;
        return;
    }
    // Jobs are found by the invoice number they carry, not through the invoice rows, so jobs whose
    // invoice no longer exists are released too.
    const SqliteResult jobs = db.Query(JobsOfRange, range);
    out.Invoices = int(db.Execute(
        QStringLiteral("DELETE FROM Invoices.Invoice WHERE SerialNumber BETWEEN ? AND ?"), range));
    // The counter is moved only if a row was erased. It goes to the highest number left: with
    // 2005001230 to 2005001240 stored, erasing the last five gives 2005001235, while erasing from
    // the middle leaves 2005001240. An empty table gives 0.
    if (out.Invoices > 0) {
        const Value highest =
            db.Scalar(QStringLiteral("SELECT MAX(SerialNumber) FROM Invoices.Invoice"));
        out.Highest = highest.IsNull() ? 0 : highest.ToLong();
        MSAccessLayerShared::SetCounterOn(db, InvoiceTable, out.Highest, 2);
    }
    out.Jobs = int(jobs.rows.size());
    // Takes one block of change numbers, sized by the jobs read above; without jobs none is taken.
    const int32_t firstChange =
        out.Jobs == 0 ? 0 : MSAccessLayerShared::TakeChangeNumbersIn(db, JobTable, out.Jobs);
    const QString release = QStringLiteral("UPDATE main.Job SET InvoiceNumber = NULL, "
                                           "UnInvoiced = -1, ChangeNumber = ? "
                                           "WHERE SerialNumber = ?");
    for (int i = 0; i < out.Jobs; ++i)
        db.Execute(release, {Value::Long(firstChange + i), jobs.rows[size_t(i)][0]});
    tx.Commit();
}
} // namespace

Outcome Erase(int32_t first, int32_t last, std::optional<Payments> named) {
    // The job file ranks before the invoice file (DataFileRank.h).
    auto db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Jobs.kv3"));
    db->Attach(KVTGlobals::DataPath + QStringLiteral("Invoices.kv3"), QStringLiteral("Invoices"));
    // Runs outside RunWrite, so once per call and before the transaction begins, however often the
    // write is repeated.
    if (BeforeWrite)
        BeforeWrite();
    Outcome out;
    // Run again whole should its commit be refused.
    HeldFile::RunWrite([&] {
        // Clears what a refused attempt left behind, so counts and flags describe the last run
        // only.
        out = Outcome();
        EraseOn(*db, first, last, named, out);
    });
    return out;
}

} // namespace InvoiceEraser

namespace SHARED_DateUtilities {

namespace {
const QString NoJobs = QStringLiteral("No Jobs exist with the Invoice Numbers you asked for!");
const QString Complete = QStringLiteral("Kill Invoices Complete");

// What the question names: the invoices of the range, the jobs that carry
// their numbers and the payments erased with them.
struct Figures {
    int64_t invoices = 0, jobs = 0;
    InvoiceEraser::Payments payments;
};

// Invoices and jobs are counted separately because either can exist without the other. These
// figures are read outside the erasing transaction and may be out of date by the time the user
// answers.
Figures ReadFigures(int32_t first, int32_t last) {
    FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Searching for matching Invoices"));
    const std::vector<Value> bounds{Value::Long(first), Value::Long(last)};
    SqliteDb &db = PrintInvoiceModule::LinkedConnection();
    Figures f;
    f.invoices =
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE SerialNumber BETWEEN ? AND ?"),
                  bounds)
            .ToInt64();
    f.jobs =
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Job WHERE InvoiceNumber BETWEEN ? AND ?"),
                  bounds)
            .ToInt64();
    f.payments = InvoiceEraser::PaymentsOn(db, first, last);
    return f;
}
} // namespace

void KillInvoices() {
    // The flag is static so that it outlasts one call: a second start while the first still has a
    // dialog open returns at once.
    static bool running = false;
    CommandGuard guard(running);
    if (!guard.Entered())
        return;

    const QString answer = Dialogs::InputBox(
        QStringLiteral("Enter the Invoice Number(s) to erase as shown in the examples below:\r\n"
                       "\r\nOne Invoice: 1999001234\r\nA range of Invoices: 1999001234-1999001240"),
        QStringLiteral("Kill Invoices"));
    const PrintInvoiceModule::InvoiceRange range =
        PrintInvoiceModule::ParseInvoiceRange(answer, true);
    if (!range.Ok) {
        Dialogs::MsgBox(range.Message);
        return;
    }
    const QString refused =
        QStringLiteral("Invoices cannot be erased while invoicing is running: ");
    try {
        // This early look spares the user the question; the check that counts is the one in
        // EraseOn.
        const QString marker = InvoicingLock::Current();
        if (!marker.isEmpty()) {
            Dialogs::MsgBox(refused + marker, Msg::Exclamation);
            return;
        }
        Figures figures = ReadFigures(range.First, range.Last);
        // With no invoices but some jobs the run goes on after this message, so that those jobs
        // can still be released.
        if (figures.invoices == 0)
            Dialogs::MsgBox(QStringLiteral("No Invoices match the Serial Numbers you asked for!"),
                            Msg::Exclamation);
        if (figures.invoices == 0 && figures.jobs == 0) {
            Dialogs::MsgBox(NoJobs, Msg::Exclamation);
            Dialogs::MsgBox(Complete, Msg::Information);
            return;
        }
        const QString numbers =
            range.First == range.Last
                ? QStringLiteral("invoice number %1").arg(range.First)
                : QStringLiteral("invoice numbers %1 to %2").arg(range.First).arg(range.Last);
        InvoiceEraser::Outcome out;
        // Repeats only while Erase reports changed payments. Success and refusal both leave the
        // loop and are told apart below it; any answer but Yes ends the command.
        for (QString lead;;) {
            QString question =
                lead + QStringLiteral("Erase %1: %2 invoice(s), and make %3 job(s) billable again?")
                           .arg(numbers)
                           .arg(figures.invoices)
                           .arg(figures.jobs);
            if (figures.payments.Invoices > 0)
                question +=
                    QStringLiteral("\r\n\r\n%1 of the invoice(s) carry payments totalling %2, "
                                   "which are erased with them.")
                        .arg(figures.payments.Invoices)
                        .arg(SHARED_StringUtilities::FormatMoney(figures.payments.Total));
            if (Dialogs::MsgBox(question, Msg::YesNo | Msg::Question | Msg::DefaultButton2,
                                QStringLiteral("Kill Invoices")) != Msg::Yes)
                return;
            {
                FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Erasing Invoice Headers"));
                out = InvoiceEraser::Erase(range.First, range.Last, figures.payments);
            }
            if (!out.PaymentsChanged)
                break;
            lead = QStringLiteral("Payments on these invoices changed since you were asked; "
                                  "nothing was erased.\r\n\r\n");
            // The new figures feed both the next question and the next call of Erase. With the old
            // ones the comparison would fail again each time.
            figures = ReadFigures(range.First, range.Last);
        }
        // The marker is read afresh for the message, since it was empty when the command began.
        if (out.Refused) {
            Dialogs::MsgBox(refused + InvoicingLock::Current(), Msg::Exclamation);
            return;
        }
        // The messages use the counts from the write itself, not the figures read for the
        // question.
        if (out.Invoices > 0)
            Dialogs::MsgBox(QStringLiteral("Finished Invoice portion, ") +
                            QString::number(out.Invoices) + QStringLiteral(" invoices erased."));
        if (out.Jobs == 0)
            Dialogs::MsgBox(NoJobs, Msg::Exclamation);
        Dialogs::MsgBox(Complete, Msg::Information);
    } catch (const DataError &e) {
        BoundGrid::ReportDataError(
            QStringLiteral("The invoices could not be erased; nothing was changed."), e);
    }
}

} // namespace SHARED_DateUtilities
