#pragma once
// The sales- and credit-item editor: adds or changes one SalesItem row with
// its pricing method and rate (a credit item's rate is stored negated and
// shown as its magnitude). Modeless, one instance, opened by the search
// window; a new item made for the job defaults, a driver's rates or a job
// goes straight to that window when it is saved.
#include <QDialog>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmEditSalesItem : public QDialog {
    Q_OBJECT
  public:
    // The editor opened on an item, or on a new one, for another window;
    // held while a step of the open editor waits, and run once it has
    // returned.
    static void Edit(int32_t SalesItemNumber, int16_t FromWhere);
    static void New(bool IsCredit, int16_t FromWhere, const QString &Name,
                    const QString &Description);

    void FillPricingMethodComboBox();
    void LaunchNew(bool IsCredit, int16_t FromWhere, const QString &Name,
                   const QString &Description);
    void Launch(int32_t SalesItemNumber, int16_t FromWhere);
    // Shows the rate again in the form of the selected pricing method.
    void ReformatRate();

    void cmdAccept_Click();
    void cmdCancel_Click();

    QLabel *lblSalesItemNumber = nullptr;
    QLabel *lblHoldFromWhere = nullptr;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtDescription = nullptr;
    QCheckBox *chkActive = nullptr;
    QCheckBox *chkCredit = nullptr;
    QCheckBox *chkTaxable = nullptr;
    QComboBox *cbPricingMethod = nullptr;
    QLineEdit *txtRate = nullptr;
    QPushButton *cmdAccept = nullptr;
    QPushButton *cmdCancel = nullptr;

  protected:
    void reject() override { cmdCancel_Click(); }

  private:
    friend struct WindowAccess;
    static frmEditSalesItem *Instance();
    static frmEditSalesItem *Current();
    frmEditSalesItem();
    ~frmEditSalesItem() override;
    void Unload();
    // Hands a saved item to the window that asked for it (by FindFromWhere).
    void ReportSaved(int32_t serial);

    QString m_kind; // "Sales " or "Credit "
    int32_t m_loadedChangeNumber = 0; // the row's change number when it was shown
};
