#pragma once
// "Select Drivers for Reports": the driver panel (every driver, a name
// range or one driver), the delivery period, the report options and the
// buttons that run the driver report to the printer or the preview. One
// window at a time, modeless; closing it releases it, so the next opening
// starts from its defaults.
#include "accounting/DriverFilter.h"
#include "masterdata/StartEdit.h"
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SelDriversReport : public QDialog {
  public:
    static void ShowWindow();
    // What the driver search writes a picked driver into (empty writers
    // when the window is not open).
    static StartEdit::ReportSelectorBoxes SelectorBoxes();

    QGroupBox *frFilterDrivers;
    QCheckBox *chkFilterByName, *chkOneDriverOnly;
    QLabel *lblFirstDriver, *lblLastDriver, *lblHoldDriverNum;
    QLineEdit *txtFirstDriver, *txtLastDriver;
    QPushButton *cmdSelectFirstDriver, *cmdSelectLastDriver;
    QGroupBox *frFilterJobs;
    QLabel *lblFromDate, *lblThruDate;
    QLineEdit *txtFromDate, *txtThruDate;
    QGroupBox *frReportOptions;
    QCheckBox *chkIncludeDestinations, *chkIncludeClientCharges, *chkLineItemDetails;
    QPushButton *cmdStartPrinting, *cmdPrintPreview, *cmdCancel;

    void chkFilterByName_Click();
    void chkOneDriverOnly_Click();
    void txtFirstDriver_Change();
    void cmdSelectFirstDriver_Click();
    void cmdSelectLastDriver_Click();
    // Preview false prints each driver's document, true previews each.
    void StartDriverReports(bool Preview);

    DriverFilter::PanelState State() const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static SelDriversReport *Instance(); // nullptr when not open
    SelDriversReport();
    ~SelDriversReport() override;
    void Form_Load();
    bool m_guard = false;
};
