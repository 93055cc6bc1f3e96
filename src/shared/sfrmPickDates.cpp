/*
 * Lets the user choose a start and an end date in one shared window and hands the range to an
 * installed handler, to KVTGlobals or to PickRange's callback. AskForRange and PickRange both work
 * on the window in g_instance, which is loaded on demand. The buttons lead to Command1_Click,
 * which checks the boxes, passes the range on and closes. Closing runs Form_Unload, which lets go
 * of g_instance, so the next request loads a new window. ReportStartDate and ReportEndDate carry
 * the range out of the window, with 0 for no date.
 */
#include "shared/sfrmPickDates.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/Value.h"
#include "platform/WindowSteps.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedVars.h"
#include "shared/Subs.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
sfrmPickDates *g_instance = nullptr;
std::function<void(sfrmPickDates *)> g_acceptHandler;
} // namespace

sfrmPickDates *sfrmPickDates::Instance() {
    if (!g_instance)
        g_instance = new sfrmPickDates();
    return g_instance;
}

void sfrmPickDates::AskForRange(const QString &Prompt, const QString &FromWhere,
                                const QString &WhichReport) {
    // The lambda copies the arguments, so the request can still run after this call has returned
    // and its caller's strings are gone.
    if (GivenUpStep::OpensAfterWaitingStep(g_instance,
                                           [=] { AskForRange(Prompt, FromWhere, WhichReport); }))
        return;
    sfrmPickDates *picker = Instance();
    picker->Label2->setText(Prompt);
    picker->HoldFromWhere->setText(FromWhere);
    picker->HoldWhichReport->setText(WhichReport);
    // Taken once per showing and given back in Form_Unload.
    if (!picker->ShownFor)
        picker->ShownFor = std::make_unique<WindowSteps::Taken>(picker);
    picker->show();
    picker->raise();
}

void sfrmPickDates::PickRange(const QString &Prompt,
                              std::function<void(bool Accepted, double Start, double End)> Then) {
    if (GivenUpStep::OpensModalAfterWaitingSteps(g_instance, [=] { PickRange(Prompt, Then); }))
        return;
    sfrmPickDates *picker = Instance();
    picker->Label2->setText(Prompt);
    // Accept leaves the range in ReportStartDate and ReportEndDate, also
    // when the window was open for another report before.
    picker->HoldFromWhere->clear();
    picker->HoldWhichReport->clear();
    // The window may have been loaded earlier, so Form_Load's zeroes cannot be relied on here.
    // Cancel stores nothing, and these zeroes are then what Then gets.
    KVTGlobals::ReportStartDate = 0;
    KVTGlobals::ReportEndDate = 0;
    bool accepted = false;
    const QMetaObject::Connection acceptSeen = connect(picker->Command1[0], &QPushButton::clicked,
                                                       picker, [&accepted] { accepted = true; });
    const QPointer<sfrmPickDates> guard(picker);
    // exec makes the window modal, which takes effect only when a hidden window is shown. hide()
    // sends no close event, so the window stays loaded.
    if (picker->isVisible())
        picker->hide();
    FormUtilsShared::CenterForm(picker);
    {
        const WindowSteps::Taken taken(picker);
        picker->exec();
    }
    // exec deletes a dialog that has WA_DeleteOnClose before it returns, so picker may dangle here
    // and only guard can tell. The range is read from KVTGlobals rather than from the boxes for
    // the same reason.
    if (guard)
        disconnect(acceptSeen);
    const double start = KVTGlobals::ReportStartDate;
    const double end = KVTGlobals::ReportEndDate;
    // Cleared before Then runs, so the range reaches it only as arguments and is not left behind
    // for a later report.
    KVTGlobals::ReportStartDate = 0;
    KVTGlobals::ReportEndDate = 0;
    Then(accepted, start, end);
}

// There is one handler for all callers: a later call replaces it, and an empty function brings
// back the storing of the two dates.
void sfrmPickDates::SetAcceptHandler(std::function<void(sfrmPickDates *)> handler) {
    g_acceptHandler = std::move(handler);
}

