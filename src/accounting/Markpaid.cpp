/*
 * Builds and runs a modeless window over a grid of invoices in which the grid itself holds each
 * row's state: the mark is the text of the Paid cell and the exact due is the row data.
 * Double-clicks, the space bar and scanned codes all end in ToggleCurrentRow, which flips one mark
 * and adds the total up afresh. Posting is handed to KVTGeneral::RecordPayments, and while Posting
 * is set the handlers for clicks, keys and closing do nothing. A static pointer tracks the open
 * window and is dropped as it closes.
 */
#include "accounting/Markpaid.h"
#include "accounting/InvoicePayments.h"
#include "accounting/RecordPayments.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/OpenWrites.h"
#include "platform/Twips.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "shared/SharedVars.h"
#include "shared/Subs.h"
#include "shared/TextFieldLength.h"
#include "shared/sFormUtils.h"
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Markpaid *Markpaid::s_instance = nullptr;

namespace {
// In the order of Markpaid::Column, since the constructor uses the index as the column number.
const char *const Headings[Markpaid::ColumnCount] = {"Client", "Serial Num", "Paid",
                                                     "Amount", "Due",        "Date Inv."};
// IsMarked compares the cell with this same text, so whatever sets a mark must write exactly this.
const QString PaidMark = QStringLiteral("Paid");
} // namespace

// Gives the same window until it closes. The window deletes itself on closing, so a caller must
// neither delete it nor keep the pointer.
Markpaid *Markpaid::Instance() {
    if (!s_instance)
        s_instance = new Markpaid();
    return s_instance;
}

