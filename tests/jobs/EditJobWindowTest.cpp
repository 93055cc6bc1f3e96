// The job editor window, offscreen: its openings in every mode, loading a
// job, a scheduled job and their copies, the date and time boxes, typing a
// job's header and editing line-item cells from the keyboard.
#include "HeldElsewhere.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "jobs/EditJob.h"
#include "jobs/EditJobCalls.h"
#include "jobs/EditJobWindowFixture.h"
#include "jobs/JobsFixture.h"
#include "masterdata/DataCombo.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/frmEditDestination.h"
#include "platform/Grid.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include "shared/WinWaitWin.h"
#include "shared/frmWinWait.h"
#include "shared/sFormUtils.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sends the press and the release straight to the widget and waits for both, so the handlers have
// run when this returns. The widget needs no focus; a key it ignores goes on to its parents, which
// is how Esc in a box reaches the window.
void Key(QWidget *w, int key, const QString &text = {}, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Sends one press and release per character, so key handlers and input filters see the text as
// they would from a keyboard, unlike setText.
void Type(QWidget *w, const QString &text) {
    for (QChar ch : text) {
        // Letters map by their place in the alphabet: 'p' becomes 'P', 15 past 'A', so Qt::Key_A +
        // 15 is Qt::Key_P. Other characters use their own code, which Qt shares for ASCII digits,
        // space and colon. No Shift is sent, so a letter's case travels only in the event text.
        const int key = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : ch.unicode();
        Key(w, key, QString(ch));
    }
}

struct EditJobWindowTest : EditJobWindowFixture {};

// Walks one table of openings through the same checks. The window is closed at the end of each
// round, because a second opening is refused while an editor is open.
TEST_F(EditJobWindowTest, EachModeOpensWithItsCaptionLayoutAndStoredSerial) {
    StoreJob();
    StoreScheduledJob();
    struct Case {
        int32_t serial, from, mode;
        const char *caption; // null: no window
        const char *jobNumber, *jobToErase;
        bool erase, scheduled;
        // The serial expected in KVTGlobals::LastJobSerialNumber after the opening. The scheduled
        // and web rows expect 0, while the missing job 99 expects 99 although no window opens.
        int32_t lastJob;
    };
    // An edited job has its serial in jobNumber and a job to erase has it in jobToErase; a new or
    // similar job has neither, so saving it cannot be taken for a change to the job it was copied
    // from.
    const std::vector<Case> cases = {
        {Job, 3, 1, "Edit Job 2026000001 (Web Confirmation Number 57)", "2026000001", "", false,
         false, Job},
        {-1, 3, 2, "Add a New Job", "", "", false, false, 0},
        {Job, 1, 2, "Add a Similar Job", "", "", false, false, Job},
        {Job, 3, 3, "Erase Job 2026000001 (Web Confirmation Number 57)", "", "2026000001", true,
         false, Job},
        {ScheduledJob, 11, 4, "Edit Scheduled Job 12", "12", "", false, true, 0},
        {0, 11, 5, "Add a New Scheduled Job", "", "", false, true, 0},
        {ScheduledJob, 11, 5, "Add a Similar Scheduled Job", "", "", false, true, 0},
        {Job, 7, 1, "Edit Job 2026000001 (Web Confirmation Number 57)", "2026000001", "", false,
         false, Job},
        {99, 3, 1, nullptr, "", "", false, false, 99},
        {58, 21, 6, nullptr, "", "", false, false, 0},
        {58, 3, 7, nullptr, "", "", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("mode %1 serial %2").arg(c.mode).arg(c.serial).toStdString());
        // Cleared before each opening, so a value left by the previous row cannot pass for one set
        // by this row.
        KVTGlobals::LastJobSerialNumber = 0;
        EditJob *w = Open(c.serial, c.from, c.mode);
        EXPECT_EQ(KVTGlobals::LastJobSerialNumber, c.lastJob);
        // Rows without a caption end here, since every check below uses the window.
        if (!c.caption) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->State.lblHoldFromWhere, QString::number(c.from));
        EXPECT_EQ(w->State.lblHoldJobNumber, c.jobNumber);
        EXPECT_EQ(w->State.lblHoldJobToErase, c.jobToErase);
        EXPECT_EQ(w->State.EraseMode, c.erase);
        EXPECT_EQ(w->State.IsScheduledJob, c.scheduled);
        EXPECT_FALSE(w->State.Loading);
        // Loading fills many boxes, and none of that may count as a change by the user. Accept
        // stays disabled for the same reason, and the Cancel at the end of the round can close
        // without a question.
        EXPECT_FALSE(w->State.JobChanged);
        EXPECT_EQ(w->cmdAccept->isVisible(), !c.erase);
        EXPECT_FALSE(w->cmdAccept->isEnabled());
        EXPECT_EQ(w->cmdErase->isVisible(), c.erase);
        EXPECT_EQ(w->cmdErase->isEnabled(), c.erase);
        if (c.erase) {
            EXPECT_EQ(Twips::Top(w->cmdErase), 6600);
            for (QWidget *ctl : std::initializer_list<QWidget *>{
                     w->txtRequester, w->txtReference, w->cbDriver, w->cbPriority,
                     w->cmdPrintTicket, w->cmdCallInNow, w->chkCOD})
                EXPECT_FALSE(ctl->isEnabled()) << ctl->objectName().toStdString();
            // Switching the pricing view on and off must not hand back the buttons that erase mode
            // disabled.
            w->cmdShowPricing_Click();
            w->cmdHidePricing_Click();
            EXPECT_FALSE(w->cmdPrintTicket->isEnabled());
            EXPECT_FALSE(w->cmdDispatchPage->isEnabled());
        }
        EXPECT_EQ(w->frSchedule->isVisible(), c.scheduled);
        EXPECT_EQ(w->chkScheduledJobIsActive->isVisible(), c.scheduled);
        EXPECT_EQ(w->frCallIn->isVisible(), !c.scheduled);
        EXPECT_EQ(w->txtReleaseDate->isVisible(), !c.scheduled);
        EXPECT_EQ(w->txtReleaseTime->isVisible(), true);
        EXPECT_EQ(w->cmdPrintTicket->isVisible(), !c.scheduled);
        EXPECT_EQ(w->cmdReleaseTomorrow->text(), c.scheduled ? "7:30 AM" : "T&omorrow @ 7:30 am");
        if (c.scheduled) {
            EXPECT_EQ(Twips::Top(w->frRelease), 120);
            EXPECT_EQ(w->frRelease->title(), "Release Time");
            EXPECT_TRUE(w->chkScheduledJobIsActive->isChecked());
        }
        // Cancel right after opening closes at once.
        w->cmdCancel_Click();
        // A deferred delete waits for an event loop, and the test body runs outside one.
        // Delivering it by hand lets the closed window go before the next line looks for it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(WindowAccess::Instance<EditJob>(), nullptr);
    }
    // Checked once after the loop, because the recorded messages pile up over all rows.
    EXPECT_TRUE(dialogs->Messages().contains("No Job numbered 99 exists!"));
}

