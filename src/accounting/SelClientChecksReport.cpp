/*
 * Collects a client selection and a range of invoice print dates, and hands both to the client
 * check report. One modeless window exists at a time: g_instance points to it, closing deletes it
 * and the destructor clears the pointer. While a run is under way m_running is set, and both ways
 * of closing the window test it, because the run still works from this window.
 */
#include "accounting/SelClientChecksReport.h"
#include "accounting/ClientCheckReport.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/ReportPeriod.h"
#include "accounting/ReportRun.h"
#include "shared/GivenUpStep.h"
#include "platform/Value.h"
#include "shared/CommandGuard.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedFormats.h"
#include "shared/Subs.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Set by ShowWindow and cleared by the destructor, so it is null whenever no window is open.
SelClientChecksReport *g_instance = nullptr;
constexpr int16_t CallerCode = 13;
} // namespace

SelClientChecksReport *SelClientChecksReport::Instance() {
    return g_instance;
}

void SelClientChecksReport::ShowWindow() {
    // Brought to the front once a step of the window that waits has returned.
    if (GivenUpStep::OpensAfterWaitingStep(g_instance, &ShowWindow))
        return;
    // A closed window has deleted itself, so a new one is built here with its default dates. An
    // open one is only raised and keeps what was typed.
    if (!g_instance)
        g_instance = new SelClientChecksReport();
    sFormUtils::ShowInFront(g_instance);
}

SelClientChecksReport::SelClientChecksReport() : QDialog(nullptr) {
    setObjectName(QStringLiteral("SelClientChecksReport"));
    setWindowTitle(QStringLiteral("Select Clients for Check Report"));
    // The window is created with new and has no parent, so this attribute is what frees it on
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    Panel = new ClientSelectionPanel(this, CallerCode, QStringLiteral("HoldNum"),
                                     QStringLiteral("Type of &Clients "));
    layout->addWidget(Panel->Frame2);
    auto *lower = new QHBoxLayout();
    lower->addWidget(Panel->Frame1);
    Frame3 = new QGroupBox(QStringLiteral("Filter Invoices"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *dates = new QVBoxLayout(Frame3);
    const QString captions[] = {QStringLiteral("&Include Invoices Printed From:"),
                                QStringLiteral("&Include Invoices Printed Thru:")};
    // Index 0 is the from box and 1 the thru box. The object names follow the index, Label2_0 with
    // Text2_0 and Label2_1 with Text2_1.
    for (int i = 0; i < 2; ++i) {
        Label2[i] = new QLabel(captions[i], Frame3);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        Text2[i] = new QLineEdit(Frame3);
        Text2[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        Label2[i]->setBuddy(Text2[i]);
        // The shared date keys; the run checks the dates when it starts.
        Subs::WireDateBox(Text2[i], false);
        dates->addWidget(Label2[i]);
        dates->addWidget(Text2[i]);
    }
    lower->addWidget(Frame3);
    layout->addLayout(lower);
    layout->addLayout(Panel->AddPrintButtons(this, Command1, [this](int i) { Command1_Click(i); }));
    Panel->FirstDateBox = Text2[0];
    // Comes last, since it writes into the option buttons and date boxes created above.
    Form_Load();
}

SelClientChecksReport::~SelClientChecksReport() {
    // Clears the pointer only if it still refers to this window, so the end of one window cannot
    // hide another.
    if (g_instance == this)
        g_instance = nullptr;
}

void SelClientChecksReport::Form_Load() {
    Panel->Option1[2]->setChecked(true);
    const ReportPeriod::Period month = ReportPeriod::PreviousMonth(DayCount::Today());
    Text2[0]->setText(SharedFormats::ShortDate(month.From));
    // The period's end carries 23:59:59 as a fraction; the floor leaves the bare day for the box.
    Text2[1]->setText(SharedFormats::ShortDate(std::floor(month.Thru)));
    FormUtilsShared::CenterForm(this);
}

// Ignoring the event keeps the window open, and with it the object the running report was started
// from.
void SelClientChecksReport::closeEvent(QCloseEvent *event) {
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SelClientChecksReport::reject() {
    if (!m_running)
        QDialog::reject();
}

// Maps the three buttons: 0 prints, 1 previews by passing -1, and 2 closes. Other indexes do
// nothing.
void SelClientChecksReport::Command1_Click(int index) {
    switch (index) {
    case 0:
        PrintCheckReport(0);
        break;
    case 1:
        PrintCheckReport(-1);
        break;
    case 2:
        close();
        break;
    default:
        break;
    }
}

void SelClientChecksReport::PrintCheckReport(int16_t preview) {
    // When this answers true the call ends here; the lambda it was given repeats the same request
    // with the same preview value.
    if (preview != 0 && GivenUpStep::RunsModalAfterWaitingSteps(
                            this, [this, preview] { PrintCheckReport(preview); }))
        return;
    // One report at a time, whichever window started the one running.
    if (ReportRun::Busy())
        return;
    // Holds m_running, which closeEvent and reject test, until this function returns by whichever
    // path. It is taken before the dates are read, so a refused date releases it too.
    CommandGuard guard(m_running);
    if (!guard.Entered())
        return;
    // Both boxes are handed over so that the focus lands in the one to correct.
    const auto period =
        ReportPeriod::ReadOrSay(Text2[0]->text(), Text2[1]->text(), Text2[0], Text2[1]);
    if (!period)
        return;
    // The check report reads a typed asterisk as a percent sign.
    ClientCheckReport::Run(
        ClientFilter::Build(Panel->State(), ClientFilter::Wildcards::StarIsPercent), *period,
        Text2[0]->text(), Text2[1]->text(), preview != 0);
}
