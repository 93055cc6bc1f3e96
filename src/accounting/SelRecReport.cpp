/*
 * Runs a modeless window from which one of four client reports is printed or previewed. Opening it
 * stores a kind number as text in a hidden label and sets the captions and proposed dates for that
 * kind; a print or preview press reads the number back. A run turns the date boxes and the client
 * panel into a period and a condition and hands both to that kind's report. While it runs,
 * m_running keeps the window from closing, because the report still depends on its boxes.
 */
#include "accounting/SelRecReport.h"
#include "accounting/ActivityReport.h"
#include "accounting/ClientJobsDelivered.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/ClientStatements.h"
#include "accounting/ReceivablesReport.h"
#include "accounting/ReportPeriod.h"
#include "accounting/ReportRun.h"
#include "shared/GivenUpStep.h"
#include "platform/Value.h"
#include "shared/CommandGuard.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedFormats.h"
#include "shared/Subs.h"
#include "platform/Twips.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Set when the window is first built and cleared by its destructor, so a later opening builds a
// new one.
SelRecReport *g_instance = nullptr;
constexpr int16_t CallerCode = 10;
} // namespace

SelRecReport *SelRecReport::Instance() {
    return g_instance;
}

void SelRecReport::StartClientReportSelection(int16_t whichReport) {
    // Another kind's captions and dates, once a step of the window that
    // waits (a report reading its boxes) has returned.
    if (GivenUpStep::OpensAfterWaitingStep(
            g_instance, [whichReport] { StartClientReportSelection(whichReport); }))
        return;
    // Only a new window is centred; one that is already open stays where the user put it when
    // another kind is chosen.
    const bool created = !g_instance;
    if (created)
        g_instance = new SelRecReport();
    // Comes before centring, because the kind's captions can change the room the window needs.
    g_instance->Prepare(whichReport, DayCount::Today());
    if (created)
        FormUtilsShared::CenterForm(g_instance);
    sFormUtils::ShowInFront(g_instance);
}

// Today may carry a time of day as its fraction, which floor drops: 45000.75 becomes day 45000.
// The captions and dates are worked out here without touching the window, and Prepare applies
// them.
std::optional<SelRecReport::KindSetup> SelRecReport::SetupFor(int16_t kind, double today) {
    const double day = std::floor(today);
    switch (kind) {
    case 1:
    case 2:
        return KindSetup{QStringLiteral("Select Clients for Report"),
                         QStringLiteral("Filter Invoices"),
                         QStringLiteral("&Include Invoices Printed From:"),
                         QStringLiteral("&Include Invoices Printed Thru:"),
                         DayCount::FromDate(QDate(1989, 1, 1)),
                         day};
    case 3:
        return KindSetup{QStringLiteral("Select Clients for the Review Jobs Report"),
                         QStringLiteral("Filter Jobs"),
                         QStringLiteral("&Include Jobs Delivered From:"),
                         QStringLiteral("&Include Jobs Delivered Thru:"),
                         day,
                         day};
    case 4: {
        // Thru is floored as well, so a time of day at the end of the period does not reach the
        // proposed date.
        const ReportPeriod::Period month = ReportPeriod::PreviousMonth(day);
        return KindSetup{QStringLiteral("Select Clients for the Activity Report"),
                         QStringLiteral("Filter Jobs"),
                         QStringLiteral("&Include Jobs Delivered From:"),
                         QStringLiteral("&Include Jobs Delivered Thru:"),
                         month.From,
                         std::floor(month.Thru)};
    }
    default:
        return std::nullopt;
    }
}

// The same asterisk typed in the panel is read differently by kind, so RunReport must pass the
// kind it is about to run. Kinds 1 and 4 share the default reading.
ClientFilter::Wildcards SelRecReport::WildcardsFor(int16_t kind) {
    switch (kind) {
    case 2:
        return ClientFilter::Wildcards::StarIsPercent;
    case 3:
        return ClientFilter::Wildcards::Literal;
    default:
        return ClientFilter::Wildcards::StarMatchesAny;
    }
}