// Compares the window with the stored job field by field. The total follows from the two legs:
// $22.00 for the first and $15.00 for the second make $37.00.
TEST_F(EditJobWindowTest, AStoredJobLoadsItsFieldsStopsLineItemsAndTotals) {
    StoreJob();
    EditJob *w = Open(Job, 3, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtRequester->text(), "Pat");
    EXPECT_EQ(w->txtReference->text(), "R-17");
    EXPECT_EQ(w->txtSpecialInstructions->toPlainText(), "Ring twice");
    // Both line endings are accepted, because a QPlainTextEdit may give back \n where the text was
    // set with \r\n.
    EXPECT_TRUE(w->txtClient->toPlainText().startsWith("Acme Legal\r\n77 Court Sq") ||
                w->txtClient->toPlainText().startsWith("Acme Legal\n77 Court Sq"));
    EXPECT_EQ(w->State.lblHoldClientNumber, "40");
    EXPECT_TRUE(w->State.ClientIsRefRequired);
    EXPECT_EQ(w->State.ExternalJobNumber, 57);
    EXPECT_EQ(w->txtCallInDate->text(), "12/14/2026");
    EXPECT_EQ(w->txtCallInTime->text(), "9:00 am");
    EXPECT_EQ(w->txtReleaseTime->text(), "12:00 pm");
    EXPECT_EQ(w->txtDispatchTime->text(), "1:30 pm");
    EXPECT_EQ(w->cbDriver->currentText(), "Zed");
    EXPECT_EQ(w->State.CurrentDriverNumber, 5);
    EXPECT_EQ(w->JobPriority(), 1);
    EXPECT_FALSE(w->chkJobHasBeenInvoiced->isChecked());
    EXPECT_FALSE(w->chkJobHasBeenInvoiced->isEnabled());
    EXPECT_EQ(w->vsfgStops->TextMatrix(1, w->Model.SC.Name), "Alpha Corp");
    // The fixture stores four stop rows, of which three are active; the remaining one stays in the
    // grid but is hidden.
    EXPECT_TRUE(w->vsfgStops->RowHidden(4));
    EXPECT_EQ(w->vsfgLineItem->TextMatrix(1, w->Model.LC.Amount), "$22.00");
    EXPECT_EQ(w->lblTotalCharges->text(), "$37.00");
    EXPECT_EQ(w->lblTotalDriverAmt->text(), "$14.80");
    EXPECT_EQ(w->lblTotalCredits->text(), "$0.00");
    EXPECT_FALSE(w->State.JobChanged);
    // The first stop arrived and every field is filled: the focus is on the second stop.
    EXPECT_EQ(w->vsfgStops->Row(), 2);

    // A second opening is refused and leaves the job as it is.
    EditJob::Launch(-1, 3, 2);
    EXPECT_EQ(dialogs->Last().text, "You're already editing a Job!");
    EXPECT_EQ(WindowAccess::Instance<EditJob>(), w);
    EXPECT_EQ(w->State.lblHoldJobNumber, "2026000001");
}

