#pragma once
// The client editor: adds or changes one Client row (address, contact, the
// flags of job entry and invoicing, discount, driver adjustment and the web
// login). Modeless, one instance; opened by the search window and by the job
// editor, to which a save hands the client back (FindFromWhere 4).
#include "masterdata/EditorWindows.h"
#include <QDialog>
#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmEditClient : public QDialog {
    Q_OBJECT
  public:
    // The editor opened on a client, or on a new one, for another window
    // (the search, the job editor); held while a step of the open editor
    // waits, and run once it has returned.
    static void Edit(int32_t SerialNumber, int16_t FromWhere);
    static void New(int16_t FromWhere, const QString &FirmName);

    void LaunchNew(int16_t FromWhere, const QString &FirmName);
    void Launch(int32_t SerialNumber, int16_t FromWhere);

    void cmdAccept_Click();
    void cmdCancel_Click();
    void chkPageBreakOnRefChange_Click();
    void chkSortInvoiceByRef_Click();
    // Colours the login or password box yellow when its length is 1 to 3 or
    // over 20, white otherwise.
    void ColourLoginBox(QLineEdit *box);

    QLabel *lblHoldSerialNumber = nullptr;
    QLabel *lblHoldFromWhere = nullptr;
    QLineEdit *txtFirmName = nullptr, *txtAddr1 = nullptr, *txtAddr2 = nullptr, *txtCity = nullptr,
              *txtState = nullptr, *txtZip = nullptr;
    QLineEdit *txtPhone = nullptr, *txtFax = nullptr;
    QLineEdit *txtContact = nullptr, *txtEmailAddress = nullptr, *txtWSPLoginName = nullptr,
              *txtWSPPassword = nullptr, *txtDiscount = nullptr, *txtDriverAdjust = nullptr;
    QCheckBox *chkReferenceRequired = nullptr, *chkContactPersonRequired = nullptr,
              *chkWeeklyBilling = nullptr, *chkUseDiscountRate = nullptr,
              *chkDiscountIsAmount = nullptr, *chkDiscountOnRunOnly = nullptr,
              *chkShowDatesOnInvoice = nullptr, *chkShowContactPersonOnInvoice = nullptr,
              *chkPageBreakOnRefChange = nullptr, *chkSortInvoiceByRef = nullptr,
              *chkCODOnly = nullptr, *chkEmailOnJobDone = nullptr, *chkWebStatusPermitted = nullptr,
              *chkOnlineOrderEntryPermitted = nullptr;
    QPushButton *cmdAccept = nullptr;
    QPushButton *cmdCancel = nullptr;

  protected:
    void reject() override { cmdCancel_Click(); }

  private:
    friend struct WindowAccess;
    // The open editor, made when there is none.
    static frmEditClient *Instance();
    // The open editor; nullptr when none is open.
    static frmEditClient *Current();

    frmEditClient();
    ~frmEditClient() override;
    void Unload();
    // The refusals of the login, password, discount and driver adjustment
    // boxes; true when the save may go on.
    bool CheckInput();
    // The client's fields as the window shows them.
    EditorWindows::ShownRow Shown() const;

    struct FlagBox {
        const char *field;
        QCheckBox *box;
    };
    std::vector<FlagBox> m_flags;     // in the order a save writes them
    int32_t m_loadedChangeNumber = 0; // the row's change number when it was shown
};
