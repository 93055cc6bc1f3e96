// The web status window without a server: what loading sets, the history
// grid's cap, the optional columns and buttons, the smallest layout and a
// long alert.
#include "HeldElsewhere.h"
#include "data/DataAccessFixture.h"
#include "data/HeldFile.h"
#include "data/sfrmCalcC2.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "shared/HeldFileWait.h"
#include "shared/SharedVars.h"
#include "webstatus/WSPShell.h"
#include "webstatus/frmWSPMain.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <functional>

struct WspWindowLocal : LookupsDataTest {
    void TearDown() override {
        WSPShell::ShowWspHolesStats = nullptr;
        WSPShell::AllowWspHurry = nullptr;
        WSPShell::AutoStartWsp = nullptr;
        LookupsDataTest::TearDown();
    }
};

TEST_F(WspWindowLocal, LoadDeclaresTheBusinessOpenAndArmsNothingByDefault) {
    File("ExternalJobs.kv3")->Execute("INSERT INTO ExternalJob (SerialNumber) VALUES (41)");
    frmWSPMain w;
    EXPECT_EQ(sfrmCalcC2::GetDefault("OPEN4BSNSS"), "1");
    EXPECT_TRUE(w.chkOpenForBusiness->isChecked());
    EXPECT_EQ(w.lblStatus->text(), "'Open for Business' update pending.");
    EXPECT_EQ(w.OpenForBusinessState, 1);
    EXPECT_EQ(w.LastExternalJobSerial, 41);
    EXPECT_EQ(w.MaxCycleRecords, 100);
    EXPECT_FALSE(w.cmdStop->isEnabled());
    EXPECT_FALSE(w.tmrAutoStart->isActive());
    EXPECT_TRUE(w.vsfgStatus->ColHidden(frmWSPMain::StatusCol("Holes Base")));
    w.chkOpenForBusiness->setChecked(false);
    w.chkOpenForBusiness_Click();
    EXPECT_EQ(sfrmCalcC2::GetDefault("OPEN4BSNSS"), "0");
}

// Another workstation holds the counter file, which the setting's write
// takes its number from: a click of Open For Business says so at once (no
// wait shown, nothing asked, where the program shows every wait) and
// leaves the box, the state, the alert line and the setting as they were.
TEST_F(WspWindowLocal, AClickThatNeedsAHeldFileSaysSoAndChangesNothing) {
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    const auto noDefault = qScopeGuard([] { HeldFile::ShowsWait::SetDefault(nullptr, nullptr); });
    dialogs->answers = {Msg::No}; // a question asked would end the wait here
    frmWSPMain w;
    w.show();
    w.OpenForBusinessState = 4; // the setting has reached the server
    w.ShowOpenForBusinessPending();
    HeldElsewhere counters(QV_FILE_HOLD_WORKER, dataPath, "ChgNums.kv3");
    QElapsedTimer click;
    click.start();
    w.chkOpenForBusiness->setChecked(false);
    w.chkOpenForBusiness_Click();
    EXPECT_LT(click.elapsed(), 1000); // the window does not stand still for it
    EXPECT_EQ(dialogs->Messages(),
              QStringList{"'Open For Business' was not changed: another workstation is holding "
                          "the data files.  Please try again in a moment."});
    EXPECT_TRUE(w.chkOpenForBusiness->isChecked());
    EXPECT_EQ(w.OpenForBusinessState, 4);
    EXPECT_EQ(w.lblStatus->text(), QString());
    EXPECT_EQ(sfrmCalcC2::GetDefault("OPEN4BSNSS"), "1");
}