// The copy takes the stops and run lines but none of what ties the original to its history: no job
// number, no web confirmation number, no dispatch date, and times from the test clock.
TEST_F(EditJobWindowTest, ACopyOfAJobIsANewJobWithFreshTimesRunLinesAndDefaultItems) {
    StoreJob();
    // [Index] pairs an item with its quantity. Index 0 gives item 9 twice, at $3.00 each, so
    // $6.00. Index 3 has a quantity that is no number, and index 10 has no quantity row at all.
    Exec("Defaults.kv3", "INSERT INTO [Default] (SerialNumber, Keyword, [Index], Text) VALUES "
                         "(1, 'SALESITEM', 0, '9'), (2, 'SALESQTY', 0, '2'), "
                         "(3, 'SALESITEM', 3, '7'), (4, 'SALESITEM', 10, '11'), "
                         "(5, 'SALESQTY', 3, 'x')");
    EditJob *w = Open(Job, 3, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->State.lblHoldJobNumber, "");
    EXPECT_EQ(w->State.ExternalJobNumber, 0);
    EXPECT_EQ(w->txtCallInDate->text(), "12/14/2026");
    EXPECT_EQ(w->txtCallInTime->text(), "10:15 am");
    EXPECT_EQ(w->txtReleaseTime->text(), "10:15 am");
    EXPECT_EQ(w->txtDispatchDate->text(), "");
    EXPECT_FALSE(w->chkJobHasBeenInvoiced->isEnabled());
    QStringList lines;
    const JobGridRows &li = w->Model.LineItems;
    for (int r = 1; r < li.Rows(); ++r)
        lines << li.Text(r, "Description") + " " + li.Text(r, "Qty") + " " + li.Text(r, "Amount");
    // Leg 1 costs $20.00 here against $22.00 on the stored job, so the copy does not carry over
    // the stored amount. The total is 20 + 15 + 0 + 6 = $41.00.
    EXPECT_EQ(lines, (QStringList{"Leg 1 1 $20.00", "Leg 2 1 $15.00", "Fuel surcharge 0 $0.00",
                                  "Waiting time 2 $6.00"}));
    EXPECT_EQ(w->lblTotalCharges->text(), "$41.00");
    // The mark makes the copied stops new rows of the new job; without it they would still stand
    // for the stops of the original.
    EXPECT_EQ(w->Model.Stops.Text(1, "NewStop"), "1");
    EXPECT_TRUE(w->State.IsSimilarJob);
}

// Another workstation holds the counter file through an opening whose stops
// are new rows needing serials (a copy of a job, a web job taken in): after
// the wait every write allows, the user is told to try again, no serial is
// taken, and neither the editor (hidden, loading) nor its wait window stays
// behind. Once the file is free the same opening opens, its stops numbered
// in one run from the next serial.
TEST_F(EditJobWindowTest, AnOpeningWhoseStopsNeedSerialsWhileTheCounterFileIsHeldLeavesNothing) {
    StoreJob();
    // Web job 58 has two stops with known destinations, so taking it in needs new stop serials
    // just as copying a job does.
    Exec("ExternalJobs.kv3", "INSERT INTO ExternalJob (SerialNumber, ClientNumber, Requestor) "
                             "VALUES (58, 40, 'Web Pat')");
    Exec("ExternalJobs.kv3", "INSERT INTO ExternalJobStop (SerialNumber, ExternalJobNumber, "
                             "DestinationID, SortOrder) VALUES (1, 58, 1001, 1), (2, 58, 2001, 2)");
    struct Case {
        const char *what;
        int32_t serial, from, mode;
        const char *caption;
    };
    const std::vector<Case> cases = {
        {"Add a Similar Job", Job, 3, 2, "Add a Similar Job"},
        {"a web job from the web job list", 58, 21, 6, "Edit Job Web Confirmation Number 58"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->prompts.clear();
        // The counter's value before either opening. The failed opening must leave it alone, and
        // the successful one must number its stops from the value after it.
        const int32_t serials = Counter(122, "SerialNum");
        {
            // The file is held for the life of this object. The closing brace of the block lets it
            // go, so the second opening below finds it free.
            HeldElsewhere held(QV_JOB_WORKER, dataPath, "ChgNums.kv3");
            EXPECT_EQ(Open(c.serial, c.from, c.mode), nullptr);
            EXPECT_EQ(WinWaitWin::Instance(false), nullptr);
            EXPECT_FALSE(frmWinWait::IsLoaded());
            // Exactly one message may appear. The same count is checked again after the second
            // opening, which must therefore succeed without saying anything.
            ASSERT_EQ(dialogs->prompts.size(), 1u);
            EXPECT_TRUE(dialogs->Last().text.startsWith(
                "The job was not opened: Another workstation is holding the counter file"))
                << dialogs->Last().text.toStdString();
        }
        // Serials reserved and then dropped would show here as a gap, even though no editor
        // opened.
        EXPECT_EQ(Counter(122, "SerialNum"), serials);

        EditJob *w = Open(c.serial, c.from, c.mode);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->State.Loading);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(WinWaitWin::Instance(false), nullptr);
        const JobGridRows &stops = w->Model.Stops;
        ASSERT_GT(stops.Rows(), 1);
        // Row 0 holds the headings, so row r gets serial start + r. With the counter at 500 and
        // two stops, the rows get 501 and 502 and the counter ends at 502, the last serial given
        // out.
        for (int r = 1; r < stops.Rows(); ++r)
            EXPECT_EQ(stops.Text(r, "SerialNumber"), QString::number(serials + r));
        EXPECT_EQ(Counter(122, "SerialNum"), serials + stops.Rows() - 1);
        EXPECT_EQ(dialogs->prompts.size(), 1u);
        // The next case could not open while this editor is still there.
        CloseEditor();
    }
}

