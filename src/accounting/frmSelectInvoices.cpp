/*
 * Lets the user choose which invoices to list for payment editing and hands that choice to
 * frmInvoiceList as a name range, one client or a name prefix, with a date range. One modeless
 * window exists at a time, held in s_instance, which ShowWindow creates or reuses. A client picked
 * in the search window comes back through StartEdit::ReportSelector, which WireClientSearch
 * extends to reach the open window. The two tick boxes decide which fields are usable, and
 * cmdOk_Click reads them again to pick the launch. The window closes itself only after that launch
 * has succeeded.
 */
#include "accounting/frmSelectInvoices.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/frmInvoiceList.h"
#include "masterdata/StartEdit.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shared/CommandGuard.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/Subs.h"
#include "shared/sFormUtils.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

frmSelectInvoices *frmSelectInvoices::s_instance = nullptr;

namespace {
// Both search buttons pass this key to StartFind and the route in WireClientSearch compares
// against it, so a chosen client finds its way back only while the two uses agree.
constexpr int16_t FromSelectInvoices = 14;
constexpr int16_t ClientTable = 105;

// The search window writes a chosen client into the open selection window.
// Routed when the route set by the program's wiring does not reach the
// window (set anew since it was routed, or never routed).
void WireClientSearch() {
    // This probe goes through SelectorBoxes, which returns empty boxes while no window is open.
    // The window must therefore exist before the call, or a route already in place looks missing
    // and is wrapped once more.
    if (StartEdit::ReportSelector && StartEdit::ReportSelector(FromSelectInvoices).SetFirstName)
        return;
    // The earlier selector is kept by value and still answers for every other key, so adding this
    // route takes nothing from other windows. An empty earlier selector yields empty boxes instead
    // of being called.
    auto previous = StartEdit::ReportSelector;
    StartEdit::ReportSelector = [previous](int16_t fromWhere) {
        if (fromWhere != FromSelectInvoices)
            return previous ? previous(fromWhere) : StartEdit::ReportSelectorBoxes{};
        // The window is looked up at each call, not captured, so the route outlives a closed
        // window and serves the next one.
        return frmSelectInvoices::SelectorBoxes();
    };
}
} // namespace

StartEdit::ReportSelectorBoxes frmSelectInvoices::SelectorBoxes() {
    if (!s_instance)
        return {};
    return ClientSelectionPanel::BoxesOf(s_instance->txtFirstClientName,
                                         s_instance->lblClientNumber,
                                         s_instance->txtLastClientName);
}

void frmSelectInvoices::ShowWindow() {
    // Brought to the front once a step of the window that waits (its list
    // being read) has returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, &ShowWindow))
        return;
    if (!s_instance)
        s_instance = new frmSelectInvoices();
    // Runs on each showing, not just on creation, because the selector may have been replaced
    // while the window stayed open.
    WireClientSearch();
    FormUtilsShared::CenterForm(s_instance);
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
}

