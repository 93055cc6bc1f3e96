/*
 * Collects a driver selection, a delivery period and the report options, and hands them to the
 * driver report. Two check boxes choose between all drivers, a range of names and a single driver;
 * ticking one clears the other, and their handlers enable just the fields that choice needs. A
 * driver picked through the search leaves a number in a hidden label, which State passes on beside
 * the typed names. SelectorBoxes gives access to these fields from outside while the window is
 * open.
 */
#include "accounting/SelDriversReport.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/DriverReport.h"
#include "accounting/ReportPeriod.h"
#include "accounting/ReportRun.h"
#include "accounting/SelClientsToInvoice.h"
#include "shared/GivenUpStep.h"
#include "platform/Twips.h"
#include "platform/Value.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedFormats.h"
#include "shared/Subs.h"
#include "shared/sFormUtils.h"
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Null while no window is open. ShowWindow sets it and the destructor clears it, and SelectorBoxes
// relies on that test.
SelDriversReport *g_instance = nullptr;
constexpr int16_t DriverTable = 106;
constexpr int16_t CallerCode = 9;

// Returns the widget it was given, so a control can be created, named and assigned in one
// expression with its own type kept.
template <class W> W *Named(W *w, const char *name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

SelDriversReport *SelDriversReport::Instance() {
    return g_instance;
}

void SelDriversReport::ShowWindow() {
    // Brought to the front once a step of the window that waits has returned.
    if (GivenUpStep::OpensAfterWaitingStep(g_instance, &ShowWindow))
        return;
    // A closed window has deleted itself, so this starts a new one with default dates and no
    // filter. An open one keeps its entries.
    if (!g_instance)
        g_instance = new SelDriversReport();
    sFormUtils::ShowInFront(g_instance);
}

// Can be called with no window open and then answers with an empty set of boxes, so callers need
// not check first. Otherwise it covers the first name, the held number and the last name.
StartEdit::ReportSelectorBoxes SelDriversReport::SelectorBoxes() {
    if (!g_instance)
        return {};
    return ClientSelectionPanel::BoxesOf(g_instance->txtFirstDriver, g_instance->lblHoldDriverNum,
                                         g_instance->txtLastDriver);
}

SelDriversReport::SelDriversReport() : QDialog(nullptr) {
    setObjectName(QStringLiteral("SelDriversReport"));
    setWindowTitle(QStringLiteral("Select Drivers for Reports"));
    // The window has no parent to own it, so closing is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *top = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout();
    top->addLayout(columns);

    frFilterDrivers =
        Named(new QGroupBox(QStringLiteral("&Filter Drivers"), this), "frFilterDrivers");
    auto *panel = new QVBoxLayout(frFilterDrivers);
    // The controls from here to the held number are created without a parent. Adding them to the
    // layout of frFilterDrivers below makes that group box their owner, so each one must reach the
    // layout.
    chkFilterByName = Named(new QCheckBox(QStringLiteral("Filter by Name")), "chkFilterByName");
    chkOneDriverOnly = Named(new QCheckBox(QStringLiteral("One Driver Only")), "chkOneDriverOnly");
    lblFirstDriver = Named(new QLabel(QStringLiteral("&First Name to Print")), "lblFirstDriver");
    txtFirstDriver = Named(new QLineEdit(), "txtFirstDriver");
    cmdSelectFirstDriver = Named(new QPushButton(QStringLiteral("&Select First Driver to Print")),
                                 "cmdSelectFirstDriver");
    lblLastDriver = Named(new QLabel(QStringLiteral("&Last Name to Print")), "lblLastDriver");
    txtLastDriver = Named(new QLineEdit(), "txtLastDriver");
    cmdSelectLastDriver = Named(new QPushButton(QStringLiteral("Select Last Driver to Print")),
                                "cmdSelectLastDriver");
    lblHoldDriverNum = Named(new QLabel(), "lblHoldDriverNum");
    // The label is storage, not display: it keeps the number of the picked driver between the
    // search and the run.
    lblHoldDriverNum->setVisible(false);
    for (QPushButton *b : {cmdSelectFirstDriver, cmdSelectLastDriver})
        Twips::KeepTextRoom(b);
    lblFirstDriver->setBuddy(txtFirstDriver);
    lblLastDriver->setBuddy(txtLastDriver);
    // The order of this list is the order of the controls from top to bottom.
    for (QWidget *w :
         std::initializer_list<QWidget *>{chkFilterByName, chkOneDriverOnly, lblFirstDriver,
                                          txtFirstDriver, cmdSelectFirstDriver, lblLastDriver,
                                          txtLastDriver, cmdSelectLastDriver, lblHoldDriverNum})
        panel->addWidget(w);
    columns->addWidget(frFilterDrivers);

    auto *right = new QVBoxLayout();
    frReportOptions =
        Named(new QGroupBox(QStringLiteral("&Report Options"), this), "frReportOptions");
    auto *options = new QVBoxLayout(frReportOptions);
    chkIncludeDestinations = Named(new QCheckBox(QStringLiteral("Include Destinations/Stops")),
                                   "chkIncludeDestinations");
    chkIncludeClientCharges =
        Named(new QCheckBox(QStringLiteral("Include Client Charges")), "chkIncludeClientCharges");
    chkLineItemDetails =
        Named(new QCheckBox(QStringLiteral("Show Line Item Details")), "chkLineItemDetails");
    options->addWidget(chkIncludeDestinations);
    options->addWidget(chkIncludeClientCharges);
    options->addWidget(chkLineItemDetails);
    right->addWidget(frReportOptions);
    frFilterJobs = Named(new QGroupBox(QStringLiteral("Filter Jobs"), this), "frFilterJobs");
    auto *dates = new QVBoxLayout(frFilterJobs);
    lblFromDate = Named(new QLabel(QStringLiteral("&Include Jobs Delivered From:")), "lblFromDate");
    txtFromDate = Named(new QLineEdit(), "txtFromDate");
    lblThruDate = Named(new QLabel(QStringLiteral("&Include Jobs Delivered Thru:")), "lblThruDate");
    txtThruDate = Named(new QLineEdit(), "txtThruDate");
    lblFromDate->setBuddy(txtFromDate);
    lblThruDate->setBuddy(txtThruDate);
    Subs::WireDateBox(txtFromDate);
    Subs::WireDateBox(txtThruDate);
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblFromDate, txtFromDate, lblThruDate, txtThruDate})
        dates->addWidget(w);
    right->addWidget(frFilterJobs);
    columns->addLayout(right);

    auto *buttons = new QHBoxLayout();
    cmdStartPrinting =
        Named(new QPushButton(QStringLiteral("Start Printing"), this), "cmdStartPrinting");
    cmdPrintPreview =
        Named(new QPushButton(QStringLiteral("Print Preview"), this), "cmdPrintPreview");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    buttons->addWidget(cmdStartPrinting);
    buttons->addWidget(cmdPrintPreview);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    // Enter starts printing unless a name box has the focus; eventFilter moves the default for
    // that time.
    cmdStartPrinting->setDefault(true);

    // The clicked signal is not sent by setChecked, so when one handler clears the other box, the
    // other handler does not run and the fields are set only once.
    connect(chkFilterByName, &QCheckBox::clicked, this, [this] { chkFilterByName_Click(); });
    connect(chkOneDriverOnly, &QCheckBox::clicked, this, [this] { chkOneDriverOnly_Click(); });
    // The textChanged signal also fires when code sets the text. A name filled in by the search
    // therefore clears the held number as typing does, and a number stored before the name would
    // be lost.
    connect(txtFirstDriver, &QLineEdit::textChanged, this, [this] { txtFirstDriver_Change(); });
    connect(cmdSelectFirstDriver, &QPushButton::clicked, this,
            [this] { cmdSelectFirstDriver_Click(); });
    connect(cmdSelectLastDriver, &QPushButton::clicked, this,
            [this] { cmdSelectLastDriver_Click(); });
    connect(cmdStartPrinting, &QPushButton::clicked, this, [this] { StartDriverReports(false); });
    connect(cmdPrintPreview, &QPushButton::clicked, this, [this] { StartDriverReports(true); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    txtFirstDriver->installEventFilter(this);
    txtLastDriver->installEventFilter(this);
    // Neither box is ticked at the start, which means all drivers, so the name fields have nothing
    // to do yet.
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblFirstDriver, txtFirstDriver, cmdSelectFirstDriver,
                                          lblLastDriver, txtLastDriver, cmdSelectLastDriver})
        w->setEnabled(false);
    // Runs after all controls exist, because it fills the two date boxes.
    Form_Load();
}

