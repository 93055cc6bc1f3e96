/*
 * Loads the unpaid invoices into the payment window and posts one check over the rows the user
 * marks. A post runs in a fixed order: ReadCheck validates the typed fields, ConfirmMarks asks
 * about the marks, PaymentPost::PostCheck writes, and ShowPosted brings the list up to date if the
 * window stays open. Until PostCheck is called nothing is written, so each refusal before it
 * simply returns to the window. The window itself holds the state between calls: grid rows, marks,
 * typed fields and the running total in Label1[4].
 */
#include "accounting/RecordPayments.h"
#include "accounting/InvoiceAmounts.h"
#include "accounting/InvoicePayments.h"
#include "accounting/Markpaid.h"
#include "accounting/PaymentPost.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/CommandGuard.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/HeldFileWait.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "shared/sFormUtils.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace KVTGeneral {

namespace {
using InvoicePayments::MarkedInvoice;

// LoadList reads these fields by position, 0 for the firm to 6 for the date, so a change to the
// column list must be carried over there. The LEFT JOIN keeps an invoice whose client record is
// not found; its firm is then null and is listed as blank.
const QString Unpaid = QStringLiteral(
    "SELECT Client.FirmName, Invoice.SerialNumber, Invoice.Total, Invoice.Pay1Amt, "
    "Invoice.Pay2Amt, Invoice.Pay3Amt, Invoice.DateTimeInvoiced FROM Invoice LEFT JOIN Client "
    "ON Invoice.ClientNumber = Client.SerialNumber WHERE Invoice.UnPaid = -1 "
    "ORDER BY Client.FirmName, Invoice.SerialNumber");

void LoadList(Markpaid *w) {
    QElapsedTimer clock;
    clock.start();
    FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Retrieving UnPaid Invoices"));
    Grid *g = w->vsFlexGrid1;
    int added = 0;
    {
        // The recordset holds its rows once open: a read given up leaves the
        // list shown, its count and the check typed as they were.
        Recordset rs;
        MSAccessLayerShared::OpenLinkedRS(rs, Unpaid, {}, false, false, true, false);
        w->ClearList();
        w->Label1[0]->setText(QStringLiteral("&List of Outstanding Invoices"));
        w->Text1[0]->setText(SharedFormats::ShortDate(DayCount::Today()));
        w->Text1[1]->clear();
        w->Text1[2]->clear();
        // There is no return here: the window still opens, with the heading row alone and a count
        // of 0.
        if (rs.Eof()) {
            wait.Close();
            Dialogs::MsgBox(QStringLiteral("No unpaid invoices found"), Msg::OKOnly);
        }
        g->SetRedraw(false);
        // The grid grows once: a row added at a time costs the table a
        // notification for every row.
        g->SetRows(int(rs.RecordCount()) + 1);
        for (; !rs.Eof(); rs.MoveNext()) {
            const Value firm = rs.Field(0), date = rs.Field(6);
            const Currency total = InvoiceAmounts::StoredMoney(rs.Field(2));
            // What is still due is the total less the three payment slots: 100.00 with 40.00 and
            // 10.00 paid lists 50.00.
            const Currency due = total - InvoiceAmounts::StoredMoney(rs.Field(3)) -
                                 InvoiceAmounts::StoredMoney(rs.Field(4)) -
                                 InvoiceAmounts::StoredMoney(rs.Field(5));
            // The count is raised before it is used, so the first invoice lands in row 1, below
            // the headings.
            w->SetInvoiceRow(++added, firm.IsNull() ? QString() : firm.ToText(),
                             rs.Field(1).ToLong(), total, due, date.IsNull() ? 0 : date.ToDate());
            // The wait window is refreshed and asked about a cancel at each fifteenth row, not at
            // each one.
            if (added % 15 == 0) {
                bool cancelled = false;
                FormUtilsShared::UpdateWaitWindow("Retrieving Unpaid Invoices Number Found: " +
                                                  QString::number(added));
                FormUtilsShared::CheckWaitCancel(cancelled);
                if (cancelled)
                    break;
            }
        }
        // If 200 invoices were found and the user cancels at 45, the grid shrinks from 201 rows to
        // 46.
        g->SetRows(added + 1); // a cancel keeps the rows read so far
        g->AutoSize(0, Markpaid::ColumnCount - 1);
        g->SetRedraw(true);
    }
    wait.Close();
    w->setWindowTitle("Record Payments - " + QString::number(added) + " Invoices in Window");
    SHARED_DebugLogModule::LogMessage("RecordPayments Load = " +
                                      QString::number(clock.elapsed() / 1000.0, 'f', 3));
    sFormUtils::ShowInFront(w);
}

// The refusals of a post, in the order the user meets them; false when one
// refused.
bool ReadCheck(Markpaid *w, PaymentPost::Check &check) {
    QLineEdit *dateBox = w->Text1[0], *amountBox = w->Text1[1], *numberBox = w->Text1[2];
    // The date is checked first; a text that gives no date stops the post and the box is coloured
    // to show where.
    const std::optional<double> date = SharedFormats::DateValue(dateBox->text());
    if (!date) {
        SHARED_StringUtilities::SetBackColor(dateBox, ColorFromBGR(0xFFFF00));
        dateBox->setFocus();
        Dialogs::MsgBox(QStringLiteral("I don't understand this date!"),
                        Msg::OKOnly | Msg::Critical);
        return false;
    }
    check.Date = *date;
    // An amount that cannot be read, or none at all, would post a check of 0.
    Currency amount;
    if (!SharedFormats::ReadCurrency(amountBox->text(), amount) || amount <= Currency()) {
        Dialogs::MsgBox(QStringLiteral("The Check Amount must be an amount of money above $0.00, "
                                       "such as 125.50.  Please correct it."),
                        Msg::OKOnly | Msg::Exclamation);
        amountBox->setFocus();
        return false;
    }
    check.Amount = amount;
    // The trimmed text is what gets posted, so blanks around the number neither count towards its
    // length nor pass for a number.
    check.Number = SHARED_StringUtilities::TrimBlanks(numberBox->text());
    if (check.Number.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("The Check Number field is empty!  Please fill it in."),
                        Msg::OKOnly | Msg::Exclamation);
        numberBox->setFocus();
        return false;
    }
    // The field holds 15 characters: a longer number is not cut to another.
    if (check.Number.size() > InvoicePayments::CheckNumberSize()) {
        Dialogs::MsgBox("The Check Number can hold at most " +
                            QString::number(InvoicePayments::CheckNumberSize()) +
                            " characters.  Please shorten it.",
                        Msg::OKOnly | Msg::Exclamation);
        numberBox->setFocus();
        return false;
    }
    return true;
}

