// The stall alert window: its message, its two buttons, and that a second
// alert reuses the window shown; it opens without taking the keyboard.
#include "webstatus/frmWSPStatus.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "WindowLayout.h"
#include "webstatus/WSPShell.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

TEST(frmWSPStatus, ButtonsCloseAndTheSecondSilencesAlerts) {
    bool suppressed = false;
    WSPShell::SuppressWspAlerts = [&] { suppressed = true; };
    struct Case {
        int index;
        bool closes;
        bool silences;
    };
    for (const Case c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, false}}) {
        suppressed = false;
        frmWSPStatus::ShowAlert("The last WSP Update was at x.");
        frmWSPStatus *w = WindowAccess::Current<frmWSPStatus>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Web Services Pack Status");
        EXPECT_EQ(w->lblStatus->text(), "The last WSP Update was at x.");
        EXPECT_EQ(w->Command1[0]->text(), "Okay - I'll fix it or tell someone!");
        EXPECT_EQ(w->Command1[1]->text(), "Don't alert me!");
        w->Command1_Click(c.index);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(WindowAccess::Current<frmWSPStatus>() == nullptr, c.closes) << c.index;
        EXPECT_EQ(suppressed, c.silences) << c.index;
    }
    // Shown again while open: the same window takes the newer message.
    frmWSPStatus *w = WindowAccess::Current<frmWSPStatus>();
    frmWSPStatus::ShowAlert("second");
    EXPECT_EQ(WindowAccess::Current<frmWSPStatus>(), w);
    EXPECT_EQ(w->lblStatus->text(), "second");
    w->Command1_Click(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WSPShell::SuppressWspAlerts = nullptr;
}

// At a desktop's larger font the whole message shows above the buttons and
// the buttons show their whole captions.
TEST(frmWSPStatus, TheWholeMessageAndCaptionsShowAtALargerFont) {
    WindowLayout::ScopedFontSize larger(14);
    frmWSPStatus::ShowAlert("The last WSP Update was at 12/14/2026 9:45:00 AM.  Please check the "
                            "computer running the WSP updates.");
    frmWSPStatus *w = WindowAccess::Current<frmWSPStatus>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WindowLayout::Problems("frmWSPStatus", w), QStringList());
    w->Command1_Click(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The minute check opens the alert while a person types in another window:
// every key, a Space among them, goes on reaching the box typed in, and the
// alert stays shown on top until the person goes to it and answers.
TEST(frmWSPStatus, OpensOnTopWithoutTakingTheKeysOfTheWindowTypedIn) {
    QWidget window;
    auto *box = new QLineEdit(&window);
    ASSERT_TRUE(Typist::Open(&window, box));
    Typist::TextAt(&window, "Note: ");
    frmWSPStatus::ShowAlert("The last WSP Update was at x.");
    frmWSPStatus *alert = WindowAccess::Current<frmWSPStatus>();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(alert->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Typist::TextAt(&window, "call Bob at 5");
    // The keys are delivered as they are typed; the alert is given its time
    // to show that it takes none of them and stays.
    Typist::Settle();
    EXPECT_EQ(box->text(), "Note: call Bob at 5");
    EXPECT_EQ(WindowAccess::Current<frmWSPStatus>(), alert);
    EXPECT_TRUE(alert->isVisible());

    // Gone to, the alert answers a Space with its first button.
    ASSERT_TRUE(Typist::Open(alert));
    Typist::Text(" ");
    Typist::Until([] { return WindowAccess::Current<frmWSPStatus>() == nullptr; });
    EXPECT_EQ(WindowAccess::Current<frmWSPStatus>(), nullptr);
    EXPECT_EQ(box->text(), "Note: call Bob at 5");
}

// The alert is answered with its buttons alone: its frame offers no close
// box, and a close asked by the window manager (its close box where it
// draws one anyway, Alt+F4) leaves it shown. The program's own close (its
// exit) still closes it.
TEST(frmWSPStatus, OnlyItsButtonsDismissIt) {
    frmWSPStatus::ShowAlert("The last WSP Update was at x.");
    QPointer<frmWSPStatus> alert = WindowAccess::Current<frmWSPStatus>();
    ASSERT_TRUE(alert);
    for (const Qt::WindowType hint : {Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint})
        EXPECT_FALSE(alert->windowFlags().testFlag(hint)) << int(hint);
    ASSERT_TRUE(alert->windowHandle());
    // What the window system sends the window when the person closes it
    // from its frame or with Alt+F4.
    QCloseEvent fromFrame;
    QCoreApplication::sendEvent(alert->windowHandle(), &fromFrame);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(WindowAccess::Current<frmWSPStatus>(), alert.data());

    alert->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alert);
    EXPECT_EQ(WindowAccess::Current<frmWSPStatus>(), nullptr);
}
