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
    // Opens the window (loading it when it is not open); asked while its
    // own save waits, once that save is over.
    static void ShowWindow();
    // The search's and the sales-item editor's call-back (AddSalesItem)
    // into the open window: held while a step of the window waits, and told
    // when that step closed it.
    static void AddSalesItemToOpen(const QString &Name, const QString &Description,
                                   int32_t SerialNumber);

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
    friend struct WindowAccess;
    static frmEditPriceDefaults *Instance();
    static frmEditPriceDefaults *Current();
    frmEditPriceDefaults();
    ~frmEditPriceDefaults() override;
    // The stored defaults read into the grid, the window made ready.
    void Load();
    void LoadDefaults();
    void Unload();
};