// The questions about the marks; false when the post does not go on.
bool ConfirmMarks(Markpaid *w, const PaymentPost::Check &check,
                  const std::vector<int> &markedRows) {
    QString shown = w->Label1[4]->text();
    // The total comes from the text of the window's label, not from adding up the rows, so the
    // label has to be kept in step with the marks.
    const Currency markedTotal = SharedSubs::TextToCurrency(shown);
    const int count = int(markedRows.size());
    if (count == 0) {
        Dialogs::MsgBox(
            QStringLiteral("You haven't marked any Invoices paid!  Please double-click with the "
                           "mouse (or hit the spacebar when the highlight is on the correct line) "
                           "on the invoices that you wish to pay."),
            Msg::OKOnly | Msg::Information);
        return false;
    }
    const QString question =
        "You have marked " + QString::number(count) + (count > 1 ? " invoices" : " invoice") +
        " paid for a total of " +
        (markedTotal < Currency() ? "-" + SharedFormats::CurrencyText(-markedTotal)
                                  : SharedFormats::CurrencyText(markedTotal)) +
        ".  Are you ready to update the databases with this information?";
    if (Dialogs::MsgBox(question, Msg::YesNo | Msg::Question) != Msg::Yes)
        return false;
    // Compares the other marked rows with the first by the client name shown in the grid. The
    // question is asked at the first difference, and a Yes leaves the loop so that it is not asked
    // again for further rows.
    if (count > 1) {
        const QString first = w->vsFlexGrid1->TextMatrix(markedRows[0], Markpaid::ColClient);
        for (int r : markedRows) {
            if (w->vsFlexGrid1->TextMatrix(r, Markpaid::ColClient) == first)
                continue;
            const QString title = QStringLiteral("Multiple Clients Marked");
            // No is the default button, so pressing Enter does not carry on with mixed clients.
            if (Dialogs::MsgBox(
                    QStringLiteral(
                        "Did you intend to mark invoices paid for more than one Client?"),
                    Msg::YesNo | Msg::Question | Msg::DefaultButton2, title) != Msg::Yes) {
                Dialogs::MsgBox(
                    QStringLiteral("Well, you did.  Returning to Record Payments window."),
                    Msg::OKOnly | Msg::Exclamation, title);
                return false;
            }
            break;
        }
    }
    // With 300.00 marked, a check of 350.00 is refused here, one of 250.00 leads to the partial
    // payment question below, and one of exactly 300.00 goes on without a further question.
    if (check.Amount > markedTotal) {
        Dialogs::MsgBox(
            QStringLiteral("The Check Amount is greater than the Invoices that are marked 'Paid'.  "
                           "I don't know how to handle this.  Returning to the Record Payments "
                           "window."),
            Msg::OKOnly);
        return false;
    }
    if (check.Amount < markedTotal) {
        // One marked invoice gets the simple question; with several the user is told that the
        // check is spread and that the last invoice is the one paid in part.
        const QString partial =
            count == 1
                ? QStringLiteral("The Amount Due for the invoice and the Check Amount are "
                                 "different.  Is this a partial payment?")
                : QStringLiteral("The Check Amount is less than the Total Amount Due for the "
                                 "invoices you've marked for payment.  Shall I pay invoices "
                                 "as far as possible and enter a partial payment for the "
                                 "last Invoice?");
        if (Dialogs::MsgBox(partial, Msg::YesNo | Msg::Question | Msg::DefaultButton2) !=
            Msg::Yes) {
            Dialogs::MsgBox(QStringLiteral("Returning to the Record Payments window."),
                            Msg::OKOnly);
            return false;
        }
    }
    return true;
}

