#pragma once
// "Select Clients for Check Report": the client selection panel, the period
// in which the invoices were first printed and the buttons that run the
// client check report to the printer or the preview. One window at a time,
// modeless; closing it releases it, so the next opening starts from its
// defaults. It stays open after a run.
#include <QDialog>
#include <array>
#include <cstdint>

class ClientSelectionPanel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SelClientChecksReport : public QDialog {
  public:
    // Esc closes without a close event: it too waits for the run.
    void reject() override;
    static void ShowWindow();

    ClientSelectionPanel *Panel;
    QGroupBox *Frame3;                // "Filter Invoices"
    std::array<QLabel *, 2> Label2;   // captions of the date boxes
    std::array<QLineEdit *, 2> Text2; // 0 from, 1 thru
    // 0 Start Printing, 1 Print Preview, 2 Cancel.
    std::array<QPushButton *, 3> Command1;

    void Command1_Click(int index);
    // Preview 0 prints each client's document, -1 previews each. A second
    // press while a run is under way starts nothing.
    void PrintCheckReport(int16_t Preview);

  protected:
    // A run under way keeps its window (it reads the window's state).
    void closeEvent(QCloseEvent *event) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static SelClientChecksReport *Instance(); // nullptr when not open
    SelClientChecksReport();
    ~SelClientChecksReport() override;
    void Form_Load();
    bool m_running = false;
};