TEST_F(EditJobWindowTest, AScheduledJobLoadsItsDaysWeeksAndReleaseTime) {
    StoreScheduledJob();
    EditJob *w = Open(ScheduledJob, 11, 4);
    ASSERT_NE(w, nullptr);
    const ScheduleBoxes b = w->ScheduleFromBoxes();
    // Sunday is bit 1 and Saturday bit 64, so Monday to Friday is 2 + 4 + 8 + 16 + 32 = 62. In the
    // week flags, 1 means every week.
    EXPECT_EQ(b.DayFlags(), 62);
    EXPECT_EQ(b.WeekFlags(), 1);
    EXPECT_FALSE(w->chkSun->isChecked());
    EXPECT_TRUE(w->chkFri->isChecked());
    EXPECT_TRUE(w->chkWeekEvery->isChecked());
    EXPECT_FALSE(w->chkWeek1->isChecked());
    EXPECT_EQ(w->txtReleaseTime->text(), "7:30 am");
    EXPECT_TRUE(w->chkCOD->isChecked());
    EXPECT_EQ(w->cbDriver->currentText(), "Amy");
    EXPECT_EQ(w->JobPriority(), 2);
    EXPECT_EQ(w->Model.CountActiveStops(), 2);
}

// Turns flags into boxes and back, with no window or database. Comparing the ticks as text as well
// catches a bit order that is wrong in both directions and would cancel out in the round trip.
TEST(ScheduleBoxes, DayAndWeekBitsBothWays) {
    struct Case {
        int days, weeks;
        const char *ticked; // Sun..Sat, then Every, 1st..4th
    };
    // Days 65 is 1 + 64, Sunday and Saturday. Weeks 30 is 2 + 4 + 8 + 16, the first to fourth week
    // without the "every" bit. The last row sets all the bits.
    for (const Case &c : std::vector<Case>{{62, 1, "0111110 10000"},
                                           {65, 0, "1000001 00000"},
                                           {0, 30, "0000000 01111"},
                                           {127, 31, "1111111 11111"}}) {
        const ScheduleBoxes b = ScheduleBoxes::FromFlags(c.days, c.weeks);
        QString ticked;
        for (bool d : b.Days)
            ticked += d ? '1' : '0';
        ticked += ' ';
        ticked += b.EveryWeek ? '1' : '0';
        for (bool wk : b.Weeks)
            ticked += wk ? '1' : '0';
        EXPECT_EQ(ticked, c.ticked);
        EXPECT_EQ(b.DayFlags(), c.days);
        EXPECT_EQ(b.WeekFlags(), c.weeks);
    }
    EXPECT_EQ(ScheduleBoxes::NewJobDefaults().DayFlags(), 62);
    EXPECT_EQ(ScheduleBoxes::NewJobDefaults().WeekFlags(), 1);
}

TEST_F(EditJobWindowTest, NowTomorrowAndTheDateKeysAtMonthAndYearEnds) {
    // One minute before the year ends, so "tomorrow" has to change day, month and year together.
    // It replaces the fixture's clock, and TearDown resets it.
    Seams::SetClock([] { return QDateTime(QDate(2026, 12, 31), QTime(23, 59), Qt::UTC); });
    EditJob *w = Open(-1, 3, 2);
    ASSERT_NE(w, nullptr);
    w->cmdReleaseTomorrow->click();
    EXPECT_EQ(w->txtReleaseDate->text(), "1/1/2027");
    EXPECT_EQ(w->txtReleaseTime->text(), "7:30 am");
    w->txtCallInDate->setText("3/3/2020");
    w->cmdCallInNow->click(); // overwrites a filled pair
    EXPECT_EQ(w->txtCallInDate->text(), "12/31/2026");
    EXPECT_EQ(w->txtCallInTime->text(), "11:59 pm");
    struct Step {
        QLineEdit *box;
        const char *from;
        int key;
        const char *to;
    };
    // Down and Up move a date by one day, and PageDown moves it by one month, cut to the month's
    // last day: 1/31 becomes 2/28. In a time box Up goes back a minute and PageDown goes on an
    // hour, both wrapping at midnight: 11:30 pm becomes 12:30 am.
    for (const Step &s :
         std::vector<Step>{{w->txtDispatchDate, "12/31/2026", Qt::Key_Down, "1/1/2027"},
                           {w->txtDispatchDate, "1/31/2026", Qt::Key_PageDown, "2/28/2026"},
                           {w->txtDispatchDate, "3/1/2024", Qt::Key_Up, "2/29/2024"},
                           {w->txtDispatchTime, "12:00 am", Qt::Key_Up, "11:59 pm"},
                           {w->txtDispatchTime, "11:30 pm", Qt::Key_PageDown, "12:30 am"}}) {
        s.box->setText(s.from);
        Key(s.box, s.key);
        EXPECT_EQ(s.box->text(), s.to) << s.from;
    }
    // A date that makes no sense is refused when the box is left.
    w->txtCallInDate->setText("13/45/2026");
    // The check runs when the box loses focus. Sending the event directly triggers it without
    // depending on which offscreen window is active.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w->txtCallInDate, &out);
    EXPECT_EQ(dialogs->Last().text, "This date doesn't make sense!");
}

