/*
 * Turns a typed invoice number or range into fresh printouts of invoices already on file.
 * ReprintInvoices asks for the numbers, has ParseInvoiceRange check them, reads the matching rows
 * and hands them one by one to ReprintOne, which gathers client, jobs and payments and passes them
 * to PrintInvoice. The printing and the write-back of the total belong together: the total is
 * stored after PrintInvoice has returned with KVTGlobals::InvoicePrinted set and no cancel. A
 * cancel travels through one shared bool, while a lookup that finds nothing travels back as
 * Outcome::Stop.
 */
#include "accounting/PrintInvoiceReprint.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/ReportRun.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "data/WriteTransaction.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "shared/BoundGrid.h"
#include "shared/CommandGuard.h"
#include "shared/FormUtilsShared.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedVars.h"
#include "shared/sWebBrowserCode.h"
#include <cmath>

namespace PrintInvoiceModule {

namespace {
// Handed to TakeChangeNumbersIn when the total of an Invoice row is rewritten.
constexpr int16_t InvoiceTable = 109;

// Ok keeps its default of false and both numbers stay 0, so a caller has to test Ok before it uses
// the range.
InvoiceRange Refused(const QString &message) {
    InvoiceRange r;
    r.Message = message;
    return r;
}

// A payment slot that was not filled in counts as zero.
Currency Money(const Value &v) {
    return v.IsNull() ? Currency() : v.ToCurrency();
}

// The period line of an invoice with its stored cut-off; empty without one.
QString PeriodText(const Value &cutOff) {
    // Null and a stored 0 both mean that the invoice has no cut-off, and the period line is then
    // left blank.
    const double day = cutOff.IsNull() ? 0 : cutOff.ToDate();
    if (day == 0)
        return QString();
    return QStringLiteral("This Invoice includes Completed Jobs delivered on or before ") +
           SharedFormats::ShortDate(day) + QLatin1Char('.');
}

// Next is also the answer after a cancel; the caller tells the two apart by the cancelled flag.
enum class Outcome { Next, Stop };

// Reprints the invoice of row i; Stop ends the whole reprint (a message was shown).
Outcome ReprintOne(const SqliteResult &invoices, size_t i, const QString &message,
                   bool &cancelled) {
    // Columns are found by name because the row comes from SELECT *, so their order in the table
    // does not matter.
    const auto field = [&](const char *name) {
        return invoices.rows[i][invoices.ColumnIndex(QString::fromLatin1(name))];
    };
    const int32_t number = field("SerialNumber").ToLong();
    // A null client number becomes 0 and goes through the same lookup, which ends in the message
    // below if no client has that number.
    const int32_t clientNumber =
        field("ClientNumber").IsNull() ? 0 : field("ClientNumber").ToLong();
    FormUtilsShared::UpdateWaitWindow(QStringLiteral("Gathering Information for Invoice ") +
                                      QString::number(number));
    SqliteDb &db = LinkedConnection();
    const SqliteResult clients = db.Query(
        QStringLiteral("SELECT * FROM Client WHERE SerialNumber = ?"), {Value::Long(clientNumber)});
    if (clients.rows.empty()) {
        // The wait window goes first, so that it does not stand beside the message.
        FormUtilsShared::CloseWaitWindow();
        Dialogs::MsgBox(QStringLiteral("Can't find the Client for this Invoice!"),
                        Msg::Exclamation);
        return Outcome::Stop;
    }
    const InvoiceClient client = ClientFromRow(clients, 0);
    // Jobs of older data carry only the last eight digits of the number.
    const SqliteResult jobRows = db.Query(
        QStringLiteral("SELECT * FROM Job WHERE InvoiceNumber = ? OR InvoiceNumber = ? ORDER BY ") +
            (client.IsSortByRef ? QStringLiteral("Reference, SerialNumber")
                                : QStringLiteral("SerialNumber")),
        {Value::Long(number), Value::Long(number % 100000000)});
    // An invoice without jobs ends the whole range; the invoices before it stay printed and their
    // totals stay stored.
    if (jobRows.rows.empty()) {
        FormUtilsShared::CloseWaitWindow();
        Dialogs::MsgBox(
            QStringLiteral("I found your Invoice, but no Jobs exist with that Invoice Number!"),
            Msg::Exclamation);
        return Outcome::Stop;
    }
    std::vector<InvoiceJob> jobs;
    for (size_t j = 0; j < jobRows.rows.size(); ++j)
        jobs.push_back(JobFromRow(jobRows, j));

    std::vector<PaymentEntry> payments;
    // Builds the column names Pay1Amt, Pay1Date, Pay1Chk and so on up to slot 3. Three entries are
    // pushed whatever the row holds, an empty slot as amount 0 and day 0, so the position in the
    // list is the slot number less one.
    for (int slot = 1; slot <= 3; ++slot) {
        const QByteArray n = QByteArray::number(slot);
        PaymentEntry p;
        p.Amount = Money(field(("Pay" + n + "Amt").constData()));
        const Value date = field(("Pay" + n + "Date").constData());
        p.PayDate = date.IsNull() ? 0 : date.ToDate();
        p.CheckNumber = sWebBrowserCode::NullToEmpty(field(("Pay" + n + "Chk").constData()));
        payments.push_back(p);
    }

    // The time of day is cut off both dates. Otherwise an invoice made this morning would differ
    // from now and be given an Original Date line on the same day.
    const double today = std::floor(DayCount::Now());
    const Value invoiced = field("DateTimeInvoiced");
    const double invoicedDay = invoiced.IsNull() ? 0 : std::floor(invoiced.ToDate());
    InvoiceTexts texts;
    texts.DocName = QStringLiteral("KVT Invoice ") + QString::number(number);
    texts.HeaderLeft = QStringLiteral("Inv #") + QString::number(number);
    texts.HeaderTitle = QStringLiteral("INVOICE");
    texts.HeaderRight = SharedFormats::ShortDate(today);
    if (invoicedDay != today)
        texts.TopBoxText = QStringLiteral("Original Date ") + SharedFormats::ShortDate(invoicedDay);
    texts.InvMessage = message;
    texts.PeriodText = PeriodText(field("CutOffDate"));
    texts.FooterLeft = client.FirmName + QStringLiteral(" Invoice");
    texts.PageOnRefChange = client.IsPageInvWhenRefChanges;

    // Last chance to cancel before anything is drawn. Next is returned rather than Stop so that
    // the loop in ReprintInvoices goes on to its own test and shows the abort message.
    FormUtilsShared::CheckWaitCancel(cancelled);
    if (cancelled)
        return Outcome::Next;
    // Starts as the stored total; the same variable goes through PrintInvoice and is what the
    // UPDATE below writes.
    Currency total = Money(field("Total"));
    PrintInvoice(client, jobs, payments, texts, true, total, cancelled);
    if (KVTGlobals::InvoicePrinted && !cancelled) {
        // One write of the total with a change number taken inside it, run
        // again whole should its commit be refused.
        auto invoicesFile = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Invoices.kv3"));
        HeldFile::RunWrite([&] {
            WriteTransaction tx(*invoicesFile, WithCounters{});
            const int32_t change =
                MSAccessLayerShared::TakeChangeNumbersIn(*invoicesFile, InvoiceTable, 1);
            // Sets the total outright instead of adding to it, so running the block a second time
            // leaves the same amount.
            invoicesFile->Execute(QStringLiteral("UPDATE Invoice SET ChangeNumber = ?, Total = ? "
                                                 "WHERE SerialNumber = ?"),
                                  {Value::Long(change), Value::Money(total), Value::Long(number)});
            tx.Commit();
        });
    }
    return Outcome::Next;
}
} // namespace

// The length decides the form: 10 characters are one number, 21 are two with a separator at index
// 10. "1999001234-1999001240" splits into its first ten and last ten characters; an empty answer
// fits neither form and is refused. The order of the two is not compared, so a range typed
// backwards is accepted here and then matches no rows in the BETWEEN query.
InvoiceRange ParseInvoiceRange(const QString &answer, bool anySeparator) {
    QString first, last;
    if (answer.size() == 10) {
        if (!SHARED_StringUtilities::MatchesMask(QStringLiteral("##########"), answer))
            return Refused(InvoiceRangeMessage);
        first = last = answer;
    } else if (answer.size() == 21) {
        first = answer.left(10);
        last = answer.right(10);
        const QString mask = QStringLiteral("##########");
        if (!SHARED_StringUtilities::MatchesMask(mask, first) ||
            !SHARED_StringUtilities::MatchesMask(mask, last) ||
            (!anySeparator && answer[10] != QLatin1Char('-')))
            return Refused(InvoiceRangeMessage);
    } else {
        return Refused(InvoiceRangeMessage);
    }
    InvoiceRange r;
    bool ok = false;
    // Ten digits can still be too large for 32 bits: 2147483647 passes, 2147483648 fits the mask
    // but fails here.
    SHARED_StringUtilities::TryParseLong(first, r.First, ok);
    if (!ok)
        return Refused(first + QStringLiteral(" is an invalid serial number."));
    SHARED_StringUtilities::TryParseLong(last, r.Last, ok);
    if (!ok)
        return Refused(last + QStringLiteral(" is an invalid serial number."));
    r.Ok = true;
    return r;
}

void ReprintInvoices() {
    // Previews and the wait window let events run: a second start waits its turn.
    static bool running = false;
    // Both guards are locals of the function, so they are held through all the prompts and
    // previews and given back on each return.
    CommandGuard guard(running);
    if (!guard.Entered())
        return;
    // The invoices are drawn into the one preview document a report may be using.
    const ReportRun::Turn turn(QStringLiteral("reprint of invoices"));
    if (!turn.Held())
        return;
    const QString answer = Dialogs::InputBox(
        QStringLiteral("Enter the Invoice Number(s) to reprint as shown in the examples below:\r\n"
                       "\r\nOne Invoice: 1999001234\r\nA range of Invoices: "
                       "1999001234-1999001240\r\n"),
        QStringLiteral("Reprint Invoices"));
    const InvoiceRange range = ParseInvoiceRange(answer);
    if (!range.Ok) {
        Dialogs::MsgBox(range.Message);
        return;
    }
    try {
        FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Gathering Invoice Information"));
        // Read once, so that all invoices of the range carry the same message text.
        const QString message = InvoiceMessage();
        const SqliteResult invoices = LinkedConnection().Query(
            QStringLiteral("SELECT * FROM Invoice WHERE SerialNumber BETWEEN ? AND ?"),
            {Value::Long(range.First), Value::Long(range.Last)});
        if (invoices.rows.empty()) {
            wait.Close();
            Dialogs::MsgBox(QStringLiteral("No Invoices match the Serial Numbers you asked for!"),
                            Msg::Exclamation);
            return;
        }
        bool cancelled = false;
        FormUtilsShared::CheckWaitCancel(cancelled);
        for (size_t i = 0; i < invoices.rows.size() && !cancelled; ++i) {
            if (ReprintOne(invoices, i, message, cancelled) == Outcome::Stop)
                return;
            // Catches a cancel made inside ReprintOne as well as one made since, before the next
            // invoice is begun.
            FormUtilsShared::CheckWaitCancel(cancelled);
            if (cancelled) {
                Dialogs::MsgBox(QStringLiteral("Reprint Invoice Aborted by User"));
                return;
            }
        }
    } catch (const DataError &e) {
        // The wait window was a local of the try block and is already gone when this message
        // appears. Each total is written in its own transaction, so a failure partway leaves the
        // earlier invoices as they were stored.
        BoundGrid::ReportDataError(QStringLiteral("The invoices could not be reprinted."), e);
    }
}

} // namespace PrintInvoiceModule
