#pragma once
// "Select Invoices for Editing Payments": which clients (a name range with
// a client type, or one client picked in the search window or named by the
// start of its name) and which invoice dates the Invoice List shows. One
// window, modeless; every opening starts from the defaults.
#include "masterdata/StartEdit.h"
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSelectInvoices : public QDialog {
    Q_OBJECT
  public:
    // Shows the window (a new one with the defaults when none is open).
    static void ShowWindow();
    // What the client search writes a picked client into (empty writers
    // when the window is not open).
    static StartEdit::ReportSelectorBoxes SelectorBoxes();

    QGroupBox *frFilterClients, *frTypeOfClients, *frFilterInvoices;
    QCheckBox *chkFilterByName, *chkOneClientOnly;
    QLabel *lblFirstClientName, *lblLastClientName, *lblClientNumber;
    QLineEdit *txtFirstClientName, *txtLastClientName;
    QPushButton *cmdSelectFirstClient, *cmdSelectLastClient;
    QRadioButton *optWeeklyClientsOnly, *optMonthlyClientsOnly, *optWeeklyAndMonthly;
    QLabel *lblFromDate, *lblThruDate;
    QLineEdit *txtFromDate, *txtThruDate;
    QPushButton *cmdOk, *cmdCancel;

    void chkFilterByName_Click();
    void chkOneClientOnly_Click();
    void cmdOk_Click();

  protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmSelectInvoices *Current() { return s_instance; }
    frmSelectInvoices();
    ~frmSelectInvoices() override;
    void EnableNames(bool first, bool last);
    void EnableTypes(bool enabled);
    static frmSelectInvoices *s_instance;
    bool m_busy = false;
};
