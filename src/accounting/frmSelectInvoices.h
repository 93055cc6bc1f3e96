#pragma once
// "Select Invoices for Editing Payments": which clients (a name range with
// a client type, or one client picked in the search window or named by the
// start of its name) and which invoice dates the Invoice List shows. One
// window, modeless; every opening starts from the defaults.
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
    static frmSelectInvoices *Current() { return s_instance; }
    // Shows the window (a new one with the defaults when none is open).
    static void ShowWindow();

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
    frmSelectInvoices();
    ~frmSelectInvoices() override;
    void EnableNames(bool first, bool last);
    void EnableTypes(bool enabled);
    static frmSelectInvoices *s_instance;
    bool m_busy = false;
};