// After a Post/More: invoices paid off leave the list, the others reached
// show their new due, and no row stays marked.
void ShowPosted(Markpaid *w, const std::vector<int> &markedRows,
                const std::vector<InvoicePayments::SpreadStep> &steps) {
    // steps[i] belongs to markedRows[i]. The dues are set before any row is removed, because a
    // removal shifts the row numbers held in markedRows. The loop runs over the steps, so a marked
    // row without one keeps its listed due.
    for (size_t i = 0; i < steps.size(); ++i)
        w->SetListedDue(markedRows[i], steps[i].NewDue());
    Grid *g = w->vsFlexGrid1;
    // Goes from the bottom up: removing row 3 turns the old row 4 into row 3, and a loop going
    // down the list would skip it.
    for (int r = g->Rows() - 1; r >= 1; --r) {
        if (!w->IsMarked(r))
            continue;
        QString due = g->TextMatrix(r, Markpaid::ColDue);
        // A due of exactly zero means the invoice is paid off. A marked row with anything left
        // stays in the list and loses its mark.
        if (SharedSubs::TextToCurrency(due) == Currency())
            g->RemoveItem(r);
        else
            w->SetMarked(r, false);
    }
    // The amount and number are emptied for the next check, while the date in Text1[0] is left as
    // typed.
    w->Text1[1]->clear();
    w->Text1[2]->clear();
    // No row is marked any more, so the total that ConfirmMarks will read starts again from zero.
    w->Label1[4]->setText(QStringLiteral("$.00"));
    w->activateWindow();
    g->setFocus();
}

