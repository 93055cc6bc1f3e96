/*
 * Exercises the counted busy pointer, the wait window driven by action numbers, and the frmWinWait
 * status window with its Cancel button. The pointer count and the wait flags are globals and each
 * window is a shared instance, so the tests reset or close them to keep one case from leaking into
 * the next. Buttons are clicked from the test itself, or from a queued timer where the call under
 * test blocks until an answer comes.
 */
#include "platform/Seams.h"
#include "shared/FormUtilsShared.h"
#include "shared/MousePointer.h"
#include "shared/SharedVars.h"
#include "shared/WinWaitWin.h"
#include "shared/frmWinWait.h"
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace MousePointer;

TEST(BusyCursor, NestedPushesAndPops) {
    ResetBusyCursor();
    PushBusyCursor();
    PushBusyCursor();
    PopBusyCursor();
    // The pointer stays at 11 while a push is still open and returns to 0 with the last pop.
    EXPECT_EQ(CurrentPointer(), 11);
    EXPECT_EQ(KVTGlobals::BusyCursorCount, 1);
    PopBusyCursor();
    EXPECT_EQ(CurrentPointer(), 0);
    // One pop too many is ignored. Were the count to fall to -1, the next push would bring it to 0
    // and show no busy pointer.
    PopBusyCursor();
    EXPECT_EQ(KVTGlobals::BusyCursorCount, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BusyCursor, CountReturnsToZeroOnEveryPathOut) {
    ResetBusyCursor();
    // Nests two guards and leaves either normally or by an exception. In both cases their
    // destructors run, inner first, and each gives back its own push.
    auto operation = [](bool fail) {
        BusyCursor outer;
        {
            BusyCursor inner;
            EXPECT_EQ(KVTGlobals::BusyCursorCount, 2);
            if (fail)
                throw std::runtime_error("load failed");
        }
    };
    operation(false);
    EXPECT_EQ(KVTGlobals::BusyCursorCount, 0);
    EXPECT_THROW(operation(true), std::runtime_error);
    EXPECT_EQ(KVTGlobals::BusyCursorCount, 0);
    EXPECT_EQ(CurrentPointer(), 0);
    // From a count of zero this takes a single push, which has no guard to undo it, hence the
    // reset.
    SetBusyCursorOnce();
    EXPECT_EQ(KVTGlobals::BusyCursorCount, 1);
    ResetBusyCursor();
}

namespace {
class WaitWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KVTGlobals::WaitWindowFlags[0] = false;
        KVTGlobals::WaitWindowFlags[1] = false;
    }
    // The hold flag in element 1 is cleared as well, because a held window ignores the ordinary
    // close and would outlast its test.
    void TearDown() override {
        FormUtilsShared::CloseWaitWindow();
        KVTGlobals::WaitWindowFlags[1] = false;
        QApplication::processEvents();
    }
    // WaitWindow changes both action and result through references. This helper returns the result
    // and drops the changed action, so tests that check the action call WaitWindow directly.
    bool Act(int16_t action, const QString &text = {}, bool result = false) {
        FormUtilsShared::WaitWindow(action, text, result);
        return result;
    }
};
} // namespace

TEST_F(WaitWindowTest, UpdateBeforeOpenReturnsFalse) {
    EXPECT_FALSE(Act(3));
}