// The call-in and release boxes start empty and are filled from the clock once the user types, so
// an untouched new job carries no times.
TEST_F(EditJobWindowTest, TypingANewJobsHeaderStampsTheTimesAndCancelAsksFirst) {
    EditJob *w = Open(-1, 3, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->State.IsNewJob);
    EXPECT_EQ(w->txtCallInDate->text(), "");
    EXPECT_EQ(w->focusWidget(), w->txtRequester);
    Type(w->txtRequester, "Pat");
    EXPECT_EQ(w->txtRequester->text(), "Pat");
    EXPECT_EQ(w->txtCallInDate->text(), "12/14/2026");
    EXPECT_EQ(w->txtReleaseTime->text(), "10:15 am");
    EXPECT_TRUE(w->cmdAccept->isEnabled());
    Type(w->txtReference, "PO 7");
    EXPECT_EQ(w->txtReference->text(), "PO 7");
    w->txtDispatchTime->clear();
    Type(w->txtDispatchTime, "2:30 pmx");
    EXPECT_EQ(w->txtDispatchTime->text(), "2:30 pm"); // the filter drops the x
    // The client brings its own settings with it: choosing client 41 ticks COD, although nobody
    // touched that box.
    w->SetClient(41);
    EXPECT_TRUE(w->chkCOD->isChecked());
    EXPECT_EQ(w->State.lblHoldClientNumber, "41");

    dialogs->answers = {Msg::No};
    // Esc is sent to the driver box, not to the window, to show that a child control lets it
    // through to the Cancel question.
    Key(w->cbDriver, Qt::Key_Escape);
    EXPECT_EQ(dialogs->Last().text, "Abandon Changes?");
    EXPECT_EQ(Msg::Icon(dialogs->Last().style), Msg::Question);
    // The test must stop here if the window has gone, since w would then point to a deleted
    // object.
    ASSERT_EQ(WindowAccess::Instance<EditJob>(), w);
    dialogs->answers = {Msg::Yes};
    w->cmdCancel->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowAccess::Instance<EditJob>(), nullptr);
}