// True when the window is to close (a Post that wrote the check).
bool Post(Markpaid *w, int16_t Mode) {
    PaymentPost::Check check;
    if (!ReadCheck(w, check))
        return false;
    // The two lists are filled side by side: index i names the same invoice in both, which
    // ShowPosted relies on to match the steps to the rows.
    std::vector<int> markedRows;
    std::vector<MarkedInvoice> marked;
    for (int r = 1; r < w->vsFlexGrid1->Rows(); ++r)
        if (w->IsMarked(r)) {
            markedRows.push_back(r);
            // The due goes along as the user saw it in the list; the Changed result handled below
            // is about dues that no longer agree.
            marked.push_back(MarkedInvoice{w->RowSerial(r), w->ListedDue(r)});
        }
    if (!ConfirmMarks(w, check, markedRows))
        return false;

    PaymentPost::PostResult result;
    try {
        // These locals last for the try block, so the busy cursor and the wait window are gone
        // before any message below is shown.
        MousePointer::BusyCursor busy;
        FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Updating Files"));
        FormUtilsShared::HeldFileWaitShown waitShown;
        result = PaymentPost::PostCheck(check, marked);
    } catch (const DataError &e) {
        const QString notPosted = QStringLiteral("The check was not posted");
        // A file held elsewhere gets its own wording; other data errors are shown with number and
        // description.
        Dialogs::MsgBox(HeldFile::IsHeld(e) ? HeldFile::Message(notPosted, e)
                                            : notPosted + ": nothing was written.\r\n\r\nError " +
                                                  QString::number(e.Number) + ": " + e.Description,
                        Msg::OKOnly | Msg::Exclamation, QStringLiteral("Record Payments"));
        return false;
    }
    // A refusal without an error. The marks and the typed check stay in place, so the user can
    // look at them again.
    if (!result.Posted) {
        Dialogs::MsgBox(PaymentPost::ChangedDuesMessage(result.Changed),
                        Msg::OKOnly | Msg::Exclamation, QStringLiteral("Record Payments"));
        return false;
    }
    // A plain Post skips the update of the list, since the caller is about to close the window.
    if (Mode == 2)
        return true;
    ShowPosted(w, markedRows, result.Steps);
    return false;
}
} // namespace

void RecordPayments(int16_t Mode) {
    if (Mode == 1) {
        // The list of a window whose step waits (a check being posted to a
        // file another workstation holds) is that step's: it is read again
        // once that step has returned.
        if (GivenUpStep::OpensAfterWaitingStep(Markpaid::Current(), [] {
                GivenUpStep::Run(QStringLiteral("Record Payments"), [] { RecordPayments(1); });
            }))
            return;
        Markpaid *w = Markpaid::Instance();
        // Noted before the load, as it decides what a failure does: a window that was already open
        // stays, one not yet shown is closed.
        const bool shown = w->isVisible();
        try {
            // The list's read is a step of the window: while it waits,
            // nothing else changes the window.
            const WindowSteps::Running loading(w);
            LoadList(w);
        } catch (const DataError &) {
            // A list that could not be read (a file another workstation
            // held until the person gave up waiting) opens no window.
            if (!shown)
                w->close();
            // Passed on to the caller, unlike a DataError from PostCheck, which Post reports
            // itself.
            throw;
        }
        return;
    }
    if (Mode != 2 && Mode != 3)
        return;
    // Posting works on the window that is already there; without one there is nothing to post.
    Markpaid *w = Markpaid::Current();
    if (!w)
        return;
    bool close = false;
    {
        // The flag belongs to the window, so a second Post or Post/More that arrives while a
        // message or wait lets events run is dropped. The inner block ends the guard before the
        // close below.
        CommandGuard guard(w->Posting);
        if (!guard.Entered())
            return;
        close = Post(w, Mode);
    }
    // Closed once the post is over: the window refuses to close during it.
    if (close)
        w->close();
}

} // namespace KVTGeneral
