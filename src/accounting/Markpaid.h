#pragma once
// "Mark Invoices Paid": the unpaid invoices, marked one by one (double-click,
// space bar, or a bar-code scanner typing the invoice's code and Enter) as
// the invoices a client check pays, with the running total of their dues
// and the check's amount, number and date. Loading the list and posting the
// check are KVTGeneral::RecordPayments' work; this window holds the marks.
// One window, modeless; the list is what the load read.
#include "accounting/InvoiceScanBuffer.h"
#include "accounting/RecordPayments.h"
#include "platform/Currency.h"
#include <QDialog>
#include <array>
#include <cstdint>

class Grid;
class QLabel;
class QLineEdit;
class QPushButton;

class Markpaid : public QDialog {
    Q_OBJECT
  public:
    enum Column {
        ColClient = 0,
        ColSerial,
        ColPaid,
        ColAmount,
        ColDue,
        ColDate,
        ColumnCount,
        // Hidden: the invoice date as a day count, by which the date column sorts.
        ColDateDay = ColumnCount
    };

    std::array<QLabel *, 6> Label1{};
    Grid *vsFlexGrid1;
    std::array<QLineEdit *, 3> Text1{}; // 0 Check Date, 1 Check Amount, 2 Check Number
    std::array<QPushButton *, 5> Command1{};

    // 0 Post, 1 Post/More, 2 Mark All, 3 Mark None, 4 Cancel.
    void Command1_Click(int Index);
    void vsFlexGrid1_DblClick();
    // A key typed in the list: space, Enter (the scanned code) or any other
    // character (into the scan buffer).
    void vsFlexGrid1_KeyPress(QChar key, bool enter);
    // Finds the first row whose invoice number or client name is Text and
    // toggles it; "Invoice not found!" when none is.
    void FindInvoiceRow(const QString &Text);

    // Rows and marks.
    void ClearList();
    // Fills row r with an invoice (the grid has the row already); Due is
    // kept exactly beside its shown text; a date of 0 shows nothing.
    void SetInvoiceRow(int r, const QString &client, int32_t serial, Currency total, Currency due,
                       double dateInvoiced);
    bool IsMarked(int row) const;
    void SetMarked(int row, bool marked);
    // Toggles the current row (below the heading) and recomputes the total.
    void ToggleCurrentRow();
    // Amount Marked: the sum of the shown dues of the marked rows.
    void RecalcMarked();
    Currency ListedDue(int row) const;
    void SetListedDue(int row, Currency due);
    int32_t RowSerial(int row) const;

    InvoiceScanBuffer ScanBuffer;
    // True while a post runs (its CommandGuard's flag): a second click or
    // key meanwhile does nothing, and the window does not close.
    bool Posting = false;

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override { Command1_Click(4); }

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    // Record Payments reads the window's list and posts its checks.
    friend void KVTGeneral::RecordPayments(int16_t Mode);
    // The open window; nullptr when none.
    static Markpaid *Current() { return s_instance; }
    // The open window, or a new one.
    static Markpaid *Instance();
    Markpaid();
    ~Markpaid() override;
    static Markpaid *s_instance;
};
