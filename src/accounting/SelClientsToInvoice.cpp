/*
 * Collects a client selection and one thru date, and starts the invoicing run with them. The
 * window keeps no running flag of its own: closing is refused for as long as this program holds
 * the invoicing lock. StartInvoicing checks the date, then takes the lock, then the turn on the
 * shared preview document, and only then creates invoices. Choosing another type of client
 * replaces the thru date with the default for that type.
 */
#include "accounting/SelClientsToInvoice.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/InvoicingLock.h"
#include "accounting/PrintInvoiceCreate.h"
#include "accounting/ReportRun.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/BoundGrid.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_DateUtilities.h"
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
// Set by ShowWindow and cleared by the destructor; null means no window is open.
SelClientsToInvoice *g_instance = nullptr;
constexpr int16_t CallerCode = 8;
} // namespace

SelClientsToInvoice *SelClientsToInvoice::Instance() {
    return g_instance;
}

void SelClientsToInvoice::ShowWindow() {
    // Brought to the front once a step of the window that waits (its run)
    // has returned.
    if (GivenUpStep::OpensAfterWaitingStep(g_instance, &ShowWindow))
        return;
    // Closing deletes the window, so after a close this builds a new one with default values,
    // while an open window keeps its entries.
    if (!g_instance)
        g_instance = new SelClientsToInvoice();
    sFormUtils::ShowInFront(g_instance);
}

SelClientsToInvoice::SelClientsToInvoice() : QDialog(nullptr) {
    setObjectName(QStringLiteral("SelClientsToInvoice"));
    setWindowTitle(QStringLiteral("Select Clients for Invoicing"));
    // Nothing else owns this parentless window; closing it is what deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    Panel = new ClientSelectionPanel(this, CallerCode, QStringLiteral("HoldCliNum"),
                                     QStringLiteral("Type of &Clients"));
    layout->addWidget(Panel->Frame2);
    layout->addWidget(Panel->Frame1);
    Frame3 = new QGroupBox(QStringLiteral("Filter Jobs"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *dates = new QHBoxLayout(Frame3);
    Label2 = new QLabel(QStringLiteral("&Include Jobs Delivered Thru:"), Frame3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Text2 = new QLineEdit(Frame3);
    Text2->setObjectName(QStringLiteral("Text2"));
    Label2->setBuddy(Text2);
    Subs::WireDateBox(Text2);
    dates->addWidget(Label2);
    dates->addWidget(Text2);
    layout->addWidget(Frame3);
    layout->addLayout(Panel->AddPrintButtons(this, Command1, [this](int i) { Command1_Click(i); }));
    Panel->FirstDateBox = Text2;
    // The clicked signal comes from the user's action and not from setChecked, so the preselection
    // in Form_Load does not run Option1_Click.
    for (int i = 0; i < 3; ++i)
        connect(Panel->Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    Form_Load();
}

SelClientsToInvoice::~SelClientsToInvoice() {
    if (g_instance == this)
        g_instance = nullptr;
}

// Preselects the first client type together with the date that fits it, the latest Saturday, since
// setting the button from code does not fill the box.
void SelClientsToInvoice::Form_Load() {
    Panel->Option1[0]->setChecked(true);
    Text2->setText(SharedFormats::ShortDate(DefaultThruDate(DayCount::Today(), false)));
    FormUtilsShared::CenterForm(this);
}

void SelClientsToInvoice::closeEvent(QCloseEvent *event) {
    // A run in progress keeps its window.
    if (InvoicingLock::HeldHere()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Tests the same lock as closeEvent, so Esc and the close button follow one rule.
void SelClientsToInvoice::reject() {
    if (!InvoicingLock::HeldHere())
        QDialog::reject();
}

// The weekly branch subtracts (dayOfWeek + 1) % 7 days. Saturday gives 7 % 7 = 0 and stays, Sunday
// gives 8 % 7 = 1, and Friday gives 6, which reaches the Saturday of the week before.
double SelClientsToInvoice::DefaultThruDate(double today, bool monthly) {
    const QDate d = DayCount::ToDate(today);
    // Any day in March goes to 1 March and then one day back, to the last day of February,
    // whatever its length. A day in January gives 31 December of the year before.
    if (monthly)
        return DayCount::FromDate(QDate(d.year(), d.month(), 1).addDays(-1));
    // Qt's days of the week run from Monday 1 to Sunday 7; Saturday is 6.
    return DayCount::FromDate(d.addDays(-((d.dayOfWeek() + 1) % 7)));
}

// Index 1 is the monthly type; the other two use the Saturday rule. A date typed earlier is
// overwritten by the click.
void SelClientsToInvoice::Option1_Click(int index) {
    Text2->setText(SharedFormats::ShortDate(DefaultThruDate(DayCount::Today(), index == 1)));
}

void SelClientsToInvoice::Command1_Click(int index) {
    switch (index) {
    case 0:
        StartInvoicing(0);
        break;
    case 1:
        StartInvoicing(-1);
        break;
    case 2:
        close();
        break;
    default:
        // An index beyond the three run buttons is passed on to the selection panel.
        Panel->Command1_Click(index);
        break;
    }
}

void SelClientsToInvoice::StartInvoicing(int16_t preview) {
    if (preview != 0 && GivenUpStep::RunsModalAfterWaitingSteps(
                            this, [this, preview] { StartInvoicing(preview); }))
        return;
    // The thru date is read before anything starts: a run needs a real one.
    const QString typed = Text2->text().trimmed();
    const auto thru = SharedFormats::DateValue(typed);
    // A value below 1 holds no whole day: a time alone, such as noon at 0.5, is refused even if it
    // could be converted.
    if (!thru || !SHARED_DateUtilities::IsDateText(typed) || *thru < 1) {
        Dialogs::MsgBox(SHARED_DateUtilities::BadDateMessage);
        Text2->setFocus();
        return;
    }
    // Two handlers keep the messages apart. The inner one reports a data error while invoices are
    // being created, the outer one an error around the marker, such as in taking it.
    try {
        // Declared before the turn and therefore released after it: the preview document is free
        // again before the lock goes. Both are released on every way out, including an exception.
        InvoicingLock::Guard marker;
        if (!marker.Taken())
            return;
        // The invoices are drawn into the one preview document a report may
        // be using.
        const ReportRun::Turn turn(QStringLiteral("invoicing"));
        if (!turn.Held())
            return;
        const ClientFilter::Condition where = ClientFilter::Build(Panel->State());
        try {
            PrintInvoiceModule::CreateInvoices(where, PrintInvoiceModule::CutOffOf(*thru), preview);
        } catch (const DataError &e) {
            BoundGrid::ReportDataError(QStringLiteral("Invoicing stopped."), e);
        }
    } catch (const DataError &e) {
        BoundGrid::ReportDataError(
            QStringLiteral("The invoicing marker could not be read or written."), e);
    }
}