Markpaid::Markpaid() {
    setObjectName(QStringLiteral("Markpaid"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Mark Invoices Paid"));
    sFormUtils::PaintBackground(this, ColorFromBGR(0xC0C0C0));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);

    vsFlexGrid1 = new Grid(this);
    vsFlexGrid1->setObjectName(QStringLiteral("vsFlexGrid1"));
    sFormUtils::SetupGrid(vsFlexGrid1, false, false);
    vsFlexGrid1->SetAutoSearch(0); // the keys belong to the marks and the scanner
    // The list selects whole rows and edits nothing, so Tab has no cell to
    // go to: it goes on to the check's boxes (Shift+Tab back to the list).
    vsFlexGrid1->setTabKeyNavigation(false);
    // Seven columns: 0 to 5 have headings, 6 is the hidden day count.
    vsFlexGrid1->SetCols(ColDateDay + 1);
    for (int c = 0; c < ColumnCount; ++c)
        vsFlexGrid1->SetTextMatrix(0, c, QString::fromLatin1(Headings[c]));
    vsFlexGrid1->SetColHidden(ColDateDay, true);
    vsFlexGrid1->SetColAlignment(ColAmount, Qt::AlignRight | Qt::AlignVCenter);
    vsFlexGrid1->SetColAlignment(ColDue, Qt::AlignRight | Qt::AlignVCenter);
    vsFlexGrid1->installEventFilter(this);
    connect(vsFlexGrid1, &Grid::DblClick, this, &Markpaid::vsFlexGrid1_DblClick);
    // A sort on the date column is done again on the hidden day count, in the same direction. The
    // order is read before that second sort, and the indicator is then put on the date column, the
    // one the user sees.
    connect(vsFlexGrid1, &Grid::AfterSort, this, [this](int col) {
        if (col != ColDate)
            return;
        QHeaderView *header = vsFlexGrid1->horizontalHeader();
        const Qt::SortOrder order = header->sortIndicatorOrder();
        vsFlexGrid1->Sort(ColDateDay, order == Qt::AscendingOrder);
        header->setSortIndicator(ColDate, order);
    });

    // Places are in twips, 1440 to the inch.
    struct Place { int left, top, width, height; };
    const char *labelTexts[6] = {"", "Amount Marked", "&Check Amount", "Check Number", "$.00",
                                 "Check Date"};
    const Place labelPlaces[6] = {{240, 135, 4800, 210},  {7200, 285, 1560, 240},
                                  {7200, 1245, 1440, 240}, {7200, 2085, 1440, 240},
                                  {7200, 765, 1320, 240},  {7200, 2925, 1440, 240}};
    for (int i = 0; i < 6; ++i) {
        Label1[i] = new QLabel(QString::fromLatin1(labelTexts[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        const Place &p = labelPlaces[i];
        Twips::SetGeometry(Label1[i], p.left, p.top, p.width, p.height);
    }
    Label1[4]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const Place boxPlaces[3] = {{7200, 3165, 1560, 360}, {7200, 1485, 1560, 360},
                                {7200, 2325, 1560, 360}};
    for (int i = 0; i < 3; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        const Place &p = boxPlaces[i];
        Twips::SetGeometry(Text1[i], p.left, p.top, p.width, p.height);
    }
    // The check number is stored in one of the invoice's three check fields.
    TextFieldLength::Limit(Text1[2], "Invoice", "Pay1Chk");
    Label1[2]->setBuddy(Text1[1]);
    Label1[0]->setBuddy(vsFlexGrid1);
    Subs::WireDateBox(Text1[0], false);
    const char *buttonTexts[5] = {"&Post", "Post/&More", "Mark &All", "Mark &None", "Cancel"};
    for (int i = 0; i < 5; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(buttonTexts[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Otherwise QDialog could let Enter in one of the check's boxes press a button, Post among
        // them.
        Command1[i]->setAutoDefault(false);
        Twips::SetGeometry(Command1[i], 7200, 4005 + 360 * i, 1440, 360);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // Text1 is not numbered from top to bottom: amount (1), number (2), date (0) is the order on
    // the screen.
    setTabOrder(vsFlexGrid1, Text1[1]);
    setTabOrder(Text1[1], Text1[2]);
    setTabOrder(Text1[2], Text1[0]);
    setTabOrder(Text1[0], Command1[0]);
    for (int i = 0; i < 4; ++i)
        setTabOrder(Command1[i], Command1[i + 1]);

    // Below level 2 the list can still be marked and totalled, but not posted.
    if (KVTGlobals::UserLevel < 2) {
        Command1[0]->setEnabled(false);
        Command1[1]->setEnabled(false);
    }
    // Sized only once all the children exist, because resizeEvent moves them through their
    // pointers.
    Twips::SetWidth(this, 8910);
    Twips::SetHeight(this, 6495);
    Twips::SetGeometry(vsFlexGrid1, 135, 405, 6855, 5955);
}

// A newer window may own s_instance by now, as closeEvent gives it up before Qt deletes this one;
// the test keeps that pointer from being cleared.
Markpaid::~Markpaid() {
    if (s_instance == this)
        s_instance = nullptr;
}

// Leaves out QDialog::closeEvent on purpose of order: that one calls reject(), which here leads
// through Command1_Click(4) back to close().
void Markpaid::closeEvent(QCloseEvent *e) {
    if (Posting) {
        e->ignore();
        return;
    }
    e->accept();
    // WA_DeleteOnClose deletes later, from the event loop. Without this, a call of Instance() in
    // between would return the dying window.
    if (s_instance == this)
        s_instance = nullptr;
}

// Keeps the right-hand controls 1625 twips from the edge and gives the list the rest. At an inner
// width of 8910 the controls start at 7285 and the list, 6960 wide from 135, ends at 7095. The
// lower limits keep the two apart in a narrow window: the list then ends at 1635, the controls
// start at 1700.
void Markpaid::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    if (isMinimized())
        return;
    const int w = Twips::InnerWidth(this), h = Twips::InnerHeight(this);
    const int left = std::max(w - 1625, 1700);
    // Label1[0] stands above the list and stays there.
    for (int i = 1; i < 6; ++i)
        Twips::SetLeft(Label1[i], left);
    for (QWidget *c : Text1)
        Twips::SetLeft(c, left);
    for (QWidget *c : Command1)
        Twips::SetLeft(c, left);
    Twips::SetWidth(vsFlexGrid1, std::max(w - 1950, 1500));
    Twips::SetHeight(vsFlexGrid1, std::max(h - 525, 1000));
}

// Takes Enter and printable characters before the grid sees them. Ctrl and Alt combinations pass
// on, so the buttons' Alt shortcuts still work from the list.
bool Markpaid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == vsFlexGrid1 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            vsFlexGrid1_KeyPress(QChar(13), true);
            return true;
        }
        const QString t = k->text();
        if (!t.isEmpty() && t[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            vsFlexGrid1_KeyPress(t[0], false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- rows and marks ----------------------------------------------------------

void Markpaid::ClearList() {
    vsFlexGrid1->SetRows(1);
    Label1[4]->setText(QStringLiteral("$.00"));
    ScanBuffer.Clear();
}

void Markpaid::SetInvoiceRow(int r, const QString &client, int32_t serial, Currency total,
                             Currency due, double dateInvoiced) {
    vsFlexGrid1->SetTextMatrix(r, ColClient, client);
    vsFlexGrid1->SetTextMatrix(r, ColSerial, QString::number(serial));
    vsFlexGrid1->SetTextMatrix(r, ColAmount, InvoicePayments::DueText(total));
    vsFlexGrid1->SetTextMatrix(r, ColDate, dateInvoiced ? SharedFormats::ShortDate(dateInvoiced) : QString());
    // Six decimals of a day are about a tenth of a second, so invoices of one day still sort by
    // their time.
    vsFlexGrid1->SetTextMatrix(r, ColDateDay, QString::number(dateInvoiced, 'f', 6));
    SetListedDue(r, due);
}

bool Markpaid::IsMarked(int row) const {
    return vsFlexGrid1->TextMatrix(row, ColPaid) == PaidMark;
}

void Markpaid::SetMarked(int row, bool marked) {
    vsFlexGrid1->SetTextMatrix(row, ColPaid, marked ? PaidMark : QString());
}

Currency Markpaid::ListedDue(int row) const {
    return Currency::FromScaled(vsFlexGrid1->RowData(row).toLongLong());
}

// Row data keeps the scaled integer, so ListedDue returns the amount without parsing text. Cell
// and data must change together: RecalcMarked reads the cell, ListedDue the data.
void Markpaid::SetListedDue(int row, Currency due) {
    vsFlexGrid1->SetRowData(row, QVariant::fromValue<qlonglong>(due.Scaled()));
    vsFlexGrid1->SetTextMatrix(row, ColDue, InvoicePayments::DueText(due));
}

int32_t Markpaid::RowSerial(int row) const {
    return vsFlexGrid1->TextMatrix(row, ColSerial).toInt();
}

void Markpaid::ToggleCurrentRow() {
    const int r = vsFlexGrid1->Row();
    if (r < 1)
        return;
    SetMarked(r, !IsMarked(r));
    RecalcMarked();
}

// Adds up from nothing, so it is right after any change of marks. SetMarked does not call it;
// whoever calls SetMarked must bring the total up to date.
void Markpaid::RecalcMarked() {
    Currency sum;
    for (int r = 1; r < vsFlexGrid1->Rows(); ++r)
        if (IsMarked(r)) {
            QString t = vsFlexGrid1->TextMatrix(r, ColDue);
            sum += SharedSubs::TextToCurrency(t);
        }
    Label1[4]->setText(InvoicePayments::MarkedTotalText(sum));
}

// --- events ------------------------------------------------------------------

void Markpaid::Command1_Click(int Index) {
    // Holds for Cancel too, and for Escape, which arrives here through reject().
    if (Posting)
        return;
    // Taking the focus out of a check box ends the edit there before the button's work starts, and
    // the next scan lands in the list.
    vsFlexGrid1->setFocus();
    switch (Index) {
    case 0:
        KVTGeneral::RecordPayments(2);
        break;
    case 1:
        KVTGeneral::RecordPayments(3);
        break;
    case 2:
        // Sets the marks first and adds up once, not once per row.
        for (int r = 1; r < vsFlexGrid1->Rows(); ++r)
            SetMarked(r, true);
        RecalcMarked();
        break;
    case 3:
        for (int r = 1; r < vsFlexGrid1->Rows(); ++r)
            SetMarked(r, false);
        Label1[4]->setText(QStringLiteral("$.00"));
        break;
    case 4:
        close();
        break;
    default:
        break;
    }
}

void Markpaid::vsFlexGrid1_DblClick() {
    if (!Posting)
        ToggleCurrentRow();
}

// Characters gather in ScanBuffer until Enter turns them into the text to look up, so scanned and
// hand-typed codes take one path. An empty Lookup changes no mark.
void Markpaid::vsFlexGrid1_KeyPress(QChar key, bool enter) {
    if (Posting)
        return;
    if (enter) {
        const InvoiceScanBuffer::EnterResult r = ScanBuffer.Enter();
        if (!r.Lookup.isEmpty())
            FindInvoiceRow(r.Lookup);
        return;
    }
    if (key == QLatin1Char(' ')) {
        ScanBuffer.Clear();
        ToggleCurrentRow();
    }
    ScanBuffer.Add(key);
}

// Compares whole cells exactly, case included, and stops at the first hit from the top: of a
// client's several invoices, only the uppermost is toggled. Scanning the same invoice twice takes
// its mark off again. An empty list returns without a message.
void Markpaid::FindInvoiceRow(const QString &Text) {
    if (vsFlexGrid1->Rows() < 2)
        return;
    for (int r = 1; r < vsFlexGrid1->Rows(); ++r) {
        if (vsFlexGrid1->TextMatrix(r, ColSerial) == Text ||
            vsFlexGrid1->TextMatrix(r, ColClient) == Text) {
            // ToggleCurrentRow works on the grid's current row, so the found row must become
            // current first.
            vsFlexGrid1->SetRow(r);
            OpenWrites::RunWindowEvents();
            ToggleCurrentRow();
            return;
        }
    }
    QApplication::beep();
    Dialogs::MsgBox(QStringLiteral("Invoice not found!"), Msg::OKOnly);
}