SelRecReport::SelRecReport() : QDialog(nullptr) {
    setObjectName(QStringLiteral("SelRecReport"));
    setWindowTitle(QStringLiteral("Select Clients for Report"));
    // Closing deletes the window, and with it the panel's choices and the typed dates.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    Panel = new ClientSelectionPanel(this, CallerCode, QStringLiteral("HoldNum"),
                                     QStringLiteral("Type of &Clients "));
    layout->addWidget(Panel->Frame2);
    layout->addWidget(Panel->Frame1);
    // The panel's starting choice is set here and not in Prepare, so opening another kind in the
    // same window keeps what the user chose.
    Panel->Option1[2]->setChecked(true);

    Frame3 = new QGroupBox(QStringLiteral("Filter Invoices"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *dates = new QGridLayout(Frame3);
    // Starting captions only: Prepare replaces them for kinds 1 to 4.
    const QString labels[] = {QStringLiteral("&Include Invoices Printed From:"),
                              QStringLiteral("&Include Invoices Printed Thru:")};
    for (int i = 0; i < 2; ++i) {
        Label2[i] = new QLabel(labels[i], Frame3);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        Text2[i] = new QLineEdit(Frame3);
        Text2[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        // The buddy lets the label's & shortcut move the focus to its date box.
        Label2[i]->setBuddy(Text2[i]);
        Subs::WireDateBox(Text2[i]);
        dates->addWidget(Label2[i], i, 0);
        dates->addWidget(Text2[i], i, 1);
    }
    layout->addWidget(Frame3);

    // The panel fills Command1 and reports each press by index, which Command1_Click interprets.
    layout->addLayout(Panel->AddPrintButtons(this, Command1, [this](int i) { Command1_Click(i); }));
    HoldWhichReport = new QLabel(this);
    HoldWhichReport->setObjectName(QStringLiteral("HoldWhichReport"));
    HoldWhichReport->hide();
    // Set last because the date box does not exist yet when the panel is constructed.
    Panel->FirstDateBox = Text2[0];
}

SelRecReport::~SelRecReport() {
    if (g_instance == this)
        g_instance = nullptr;
}

// The kind is stored before it is checked. An unknown one, say 7, leaves the captions as they were
// and sets only the thru date, and Command1_Click then starts no report for it.
void SelRecReport::Prepare(int16_t kind, double today) {
    HoldWhichReport->setText(QString::number(kind));
    Text2[1]->setText(SharedFormats::ShortDate(std::floor(today)));
    const std::optional<KindSetup> setup = SetupFor(kind, today);
    if (!setup)
        return;
    setWindowTitle(setup->Caption);
    Twips::MakeRoomForCaption(this);
    Frame3->setTitle(setup->FrameCaption);
    Label2[0]->setText(setup->FromLabel);
    Label2[1]->setText(setup->ThruLabel);
    Text2[0]->setText(SharedFormats::ShortDate(setup->From));
    Text2[1]->setText(SharedFormats::ShortDate(setup->Thru));
}

// Cancel arrives here too, since it calls close().
void SelRecReport::closeEvent(QCloseEvent *event) {
    // A report started here still reads this window's boxes.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// QDialog handles Esc by calling reject() itself, so a running report is checked for at this entry
// as well as in closeEvent.
void SelRecReport::reject() {
    if (!m_running)
        QDialog::reject();
}

void SelRecReport::Command1_Click(int index) {
    switch (index) {
    case 0:
    case 1: {
        bool ok = false;
        const int kind = HoldWhichReport->text().toInt(&ok);
        // Button 0 becomes preview 0, which prints; button 1 becomes -1, which previews.
        if (ok && kind >= 1 && kind <= 4)
            RunReport(static_cast<int16_t>(kind), index == 0 ? 0 : -1);
        break;
    }
    case 2:
        close();
        break;
    default:
        Panel->Command1_Click(index);
        break;
    }
}

// This and the next three methods run a fixed kind, whatever the hidden label holds, on the dates
// and clients the window shows at that moment.
void SelRecReport::StartRecReport(int16_t preview) {
    RunReport(1, preview);
}
void SelRecReport::PrintStatements(int16_t preview) {
    RunReport(2, preview);
}
void SelRecReport::PrintReviewClientJobs(int16_t preview) {
    RunReport(3, preview);
}
void SelRecReport::PrintActivityReport(int16_t preview) {
    RunReport(4, preview);
}

// The checks come in order: a preview may be put off behind waiting steps, a busy report refuses
// the press, and the guard marks this window as running. Only then are the boxes read, so a
// preview that was put off uses what they hold when it finally runs.
void SelRecReport::RunReport(int16_t kind, int16_t preview) {
    if (preview != 0 && GivenUpStep::RunsModalAfterWaitingSteps(
                            this, [this, kind, preview] { RunReport(kind, preview); }))
        return;
    // Every report draws into the one preview document: while one runs
    // (its wait window and preview let events through), from this window
    // or another, a press is refused with the running report's name.
    if (ReportRun::Busy())
        return;
    // Holds m_running for the rest of this method, including the early return on bad dates, and
    // turns away a second run from the same window.
    CommandGuard guard(m_running);
    if (!guard.Entered())
        return;
    // The texts are read once, so the period and the wording passed to the reports come from the
    // same input.
    const QString fromText = Text2[0]->text(), thruText = Text2[1]->text();
    const auto period = ReportPeriod::ReadOrSay(fromText, thruText, Text2[0], Text2[1]);
    if (!period)
        return;
    // Built after the dates are accepted, with the asterisk reading that belongs to this kind.
    const ClientFilter::Condition clients = ClientFilter::Build(Panel->State(), WildcardsFor(kind));
    const bool show = preview != 0;
    switch (kind) {
    case 1:
        ReceivablesReport::Run(clients, *period, fromText, thruText, show);
        break;
    case 2:
        ClientStatements::PrintStatements(clients, *period, fromText, thruText, show);
        break;
    case 3:
        ClientJobsDelivered::PrintClientJobsDelivered(clients, *period, show);
        break;
    case 4:
        ActivityReport::Run(clients, *period, fromText, thruText, show);
        break;
    default:
        break;
    }
}