frmSelectInvoices::frmSelectInvoices() {
    setObjectName(QStringLiteral("frmSelectInvoices"));
    // Closing destroys the window, so typed choices are not kept for the next opening, which
    // starts from the defaults set below.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Select Invoices for Editing Payments"));
    Twips::SetWidth(this, 6600);
    Twips::SetHeight(this, 5400);

    frFilterClients = new QGroupBox(QStringLiteral("&Filter Clients"), this);
    frFilterClients->setObjectName(QStringLiteral("frFilterClients"));
    Twips::SetGeometry(frFilterClients, 120, 120, 6240, 2160);
    auto check = [this](QCheckBox *&c, const char *name, const char *text, int left) {
        c = new QCheckBox(QString::fromLatin1(text), frFilterClients);
        c->setObjectName(QString::fromLatin1(name));
        Twips::SetGeometry(c, left, 300, 2400, 285);
    };
    check(chkFilterByName, "chkFilterByName", "Filter by Name", 240);
    check(chkOneClientOnly, "chkOneClientOnly", "One Client Only", 3000);
    auto label = [](QLabel *&l, QWidget *parent, const char *name, const char *text, int left,
                    int top, int width) {
        l = new QLabel(QString::fromLatin1(text), parent);
        l->setObjectName(QString::fromLatin1(name));
        Twips::SetGeometry(l, left, top, width, 255);
    };
    auto box = [](QLineEdit *&b, QWidget *parent, const char *name, int left, int top, int width) {
        b = new QLineEdit(parent);
        b->setObjectName(QString::fromLatin1(name));
        Twips::SetGeometry(b, left, top, width, 345);
    };
    auto button = [](QPushButton *&b, QWidget *parent, const char *name, const char *text, int left,
                     int top, int width) {
        b = new QPushButton(QString::fromLatin1(text), parent);
        b->setObjectName(QString::fromLatin1(name));
        // In a QDialog, an auto-default button takes over Enter when it gets the focus. That is
        // turned off here, so the default moves only through the explicit setDefault calls.
        b->setAutoDefault(false);
        Twips::SetGeometry(b, left, top, width, 345);
    };
    label(lblFirstClientName, frFilterClients, "lblFirstClientName", "&First Client Name", 240, 720,
          3600);
    box(txtFirstClientName, frFilterClients, "txtFirstClientName", 240, 960, 3600);
    button(cmdSelectFirstClient, frFilterClients, "cmdSelectFirstClient", "&Select First Client",
           3960, 960, 2100);
    label(lblLastClientName, frFilterClients, "lblLastClientName", "&Last Client Name", 240, 1440,
          3600);
    box(txtLastClientName, frFilterClients, "txtLastClientName", 240, 1680, 3600);
    button(cmdSelectLastClient, frFilterClients, "cmdSelectLastClient", "Select Last Client", 3960,
           1680, 2100);
    lblFirstClientName->setBuddy(txtFirstClientName);
    lblLastClientName->setBuddy(txtLastClientName);
    // Never shown: it carries the number of the client picked in the search, which cmdOk_Click
    // reads to tell a picked client from a typed name.
    label(lblClientNumber, frFilterClients, "lblClientNumber", "", 0, 0, 100);
    lblClientNumber->hide();
    // Matches both tick boxes being clear at the start. It must follow the creation of all six
    // name controls, since EnableNames uses each of them.
    EnableNames(false, false);

    frTypeOfClients = new QGroupBox(QStringLiteral("Type of &Clients "), this);
    frTypeOfClients->setObjectName(QStringLiteral("frTypeOfClients"));
    Twips::SetGeometry(frTypeOfClients, 120, 2400, 3000, 1380);
    auto option = [this](QRadioButton *&o, const char *name, const char *text, int top) {
        o = new QRadioButton(QString::fromLatin1(text), frTypeOfClients);
        o->setObjectName(QString::fromLatin1(name));
        Twips::SetGeometry(o, 240, top, 2600, 285);
    };
    option(optWeeklyClientsOnly, "optWeeklyClientsOnly", "Weekly Clients Only", 300);
    option(optMonthlyClientsOnly, "optMonthlyClientsOnly", "Monthly Clients Only", 630);
    option(optWeeklyAndMonthly, "optWeeklyAndMonthly", "Weekly and Monthly", 960);
    optWeeklyAndMonthly->setChecked(true);

    frFilterInvoices = new QGroupBox(QStringLiteral("Filter Invoices"), this);
    frFilterInvoices->setObjectName(QStringLiteral("frFilterInvoices"));
    Twips::SetGeometry(frFilterInvoices, 3240, 2400, 3120, 1380);
    label(lblFromDate, frFilterInvoices, "lblFromDate", "&Include Invoices Printed From:", 120, 240,
          2880);
    box(txtFromDate, frFilterInvoices, "txtFromDate", 120, 480, 1500);
    label(lblThruDate, frFilterInvoices, "lblThruDate", "&Include Invoices Printed Thru:", 120, 840,
          2880);
    box(txtThruDate, frFilterInvoices, "txtThruDate", 120, 1080, 1500);
    lblFromDate->setBuddy(txtFromDate);
    lblThruDate->setBuddy(txtThruDate);
    Subs::WireDateBox(txtFromDate);
    Subs::WireDateBox(txtThruDate);
    for (QLineEdit *box : {txtFromDate, txtThruDate})
        sFormUtils::KeepFieldWidth(box, sFormUtils::ReadableChars);
    // From the first day of the month a year back, through today.
    const double today = DayCount::Today();
    // Opened on 20 June, for example, the range starts on 1 June of the year before, so the first
    // month is always whole.
    QDate from = DayCount::ToDate(today - 365);
    from = QDate(from.year(), from.month(), 1);
    txtThruDate->setText(SharedFormats::ShortDate(today));
    txtFromDate->setText(SharedFormats::ShortDate(DayCount::FromDate(from)));

    button(cmdOk, this, "cmdOk", "Ok", 1800, 4200, 1215);
    button(cmdCancel, this, "cmdCancel", "Cancel", 3600, 4200, 1215);
    cmdOk->setDefault(true);
    // Captions widened for a larger font: the frames grow to hold them and
    // keep apart, and the window grows to hold the frames.
    sFormUtils::KeepColumnsApart({{chkFilterByName}, {chkOneClientOnly}}, 120);
    sFormUtils::KeepColumnsApart(
        {{lblFirstClientName, txtFirstClientName, lblLastClientName, txtLastClientName},
         {cmdSelectFirstClient, cmdSelectLastClient}},
        120);
    for (QWidget *frame : {frFilterClients, frTypeOfClients, frFilterInvoices})
        sFormUtils::GrowToHoldControls(frame, 120);
    sFormUtils::KeepColumnsApart({{frTypeOfClients}, {frFilterInvoices}}, 120);
    sFormUtils::GrowToHoldControls(this, 240, {frFilterClients, frFilterInvoices});

    connect(chkFilterByName, &QCheckBox::clicked, this, &frmSelectInvoices::chkFilterByName_Click);
    connect(chkOneClientOnly, &QCheckBox::clicked, this,
            &frmSelectInvoices::chkOneClientOnly_Click);
    // A number belongs only to the name it was picked with, so any change of the text drops it.
    // Code that fills both must set the name first and the number after, or the number is wiped at
    // once.
    connect(txtFirstClientName, &QLineEdit::textChanged, this,
            [this] { lblClientNumber->clear(); });
    // Nothing is returned here; the chosen client arrives later through the ReportSelector route.
    // The last argument, 2 here and 3 for the other button, is all that tells the two searches
    // apart.
    connect(cmdSelectFirstClient, &QPushButton::clicked, this,
            [] { StartEdit::StartFind(ClientTable, FromSelectInvoices, 2); });
    connect(cmdSelectLastClient, &QPushButton::clicked, this,
            [] { StartEdit::StartFind(ClientTable, FromSelectInvoices, 3); });
    connect(cmdOk, &QPushButton::clicked, this, &frmSelectInvoices::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    txtFirstClientName->installEventFilter(this);
    txtLastClientName->installEventFilter(this);
}

// Deletion after a close is deferred, so a new window may already be in s_instance when the old
// one is destroyed. The comparison keeps the old one from clearing the new pointer.
frmSelectInvoices::~frmSelectInvoices() {
    if (s_instance == this)
        s_instance = nullptr;
}

// The pointer is dropped at once, before the deferred deletion, so that ShowWindow builds a new
// window instead of raising one about to vanish.
void frmSelectInvoices::closeEvent(QCloseEvent *e) {
    e->accept();
    if (s_instance == this)
        s_instance = nullptr;
}

// Entering a name field makes the search button beside it the default, so Enter there starts that
// search and not Ok. The event is still passed on, as the field needs it to take the focus.
bool frmSelectInvoices::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        QPushButton *next = watched == txtFirstClientName  ? cmdSelectFirstClient
                            : watched == txtLastClientName ? cmdSelectLastClient
                                                           : nullptr;
        if (next)
            next->setDefault(true);
    }
    return QDialog::eventFilter(watched, event);
}

