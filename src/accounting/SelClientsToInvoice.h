#pragma once
// "Select Clients for Invoicing": the client selection panel, the thru date
// and the buttons that start the invoicing run, printing each invoice or
// previewing it. One window at a time; closing it releases it, so the next
// opening starts from its defaults.
#include <QDialog>
#include <array>

class ClientSelectionPanel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SelClientsToInvoice : public QDialog {
  public:
    // Esc closes without a close event: it too waits for the run.
    void reject() override;
    static void ShowWindow();

    ClientSelectionPanel *Panel;
    QGroupBox *Frame3;
    QLabel *Label2;
    QLineEdit *Text2;
    // 0 Start Printing, 1 Print Preview, 2 Cancel.
    std::array<QPushButton *, 3> Command1;

    void Command1_Click(int index);
    // Preview 0 prints each invoice, -1 previews each.
    void StartInvoicing(int16_t Preview);
    void Option1_Click(int index);

    // The thru date the window offers: the most recent Saturday on or
    // before today; for monthly clients the last day of the previous month.
    static double DefaultThruDate(double today, bool monthly);

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static SelClientsToInvoice *Instance(); // nullptr when not open
    SelClientsToInvoice();
    ~SelClientsToInvoice() override;
    void Form_Load();
};
