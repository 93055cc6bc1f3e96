#pragma once
// The owner record's editor: it opens on a new OwnerDat row copied from the
// newest one, so every change is kept as a new row. Accept stores the row
// with new serial and change numbers and reloads the owner variables;
// Cancel or closing the window discards it.
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include <QDialog>
#include <QList>
#include <map>

class QLineEdit;
class QPushButton;

namespace StartEdit {
// Opens the editor on a new row ("You're already editing the Licensee
// Data!" when it is open).
void StartEditOwnerData();
} // namespace StartEdit

class frmOwnerDat : public QDialog {
    Q_OBJECT
  public:
    // txtFields (0) IndvName, (1) FirmName, (2) TaxNum, (3) Addr1, (4)
    // Addr2, (5) City, (6) State, (7) Zip, (10) TVNCode.
    std::map<int, QLineEdit *> txtFields;
    // (0) Phone, (1) Fax, masked "(999) 999-9999"; the digits are stored.
    QList<QLineEdit *> MaskEdBox1;
    // (0) Accept, (1) Cancel.
    QList<QPushButton *> Command1;

    void Command1_Click(int Index);
    // The row being added.
    const Recordset &Row() const { return m_rs; }

    // Loaded by StartEdit::StartEditOwnerData only.
    frmOwnerDat();
    ~frmOwnerDat() override;
    // Binds the new row: opens the owner table of Defaults.kv3 directly (not
    // through the linked database) and starts a new row holding the newest
    // row's values.
    void Bind();

  private:
    friend struct WindowAccess;
    friend void StartEdit::StartEditOwnerData();
    // The one editor while it is open; nullptr otherwise.
    static frmOwnerDat *Instance();
    // Starts the new row: every field of the newest row, in field order.
    void StartNewRow();
    void Accept();
    void Form_Unload();
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    Recordset m_rs;
    MSAccessLayerShared::DbPtr m_conn;
    // The newest row's fields, which every new row starts from.
    std::vector<std::pair<QString, Value>> m_newest;
    bool m_unloaded = false;
};