SelDriversReport::~SelDriversReport() {
    if (g_instance == this)
        g_instance = nullptr;
}

void SelDriversReport::Form_Load() {
    m_guard = false;
    // The week that ended last Saturday (today when today is a Saturday).
    const double thru = SelClientsToInvoice::DefaultThruDate(DayCount::Today(), false);
    txtThruDate->setText(SharedFormats::ShortDate(thru));
    // Both ends count, so six days back makes seven days: from Sunday to the Saturday in the thru
    // box.
    txtFromDate->setText(SharedFormats::ShortDate(thru - 6));
    FormUtilsShared::CenterForm(this);
}

// Enables both name rows when the box is ticked and disables both when it is cleared. Clearing it
// leaves neither box ticked, so the report goes back to all drivers. Names already typed stay in
// their boxes.
void SelDriversReport::chkFilterByName_Click() {
    if (m_guard)
        return;
    // While this is set, either check box handler returns at once, so the changes made below
    // cannot start a second pass.
    m_guard = true;
    const bool on = chkFilterByName->isChecked();
    // Must come before the focus is set below, since a disabled box cannot take it.
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblFirstDriver, txtFirstDriver, cmdSelectFirstDriver,
                                          lblLastDriver, txtLastDriver, cmdSelectLastDriver})
        w->setEnabled(on);
    if (on) {
        chkOneDriverOnly->setChecked(false);
        txtFirstDriver->setFocus();
        // The single-driver choice rewrites these two captions, so they are put back to the
        // wording for a range.
        lblFirstDriver->setText(QStringLiteral("&First Driver to Print"));
        cmdSelectFirstDriver->setText(QStringLiteral("&Select First Driver to Print"));
    }
    m_guard = false;
}

