/*
 * Edits the three payments and the paid mark of one invoice in a single modeless window. Launch
 * loads the invoice and Show fills the boxes, keeping the loaded values and amount texts as a
 * baseline. RecalcAmountPaid adds up the amounts and colours the totals by whether they agree with
 * the paid mark. Accept builds an entry from the boxes and the baseline and writes it with the
 * change number read at loading, so that a row changed in the meantime leads to a question before
 * it is overwritten.
 */
#include "accounting/frmEditInvoice.h"
#include "shared/GivenUpStep.h"
#include "data/HeldFile.h"
#include "data/RowChangeCheck.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/Subs.h"
#include "shared/TextFieldLength.h"
#include "shared/TypeOverBox.h"
#include "shared/sFormUtils.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

// Points to the open editor, which Launch reuses for the next invoice; null once that editor has
// closed.
frmEditInvoice *frmEditInvoice::s_instance = nullptr;

namespace {
// Null becomes an empty box, and cmdAccept_Click turns an empty box back into Null.
QString DateText(const Value &v) {
    return v.IsNull() ? QString() : SharedFormats::GeneralDate(v.ToDate());
}
QString LongDate(const Value &v) {
    return v.IsNull() ? QString()
                      : DayCount::ToDate(v.ToDate()).toString(QStringLiteral("MM/dd/yyyy"));
}
// Sets both text roles because it serves labels and a check box alike, and a style may draw them
// from different ones.
void Paint(QWidget *w, const QColor &c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}
} // namespace

