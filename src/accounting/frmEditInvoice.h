#pragma once
// "Edit Invoice Payments": the three payment slots of one invoice (amount,
// check number, date) and whether it counts as paid, corrected by hand.
// Nothing is computed from the amounts; the colours only show whether the
// Paid box agrees with them: green, paid in full but not marked paid; red,
// marked paid while the amounts differ. One window, modeless; Launch for
// another invoice replaces what it shows.
#include "accounting/InvoicePaymentsEdit.h"
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmEditInvoice : public QDialog {
    Q_OBJECT
  public:
    // Loads the invoice and shows the window; "Invoice <n> not found !"
    // and no window when there is none.
    static void Launch(int32_t InvoiceNumber);

    QLabel *Label3, *lblClientName, *Label4, *lblInvoiceDateTime, *In, *lblTotal;
    QLabel *Label5, *lblCutOffDate, *Label2, *lblAmtPaid, *lblInvoiceNumber;
    QCheckBox *chkPaid;
    QGroupBox *frPayments;
    std::array<QLabel *, 3> Label1{};
    std::array<QLineEdit *, 3> txtAmount{}, txtCheck{}, txtDate{};
    QPushButton *cmdAccept, *cmdCancel;

    void cmdAccept_Click();
    void cmdCancel_Click();
    void chkPaid_Click() { RecalcAmountPaid(); }
    void txtAmount_LostFocus() { RecalcAmountPaid(); }
    void RecalcAmountPaid();

  protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override { cmdCancel_Click(); }

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmEditInvoice *Current() { return s_instance; }
    frmEditInvoice();
    ~frmEditInvoice() override;
    void Show(const InvoicePaymentsEdit::Loaded &l);
    void MakeRoomForTexts();
    static frmEditInvoice *s_instance;
    InvoicePaymentsEdit::Loaded m_loaded;
    // The amount boxes' texts as shown after loading: an untouched box
    // keeps the stored amount exactly (four decimals), not its cents.
    std::array<QString, 3> m_shownAmounts;
    bool m_saving = false;
};