// The setting the load could not write, another workstation holding the
// counter file, goes first in the first cycle; still held, that cycle fails
// at once, naming the file in its history, alert line and log, and asking
// nobody anything (the timer's tick is no command of the person's), and the
// loop counts down with the back-off. Stop ends it.
TEST_F(WspWindowLocal, ACycleThatCannotWriteTheSettingNamesTheHeldFile) {
    KVTGlobals::LogToFile = true;
    const auto logOff = qScopeGuard([] { KVTGlobals::LogToFile = false; });
    HeldElsewhere counters(QV_FILE_HOLD_WORKER, dataPath, "ChgNums.kv3");
    frmWSPMain w;
    w.show();
    ASSERT_EQ(w.lblStatus->text(), frmWSPMain::HeldAtLoadAlert);
    const auto eventsUntil = [](const std::function<bool()> &done) {
        QElapsedTimer wait;
        wait.start();
        while (!done() && wait.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    const auto status = [&] {
        return w.vsfgHistory->Rows() > 1 ? w.vsfgHistory->TextMatrix(1, 6) : QString();
    };
    w.cmdStart_Click();
    ASSERT_TRUE(eventsUntil([&] { return !status().isEmpty(); }));
    const QString failed =
        "Cycle failed: Another workstation is holding the counter file (ChgNums.kv3).";
    EXPECT_EQ(status(), failed);
    EXPECT_EQ(w.lblStatus->text(), failed);
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join(" | ").toStdString();
    QFile log(dataPath + "MessageLog.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("WSP " + failed));
    EXPECT_EQ(w.ConsecutiveFailures, 1);
    EXPECT_EQ(w.CycleCountdown, 60);
    w.cmdStop_Click();
    EXPECT_TRUE(eventsUntil([&] { return w.cmdClose->isEnabled(); }));
}

TEST_F(WspWindowLocal, SwitchesOfTheShell) {
    WSPShell::ShowWspHolesStats = [] { return true; };
    WSPShell::AllowWspHurry = [] { return true; };
    WSPShell::AutoStartWsp = [] { return true; };
    frmWSPMain w;
    w.show();
    EXPECT_FALSE(w.vsfgStatus->ColHidden(frmWSPMain::StatusCol("Expired")));
    EXPECT_TRUE(w.cmdHurry->isVisible());
    EXPECT_TRUE(w.tmrAutoStart->isActive());
    EXPECT_EQ(w.tmrAutoStart->interval(), 20000);
    w.cmdHurry_Click();
    EXPECT_EQ(w.CycleCountdown, 1);
    // Start disarms the automatic start and locks Close.
    w.cmdStart_Click();
    w.tmrUpdate->stop();
    EXPECT_FALSE(w.tmrAutoStart->isActive());
    EXPECT_FALSE(w.cmdClose->isEnabled());
    EXPECT_TRUE(frmWSPMain::UpdateRunning() == false); // not the shared window
    w.cmdClose->setEnabled(true);
}

TEST_F(WspWindowLocal, HistoryKeepsTheNewest99AndTheLayoutItsMinimum) {
    frmWSPMain w;
    for (int i = 1; i <= 150; ++i) {
        w.AddHistoryRow();
        w.SetHistoryStatus(QString::number(i));
    }
    EXPECT_EQ(w.vsfgHistory->Rows(), 100);
    EXPECT_EQ(w.vsfgHistory->TextMatrix(1, 6), "150");
    EXPECT_EQ(w.vsfgHistory->TextMatrix(99, 6), "52");

    w.resize(Twips::ToPixels(3000), Twips::ToPixels(3000));
    w.Form_Resize();
    EXPECT_EQ(Twips::Height(w.vsfgStatus), 6500 - 3255);
    EXPECT_EQ(Twips::Top(w.frHistory), 6500 - 2550);
    EXPECT_EQ(Twips::Width(w.frHistory), 7000 - 540);
}

// A long alert wraps onto as many lines as it needs, all of them inside the
// window between the status frame and the history; a short one takes one
// line again.
TEST_F(WspWindowLocal, ALongAlertShowsWhole) {
    frmWSPMain w;
    w.show();
    const QLabel *l = w.lblStatus;
    // The text as the label lays it out lies within the label.
    auto shownWhole = [&] {
        const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
        return l->contentsRect().contains(
            l->fontMetrics().boundingRect(l->contentsRect(), flags, l->text()));
    };
    const QString longAlert = "Connection failed: password authentication failed for user "
                              "\"KVT_WSP_User\" on the server of the office";
    w.ShowStatusAlert(longAlert);
    ASSERT_GT(l->fontMetrics().horizontalAdvance(longAlert), l->contentsRect().width());
    EXPECT_TRUE(shownWhole());
    EXPECT_TRUE(w.rect().contains(l->geometry()));
    EXPECT_GE(l->y(), w.frStatus->geometry().bottom());
    EXPECT_LE(l->geometry().bottom(), w.frHistory->y());

    const int tall = l->height();
    w.ShowOpenForBusinessPending();
    EXPECT_TRUE(shownWhole());
    EXPECT_LT(l->height(), tall);
}