// Controls are placed at fixed twip positions first; MakeRoomForTexts then moves and widens them
// to suit their texts.
frmEditInvoice::frmEditInvoice() {
    setObjectName(QStringLiteral("frmEditInvoice"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Edit Invoice Payments"));
    Twips::SetWidth(this, 5595);
    Twips::SetHeight(this, 4890);
    // Creates, names and places a label in one call. Without a parent it belongs to the window;
    // with one, its position is relative to that parent.
    auto label = [this](QLabel *&l, const char *name, const char *text, int left, int top,
                        int width, QWidget *parent = nullptr) {
        l = new QLabel(QString::fromLatin1(text), parent ? parent : this);
        l->setObjectName(QString::fromLatin1(name));
        Twips::SetGeometry(l, left, top, width, 255);
    };
    label(Label3, "Label3", "Client:", 480, 240, 600);
    label(lblClientName, "lblClientName", "", 1080, 240, 3300);
    label(Label4, "Label4", "Invoice Date:", 480, 720, 1200);
    label(lblInvoiceDateTime, "lblInvoiceDateTime", "", 1680, 720, 1200);
    label(In, "In", "Invoice Amount:", 3000, 720, 1320);
    label(lblTotal, "lblTotal", "", 4320, 720, 1100);
    label(Label5, "Label5", "Cut Off Date:", 480, 1080, 1200);
    label(lblCutOffDate, "lblCutOffDate", "", 1680, 1080, 1200);
    label(Label2, "Label2", "Amount Paid:", 3000, 1080, 1320);
    label(lblAmtPaid, "lblAmtPaid", "", 4320, 1080, 1100);
    // Never seen by the user: it carries the invoice's serial number from Show to cmdAccept_Click.
    label(lblInvoiceNumber, "lblInvoiceNumber", "", 360, 3960, 1200);
    lblInvoiceNumber->hide();
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblAmtPaid->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chkPaid = new QCheckBox(QStringLiteral("Paid"), this);
    chkPaid->setObjectName(QStringLiteral("chkPaid"));
    // Puts the tick box to the right of its caption.
    chkPaid->setLayoutDirection(Qt::RightToLeft);
    Twips::SetGeometry(chkPaid, 4440, 240, 900, 255);
    // clicked follows a user's click but not setChecked, so filling the window in Show does not
    // set off the handler.
    connect(chkPaid, &QCheckBox::clicked, this, &frmEditInvoice::chkPaid_Click);

    frPayments = new QGroupBox(QStringLiteral("Payments"), this);
    frPayments->setObjectName(QStringLiteral("frPayments"));
    Twips::SetGeometry(frPayments, 360, 1680, 4935, 2295);
    const char *headings[3] = {"Amount", "Check Number", "Date"};
    for (int c = 0; c < 3; ++c) {
        // The name is left empty here because it needs the column index, which the next line adds.
        label(Label1[c], "", headings[c], 360 + 1440 * c, 360, 1335, frPayments);
        Label1[c]->setObjectName(QStringLiteral("Label1_%1").arg(c));
        Label1[c]->setAlignment(Qt::AlignCenter);
    }
    for (int i = 0; i < 3; ++i) {
        // Rows stand 480 twips apart, so the boxes for payments 1 to 3 have their tops at 720,
        // 1200 and 1680 within the group.
        auto box = [this, i](QLineEdit *&b, const char *name, int left) {
            b = new QLineEdit(frPayments);
            b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
            Twips::SetGeometry(b, left, 720 + 480 * i, 1335, 375);
        };
        box(txtAmount[i], "txtAmount", 360);
        box(txtCheck[i], "txtCheck", 1800);
        // The boxes count from 0 but the columns from 1: box 0 takes its limit from Pay1Chk, box 2
        // from Pay3Chk.
        TextFieldLength::Limit(txtCheck[i], "Invoice", QStringLiteral("Pay%1Chk").arg(i + 1));
        box(txtDate[i], "txtDate", 3240);
        txtAmount[i]->setAlignment(Qt::AlignRight);
        txtCheck[i]->setAlignment(Qt::AlignRight);
        // Lets eventFilter see the focus leave an amount box.
        txtAmount[i]->installEventFilter(this);
        TypeOverBox::Install(txtAmount[i]);
        Subs::WireDateBox(txtDate[i]);
    }
    cmdAccept = new QPushButton(QStringLiteral("Accept"), this);
    cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
    cmdAccept->setDefault(true);
    Twips::SetGeometry(cmdAccept, 600, 4320, 1215, 375);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Keeps Cancel from becoming the default button when it has the focus, so Enter does not turn
    // into Cancel there.
    cmdCancel->setAutoDefault(false);
    Twips::SetGeometry(cmdCancel, 3120, 4320, 1215, 375);
    connect(cmdAccept, &QPushButton::clicked, this, &frmEditInvoice::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditInvoice::cmdCancel_Click);

    MakeRoomForTexts();
}

void frmEditInvoice::MakeRoomForTexts() {
    // Captions and values as wide as their text push what stands right of
    // them further right; the two amounts keep one right edge, "Paid" its
    // place over them, and the window grows to hold it all.
    for (QLabel *l : {lblClientName, lblInvoiceDateTime, lblCutOffDate, lblTotal, lblAmtPaid})
        Twips::FitToText(l);
    // Both amounts are right-aligned, so they need one common width to end at the same edge.
    const int amountWidth = std::max(lblTotal->width(), lblAmtPaid->width());
    for (QLabel *l : {lblTotal, lblAmtPaid})
        l->resize(amountWidth, l->height());
    sFormUtils::KeepColumnsApart({{Label4, Label5},
                                  {lblInvoiceDateTime, lblCutOffDate},
                                  {In, Label2},
                                  {lblTotal, lblAmtPaid}});
    // Taking the larger x means the check box can move right but not left. It is placed before the
    // client row is spaced, because that row has to end clear of it.
    chkPaid->move(std::max(chkPaid->x(), lblTotal->x() + Twips::ToPixels(120)), chkPaid->y());
    sFormUtils::KeepColumnsApart({{Label3}, {lblClientName}, {chkPaid}});
    // The payment boxes keep the width their texts need, each heading as
    // wide as its column of boxes.
    for (int i = 0; i < 3; ++i)
        for (QLineEdit *b : {txtAmount[i], txtCheck[i], txtDate[i]})
            sFormUtils::KeepFieldWidth(b, sFormUtils::ReadableChars);
    // The first row stands for its whole column when the headings are widened.
    const QLineEdit *firstRow[3] = {txtAmount[0], txtCheck[0], txtDate[0]};
    for (int c = 0; c < 3; ++c)
        Label1[c]->resize(std::max(Label1[c]->width(), firstRow[c]->width()), Label1[c]->height());
    sFormUtils::KeepColumnsApart({{Label1[0], txtAmount[0], txtAmount[1], txtAmount[2]},
                                  {Label1[1], txtCheck[0], txtCheck[1], txtCheck[2]},
                                  {Label1[2], txtDate[0], txtDate[1], txtDate[2]}});
    // The group grows before the window, whose own size has to take in the enlarged group.
    sFormUtils::GrowToHoldControls(frPayments, 240);
    sFormUtils::GrowToHoldControls(this, 175);
}

// A closed editor is deleted later, when a new one may already be open; the test keeps the old one
// from clearing the new one's pointer.
frmEditInvoice::~frmEditInvoice() {
    if (s_instance == this)
        s_instance = nullptr;
}

// The pointer is dropped at closing and not left to the destructor, since deletion comes later and
// a Launch in between must not fill a window that is going away.
void frmEditInvoice::closeEvent(QCloseEvent *e) {
    e->accept();
    if (s_instance == this)
        s_instance = nullptr;
}

// The event is still passed on after the handler, so the box does its own work on losing the
// focus.
bool frmEditInvoice::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut)
        for (QLineEdit *b : txtAmount)
            if (watched == b)
                txtAmount_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void frmEditInvoice::Launch(int32_t InvoiceNumber) {
    // An editor whose step waits (its Accept writing to a file another
    // workstation holds) is changed by that step alone: the other invoice
    // replaces it once that step has returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, [InvoiceNumber] { Launch(InvoiceNumber); }))
        return;
    // The open editor's loading of the other invoice is a step of the
    // editor: while the read waits, what is typed there is refused rather
    // than lost under the other invoice.
    std::optional<WindowSteps::Running> loading;
    // Lasts until Launch returns, so it covers filling the window in Show as well as the read.
    // With no editor open there is nothing to protect.
    if (s_instance)
        loading.emplace(s_instance);
    // Loaded into a local first: an invoice that is not found leaves the open editor and its
    // baseline as they were.
    InvoicePaymentsEdit::Loaded l;
    {
        // The block ends the busy cursor before a message box can appear.
        MousePointer::BusyCursor busy;
        l = InvoicePaymentsEdit::Load(InvoiceNumber);
    }
    if (!l.Found) {
        Dialogs::MsgBox("Invoice " + QString::number(InvoiceNumber) + " not found !", Msg::OKOnly);
        return;
    }
    // Created only once the invoice is found, so a wrong number does not open an empty editor.
    if (!s_instance)
        s_instance = new frmEditInvoice();
    s_instance->Show(l);
}

// Also runs on an editor that is already open, so everything left from the previous invoice has to
// be set again here.
void frmEditInvoice::Show(const InvoicePaymentsEdit::Loaded &l) {
    m_loaded = l;
    setWindowTitle("Edit Invoice " + QString::number(l.SerialNumber) + " Payments");
    Twips::MakeRoomForCaption(this);
    lblInvoiceNumber->setText(QString::number(l.SerialNumber));
    lblClientName->setText(l.ClientName);
    lblInvoiceDateTime->setText(LongDate(l.DateTimeInvoiced));
    lblCutOffDate->setText(LongDate(l.CutOffDate));
    lblTotal->setText(SharedFormats::CurrencyText(l.Total));
    for (int i = 0; i < 3; ++i) {
        const InvoicePayments::Slot &s = l.Slots[i];
        // Kept so that Accept can tell an untouched amount from an edited one by comparing texts.
        m_shownAmounts[i] = SharedFormats::CurrencyText(s.Amt);
        txtAmount[i]->setText(m_shownAmounts[i]);
        txtCheck[i]->setText(s.Chk.IsNull() ? QString() : s.Chk.ToText());
        txtDate[i]->setText(DateText(s.Date));
        // Clears a colour that the previous invoice's date may have left on the box.
        SHARED_StringUtilities::SetBackColor(txtDate[i], SHARED_StringUtilities::ValidBackColor);
    }
    // Must come before RecalcAmountPaid, which picks its colours from the paid mark.
    chkPaid->setChecked(l.Paid);
    RecalcAmountPaid();
    show();
    raise();
    activateWindow();
    // The window opens in the first payment's amount: what is typed as it
    // opens is that amount.
    TypeOverBox::OpenIn(txtAmount[0]);
}

// Adds what the boxes show, not what was loaded. With "50", an empty box and "abc" the sum is 50:
// the empty box counts as zero and is filled in as such, while "abc" is left out and stays.
void frmEditInvoice::RecalcAmountPaid() {
    Currency sum;
    for (QLineEdit *b : txtAmount) {
        Currency amount;
        // Text that is no amount stays as typed (Accept refuses it) rather
        // than becoming $0.00 and losing the payment.
        if (!SharedFormats::ReadCurrency(b->text(), amount)) {
            if (!SHARED_StringUtilities::IsBlank(b->text()))
                continue;
            amount = Currency();
        }
        const QString shown = SharedFormats::CurrencyText(amount);
        // Text already in currency form is left alone, because setText would move the cursor and
        // drop the selection and undo history.
        if (b->text() != shown)
            b->setText(shown);
        sum += amount;
    }
    lblAmtPaid->setText(SharedFormats::CurrencyText(sum));
    // The new sum may be wider than the old one, so the layout is adjusted each time.
    MakeRoomForTexts();
    // Compares the texts, so a difference too small to show counts as equal.
    const bool same = lblTotal->text() == lblAmtPaid->text();
    // Green means the payments match the total but Paid is not ticked, red that Paid is ticked but
    // they differ, black that the two agree. With a total of 100 and payments of 100, an unticked
    // box gives green and a ticked one black; payments of 80 with the box ticked give red.
    const QColor colour = same && !chkPaid->isChecked()   ? ColorFromBGR(0xFF00)
                          : !same && chkPaid->isChecked() ? ColorFromBGR(0xFF)
                                                          : QColor(Qt::black);
    for (QWidget *w : {static_cast<QWidget *>(chkPaid), static_cast<QWidget *>(lblTotal),
                       static_cast<QWidget *>(lblAmtPaid)})
        Paint(w, colour);
}

void frmEditInvoice::cmdAccept_Click() {
    // A write can wait on a held file, and a second press during that time must not start another.
    if (m_saving)
        return;
    // What the window shows as the step begins is what is written, however
    // long the write waits.
    InvoicePaymentsEdit::Entry entry;
    entry.SerialNumber = lblInvoiceNumber->text().toInt();
    const int32_t changeNumberRead = m_loaded.ChangeNumber;
    for (int i = 0; i < 3; ++i) {
        InvoicePayments::Slot &s = entry.Slots[i];
        const QString amountText = txtAmount[i]->text();
        // An amount whose text was not changed goes back exactly as loaded, so decimals the
        // currency text does not show are not rounded away by an Accept that only touched
        // something else.
        if (amountText == m_shownAmounts[i]) {
            s.Amt = m_loaded.Slots[i].Amt;
        } else if (SHARED_StringUtilities::IsBlank(amountText)) {
            s.Amt = Currency();
        } else if (!SharedFormats::ReadCurrency(amountText, s.Amt)) {
            // Stops before anything is written, and puts the user in the box that needs
            // correcting.
            Dialogs::MsgBox("The amount of payment " + QString::number(i + 1) + " (\"" +
                                amountText + "\") is not an amount of money.  Please correct it.",
                            Msg::OKOnly | Msg::Exclamation);
            txtAmount[i]->setFocus();
            return;
        }
        // Empty or unreadable text is stored as Null, and so is a day count of 0.
        const std::optional<double> date =
            SharedFormats::ReadDateTime(txtDate[i]->text().trimmed());
        s.Date = date && *date != 0 ? Value::Date(*date) : Value::Null();
        // Trimmed before it is cut, so leading blanks do not use up the column's length. A box
        // with only blanks gives Null.
        const QString chk = SHARED_StringUtilities::TrimBlanks(txtCheck[i]->text())
                                .left(InvoicePayments::CheckNumberSize());
        s.Chk = chk.isEmpty() ? Value::Null() : Value::Text(chk);
    }
    entry.Paid = chkPaid->isChecked();

    // Set only after the amounts have been checked, since the return for a bad amount comes before
    // the object that resets it exists.
    m_saving = true;
    // Resets m_saving on every way out: a declined overwrite, a failed write or a normal close.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_saving};
    using InvoicePaymentsEdit::WriteOutcome;
    WriteOutcome outcome;
    try {
        {
            MousePointer::BusyCursor busy;
            // With false, a row whose change number no longer matches is reported as Changed and
            // not overwritten.
            outcome = InvoicePaymentsEdit::Write(entry, changeNumberRead, false);
        }
        if (outcome == WriteOutcome::Changed) {
            if (!RowChangeCheck::AskOverwrite("invoice " + QString::number(entry.SerialNumber)))
                return; // nothing written; the window stays for Cancel or another try
            // The user agreed to overwrite, so the same entry is written again with true.
            outcome = InvoicePaymentsEdit::Write(entry, changeNumberRead, true);
        }
    } catch (const DataError &e) {
        // The window stays open with the typed payments, so Accept can be pressed again.
        Dialogs::MsgBox(HeldFile::NotSavedMessage(QStringLiteral("The payments were not saved"), e),
                        Msg::OKOnly | Msg::Exclamation, QStringLiteral("Edit Invoice Payments"));
        return;
    }
    // The row no longer exists, so after the message the editor closes just as it does after a
    // successful write.
    if (outcome == WriteOutcome::Gone)
        Dialogs::MsgBox("Invoice " + QString::number(entry.SerialNumber) + " not found !",
                        Msg::OKOnly);
    close();
}

// Nothing has been written before Accept, so closing is enough to drop the changes.
void frmEditInvoice::cmdCancel_Click() {
    close();
}
