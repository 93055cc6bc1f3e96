#pragma once
// The driver editor: adds or changes one Driver row together with the
// driver's pay rates, one DriverRate row per sales item in the "Driver
// Rates" grid. Accept writes the driver first, then every changed rate row;
// rate rows are never deleted (a removed rate keeps its row with RateType 0,
// for the next rate added to reuse). Modeless, one instance.
#include "masterdata/EditorWindows.h"
#include "platform/Currency.h"
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Grid;
class Recordset;
class SqliteDb;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmEditDriver : public QDialog {
    Q_OBJECT
  public:
    // The editor opened on a driver, or on a new one, for another window;
    // held while a step of the open editor waits, and run once it has
    // returned.
    static void Edit(int32_t DriverNumber);
    static void New(const QString &Name);
    // The search's call-backs into the open editor (AddSalesItem,
    // CopyDriverRateTable): held while a step of the editor waits, and told
    // when that step closed it.
    static void AddSalesItemToOpen(int32_t SalesItemNumber, int16_t RateType, Currency Rate);
    static void CopyRateTableToOpen(int32_t DriverNumber);

    void LaunchNew(const QString &Name);
    void Launch(int32_t DriverNumber);
    void ShowEveryRateColumn();
    // A rate row for the sales item, in the last place (a removed row is
    // taken first).
    void AddSalesItem(int32_t SalesItemNumber, int32_t RateType, Currency Rate);
    // The shown rates replaced by those stored for another driver.
    void CopyDriverRateTable(int32_t DriverNumber);

    void cmdAccept_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdCopyDriver_Click();
    void cmdRemove_Click();
    void vsfgRate_CellChanged(int Row, int Col);
    void vsfgRate_BeforeEdit(int Row, int Col, bool *Cancel);
    void vsfgRate_AfterRowColChange();

    // The grid's column indexes, found by key once it is filled.
    int ColSerial() const { return m_colSerial; }
    int ColSalesItem() const { return m_colSalesItem; }
    int ColName() const { return m_colName; }
    int ColRate() const { return m_colRate; }
    int ColRateType() const { return m_colRateType; }
    int ColModified() const { return m_colModified; }

    QLabel *lblDriverNumber = nullptr;
    QLineEdit *txtName = nullptr, *txtAddr1 = nullptr, *txtAddr2 = nullptr, *txtCity = nullptr,
              *txtState = nullptr, *txtZip = nullptr, *txtPhone = nullptr, *txtPager = nullptr,
              *txtDriverCode = nullptr, *txtDriversLicense = nullptr,
              *txtSocialSecurityNumber = nullptr;
    QCheckBox *chkActive = nullptr;
    QCheckBox *chkAvailable = nullptr;
    Grid *vsfgRate = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdCopyDriver = nullptr, *cmdRemove = nullptr;
    QPushButton *cmdAccept = nullptr, *cmdCancel = nullptr;

  protected:
    void reject() override { cmdCancel_Click(); }

  private:
    friend struct WindowAccess;
    static frmEditDriver *Instance();
    static frmEditDriver *Current();
    frmEditDriver();
    ~frmEditDriver() override;
    void Unload();

    // A changed rate row as the grid shows it when Accept is pressed (a
    // removed one keeps its row with no rate).
    struct ShownRate {
        int32_t serial; // 0 for a new row
        int32_t salesItem;
        int16_t rateType;
        Currency rate;
    };
    std::vector<ShownRate> ShownRates() const;
    // The driver's fields as the window shows them.
    EditorWindows::ShownRow ShownDriver() const;
    // False (the user told, the cell current) when a changed rate is no amount.
    bool RatesReadable();
    // The numbers each changed rate row's write takes, inside the save's
    // transaction on Db: a serial for a new row, and a change number.
    struct RateNumbers {
        int32_t serial;
        int32_t change;
    };
    static std::vector<RateNumbers> TakeRateNumbers(SqliteDb &Db,
                                                    const std::vector<ShownRate> &Rates);
    // Writes the changed rate rows on Db inside the save's transaction; a
    // rate row that has gone adds its message to NotFound.
    static void WriteRates(const std::shared_ptr<SqliteDb> &Db, int32_t DriverNumber,
                           const std::vector<ShownRate> &Rates,
                           const std::vector<RateNumbers> &Numbers, QStringList &NotFound);
    void RemoveRateRow(int Row);
    void RemoveAllRates();
    int GetFreeRateRow(int Position);
    void UpdateRemoveButton();
    // Moves a data row to another place (-1: the last), keeping its texts
    // and whether it is hidden; returns its new index.
    int MoveRateRow(int from, int to);
    int32_t RowNumber(int row, int col) const;
    // The rates query of a driver (-1: none, for a new driver), read whole,
    // and its rows shown in the grid.
    static void OpenRates(Recordset &rs, int32_t DriverNumber);
    void ShowRates(Recordset &rs);
    struct SalesItemTexts {
        QString name, description;
    };
    // A sales item's name and description; none when it is not stored.
    static std::optional<SalesItemTexts> ReadSalesItem(int32_t SalesItemNumber);
    // A rate row for a sales item read by ReadSalesItem; a message when it
    // was not found.
    void ShowSalesItem(int32_t SalesItemNumber, int32_t RateType, Currency Rate,
                       const std::optional<SalesItemTexts> &Texts);

    int m_colSerial = -1, m_colSalesItem = -1, m_colName = -1, m_colDescription = -1,
        m_colRate = -1, m_colRateType = -1, m_colModified = -1;
    int32_t m_loadedChangeNumber = 0; // the row's change number when it was shown
};
