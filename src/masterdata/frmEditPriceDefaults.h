#pragma once
// "Job Default Sales Items": up to ten sales items with a quantity each,
// kept as the SALESITEM and SALESQTY settings (slots 0 to 9) that a new job
// starts with. Modeless, one instance; Accept writes every slot in one
// write, and one that fails is told while the window keeps what was typed.
#include <QDialog>
#include <cstdint>

class Grid;
class QPushButton;

class frmEditPriceDefaults : public QDialog {
    Q_OBJECT
  public:
    static frmEditPriceDefaults *Instance();
    static frmEditPriceDefaults *Current();
    // Opens the window (loading it when it is not open).
    static void ShowWindow();

    // Appends a row for the item, its quantity left empty.
    void AddSalesItem(const QString &Name, const QString &Description, int32_t SerialNumber);

    void UpdateButtons();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdAccept_Click();
    void cmdCancel_Click();
    void vsfgSalesItemDefaults_BeforeEdit(int Row, int Col, bool *Cancel);

    Grid *vsfgSalesItemDefaults = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdRemove = nullptr, *cmdAccept = nullptr, *cmdCancel = nullptr;

  protected:
    void reject() override { cmdCancel_Click(); }

  private:
    frmEditPriceDefaults();
    ~frmEditPriceDefaults() override;
    void LoadDefaults();
    void Unload();
};