void frmSelectInvoices::EnableNames(bool first, bool last) {
    for (QWidget *w :
         {static_cast<QWidget *>(lblFirstClientName), static_cast<QWidget *>(txtFirstClientName),
          static_cast<QWidget *>(cmdSelectFirstClient)})
        w->setEnabled(first);
    for (QWidget *w :
         {static_cast<QWidget *>(lblLastClientName), static_cast<QWidget *>(txtLastClientName),
          static_cast<QWidget *>(cmdSelectLastClient)})
        w->setEnabled(last);
}

// Switched off for a single client, because neither LaunchSingleClient nor LaunchLikeName takes a
// client type. The chosen option stays set and counts again once the frame is enabled.
void frmSelectInvoices::EnableTypes(bool enabled) {
    frTypeOfClients->setEnabled(enabled);
}

void frmSelectInvoices::chkFilterByName_Click() {
    // Ticking one box unticks the other, which must not run its own click.
    CommandGuard guard(m_busy);
    if (!guard.Entered())
        return;
    if (chkFilterByName->isChecked()) {
        chkOneClientOnly->setChecked(false);
        // The other mode rewrites this caption and the button's, and disables the type frame, so
        // all three are put back here. Its own branch for unticking does not run when the box is
        // cleared from this method.
        lblFirstClientName->setText(QStringLiteral("&First Client Name"));
        cmdSelectFirstClient->setText(QStringLiteral("&Select First Client"));
        EnableNames(true, true);
        EnableTypes(true);
        txtFirstClientName->setFocus();
    } else {
        EnableNames(false, false);
    }
}