sfrmPickDates::sfrmPickDates() {
    // The window owns itself: it has no parent, and closing it deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Select the Date Range"));
    Twips::MakeRoomForCaption(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    grid->addWidget(Label2, 0, 0, 1, 2);
    const QString captions[] = {QStringLiteral("&Start Date:"), QStringLiteral("&End Date:")};
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        auto *label = new QLabel(captions[i], this);
        // The buddy makes the caption's shortcut work: Alt+S goes to the start date, Alt+E to the
        // end date.
        label->setBuddy(box);
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(box, i + 1, 1);
        // Key down steps the date, key press lets only date characters in;
        // the window does not validate the boxes itself.
        Subs::WireDateBox(box, false);
        Text1.append(box);
    }
    auto *buttons = new QHBoxLayout();
    const QString buttonCaptions[] = {QStringLiteral("Accept"), QStringLiteral("Cancel")};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(buttonCaptions[i], this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        buttons->addWidget(button);
        Command1.append(button);
    }
    Command1[0]->setDefault(true);
    grid->addLayout(buttons, 3, 0, 1, 2);
    HoldFromWhere = new QLabel(this);
    HoldFromWhere->setObjectName(QStringLiteral("HoldFromWhere"));
    HoldFromWhere->hide();
    HoldWhichReport = new QLabel(this);
    HoldWhichReport->setObjectName(QStringLiteral("HoldWhichReport"));
    HoldWhichReport->hide();
    // Must come last, as it fills the boxes made above.
    Form_Load();
}

sfrmPickDates::~sfrmPickDates() {
    Form_Unload();
}

void sfrmPickDates::Form_Unload() {
    // Runs more than once for one window: from done, from closeEvent and again from the
    // destructor. By then a new window may be loaded, and the test keeps the old one from clearing
    // its pointer.
    if (g_instance == this)
        g_instance = nullptr;
    // Requests held meanwhile run now, on a window loaded anew.
    ShownFor.reset();
}

void sfrmPickDates::closeEvent(QCloseEvent *event) {
    QDialog::closeEvent(event);
    if (event->isAccepted())
        Form_Unload();
}

void sfrmPickDates::done(int result) {
    // The base call hides the window first, so requests released by Form_Unload do not open over
    // it. close() gets here too, as QDialog's closeEvent rejects a visible dialog.
    QDialog::done(result);
    Form_Unload();
}

void sfrmPickDates::Form_Load() {
    KVTGlobals::ReportStartDate = 0;
    KVTGlobals::ReportEndDate = 0;
    // Both boxes start at today, so Accept without a change gives a range of that one day.
    const QString today = SharedFormats::ShortDate(DayCount::Today());
    for (QLineEdit *box : std::as_const(Text1))
        box->setText(today);
}

void sfrmPickDates::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The constructor passes no parent, so normally the active window decides. Without one the
    // window stays where it was placed.
    QWidget *owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (owner && owner != this) {
        const QRect frame = frameGeometry();
        // An owner centred at (800, 450) and a frame of 300 by 200 put the top left corner at
        // (650, 350).
        move(owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}

void sfrmPickDates::Command1_Click(int index) {
    if (index == 0) {
        // A date that makes no sense is told and kept for correction: the
        // window stays open, and nothing is handed on.
        for (QLineEdit *box : std::as_const(Text1)) {
            // Stops at the first bad box, so one click gives one message. A box corrected since
            // the last try gets its normal colour back here.
            if (SHARED_DateUtilities::IsDateText(box->text())) {
                SHARED_StringUtilities::SetBackColor(box, SHARED_StringUtilities::ValidBackColor);
                continue;
            }
            SHARED_StringUtilities::SetBackColor(box, SHARED_StringUtilities::InvalidBackColor);
            Dialogs::MsgBox(SHARED_DateUtilities::BadDateMessage, Msg::OKOnly | Msg::Exclamation);
            box->setFocus();
            box->selectAll();
            return;
        }
        if (g_acceptHandler) {
            g_acceptHandler(this);
            return;
        }
        KVTGlobals::ReportStartDate = SHARED_DateUtilities::DateFromBox(Text1[0]);
        KVTGlobals::ReportEndDate = SHARED_DateUtilities::DateFromBox(Text1[1]);
    }
    // Cancel comes straight here and leaves both dates as they were.
    close();
}
