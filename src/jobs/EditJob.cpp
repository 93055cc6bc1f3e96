// The job editor's frame: its layout, the one instance, the opening in each
// mode, the erase and scheduled layouts, Cancel and the unloading.
#include "jobs/EditJob.h"
#include "jobs/JobGridBinder.h"
#include "masterdata/DataCombo.h"
#include "masterdata/JobDataCacheModule.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/OpenWrites.h"
#include "platform/OpeningFocus.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/FormUtilsShared.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SharedVars.h"
#include "shared/sFormUtils.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>

namespace {
// Set by the constructor and cleared by Form_Unload. It does not own the window, which deletes
// itself through deleteLater.
EditJob *g_instance = nullptr;

// The parent owns what is made here, so no control is deleted by hand.
template <typename W> W *Make(QWidget *parent, const char *name) {
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}

// Places are in twips and relative to the parent. A box at 120 inside a frame that itself starts
// at 120 therefore stands 240 from the window's edge.
QGroupBox *Frame(QWidget *parent, const char *name, const QString &caption, int left, int top,
                 int width, int height) {
    auto *f = Make<QGroupBox>(parent, name);
    f->setTitle(caption);
    Twips::SetGeometry(f, left, top, width, height);
    return f;
}

QLineEdit *Box(QWidget *parent, const char *name, int left, int top, int width) {
    auto *b = Make<QLineEdit>(parent, name);
    Twips::SetGeometry(b, left, top, width, 315);
    return b;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption, int left, int top,
                    int width, int height = 375) {
    auto *b = Make<QPushButton>(parent, name);
    b->setText(caption);
    // With autoDefault on, a focused button would take Enter as its own click; off, the key goes
    // on to keyPressEvent, where Enter means Accept.
    b->setAutoDefault(false);
    Twips::SetGeometry(b, left, top, width, height);
    return b;
}

// Every letter of "Cancel" marks another control of the window; E is the
// one whose holder, the client's Edit, is usable only while the client box
// has the focus. Cancel gives E up meanwhile, so no Alt key ever marks two
// controls at once.
QString CancelCaption(bool editUsable) {
    return editUsable ? QStringLiteral("Cancel") : QStringLiteral("Canc&el");
}

QCheckBox *Check(QWidget *parent, const char *name, const QString &caption, int left, int top,
                 int width) {
    auto *c = Make<QCheckBox>(parent, name);
    c->setText(caption);
    Twips::SetGeometry(c, left, top, width, 255);
    return c;
}
// The controls of a frame that Tab stops at, in the order Tab now meets them.
std::vector<QWidget *> TabStopsIn(QWidget *frame) {
    // Follows the focus chain, which is a ring, once round from the frame back to itself. Hidden
    // and disabled controls are kept as well, since only the focus policy is tested; they have
    // their place in the order when they are shown or enabled later.
    std::vector<QWidget *> stops;
    for (QWidget *w = frame->nextInFocusChain(); w != frame; w = w->nextInFocusChain())
        if (frame->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            std::find(stops.begin(), stops.end(), w) == stops.end())
            stops.push_back(w);
    return stops;
}

// Tab visits the controls in the order given, each frame's controls in their
// own order where the frame stands in the list.
void ChainTabOrder(std::initializer_list<QWidget *> order) {
    // The whole order is gathered before the first setTabOrder, because that call changes the very
    // chain TabStopsIn reads.
    std::vector<QWidget *> chain;
    for (QWidget *w : order) {
        if (qobject_cast<QGroupBox *>(w)) {
            const std::vector<QWidget *> inside = TabStopsIn(w);
            chain.insert(chain.end(), inside.begin(), inside.end());
        } else {
            chain.push_back(w);
        }
    }
    // Links neighbours: a, b, c become the pairs a-b and b-c. A list of one or none links nothing.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}
} // namespace

EditJob *EditJob::Instance() {
    return g_instance;
}

EditJob::EditJob() : QWidget(nullptr, Qt::Window) {
    g_instance = this;
    // Closing must not delete the window: closeEvent turns a close into Cancel, and Form_Unload
    // alone arranges the deletion.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName("EditJob");
    setWindowTitle("Edit Job");
    // The buttons are named one by one so that there is no maximize button; the window has a fixed
    // size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    BuildControls();
    // From here on the order matters: the binders use the grids that BuildControls made, and
    // Form_Load sets up controls, so it comes last.
    m_stopsBinder = std::make_unique<JobGridBinder>(Model.Stops, *vsfgStops);
    m_lineItemsBinder = std::make_unique<JobGridBinder>(Model.LineItems, *vsfgLineItem);
    ConnectModelHooks();
    ConnectHandlers();
    Form_Load();
}

// Form_Unload has normally cleared the pointer already, and a new editor may have taken it since;
// the comparison leaves that one in place.
EditJob::~EditJob() {
    if (g_instance == this)
        g_instance = nullptr;
}

void EditJob::BuildControls() {
    // The least size only. FitToFont enlarges it when the texts need more room.
    setFixedSize(Twips::ToPixels(10230), Twips::ToPixels(7680));

    frRequester = Frame(this, "frRequester", "Re&quester", 120, 120, 3615, 615);
    txtRequester = Box(frRequester, "txtRequester", 120, 240, 3375);

    frCallIn = Frame(this, "frCallIn", "Call In &Date/Time", 3960, 120, 3255, 615);
    txtCallInDate = Box(frCallIn, "txtCallInDate", 120, 240, 1200);
    txtCallInTime = Box(frCallIn, "txtCallInTime", 1380, 240, 1080);
    cmdCallInNow = Button(frCallIn, "cmdCallInNow", "Now", 2520, 210, 615);

    frClient = Frame(this, "frClient", "&Client", 120, 840, 3615, 1095);
    txtClient = Make<QPlainTextEdit>(frClient, "txtClient");
    txtClient->setReadOnly(true);
    // Right-clicking asks for ShowClientPopupMenu in place of the text box's own copy and paste
    // menu.
    txtClient->setContextMenuPolicy(Qt::CustomContextMenu);
    Twips::SetGeometry(txtClient, 120, 240, 3375, 735);

    frRelease = Frame(this, "frRelease", "&Release Date/Time", 3960, 840, 3255, 1095);
    txtReleaseDate = Box(frRelease, "txtReleaseDate", 120, 240, 1200);
    txtReleaseTime = Box(frRelease, "txtReleaseTime", 1380, 240, 1080);
    cmdReleaseNow = Button(frRelease, "cmdReleaseNow", "Now", 2520, 210, 615);
    cmdReleaseTomorrow =
        Button(frRelease, "cmdReleaseTomorrow", "T&omorrow @ 7:30 am", 120, 600, 3015);
    cmdReleaseTomorrow->setToolTip("Defer Release time of this Job until tomorrow morning.");

    BuildStopsFrame();

    frReference = Frame(this, "frReference", "Reference &Box", 120, 5400, 3615, 615);
    txtReference = Box(frReference, "txtReference", 120, 240, 3375);

    frPriority = Frame(this, "frPriority", "&Priority", 3960, 5400, 3255, 615);
    cbPriority = Make<QComboBox>(frPriority, "cbPriority");
    Twips::SetGeometry(cbPriority, 120, 240, 3015, 315);

    frSpecialInstructions =
        Frame(this, "frSpecialInstructions", "&Special Instructions", 120, 6120, 3615, 1215);
    txtSpecialInstructions = Make<QPlainTextEdit>(frSpecialInstructions, "txtSpecialInstructions");
    // Tab leaves the box and does not put a tab character into the instructions.
    txtSpecialInstructions->setTabChangesFocus(true);
    Twips::SetGeometry(txtSpecialInstructions, 120, 240, 3375, 855);

    frDispatched =
        Frame(this, "frDispatched", "Dispatched - Driver/Date/Time", 3960, 6120, 3255, 1215);
    cbDriver = Make<DataCombo>(frDispatched, "cbDriver");
    Twips::SetGeometry(cbDriver, 120, 240, 3015, 315);
    txtDispatchDate = Box(frDispatched, "txtDispatchDate", 120, 660, 1200);
    txtDispatchTime = Box(frDispatched, "txtDispatchTime", 1380, 660, 1080);
    cmdDispatchedNow = Button(frDispatched, "cmdDispatchedNow", "Now", 2520, 630, 615);

    frSchedule = Frame(this, "frSchedule", "Days/Weeks for Job", 8160, 3000, 1755, 3075);
    int top = 240;
    // Captures top by reference and moves it on with each box. With a text height of 260 twips
    // Sunday stands at 240 and Monday at 500; with a small font the least height of 230 puts
    // Monday at 470.
    auto scheduleBox = [&](const char *name, const QString &caption) {
        QCheckBox *c = Check(frSchedule, name, caption, 120, top, 1515);
        // One under the other, each as high as its text in the font in use.
        const int high = std::max(230, Twips::FromPixels(c->fontMetrics().height()));
        Twips::SetHeight(c, high);
        top += high;
        return c;
    };
    chkSun = scheduleBox("chkSun", "Sunday");
    chkMon = scheduleBox("chkMon", "Monday");
    chkTue = scheduleBox("chkTue", "Tuesday");
    chkWed = scheduleBox("chkWed", "Wednesday");
    chkThu = scheduleBox("chkThu", "Thursday");
    chkFri = scheduleBox("chkFri", "Friday");
    chkSat = scheduleBox("chkSat", "Saturday");
    // A little extra space sets the weeks apart from the days.
    top += 60;
    chkWeek1 = scheduleBox("chkWeek1", "1st Week");
    chkWeek2 = scheduleBox("chkWeek2", "2nd Week");
    chkWeek3 = scheduleBox("chkWeek3", "3rd Week");
    chkWeek4 = scheduleBox("chkWeek4", "4th Week");
    chkWeekEvery = scheduleBox("chkWeekEvery", "Every Week");
    ShowSchedule(ScheduleBoxes::NewJobDefaults());
    // Only SetScheduledJobMode shows the frame.
    frSchedule->hide();

    chkScheduledJobIsActive =
        Check(this, "chkScheduledJobIsActive", "Job is Active", 8280, 2520, 1500);
    chkScheduledJobIsActive->hide();

    cmdShowPricing = Button(this, "cmdShowPricing", "Show Pr&icing", 8160, 360, 1695, 435);
    cmdReselect = Button(this, "cmdReselect", "Rese&lect", 8160, 960, 1695, 435);
    cmdEdit = Button(this, "cmdEdit", "&Edit", 8160, 1560, 1695, 435);
    cmdPrintTicket = Button(this, "cmdPrintTicket", "Print Ticket", 8160, 2160, 1695, 435);
    cmdDispatchPage = Button(this, "cmdDispatchPage", "Dispatch Page", 8160, 2760, 1695, 435);
    cmdJobAcknowledged =
        Button(this, "cmdJobAcknowledged", "Job Acknowledged", 8160, 3360, 1695, 435);
    cmdErase = Button(this, "cmdErase", "Erase", 8160, 6120, 1695, 435);
    cmdAccept = Button(this, "cmdAccept", "Accep&t", 8160, 6600, 1695, 435);
    // False because the client's Edit starts disabled just below. The event filter that keeps this
    // caption in step is installed only later, in ConnectHandlers, so the two must agree here.
    cmdCancel = Button(this, "cmdCancel", CancelCaption(false), 8160, 7080, 1695, 435);
    cmdReselect->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdErase->setEnabled(false);
    cmdErase->hide();

    BuildPricingFrame();

    frHold = Frame(this, "frHold", "Hold", 7800, 3120, 1200, 600);
    frHold->hide();

    mClientMain = new QMenu("ClientPopup", this);
    mClientMain->setObjectName("mClientMain");
    // A caption of "-" makes a separator, which gets an object name like the other entries.
    auto menuItem = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = caption == "-" ? menu->addSeparator() : menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    mClient_30 = menuItem(mClientMain, "mClient_30", "Reselect");
    mClient_40 = menuItem(mClientMain, "mClient_40", "Edit");
    menuItem(mClientMain, "mClient_70", "-");
    mClient_80 = menuItem(mClientMain, "mClient_80", "Close");
    mStopMain = new QMenu("StopPopup", this);
    mStopMain->setObjectName("mStopMain");
    mStop_30 = menuItem(mStopMain, "mStop_30", "Reselect");
    mStop_40 = menuItem(mStopMain, "mStop_40", "Edit");
    menuItem(mStopMain, "mStop_50", "-");
    mStop_60 = menuItem(mStopMain, "mStop_60", "Show Map");
    menuItem(mStopMain, "mStop_70", "-");
    mStop_80 = menuItem(mStopMain, "mStop_80", "Close");

    actionTimer = new QTimer(this);
    actionTimer->setObjectName("actionTimer");
    actionTimer->setInterval(500);
    // Fires once, half a second after each start, and then waits to be started again.
    actionTimer->setSingleShot(true);
    // Needs all the controls, the pricing panel's included, to have been made.
    FitToFont();

    // Down each column of frames, then across: who calls and for whom, the
    // stops, the reference and instructions; then the times, the priority
    // and the courier; then the buttons, top to bottom.
    ChainTabOrder({txtRequester,
                   txtClient,
                   frStops,
                   txtReference,
                   txtSpecialInstructions,
                   frCallIn,
                   frRelease,
                   cbPriority,
                   frDispatched,
                   cmdShowPricing,
                   cmdReselect,
                   cmdEdit,
                   cmdPrintTicket,
                   cmdDispatchPage,
                   chkScheduledJobIsActive,
                   frSchedule,
                   cmdJobAcknowledged,
                   cmdErase,
                   cmdAccept,
                   cmdCancel,
                   frPricingFrame});
}

// The captions were widened to their texts in the font in use: frames grow
// to hold them, the columns of the window keep apart, and the window grows
// to hold all. The designed places and sizes stay the least.
void EditJob::FitToFont() {
    const int margin = 120;
    // The date and time boxes keep the width their texts need in the font:
    // the Now buttons move right of them and their frames grow.
    for (const DatePair &p : DatePairs()) {
        sFormUtils::KeepFieldWidth(p.date, sFormUtils::ReadableChars);
        sFormUtils::KeepFieldWidth(p.time, sFormUtils::ReadableChars);
        sFormUtils::KeepRowApart({p.date, p.time, p.now}, 60);
        sFormUtils::GrowToHoldControls(p.date->parentWidget(), margin);
    }
    // Frames grow before the columns are compared further down, since the columns are kept apart
    // by the widths the frames end up with.
    sFormUtils::GrowToHoldControls(frStops, margin);
    sFormUtils::GrowToHoldControls(frRelease, margin);
    // The days and weeks of a scheduled job: the frame grows to hold them,
    // and the buttons under it move down.
    sFormUtils::GrowToHoldControls(frSchedule, 15);
    // QRect::bottom is the last pixel inside, hence the 1. In the designed layout the frame ends
    // at 3000 + 3075 = 6075 twips, and 45 more gives 6120, just where Erase stands, so nothing
    // moves.
    const int below = frSchedule->geometry().bottom() + 1 + Twips::ToPixels(45);
    // Moves down only, and all three by the same amount, which keeps their spacing. Run again, it
    // finds Erase already low enough and moves nothing.
    if (const int down = below - cmdErase->y(); down > 0)
        for (QWidget *w : std::initializer_list<QWidget *>{cmdErase, cmdAccept, cmdCancel})
            w->move(w->x(), w->y() + down);
    sFormUtils::KeepColumnsApart(
        {{chkCOD, chkFinishWithZeroTotal, chkJobHasBeenInvoiced},
         {lblTotalDriverAmtCaption, lblTotalChargesCaption, lblTotalCreditsCaption},
         {lblTotalDriverAmt, lblTotalCharges, lblTotalCredits}});
    const std::vector<QWidget *> pricingButtons{cmdAddSalesItem,   cmdAddCredit,
                                                cmdDeleteLineItem, cmdSplitDriver,
                                                cmdSetZonePricing, cmdHidePricing};
    sFormUtils::KeepColumnsApart(
        {{lblTotalDriverAmt, lblTotalCharges, lblTotalCredits}, pricingButtons}, 105);
    sFormUtils::GrowToHoldControls(frPricingFrame, margin);
    const std::vector<QWidget *> left{frRequester, frClient, frReference, frSpecialInstructions};
    const std::vector<QWidget *> middle{frCallIn, frRelease, frPriority, frDispatched};
    const std::vector<QWidget *> right{
        cmdShowPricing,     cmdReselect, cmdEdit,   cmdPrintTicket, cmdDispatchPage,
        cmdJobAcknowledged, cmdErase,    cmdAccept, cmdCancel,      frSchedule};
    const int gap = 225;
    // The "Job is Active" box is not in the right column's list. It is moved below by as much as
    // Show Pricing was: if that went 40 pixels to the right, so does the box.
    const int rightWas = cmdShowPricing->x();
    sFormUtils::KeepColumnsApart({left, middle, right}, gap);
    // The stops frame spans the left and middle columns, so it is measured against the right one
    // by itself.
    sFormUtils::KeepColumnsApart({{frStops}, right}, gap);
    chkScheduledJobIsActive->move(chkScheduledJobIsActive->x() + cmdShowPricing->x() - rightWas,
                                  chkScheduledJobIsActive->y());
    sFormUtils::GrowToHoldControls(this, margin);
    // The pricing panel lies over all the job's fields, however wide they
    // grew, and the window holds it.
    const int edge = Twips::ToPixels(255);
    // The designed window is 10230 wide, and less 255 that is 9975, the panel's own right edge
    // (120 + 9855). In a wider window the panel stretches to the same distance from the edge; it
    // is not made narrower than its contents need.
    const int panelRight = std::max(frPricingFrame->geometry().right() + 1, width() - edge);
    frPricingFrame->resize(panelRight - frPricingFrame->x(), frPricingFrame->height());
    // The panel may itself be the widest thing, and then the window follows it. The size is fixed,
    // so it has to be set through setFixedSize.
    if (width() < panelRight + edge)
        setFixedSize(panelRight + edge, height());
}

// A grid whose fitted columns need more than its width grows by what they
// need, with its frame and the window, as far as the screen allows; the
// controls right of it move along. What is still missing the grid takes by
// wrapping its longest texts. The window never narrows while open.
void EditJob::GrowGridToHoldColumns(Grid *grid) {
    // Grows by the smaller of need and room: columns needing 900 pixels where 800 are there, on a
    // screen with 60 to spare, give 60. Zero or less means that the columns fit or that the screen
    // has no room.
    const int grow = std::min(grid->ColumnsNeed() - grid->ColumnsRoom(), RoomToGrow(grid));
    if (grow <= 0)
        return;
    // Taken before the resize, as the old edge decides which controls lie to the right and must
    // move. Controls below the grid start left of that edge and stay.
    const int right = grid->geometry().right();
    for (QWidget *w : grid->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != grid && !w->isWindow() && w->x() > right)
            w->move(w->x() + grow, w->y());
    grid->resize(grid->width() + grow, grid->height());
    // The grid has grown inside its frame; this call makes the frame, the columns and the window
    // follow.
    FitToFont();
    // The window was placed at its former size: it is kept on the screen
    // at the new one before it shows, not left to be moved once framed.
    sFormUtils::KeepFormOnScreen(this);
}

// The screen's width less the window's frame and what its controls take:
// the stops frame shares the window's width with the column of buttons
// right of it, the line-item grid the pricing panel's with its buttons.
int EditJob::RoomToGrow(const Grid *grid) const {
    // Without any screen there is no room to give, and the grid keeps its width.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    // Before the window manager frames the window its frame is not known:
    // room is kept for a usual one.
    const int framed = frameGeometry().width() - width();
    const int frameExtra = framed > 0 ? framed : Twips::ToPixels(120);
    // Gives the right edge of the farthest control in the parent's own coordinates. It asks
    // isHidden, not isVisible: before the window shows no child is visible, while only those
    // hidden on purpose count as hidden.
    auto rightmost = [](const QWidget *parent, const QWidget *leaveOut) {
        int right = 0;
        for (const QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != leaveOut && !w->isWindow() && !w->isHidden())
                right = std::max(right, w->geometry().right() + 1);
        return right;
    };
    const int margin = Twips::ToPixels(120);
    // For the line-item grid the panel's offset and its distance from the window's edge count as
    // used. For the stops grid the panel is left out, because FitToFont stretches it with the
    // window and it would pass for needed width.
    const int used = grid->parentWidget() == frPricingFrame
                         ? frPricingFrame->x() + rightmost(frPricingFrame, nullptr) + margin +
                               Twips::ToPixels(255)
                         : rightmost(this, frPricingFrame) + margin;
    // Can be negative on a small screen; GrowGridToHoldColumns then changes nothing.
    return screen->availableGeometry().width() - frameExtra - used;
}

void EditJob::BuildStopsFrame() {
    frStops = Frame(this, "frStops", "Stops", 120, 2040, 7095, 3255);
    vsfgStops = Make<Grid>(frStops, "vsfgStops");
    Twips::SetGeometry(vsfgStops, 120, 240, 5655, 2895);
    const int left = 5880, width = 1095;
    int top = 240;
    // Each button is 300 high and the next begins 315 lower. The eight from 240 on leave top at
    // 240 + 8 * 315 = 2760, which is where the two arrows go.
    auto stopButton = [&](const char *name, const QString &caption) {
        QPushButton *b = Button(frStops, name, caption, left, top, width, 300);
        top += 315;
        return b;
    };
    cmdAddStop = stopButton("cmdAddStop", "&Add");
    cmdRemoveStop = stopButton("cmdRemoveStop", "Remove");
    cmdReselectStop = stopButton("cmdReselectStop", "Reselect");
    cmdEditStop = stopButton("cmdEditStop", "Edit");
    cmdMakeRoundTrip = stopButton("cmdMakeRoundTrip", "Round Trip");
    cmdArrivedNow = stopButton("cmdArrivedNow", "Arrived Now");
    cmdShowStopMap = stopButton("cmdShowStopMap", "Show Map");
    cmdCleanUpStop = stopButton("cmdCleanUpStop", "Clean Up");
    // The arrows share one row: 525, a gap of 45 and 525 again make up the 1095 of the buttons
    // above.
    cmdMoveStopUp = Button(frStops, "cmdMoveStopUp", QString(QChar(0x25B2)), left, top, 525, 300);
    cmdMoveStopDown =
        Button(frStops, "cmdMoveStopDown", QString(QChar(0x25BC)), left + 570, top, 525, 300);
    cmdMoveStopUp->setToolTip("Move Up");
    cmdMoveStopDown->setToolTip("Move Down");
    // Add alone stays usable at first. LoadEditJob calls UpdateStopCmdButtons once a job is filled
    // in.
    for (QPushButton *b :
         {cmdRemoveStop, cmdReselectStop, cmdEditStop, cmdMakeRoundTrip, cmdArrivedNow,
          cmdShowStopMap, cmdCleanUpStop, cmdMoveStopUp, cmdMoveStopDown})
        b->setEnabled(false);
    lblStopFullAddress = Make<QLabel>(frStops, "lblStopFullAddress");
    lblStopFullAddress->setText("Address Label");
    lblStopFullAddress->setFrameShape(QFrame::Box);
    // The label can lie over other controls of the frame, so it paints its own background.
    lblStopFullAddress->setAutoFillBackground(true);
    lblStopFullAddress->hide();
}

void EditJob::BuildPricingFrame() {
    frPricingFrame = Frame(this, "frPricingFrame", "Pricing", 120, 120, 9855, 5235);
    // The panel lies over the job's fields while shown: opaque, so none of
    // them shows through it.
    frPricingFrame->setAutoFillBackground(true);
    vsfgLineItem = Make<Grid>(frPricingFrame, "vsfgLineItem");
    Twips::SetGeometry(vsfgLineItem, 120, 240, 7935, 3855);
    const int left = 8160, width = 1575;
    cmdAddSalesItem =
        Button(frPricingFrame, "cmdAddSalesItem", "&Add Sales Item", left, 240, width);
    cmdAddCredit = Button(frPricingFrame, "cmdAddCredit", "Add C&redit", left, 660, width);
    cmdDeleteLineItem = Button(frPricingFrame, "cmdDeleteLineItem", "Delete", left, 1080, width);
    cmdSplitDriver = Button(frPricingFrame, "cmdSplitDriver", "Split Driver", left, 1500, width);
    cmdSetZonePricing =
        Button(frPricingFrame, "cmdSetZonePricing", "Set Zone Pricing", left, 1920, width);
    cmdHidePricing =
        Button(frPricingFrame, "cmdHidePricing", "Hide Pr&icing", left, 4680, width, 435);
    for (QPushButton *b : {cmdDeleteLineItem, cmdSplitDriver, cmdSetZonePricing})
        b->setEnabled(false);
    chkCOD = Check(frPricingFrame, "chkCOD", "&C.O.D.", 120, 4200, 1500);
    chkFinishWithZeroTotal =
        Check(frPricingFrame, "chkFinishWithZeroTotal", "Finish with &Zero Total", 120, 4500, 2400);
    chkJobHasBeenInvoiced =
        Check(frPricingFrame, "chkJobHasBeenInvoiced", "Job has been invoiced", 120, 4800, 2400);
    // Makes a caption and its amount and stores both through the references. The caption ends at
    // 3000 + 2655 = 5655, 105 twips before the amount, and both are aligned right so the figures
    // stand under each other.
    auto total = [&](const char *captionName, const char *name, const QString &caption, int top,
                     QLabel *&captionLabel, QLabel *&value) {
        captionLabel = Make<QLabel>(frPricingFrame, captionName);
        captionLabel->setText(caption);
        captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Twips::SetGeometry(captionLabel, 3000, top, 2655, 255);
        value = Make<QLabel>(frPricingFrame, name);
        value->setText("$0.00");
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Twips::SetGeometry(value, 5760, top, 1500, 255);
    };
    total("lblTotalDriverAmtCaption", "lblTotalDriverAmt", "Total Driver Amount:", 4200,
          lblTotalDriverAmtCaption, lblTotalDriverAmt);
    total("lblTotalChargesCaption", "lblTotalCharges", "Total Amount Charged:", 4500,
          lblTotalChargesCaption, lblTotalCharges);
    total("lblTotalCreditsCaption", "lblTotalCredits", "Total Credits/Payments:", 4800,
          lblTotalCreditsCaption, lblTotalCredits);
    // The panel covers the job's fields, so it starts hidden.
    frPricingFrame->hide();
}

// The one list of which date, time and Now button belong together, used by FitToFont and
// eventFilter; a further pair added here is handled by both. It holds pointers that BuildControls
// sets, so it means nothing before that.
std::array<EditJob::DatePair, 3> EditJob::DatePairs() const {
    return {{{txtCallInDate, txtCallInTime, cmdCallInNow},
             {txtReleaseDate, txtReleaseTime, cmdReleaseNow},
             {txtDispatchDate, txtDispatchTime, cmdDispatchedNow}}};
}

// The menu entries share one handler each for client and stop and pass the number in their name,
// so a new entry needs its number handled there too. Every connection has the editor as its
// context and ends with it.
void EditJob::ConnectHandlers() {
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
    connect(cmdErase, &QPushButton::clicked, this, [this] { cmdErase_Click(); });
    connect(cmdPrintTicket, &QPushButton::clicked, this, [this] { cmdPrintTicket_Click(); });
    connect(cmdDispatchPage, &QPushButton::clicked, this, [this] { cmdDispatchPage_Click(); });
    connect(cmdJobAcknowledged, &QPushButton::clicked, this,
            [this] { cmdJobAcknowledged_Click(); });
    connect(cmdReselect, &QPushButton::clicked, this, [this] { cmdReselect_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(mClient_30, &QAction::triggered, this, [this] { mClient_Click(30); });
    connect(mClient_40, &QAction::triggered, this, [this] { mClient_Click(40); });
    connect(mClient_80, &QAction::triggered, this, [this] { mClient_Click(80); });
    connect(actionTimer, &QTimer::timeout, this, [this] { actionTimer_Timer(); });
    connect(txtClient, &QWidget::customContextMenuRequested, this,
            [this] { ShowClientPopupMenu(txtClient); });
    // eventFilter sees only the events of objects it is installed on, so a branch added there
    // needs a matching installation.
    txtClient->installEventFilter(this);
    cmdEdit->installEventFilter(this);

    // The stop commands.
    connect(cmdAddStop, &QPushButton::clicked, this, [this] { cmdAddStop_Click(); });
    connect(cmdRemoveStop, &QPushButton::clicked, this, [this] { cmdRemoveStop_Click(); });
    connect(cmdReselectStop, &QPushButton::clicked, this, [this] { cmdReselectStop_Click(); });
    connect(cmdEditStop, &QPushButton::clicked, this, [this] { cmdEditStop_Click(); });
    connect(cmdMakeRoundTrip, &QPushButton::clicked, this, [this] { cmdMakeRoundTrip_Click(); });
    connect(cmdArrivedNow, &QPushButton::clicked, this, [this] { cmdArrivedNow_Click(); });
    connect(cmdShowStopMap, &QPushButton::clicked, this, [this] { cmdShowStopMap_Click(); });
    connect(cmdCleanUpStop, &QPushButton::clicked, this, [this] { cmdCleanUpStop_Click(); });
    connect(cmdMoveStopUp, &QPushButton::clicked, this, [this] { cmdMoveStopUp_Click(); });
    connect(cmdMoveStopDown, &QPushButton::clicked, this, [this] { cmdMoveStopDown_Click(); });
    connect(mStop_30, &QAction::triggered, this, [this] { mStop_Click(30); });
    connect(mStop_40, &QAction::triggered, this, [this] { mStop_Click(40); });
    connect(mStop_60, &QAction::triggered, this, [this] { mStop_Click(60); });
    connect(mStop_80, &QAction::triggered, this, [this] { mStop_Click(80); });
    lblStopFullAddress->installEventFilter(this);

    ConnectFieldHandlers();
    ConnectGridHandlers();
}

// Watches focus, clicks and enabling on behalf of controls that have no handler for them. Events
// go on to their control after the work done here, except Escape in the driver box, which ends
// here.
bool EditJob::eventFilter(QObject *watched, QEvent *event) {
    if (watched == txtClient) {
        if (event->type() == QEvent::FocusIn)
            txtClient_GotFocus();
        else if (event->type() == QEvent::FocusOut)
            txtClient_LostFocus();
    } else if (watched == cmdEdit && event->type() == QEvent::EnabledChange) {
        // Reads the state each time and does not toggle, so the caption is right after any number
        // of changes.
        cmdCancel->setText(CancelCaption(cmdEdit->isEnabled()));
    } else if (watched == lblStopFullAddress && event->type() == QEvent::MouseButtonPress) {
        lblStopFullAddress_Click();
    } else if (watched == txtReference) {
        if (event->type() == QEvent::FocusIn)
            txtReference_GotFocus();
        else if (event->type() == QEvent::FocusOut)
            txtReference_LostFocus();
    } else if (watched == cbDriver) {
        if (event->type() == QEvent::FocusOut)
            cbDriver_LostFocus();
        else if (event->type() == QEvent::KeyPress &&
                 static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            cbDriver_KeyDown(27);
            // Swallowed, because Escape passed on could reach keyPressEvent and cancel the whole
            // editor.
            return true;
        }
    } else if (watched == vsfgStops) {
        if (event->type() == QEvent::FocusIn)
            vsfgStops_GotFocus();
        else if (event->type() == QEvent::FocusOut)
            vsfgStops_LostFocus();
    } else if (watched == vsfgStops->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The grid is a scrolling view, whose mouse presses arrive at its viewport and not at the
        // grid itself.
        auto *me = static_cast<QMouseEvent *>(event);
        // Turns Qt's buttons into the numbers the handler takes: left 1, right 2, every other
        // button 4.
        int button = me->button() == Qt::RightButton ? 2 : me->button() == Qt::LeftButton ? 1 : 4;
        vsfgStops_MouseDown(button, 0, Twips::FromPixels(int(me->position().x())),
                            Twips::FromPixels(int(me->position().y())));
    } else {
        // All three Now buttons would share the letter N, so only the one beside the focused date
        // or time carries the mark, and Alt+N acts on the pair being filled in.
        for (const DatePair &p : DatePairs()) {
            if (watched != p.date && watched != p.time)
                continue;
            if (event->type() == QEvent::FocusIn)
                p.now->setText("&Now");
            else if (event->type() == QEvent::FocusOut)
                p.now->setText("Now");
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Receives the keys that the focused control did not use up.
void EditJob::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    // In erase mode Accept is hidden and disabled, so Enter does not trigger it, nor does it erase
    // the job in its place.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        cmdAccept->isVisible() && cmdAccept->isEnabled()) {
        cmdAccept->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Runs once for each window, from the constructor. Loading is on only during this set-up;
// FillOpening turns it on again for the job itself.
void EditJob::Form_Load() {
    State = EditJobFormState();
    State.Loading = true;
    sFormUtils::CascadeForm(this);
    sFormUtils::RestoreFormPosition(this, false);
    sFormUtils::SetupGrid(vsfgStops, true, false);
    sFormUtils::SetupGrid(vsfgLineItem, true, false);
    Twips::SetLeft(frPricingFrame, 120);
    Twips::SetTop(frPricingFrame, 120);
    DisableClientCmdButtons();
    cmdAccept->setEnabled(false);
    frHold->hide();
    frPricingFrame->hide();
    State.Loading = false;
    State.ClientButtonsDisablePending = false;
}

void EditJob::Form_Unload() {
    // Makes a second call harmless, so that the position is saved and the deletion asked for only
    // once.
    if (m_unloading)
        return;
    m_unloading = true;
    // A tick still pending must not act on an editor that is going away.
    actionTimer->stop();
    sFormUtils::SaveFormPosition(this, false);
    hide();
    // Cleared at once and not at deletion, so that a Launch right after this builds a new editor.
    if (g_instance == this)
        g_instance = nullptr;
    // Often called from the window's own handlers, such as cmdCancel_Click or LoadEditJob.
    // Deleting at once would destroy the object while they are still running.
    deleteLater();
}

void EditJob::closeEvent(QCloseEvent *event) {
    // While unloading the close goes through without a question; the user has been asked already,
    // or the opening failed.
    if (m_unloading) {
        event->accept();
        return;
    }
    // The title bar's close acts as Cancel.
    event->ignore();
    cmdCancel_Click();
}

// Makes an editor only when there is none. One that is already there is asked all the same, and
// LoadEditJob decides whether it is taken.
void EditJob::Launch(int32_t JobSerialNumber, int32_t FromWhere, int32_t EditJobMode) {
    EditJob *w = g_instance;
    if (!w)
        w = new EditJob();
    w->LoadEditJob(JobSerialNumber, FromWhere, EditJobMode);
}

void EditJob::LoadEditJob(int32_t JobSerialNumber, int32_t FromWhere, int32_t EditJobMode) {
    // An editor still loading its job is as taken as one shown: asked again
    // meanwhile (by another window's step while the load waits for a held
    // file), it would fill itself over the job it loads, or unload itself
    // when the second filling failed, and one of the two requests would go
    // without a word.
    if (isVisible() || m_opening) {
        Dialogs::MsgBox("You're already editing a Job!");
        // An editor still loading has no window to bring forward, so then the message is all the
        // user gets.
        if (isVisible()) {
            raise();
            activateWindow();
        }
        return;
    }
    // Puts m_opening back on every way out, exceptions included. After Form_Unload this still
    // writes to a living object, since the deletion is only scheduled.
    const QScopedValueRollback<bool> opening(m_opening, true);
    // A filling that fails with a data error (a copy's or a web job's stops
    // need serials, and another workstation may hold the counter file past
    // the wait) opens nothing: the wait window is gone before the user is
    // told, and no hidden editor is left loading.
    bool success = false;
    try {
        // The keys typed while the editor opens are meant for it, not for
        // the wait window's Cancel nor for the window it is opened from.
        OpeningFocus::KeysForOpeningWindow typedMeanwhile;
        // The reads are the editor's own step: the call-backs of other
        // windows (a client or destination picked) that come while they
        // wait run on the job once it is loaded.
        std::optional<WindowSteps::Running> step(std::in_place, this);
        JobDataCacheModule::RefreshDataCaches();
        FormUtilsShared::ScopedWaitWindow wait("Loading Data");
        success = FillOpening(JobSerialNumber, FromWhere, EditJobMode);
        // The step is held in an optional so that it can end here, after the filling and before
        // the window is shown, and not only at the end of the block.
        step.reset();
        if (success) {
            UpdateStopCmdButtons();
            show();
            SetFocusToNextEditableControl();
            // Both flags are cleared after the window is shown and the focus set, so that whatever
            // these set off does not count as an edit; a job just opened can be cancelled without
            // a question.
            State.Loading = false;
            State.JobChanged = false;
        }
    } catch (const DataError &e) {
        Dialogs::MsgBox("The job was not opened: " + e.Description, Msg::OKOnly | Msg::Exclamation);
        // The error may have come after the filling succeeded, for instance while the window was
        // being shown, so the flag is set back.
        success = false;
    } catch (...) {
        // Any other error goes on to the caller, but the half-loaded editor is removed first;
        // otherwise it would stay as the current instance.
        Form_Unload();
        throw;
    }
    // Reached after a data error, which has been told above, and also when the filling itself
    // reported failure or the mode was not a valid one.
    if (!success) {
        Form_Unload();
        return;
    }
    OpenWrites::RunWindowEvents();
    raise();
    activateWindow();
}

// Carries out the plan that EditJobOpening::For draws up from the mode: first the old state is
// cleared, then the flags and the layout are set, and last the fields are filled. A new mode is
// mostly a matter of that plan, with a case added below only when it fills the fields in a new
// way.
bool EditJob::FillOpening(int32_t JobSerialNumber, int32_t FromWhere, int32_t EditJobMode) {
    const EditJobOpening o = EditJobOpening::For(JobSerialNumber, EditJobMode);
    if (o.StoresLastJobSerial)
        KVTGlobals::LastJobSerialNumber = JobSerialNumber;
    // Stays on when this method returns; LoadEditJob turns it off after showing the window. After
    // a failure it is left on, as the window is then unloaded.
    State.Loading = true;
    // The numbers are held as text, with an empty string for "none". Each one is cleared here, so
    // that only what this opening sets is found later.
    State.lblHoldFromWhere = QString::number(FromWhere);
    State.lblHoldJobNumber.clear();
    State.lblHoldClientNumber.clear();
    State.lblHoldJobToErase.clear();
    State.lblHoldDTPaged.clear();
    State.lblHoldDTAcknowledged.clear();
    State.IsScheduledJob = false;
    State.LoadedChangeNumber.reset();
    State.EraseMode = false;

    bool success = false;
    setWindowTitle(o.Caption.isEmpty() ? QStringLiteral("Edit Job") : o.Caption);
    // The number goes to the job being edited or to the job to erase, as the plan says; where it
    // says neither, both stay empty.
    if (o.SerialToJobNumber)
        State.lblHoldJobNumber = QString::number(JobSerialNumber);
    if (o.SerialToJobToErase)
        State.lblHoldJobToErase = QString::number(JobSerialNumber);
    State.IsNewJob = o.IsNewJob;
    State.IsSimilarJob = o.IsSimilarJob;
    State.FindClientOnFocus = o.FindClientOnFocus;
    State.DestinationPromptsLeft = o.DestinationPromptsLeft;
    // The layouts are set before the filling, so the flags in State are already right when the
    // fill methods run.
    if (o.EraseMode) {
        State.EraseMode = true;
        SetEraseMode();
    }
    if (o.IsScheduledJob) {
        State.IsScheduledJob = true;
        SetScheduledJobMode();
    }
    if (o.TickActive)
        chkScheduledJobIsActive->setChecked(true);
    // The stored and web fillings can fail and report it through success. A blank new job counts
    // as done once filled, and an invalid mode leaves success false, so LoadEditJob opens nothing.
    switch (o.Filling) {
    case EditJobOpening::Fill::StoredRow:
        FillEditJob(JobSerialNumber, success);
        break;
    case EditJobOpening::Fill::NewJob:
        FillNewEditJob();
        success = true;
        break;
    // The two web fillings differ only in the last argument.
    case EditJobOpening::Fill::ExternalAsk:
        FillExternalJob(JobSerialNumber, success, true);
        break;
    case EditJobOpening::Fill::ExternalNoAsk:
        FillExternalJob(JobSerialNumber, success, false);
        break;
    case EditJobOpening::Fill::Invalid:
        break;
    }
    return success;
}

// Nothing puts the normal layout back. That works because an editor serves one opening:
// Form_Unload drops it, and the next Launch builds a fresh one.
void EditJob::SetEraseMode() {
    // Erase takes the place Accept has now, after FitToFont may have moved it, and not its
    // designed one.
    Twips::SetGeometry(cmdErase, Twips::Left(cmdAccept), Twips::Top(cmdAccept),
                       Twips::Width(cmdAccept), Twips::Height(cmdAccept));
    cmdErase->show();
    cmdErase->setEnabled(true);
    // Hidden as well as disabled, which are the two things keyPressEvent checks before it lets
    // Enter accept.
    cmdAccept->setEnabled(false);
    cmdAccept->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{chkCOD,
                                                       chkFinishWithZeroTotal,
                                                       chkJobHasBeenInvoiced,
                                                       txtRequester,
                                                       txtClient,
                                                       txtReference,
                                                       txtSpecialInstructions,
                                                       txtCallInDate,
                                                       txtCallInTime,
                                                       txtReleaseDate,
                                                       txtReleaseTime,
                                                       txtDispatchDate,
                                                       txtDispatchTime,
                                                       cmdReleaseTomorrow,
                                                       cmdCallInNow,
                                                       cmdReleaseNow,
                                                       cmdDispatchedNow,
                                                       cmdReselect,
                                                       cmdEdit,
                                                       cmdPrintTicket,
                                                       cmdDispatchPage,
                                                       cmdJobAcknowledged,
                                                       cmdShowStopMap,
                                                       cbDriver,
                                                       cbPriority})
        w->setEnabled(false);
    // The user can still look at the pricing and leave without erasing.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdHidePricing, cmdShowPricing, cmdCancel})
        w->setEnabled(true);
}

// Turns the editor into the form for a repeating job, which has a release time but no date, and
// days and weeks in place of a call-in. Like the erase layout, it is not undone in the same
// window.
void EditJob::SetScheduledJobMode() {
    chkFinishWithZeroTotal->hide();
    chkJobHasBeenInvoiced->hide();
    frSchedule->show();
    chkScheduledJobIsActive->show();
    frCallIn->hide();
    // The call-in frame is gone, so the release frame moves up into its place, from 840 to 120
    // twips in the designed layout.
    Twips::SetTop(frRelease, Twips::Top(frCallIn));
    frRelease->setTitle("Release Time");
    cmdReleaseTomorrow->setText("7:30 AM");
    txtReleaseDate->hide();
    txtDispatchDate->hide();
    txtDispatchTime->hide();
    cmdDispatchedNow->hide();
    // These three buttons must go, as the schedule controls use their part of the right column:
    // Dispatch Page at 2760 and Job Acknowledged at 3360 would lie over the active box and the
    // frame that starts at 3000.
    cmdPrintTicket->hide();
    cmdDispatchPage->hide();
    cmdJobAcknowledged->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{cmdHidePricing, cmdShowPricing, cmdCancel})
        w->setEnabled(true);
}

// No is the default: a reflex Enter, like Esc, keeps what was typed.
bool EditJob::QueryClose() {
    // True means that the editor may go. Without changes the question is skipped, as the first
    // half already decides.
    return !State.JobChanged ||
           Dialogs::MsgBox("Abandon Changes?", Msg::YesNo | Msg::Question | Msg::DefaultButton2) ==
               Msg::Yes;
}

// The common way out for the Cancel button, Escape and the title bar's close, so that each asks
// before changes are lost.
void EditJob::cmdCancel_Click() {
    if (QueryClose())
        Form_Unload();
}
