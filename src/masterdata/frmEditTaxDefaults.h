#pragma once
// "Tax Defaults": whether invoices carry tax, the rate (kept as a fraction,
// 0.07 for 7 percent) and the label printed for it, as the TaxOnInvoi,
// TaxRate and TaxLabel settings. Modeless, one instance; Accept writes them
// in one write, and one that fails is told while the window keeps what was
// typed.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class frmEditTaxDefaults : public QDialog {
    Q_OBJECT
  public:
    // Opens the window (loading it when it is not open); asked while its
    // own save waits, once that save is over.
    static void ShowWindow();

    void cmdAccept_Click();
    void cmdCancel_Click();

    QCheckBox *chkApplyTaxOnInvoice = nullptr;
    QLineEdit *txtTaxRate = nullptr;
    QLineEdit *txtTaxDescription = nullptr;
    QPushButton *cmdAccept = nullptr, *cmdCancel = nullptr;

  protected:
    void reject() override { cmdCancel_Click(); }

  private:
    friend struct WindowAccess;
    static frmEditTaxDefaults *Instance();
    static frmEditTaxDefaults *Current();
    frmEditTaxDefaults();
    ~frmEditTaxDefaults() override;
    // Reads the stored settings into the boxes.
    void LoadDefaults();
    void Unload();
    QString m_loadedRate; // the stored rate as loaded
};