// Esc on a typed new job, then a reflex Enter (the question's default
// answer): the editor stays open with everything typed.
TEST_F(EditJobWindowTest, EscThenTheDefaultAnswerKeepsATypedNewJob) {
    EditJob *w = Open(-1, 3, 2);
    ASSERT_NE(w, nullptr);
    Type(w->txtRequester, "Pat");
    Type(w->txtReference, "PO 7");
    w->SetClient(40);
    // Tag 0 adds the destination as a new stop at the end instead of answering for an existing
    // one, so two calls give two active stops.
    w->DestinationComplete(0, A);
    w->DestinationComplete(0, B);
    const int stops = w->CountActiveStops();
    ASSERT_EQ(stops, 2);

    w->vsfgLineItem->setFocus();
    Key(w->vsfgLineItem, Qt::Key_Escape); // no cell is being edited: the window takes it
    EXPECT_EQ(dialogs->Messages(), QStringList{"Abandon Changes?"});
    ASSERT_EQ(WindowAccess::Instance<EditJob>(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtRequester->text(), "Pat");
    EXPECT_EQ(w->txtReference->text(), "PO 7");
    EXPECT_EQ(w->State.lblHoldClientNumber, "40");
    EXPECT_EQ(w->CountActiveStops(), stops);
    // The work must still count as unsaved after the refused Cancel; otherwise the next Cancel
    // would close the window without asking.
    EXPECT_TRUE(w->State.JobChanged);
}

// Other forms reach the editor only through these function hooks. A hook called with no editor
// open must do nothing, since a dialog can outlive the editor that opened it.
TEST_F(EditJobWindowTest, TheHooksReachTheOpenEditorAndACallToAClosedOneIsIgnored) {
    EditJobWiring::Wire();
    EditJobLink::SetClient(40); // nothing open
    EditJobLink::DestinationComplete(0, A);
    EditJobLink::LoadEditJob(-1, 3, 2);
    EditJob *w = WindowAccess::Instance<EditJob>();
    ASSERT_NE(w, nullptr);
    EditJobLink::SetClient(40);
    EXPECT_EQ(w->State.lblHoldClientNumber, "40");
    EditJobLink::DestinationComplete(0, A);
    EditJobLink::DestinationComplete(0, B);
    EXPECT_EQ(w->Model.CountActiveStops(), 2);
    EXPECT_EQ(w->vsfgStops->TextMatrix(2, w->Model.SC.Name), "Beta Labs");
    EditJobLink::AddSalesItem(9, Currency::FromLong(1));
    EXPECT_EQ(w->lblTotalCharges->text(), "$3.00"); // no priority chosen: the leg is unpriced
    EditJobLink::PriceZonePairComplete(0);
    // The hooks outlast this test, so they are emptied here to keep later tests from reaching an
    // editor through them.
    EditJobLink::LoadEditJob = nullptr;
    EditJobLink::SetClient = nullptr;
    EditJobLink::AddSalesItem = nullptr;
    EditJobLink::DestinationComplete = nullptr;
    EditJobLink::PriceZonePairComplete = nullptr;
}

// Types into a cell of a grid and ends the edit with Enter.
void EditCell(Grid *g, int row, int col, const QString &text) {
    // A fatal assertion leaves only this helper, not the calling test, which goes on to its own
    // checks. It also requires the function to return void.
    ASSERT_TRUE(Typist::IntoCell(g, row, col, text));
}

// The added item is row 3, below the two legs worth $37.00. Quantity 4 at $3.00 makes $12.00 and a
// total of $49.00; rate $5.00 then makes $20.00 and a total of $57.00. Typing a rate also ticks
// Manual, so the row counts as priced by hand.
TEST_F(EditJobWindowTest, EditingRateAndQtyCellsByKeyboardRecalculatesTheRowAndTotals) {
    EditJob *w = OpenWithWaitItem();
    ASSERT_NE(w, nullptr);
    Grid *g = w->vsfgLineItem;
    ASSERT_EQ(g->TextMatrix(3, w->Model.LC.Amount), "$3.00");
    EXPECT_EQ(w->lblTotalCharges->text(), "$40.00");

    auto edit = [&](int col, const QString &text) { EditCell(g, 3, col, text); };
    edit(w->Model.LC.Qty, "4");
    EXPECT_EQ(g->TextMatrix(3, w->Model.LC.Amount), "$12.00");
    EXPECT_EQ(w->lblTotalCharges->text(), "$49.00");
    EXPECT_EQ(w->Model.LineItems.Text(3, "Modified"), "1");
    edit(w->Model.LC.Rate, "5");
    EXPECT_EQ(g->CellChecked(3, w->Model.LC.ManualPrice), Grid::Checked);
    EXPECT_EQ(g->TextMatrix(3, w->Model.LC.Rate), "$5.00");
    EXPECT_EQ(g->TextMatrix(3, w->Model.LC.Amount), "$20.00");
    EXPECT_EQ(w->lblTotalCharges->text(), "$57.00");
    EXPECT_TRUE(w->cmdAccept->isEnabled());
    // A run line's quantity cannot be typed into.
    g->SetRow(1);
    g->SetCol(w->Model.LC.Qty);
    EXPECT_FALSE(g->EditCell());
}

TEST_F(EditJobWindowTest, TextThatIsNoNumberOrDateIsRefusedAndNeverSaved) {
    EditJob *w = OpenWithWaitItem();
    ASSERT_NE(w, nullptr);
    Grid *g = w->vsfgLineItem;
    const LineItemColumns &lc = w->Model.LC;
    EditCell(g, 3, lc.Rate, "abc");
    EXPECT_EQ(dialogs->Messages(), QStringList{"Rate must be a number, such as 12.50 or 10%."});
    EXPECT_EQ(g->TextMatrix(3, lc.Rate), "$3.00");
    EXPECT_EQ(g->TextMatrix(3, lc.Amount), "$3.00");
    EXPECT_EQ(g->CellChecked(3, lc.ManualPrice), Grid::Unchecked);
    EXPECT_EQ(w->lblTotalCharges->text(), "$40.00");
    // The current cell stays on the refused entry, so the user can type it again at once.
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), lc.Rate);
    EditCell(g, 3, lc.Qty, "2x");
    // value(1) is the second message so far; were there none, it would give an empty string and a
    // plain test failure instead of an out-of-range access.
    EXPECT_EQ(dialogs->Messages().value(1), "Qty must be a number, such as 2.");
    EXPECT_EQ(w->Model.LineItems.Text(3, "Qty"), "1");
    w->cmdHidePricing->click();

    // An arrival date refused in its cell is refused again by Accept.
    const int dateCol = w->Model.SC.DateArrived;
    EditCell(w->vsfgStops, 3, dateCol, "13/45/2026");
    ASSERT_FALSE(dialogs->prompts.empty());
    EXPECT_EQ(dialogs->Last().text, "This date doesn't make sense!");
    // Counting from here shows that Accept adds exactly one message, even though its text is the
    // same as the one the cell gave.
    const size_t shown = dialogs->prompts.size();
    w->cmdAccept_Click();
    ASSERT_EQ(dialogs->prompts.size(), shown + 1);
    EXPECT_EQ(dialogs->Last().text, "This date doesn't make sense!");
    EXPECT_EQ(w->vsfgStops->Row(), 3);
    EXPECT_EQ(w->vsfgStops->Col(), dateCol);
    ASSERT_EQ(WindowAccess::Instance<EditJob>(), w);
    // The stored job starts without a change number and a save gives it one, so a null here proves
    // that nothing was written.
    EXPECT_TRUE(Rows("Jobs.kv3", "SELECT ChangeNumber FROM Job").rows[0][0].IsNull());
}