// Enables the first row alone, which then stands for the one driver wanted. Ticking it after the
// name filter must also switch off the last row, which that filter had enabled.
void SelDriversReport::chkOneDriverOnly_Click() {
    if (m_guard)
        return;
    m_guard = true;
    const bool on = chkOneDriverOnly->isChecked();
    // Captions change only on ticking. After unticking they keep the single-driver wording, on
    // disabled controls, until the name filter is ticked.
    if (on) {
        chkFilterByName->setChecked(false);
        lblFirstDriver->setText(QStringLiteral("Single Driver to Print"));
        cmdSelectFirstDriver->setText(QStringLiteral("&Select Driver to Print"));
    }
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblFirstDriver, txtFirstDriver, cmdSelectFirstDriver})
        w->setEnabled(on);
    if (on)
        txtFirstDriver->setFocus();
    // Disabled whether the box was ticked or cleared: one driver has no end of range, and all
    // drivers need no names.
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblLastDriver, txtLastDriver, cmdSelectLastDriver})
        w->setEnabled(false);
    m_guard = false;
}

void SelDriversReport::txtFirstDriver_Change() {
    // Typing forgets a picked driver; the search sets the name before the number.
    lblHoldDriverNum->setText(QString());
}

// The focus moves on before the search starts: to the last name when a range is being entered,
// otherwise to the from date, because a disabled box could not take it.
void SelDriversReport::cmdSelectFirstDriver_Click() {
    (txtLastDriver->isEnabled() ? static_cast<QWidget *>(txtLastDriver) : txtFromDate)->setFocus();
    // The last argument tells the two searches apart: 2 for the first driver, 3 for the last. The
    // table and the caller code are the same in both.
    StartEdit::StartFind(DriverTable, CallerCode, 2);
}

// The last name ends the driver fields, so the focus goes on to the first report option before the
// search starts.
void SelDriversReport::cmdSelectLastDriver_Click() {
    chkIncludeDestinations->setFocus();
    StartEdit::StartFind(DriverTable, CallerCode, 3);
}

bool SelDriversReport::eventFilter(QObject *watched, QEvent *event) {
    // Enter in a name box opens its search; leaving it makes Start Printing
    // the default again.
    if (watched == txtFirstDriver || watched == txtLastDriver) {
        // A dialog has one default button at a time, so each call takes the role from the button
        // before. Moving from the first box to the last sends the focus-out first and the focus-in
        // second, which leaves the last driver's search as the default.
        if (event->type() == QEvent::FocusIn)
            (watched == txtFirstDriver ? cmdSelectFirstDriver : cmdSelectLastDriver)
                ->setDefault(true);
        else if (event->type() == QEvent::FocusOut)
            cmdStartPrinting->setDefault(true);
    }
    // The event is passed on in every case, so the name boxes still handle their own focus
    // changes.
    return QDialog::eventFilter(watched, event);
}

// Takes a snapshot of the driver fields for the filter. Both names are copied in every mode, also
// when the boxes are disabled, so the mode is what says whether they count.
DriverFilter::PanelState SelDriversReport::State() const {
    DriverFilter::PanelState s;
    // The single-driver box is tested first and would win if both were ticked; with neither, all
    // drivers are chosen.
    s.mode = chkOneDriverOnly->isChecked()  ? DriverFilter::Mode::OneDriver
             : chkFilterByName->isChecked() ? DriverFilter::Mode::NameRange
                                            : DriverFilter::Mode::AllDrivers;
    s.FirstName = txtFirstDriver->text();
    s.LastName = txtLastDriver->text();
    // An empty label converts to 0, so 0 stands for no driver picked, as after typing a name by
    // hand.
    s.HeldNumber = lblHoldDriverNum->text().trimmed().toInt();
    return s;
}

// The checks run from the outside in: a preview that has to wait for another step, then a report
// already running, then the dates. A bad-date message therefore appears only when the report could
// otherwise start.
void SelDriversReport::StartDriverReports(bool preview) {
    if (preview && GivenUpStep::RunsModalAfterWaitingSteps(
                       this, [this, preview] { StartDriverReports(preview); }))
        return;
    // One report at a time, whichever window started the one running.
    if (ReportRun::Busy())
        return;
    // The boxes are passed along with their texts so that the focus can go to the one that needs
    // correcting.
    const auto period =
        ReportPeriod::ReadOrSay(txtFromDate->text(), txtThruDate->text(), txtFromDate, txtThruDate);
    if (!period)
        return;
    DriverReport::Options opts;
    opts.IncludeDestinations = chkIncludeDestinations->isChecked();
    opts.IncludeClientCharges = chkIncludeClientCharges->isChecked();
    opts.LineItemDetails = chkLineItemDetails->isChecked();
    // The filter is built from the fields at this moment, after the period and options have been
    // read, so one press works from one state of the window.
    DriverReport::Run(DriverFilter::Build(State()), *period, opts, preview);
}
