#pragma once
// "Locks Test Bench": five recordsets on Job rows, opened on a test
// connection of the window's own to the linked database with a chosen
// cursor location, cursor type and lock type, so that editing and updating
// one row from two workstations (or two slots) shows how the locks behave.
// Every step goes to the message log; failures are logged, never shown.
#include "data/Recordset.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <memory>

class SqliteDb;

class frmDatabaseTestBench : public QWidget {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }
    // Shows the shared window modeless (the SHOWDATABASETESTBENCH command).
    static void ShowWindow();

    // The settings a recordset is asked for, by their ADO values: cursor
    // location 2 server, 3 client; cursor type 0 forward only, 1 keyset,
    // 2 dynamic, 3 static; lock type 1 read only, 2 pessimistic,
    // 3 optimistic, 4 batch optimistic.
    struct Settings {
        int location = 2;
        int cursorType = 0;
        int lockType = 1;
    };
    // What the provider makes of a request when the recordset opens: a
    // client cursor is always static, and a server cursor cannot be dynamic
    // (it becomes keyset).
    static Settings Effective(const Settings &requested);

    QLineEdit *txtSerialNumber;
    QLineEdit *txtText;
    QComboBox *cbRecordset;
    QComboBox *cbCursorLocation;
    QComboBox *cbCursorType;
    QComboBox *cbLockType;
    QPushButton *cmdOpenConnection;
    QPushButton *cmdCreateRecordset;
    QPushButton *cmdOpenRecordset;
    QPushButton *cmdEditRecordset;
    QPushButton *cmdUpdateRecordset;
    QPushButton *cmdCloseRecordset;
    QPushButton *cmdDestroyRecordset;

    void OpenTestConnection();
    void OpenTestRS(const QString &SQL);

    void cbRecordset_Click();
    void cmdCreateRecordset_Click();
    void cmdOpenRecordset_Click();
    void cmdEditRecordset_Click();
    void cmdUpdateRecordset_Click();
    void cmdCloseRecordset_Click();
    void cmdDestroyRecordset_Click();

    int SelectedSlot() const { return m_slot; }
    // The slot's recordset; null while the slot is empty.
    Recordset *SlotRecordset(int slot) const;

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmDatabaseTestBench *Instance();
    frmDatabaseTestBench();
    ~frmDatabaseTestBench() override;
    void Form_Load();

    struct Slot {
        std::unique_ptr<Recordset> rs;
        Settings settings;
    };
    // The selected slot's recordset; raises 91 when the slot is empty.
    Slot &Current();

    std::array<Slot, 5> m_slots;
    int m_slot = 1;
    std::shared_ptr<SqliteDb> m_conn;
    static frmDatabaseTestBench *s_instance;
};