// Typed as a user does, straight into the cell (the first key opens its
// editor), then Enter and OK: a refused text leaves its row as it was, its
// Manual boxes included, and the totals and the job's changed state; what
// Accept stores is the line as it was before.
TEST_F(EditJobWindowTest, ARefusedEntryChangesNothingOnItsRowAndIsNeverStored) {
    struct Case {
        const char *column;
        const char *typed;
        bool addItem; // else the stored job's second leg, the job unchanged
        const char *told;
    };
    // "1,5" is refused as well as plain letters, so a comma is not read as a decimal point. Rows
    // with addItem false check the same refusals on a job that has no other change.
    const Case cases[] = {
        {"Rate", "1,5", true, "Rate must be a number, such as 12.50 or 10%."},
        {"Rate", "abc", true, "Rate must be a number, such as 12.50 or 10%."},
        {"DriverAmt", "abc", true, "Driver Amount must be a number, such as 12.50."},
        {"Qty", "2x", true, "Qty must be a number, such as 2."},
        {"Rate", "abc", false, "Rate must be a number, such as 12.50 or 10%."},
        {"DriverAmt", "1,5", false, "Driver Amount must be a number, such as 12.50."},
    };
    StoreJob();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed + (c.addItem ? " added" : " stored"));
        // One stored job serves all the cases, and an earlier case may have saved item 9 on it.
        // Removing that line leaves exactly one to find after this case's Accept.
        Exec("Jobs.kv3", "DELETE FROM JobLineItem WHERE SalesItemNumber = 9");
        EditJob *w = Open(Job, 3, 1);
        ASSERT_NE(w, nullptr);
        if (c.addItem)
            w->AddSalesItem(9, Currency::FromLong(1));
        w->cmdShowPricing->click();
        const JobGridRows &items = w->Model.LineItems;
        // Row 2 is the stored second leg. Only when an item was added does the loop look for its
        // real row, by sales item number.
        int row = 2;
        for (int r = 1; c.addItem && r < items.Rows(); ++r)
            if (items.Number(r, "SalesItemNumber") == 9)
                row = r;
        // Every column of the model row is taken as "key=text", including those the grid does not
        // show, so a side effect in any of them makes the comparison fail.
        auto rowTexts = [&] {
            QStringList texts;
            for (int col = 0; col < items.Cols(); ++col)
                texts << items.ColumnAt(col).key + "=" + items.Text(row, col);
            return texts;
        };
        auto totals = [w] {
            return QStringList{w->lblTotalDriverAmt->text(), w->lblTotalCharges->text(),
                               w->lblTotalCredits->text()};
        };
        const QStringList before = rowTexts(), totalsBefore = totals();
        const bool changedBefore = w->State.JobChanged;
        // Adding the item has already changed the job, while opening it has not. The refused entry
        // must leave either state as it is.
        EXPECT_EQ(changedBefore, c.addItem);

        Grid *g = w->vsfgLineItem;
        ASSERT_TRUE(Typist::Open(w, g));
        g->SetRow(row);
        g->SetCol(items.ColIndex(c.column));
        dialogs->prompts.clear();
        Typist::Text(c.typed);
        Typist::Enter();
        EXPECT_EQ(dialogs->Messages(), QStringList{c.told});
        EXPECT_EQ(rowTexts(), before);
        // The model and the grid's own tick boxes are separate, so a refused rate could leave a
        // box ticked on screen although the row behind it is unchanged.
        EXPECT_EQ(g->CellChecked(row, w->Model.LC.ManualPrice),
                  items.Ticked(row, "ManualPrice") ? Grid::Checked : Grid::Unchecked);
        EXPECT_EQ(g->CellChecked(row, w->Model.LC.ManualDriverAmt),
                  items.Ticked(row, "ManualDriverAmt") ? Grid::Checked : Grid::Unchecked);
        EXPECT_EQ(totals(), totalsBefore);
        EXPECT_EQ(w->State.JobChanged, changedBefore);
        EXPECT_EQ(w->cmdAccept->isEnabled(), changedBefore);
        // With only a refused entry, Accept is still disabled and there is nothing to save, so the
        // case ends by closing the editor.
        if (!c.addItem) {
            CloseEditor();
            continue;
        }

        // Takes the expected value from the texts recorded before typing: "Rate=$3.00" splits at
        // the first '=' and leaves "$3.00". Reading the row again now would only compare the saved
        // line with itself.
        auto money = [&](const char *key) {
            return JobGridRows::Money(before.value(items.ColIndex(key)).section('=', 1));
        };
        const Currency rate = money("Rate"), qty = money("Qty"), amount = money("Amount"),
                       driverAmt = money("DriverAmt");
        w->cmdAccept_Click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(WindowAccess::Instance<EditJob>(), nullptr);
        const auto stored = Rows("Jobs.kv3", "SELECT Rate, Quantity, Amount, IsManualPrice, "
                                             "DriverAmt, IsManualDriverAmt FROM JobLineItem "
                                             "WHERE SalesItemNumber = 9");
        ASSERT_EQ(stored.rows.size(), 1u);
        const auto &line = stored.rows[0];
        EXPECT_EQ(line[0].ToCurrency(), rate);
        EXPECT_EQ(line[1].ToCurrency(), qty);
        EXPECT_EQ(line[2].ToCurrency(), amount);
        EXPECT_FALSE(line[3].ToBool());
        EXPECT_EQ(line[4].ToCurrency(), driverAmt);
        EXPECT_FALSE(line[5].ToBool());
    }
}