TEST_F(WaitWindowTest, CancelClearsTheFlagUntilTheNextOpen) {
    EXPECT_TRUE(Act(1, "Loading"));
    // With false, Instance returns null when there is no window instead of creating one, so it can
    // also prove that the window has closed.
    WinWaitWin *w = WinWaitWin::Instance(false);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lblStatus->text(), "Loading");
    EXPECT_TRUE(Act(3, "1 done"));
    EXPECT_EQ(w->lblStatus->text(), "1 done");
    // Cancel does not close the window. It turns it red and makes each later update return false,
    // which is how a running operation learns that it should stop.
    w->Command1_0->click();
    EXPECT_FALSE(Act(3, "2 done"));
    EXPECT_FALSE(Act(3));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0));
    bool cancelled = false;
    FormUtilsShared::CheckWaitCancel(cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(Act(2));
    EXPECT_EQ(WinWaitWin::Instance(false), nullptr);
    // Opening again starts afresh: the result is true and the red is gone.
    EXPECT_TRUE(Act(1, "Again"));
    EXPECT_NE(WinWaitWin::Instance(false)->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(WaitWindowTest, HoldFlagAndLoweredActions) {
    int16_t action = 5;
    bool result = false;
    FormUtilsShared::WaitWindow(action, "Held", result);
    // Action 5 opens and holds the window, and comes back lowered to 1; action 6 below releases
    // and closes it, and comes back as 2.
    EXPECT_EQ(action, 1);
    EXPECT_TRUE(result);
    // Open and close do nothing while held.
    result = false;
    action = 1;
    FormUtilsShared::WaitWindow(action, "Other", result);
    EXPECT_FALSE(result);
    // The refused open did not even replace the text.
    EXPECT_EQ(WinWaitWin::Instance(false)->lblStatus->text(), "Held");
    EXPECT_FALSE(Act(2));
    EXPECT_NE(WinWaitWin::Instance(false), nullptr);
    action = 6;
    FormUtilsShared::WaitWindow(action, {}, result);
    EXPECT_EQ(action, 2);
    EXPECT_EQ(WinWaitWin::Instance(false), nullptr);
}

TEST_F(WaitWindowTest, RetryLayoutWaitsForAButtonAndLeavesTheFlag) {
    Act(1, "Copying");
    QString caption;
    bool secondShown = false;
    // Action 10 does not return until a button is pressed, so the click has to be queued
    // beforehand and runs from the event loop inside the call. Caption and visibility are noted
    // there too, because the window is gone once the call returns.
    QTimer::singleShot(0, [&] {
        WinWaitWin *w = WinWaitWin::Instance(false);
        caption = w->Command1_0->text();
        secondShown = w->Command1_1->isVisible();
        w->Command1_1->click();
    });
    int16_t action = 10;
    bool result = false;
    FormUtilsShared::WaitWindow(action, "The file is busy", result);
    // The answer comes back through action: the second button gives 6.
    EXPECT_EQ(action, 6);
    EXPECT_EQ(caption, "Retry");
    EXPECT_TRUE(secondShown);
    EXPECT_EQ(WinWaitWin::Instance(false), nullptr);
    EXPECT_TRUE(KVTGlobals::WaitWindowFlags[0]); // not touched
}

// The check may set the flag but never resets it, so a caller can pass the same variable through
// several checks without losing an earlier cancel.
TEST_F(WaitWindowTest, CheckWaitCancelNeverClearsTheCallersFlag) {
    Act(1, "x");
    bool cancelled = true;
    FormUtilsShared::CheckWaitCancel(cancelled);
    EXPECT_TRUE(cancelled);
    cancelled = false;
    FormUtilsShared::CheckWaitCancel(cancelled);
    EXPECT_FALSE(cancelled);
}

TEST(frmWinWaitTest, StatusTextFlagsAndTheMainWindow) {
    std::vector<bool> mainEnabled;
    // The callback holds a reference to the local vector, so it is removed before the test ends.
    frmWinWait::SetMainWindowEnabler([&](bool on) { mainEnabled.push_back(on); });
    frmWinWait *w = frmWinWait::Instance();
    w->UpdateStatus("12"); // not shown yet: begins with no operation and no buttons
    EXPECT_EQ(w->lblStatus->text(), "12");
    EXPECT_EQ(w->lblHeading->text(), "One Moment Please . . .");
    EXPECT_FALSE(w->cmdCancel->isVisible());
    EXPECT_FALSE(w->cmdRetry->isVisible());
    w->Begin("Checking", true, false);
    w->UpdateStatus("12");
    // Begin's text is put before the status with a blank line between them; before Begin, the
    // status stood alone.
    EXPECT_EQ(w->lblStatus->text(), "Checking\r\n\r\n12");
    EXPECT_TRUE(w->cmdCancel->isVisible());
    EXPECT_FALSE(w->CancelRequested());
    w->cmdCancel->click();
    EXPECT_TRUE(w->CancelRequested());
    w->done();
    EXPECT_FALSE(frmWinWait::IsLoaded());
    // The main window is disabled by the first UpdateStatus, which begins on its own, and again by
    // Begin; done enables it once.
    EXPECT_EQ(mainEnabled, (std::vector<bool>{false, false, true}));
    frmWinWait::SetMainWindowEnabler(nullptr);
    QApplication::processEvents();
}

// Esc presses Cancel only when the operation offers it.
TEST(frmWinWaitTest, EscCancelsOnlyWhenCancelIsOffered) {
    frmWinWait *w = frmWinWait::Instance();
    w->Begin("Updating data cache...", false, false);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
    EXPECT_FALSE(w->CancelRequested());
    EXPECT_TRUE(w->isVisible());
    // A second Begin on the same window changes what it offers, so the same Esc now counts as
    // Cancel.
    w->Begin("Clean Change Numbers", true, false);
    QApplication::sendEvent(w, &esc);
    EXPECT_TRUE(w->CancelRequested());
    w->done();
    QApplication::processEvents();
}