void frmSelectInvoices::chkOneClientOnly_Click() {
    // Ticking one box unticks the other, which must not run its own click.
    CommandGuard guard(m_busy);
    if (!guard.Entered())
        return;
    if (chkOneClientOnly->isChecked()) {
        chkFilterByName->setChecked(false);
        lblFirstClientName->setText(QStringLiteral("Single Client Name"));
        cmdSelectFirstClient->setText(QStringLiteral("&Select Client"));
        // Only the first name field serves a single client; the last name is not read in that
        // mode.
        EnableNames(true, false);
        EnableTypes(false);
        cmdSelectFirstClient->setFocus();
    } else {
        EnableNames(false, false);
        EnableTypes(true);
    }
}

void frmSelectInvoices::cmdOk_Click() {
    // A date that cannot be read would list from a range nobody chose.
    for (QLineEdit *b : {txtFromDate, txtThruDate}) {
        // The boxes are checked in order and the first bad one stops the command, so with two bad
        // dates From is reported first.
        if (InvoiceListQuery::IsBadDate(b->text())) {
            Dialogs::MsgBox(SHARED_DateUtilities::BadDateMessage, Msg::OKOnly | Msg::Exclamation);
            b->setFocus();
            return;
        }
    }
    // Each flag is -1 to include and 0 to leave out, and only the opposite option clears it:
    // Weekly Clients Only gives weekly -1 and monthly 0, while Weekly and Monthly gives -1 for
    // both.
    const int16_t weekly = optMonthlyClientsOnly->isChecked() ? 0 : -1;
    const int16_t monthly = optWeeklyClientsOnly->isChecked() ? 0 : -1;
    // A list that could not be read opens nothing; the choices stay here
    // to try again.
    const bool listed = GivenUpStep::Run(QStringLiteral("Edit Payments"), [&] {
        // With One Client Only ticked, a hidden number such as 4711 lists exactly that client. An
        // empty label converts to 0, so a name typed by hand is used as a prefix instead.
        if (!chkOneClientOnly->isChecked())
            frmInvoiceList::Launch(txtFirstClientName->text(), txtLastClientName->text(),
                                   txtFromDate->text(), txtThruDate->text(), weekly, monthly);
        else if (lblClientNumber->text().toInt() != 0)
            frmInvoiceList::LaunchSingleClient(lblClientNumber->text(), txtFromDate->text(),
                                               txtThruDate->text());
        else
            frmInvoiceList::LaunchLikeName(txtFirstClientName->text(), txtFromDate->text(),
                                           txtThruDate->text());
    });
    // The list keeps its own copy of the filter, so it does not need this window any more, even
    // when its opening is put off behind a waiting step.
    if (listed)
        close();
}