// The destination editor is modeless, so its stop can be removed while it is still open. Its late
// answer names a stop that is no longer active and must not put it back.
TEST_F(EditJobWindowTest, AnAnswerForARemovedStopDoesNotBringItBack) {
    StoreJob();
    EditJob *w = Open(Job, 3, 1);
    ASSERT_NE(w, nullptr);
    // The job is priced by hand: editing and removing a stop each ask first.
    dialogs->answers = {Msg::Yes, Msg::Yes};
    w->vsfgStops->SetRow(2);
    w->cmdEditStop_Click(); // the destination editor for stop B, modeless
    frmEditDestination *editor = WindowAccess::Instance<frmEditDestination>();
    ASSERT_NE(editor, nullptr);
    w->vsfgStops->SetRow(2);
    w->cmdRemoveStop_Click();
    ASSERT_EQ(w->Model.CountActiveStops(), 2);
    // An empty queue shows that both manual-price questions were really asked and each took its
    // Yes.
    EXPECT_TRUE(dialogs->answers.empty());
    editor->cmdAccept_Click(); // saves a new version of B and answers
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->Model.CountActiveStops(), 2);
    w->cmdAccept_Click();
    ASSERT_EQ(WindowAccess::Instance<EditJob>(), nullptr);
    // Stop row 502 is the removed one. It stays in the table but is stored without a destination
    // and with sort order 999, which puts it outside the active stops.
    const SqliteResult stop =
        Rows("Jobs.kv3", "SELECT DestinationID, SortOrder FROM JobStop WHERE SerialNumber = 502");
    EXPECT_EQ(stop.At(0, "DestinationID").ToLong(), 0);
    EXPECT_EQ(stop.At(0, "SortOrder").ToLong(), 999);
}

TEST_F(EditJobWindowTest, AJobShownForErasingCannotBeChanged) {
    StoreJob();
    EditJob *w = Open(Job, 3, 3);
    ASSERT_NE(w, nullptr);
    Grid *g = w->vsfgStops;
    g->SetRow(1);
    // Selecting a stop and refreshing the buttons is what would normally enable them, so this
    // tries the path by which erase mode could be lost.
    w->UpdateStopCmdButtons();
    for (QPushButton *b : {w->cmdAddStop, w->cmdRemoveStop, w->cmdReselectStop, w->cmdEditStop,
                           w->cmdMakeRoundTrip, w->cmdArrivedNow, w->cmdShowStopMap,
                           w->cmdCleanUpStop, w->cmdMoveStopUp, w->cmdMoveStopDown})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // No stop menu on a right click.
    bool menuShown = false;
    // Should the menu open after all, the zero timer closes it as soon as events run, so the test
    // fails on the flag instead of hanging in an open menu.
    QObject::connect(w->mStopMain, &QMenu::aboutToShow, w->mStopMain, [&] {
        menuShown = true;
        QTimer::singleShot(0, w->mStopMain, &QMenu::close);
    });
    const QRect cell = g->visualRect(g->model()->index(0, w->Model.SC.Name));
    // Button 2 is the right button. The handler expects twips, so the pixel centre of the cell is
    // converted first.
    w->vsfgStops_MouseDown(2, 0, Twips::FromPixels(cell.center().x()),
                           Twips::FromPixels(cell.center().y()));
    EXPECT_FALSE(menuShown);

    // No date keys in the arrival cells.
    const int dateCol = w->Model.SC.DateArrived;
    const QString arrived = w->Model.Stops.Text(1, dateCol);
    // An empty cell would make the unchanged check below pass without proving anything.
    ASSERT_FALSE(arrived.isEmpty());
    g->SetCol(dateCol);
    Key(g, Qt::Key_Down, {}, Qt::ControlModifier);
    EXPECT_EQ(w->Model.Stops.Text(1, dateCol), arrived);
    EXPECT_EQ(g->TextMatrix(1, dateCol), arrived);
    EXPECT_FALSE(w->State.JobChanged);
}

// Set Zone Pricing can be used again at once: the one-pair dialog opened
// from it does not leave it disabled, and its answer sets it by the row.
TEST_F(EditJobWindowTest, SetZonePricingStaysUsableAfterOneUse) {
    std::vector<int32_t> opened;
    // Records the tag and returns without an answer, which is what the editor sees when the user
    // cancels the dialog.
    EditJobCalls::PriceOnePair = [&](int32_t, int32_t, int32_t, int32_t tag) {
        opened.push_back(tag);
    };
    EditJob *w = Open(-1, 3, 2);
    ASSERT_NE(w, nullptr);
    // Two stops make one leg, and that leg is line-item row 1, selected below.
    w->DestinationComplete(0, A);
    w->DestinationComplete(0, B);
    const int priority2 = w->cbPriority->findData(2);
    ASSERT_GE(priority2, 0);
    w->cbPriority->setCurrentIndex(priority2); // no price for this pair and priority
    w->cbPriority_Click();
    w->vsfgLineItem->SetRow(1);
    w->UpdateLineItemCmdButtons();
    ASSERT_TRUE(w->cmdSetZonePricing->isEnabled());
    w->cmdSetZonePricing->click();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(w->cmdSetZonePricing->isEnabled()) << "the dialog was cancelled; still unpriced";
    w->cmdSetZonePricing->click();
    EXPECT_EQ(opened.size(), 2u);
    // The tag handed to the dialog comes back with its answer and leads the editor to the row. No
    // price was stored in between, so the row stays unpriced and the button stays enabled.
    w->PriceZonePairComplete(opened.back());
    EXPECT_TRUE(w->cmdSetZonePricing->isEnabled()) << "the answer gave no price: still yellow";
    // The hook holds a reference to the local vector, so it must be cleared before the test
    // returns.
    EditJobCalls::PriceOnePair = nullptr;
}

} // namespace
