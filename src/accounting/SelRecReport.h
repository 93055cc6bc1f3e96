#pragma once
// "Select Clients for Report": the client selection panel, a from and a
// thru date box and the buttons that print or preview one of four client
// reports, chosen by the report kind the main menu opens it with:
//   1 receivables, 2 client statements, 3 a client's jobs delivered,
//   4 client activity.
// One window at a time, modeless; opening it again with another kind keeps
// its client panel and takes the new kind's captions and dates. Closing it
// releases it, so the next opening starts from its defaults.
#include "accounting/ClientFilter.h"
#include <QDialog>
#include <array>
#include <optional>

class ClientSelectionPanel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SelRecReport : public QDialog {
  public:
    // Prepares the window for a report kind (today's date from the clock)
    // and shows it.
    static void StartClientReportSelection(int16_t WhichReport);

    // What a kind shows: the captions and the proposed period (day counts).
    struct KindSetup {
        QString Caption, FrameCaption, FromLabel, ThruLabel;
        double From = 0, Thru = 0;
    };
    // Nothing for a kind outside 1 to 4.
    static std::optional<KindSetup> SetupFor(int16_t Kind, double Today);
    // How the kind's report reads an asterisk typed into the name boxes.
    static ClientFilter::Wildcards WildcardsFor(int16_t Kind);

    ClientSelectionPanel *Panel;
    QGroupBox *Frame3;
    std::array<QLabel *, 2> Label2;    // 0 from, 1 thru
    std::array<QLineEdit *, 2> Text2;  // 0 from, 1 thru
    std::array<QPushButton *, 3> Command1; // 0 Start Printing, 1 Print Preview, 2 Cancel
    QLabel *HoldWhichReport;

    void Command1_Click(int index);
    // Preview 0 prints, -1 shows the document in the print preview.
    void StartRecReport(int16_t Preview);
    void PrintStatements(int16_t Preview);
    void PrintReviewClientJobs(int16_t Preview);
    void PrintActivityReport(int16_t Preview);

    // True while a report started here runs.
    bool ReportRunning() const { return m_running; }

    // Esc, like Cancel, does nothing while a report started here runs.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static SelRecReport *Instance(); // nullptr when not open
    SelRecReport();
    ~SelRecReport() override;
    void Prepare(int16_t kind, double today);
    void RunReport(int16_t kind, int16_t preview);
    bool m_running = false;
};
