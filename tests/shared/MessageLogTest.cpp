/*
 * Sends messages through the debug log module and checks where they arrive: in the list of the
 * message window, in MessageLog.txt under DataPath, or in both. The list takes messages only once
 * the window has been loaded, and the file only while LogToFile is on. These flags, the data path,
 * the clock and the platform sink are shared by the whole process, so the fixture sets them up
 * before each test and resets them after it. Asking WindowAccess for the window loads it, so
 * whether a test does that before or after logging decides what the list holds.
 */
#include "WindowAccess.h"
#include "platform/Dialogs.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedVars.h"
#include "shared/frmMessageLog.h"
#include "shared/sFormUtils.h"
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class MessageLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A window left loaded by an earlier test would bring its old lines along.
        frmMessageLog::Unload();
        KVTGlobals::MessageLogLoaded = false;
        KVTGlobals::LogToFile = false;
        KVTGlobals::DataPath = dir.path() + "/";
        sFormUtils::SetPositionStoreFile(dir.filePath("positions.ini"));
        // The fixed time lets the tests compare whole entries, as 14:05:09 is written 2:05:09 PM.
        Seams::SetClock([] { return QDateTime(QDate(2024, 3, 4), QTime(14, 5, 9)); });
    }
    void TearDown() override {
        frmMessageLog::Unload();
        KVTGlobals::MessageLogLoaded = false;
        KVTGlobals::LogToFile = false;
        // The temporary folder goes away with the fixture, so the global path must not go on
        // pointing to it.
        KVTGlobals::DataPath.clear();
        sFormUtils::SetPositionStoreFile(QString());
        PlatformLog::SetSink(nullptr);
        Seams::ResetAll();
    }
    QByteArray LogFile() const {
        QFile f(dir.filePath("MessageLog.txt"));
        // A file that was never written reads as empty, the same as one without lines.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Calling this loads the window if it is not loaded yet, and from then on messages reach the
    // list.
    QStringList Lines() const {
        QStringList out;
        for (int i = 0; i < WindowAccess::Instance<frmMessageLog>()->theMessages->count(); ++i)
            out << WindowAccess::Instance<frmMessageLog>()->theMessages->item(i)->text();
        return out;
    }
    QTemporaryDir dir;
};
} // namespace

TEST_F(MessageLogTest, EntryFormAndFileLine) {
    EXPECT_EQ(SHARED_DebugLogModule::BuildEntry("Loaded 12 jobs"),
              "3/4/2024 2:05:09 PM:  Loaded 12 jobs");
    EXPECT_EQ(SHARED_DebugLogModule::BuildEntry(""), "3/4/2024 2:05:09 PM:  ");
    // At exactly midnight the time is left out and the entry begins with the date alone.
    Seams::SetClock([] { return QDateTime(QDate(2024, 3, 4), QTime(0, 0)); });
    EXPECT_EQ(SHARED_DebugLogModule::BuildEntry("x"), "3/4/2024:  x");

    KVTGlobals::LogToFile = true;
    SHARED_DebugLogModule::LogMessage("He said \"go\"  ");
    // The file gets the entry in double quotes with CR LF after it. Quotes inside the message are
    // not doubled and blanks at its end are kept.
    EXPECT_EQ(LogFile(), QByteArray("\"3/4/2024:  He said \"go\"  \"\r\n"));
    KVTGlobals::LogToFile = false;
    SHARED_DebugLogModule::LogMessage("not written");
    EXPECT_EQ(LogFile().count('\n'), 1);
}

// The list holds at most 101 entries. The 102nd pushes out the oldest, so the first row is now
// message 2, the last is 102, and the newest one is selected.
TEST_F(MessageLogTest, The102ndEntryDropsTheFirst) {
    frmMessageLog *w = WindowAccess::Instance<frmMessageLog>();
    EXPECT_TRUE(KVTGlobals::MessageLogLoaded);
    for (int i = 1; i <= 101; ++i)
        SHARED_DebugLogModule::LogMessage(QString::number(i));
    ASSERT_EQ(w->theMessages->count(), 101);
    SHARED_DebugLogModule::LogMessage("102");
    ASSERT_EQ(w->theMessages->count(), 101);
    EXPECT_TRUE(w->theMessages->item(0)->text().endsWith(":  2"));
    EXPECT_TRUE(w->theMessages->item(100)->text().endsWith(":  102"));
    EXPECT_EQ(w->theMessages->currentRow(), 100);
}

TEST_F(MessageLogTest, EntriesBeforeTheFirstLoadNeverReachTheWindow) {
    // No window is loaded yet. The message neither loads one nor is kept for later, so the list is
    // empty when Lines() loads the window, and only "late" appears in it.
    SHARED_DebugLogModule::LogMessage("early");
    EXPECT_FALSE(frmMessageLog::IsLoaded());
    EXPECT_TRUE(Lines().isEmpty());
    SHARED_DebugLogModule::LogMessage("late");
    EXPECT_EQ(Lines().size(), 1);
}

// Closing must hide the window and not unload it, because unloading would lose the lines. Messages
// logged while it is hidden are still added, which makes two.
TEST_F(MessageLogTest, CloseBoxHidesAndTheLinesStay) {
    SHARED_DebugLogModule::ShowAndLogMessage("shown");
    frmMessageLog *w = WindowAccess::Instance<frmMessageLog>();
    EXPECT_TRUE(w->isVisible());
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(frmMessageLog::IsLoaded());
    SHARED_DebugLogModule::LogMessage("while hidden");
    EXPECT_EQ(Lines().size(), 2);
    w->cmdClose->click();
    EXPECT_FALSE(w->isVisible());
}

// The button row ends with the list's right edge, clear of the window's.
TEST_F(MessageLogTest, ButtonsKeepAMarginOnTheRight) {
    SHARED_DebugLogModule::ShowAndLogMessage("shown");
    frmMessageLog *w = WindowAccess::Instance<frmMessageLog>();
    const QRect list = w->theMessages->geometry();
    for (QPushButton *b : {w->cmdAdd, w->cmdErase, w->cmdClear, w->cmdClose}) {
        EXPECT_LE(b->geometry().right(), list.right()) << b->objectName().toStdString();
        // QRect::right() is the last pixel inside the button, so this leaves at least four free
        // pixels: in a window 400 wide the button may end at 395.
        EXPECT_LT(b->geometry().right(), w->width() - 4) << b->objectName().toStdString();
    }
}

TEST_F(MessageLogTest, AddClearAndTheLogToFileBox) {
    ScopedScriptedDialogs dialogs;
    frmMessageLog *w = WindowAccess::Instance<frmMessageLog>();
    // One answer is used for each click on Add. The first is only blanks and adds nothing; the
    // second is trimmed before it is logged.
    dialogs->texts = {"   ", "  by hand  "};
    w->cmdAdd->click();
    EXPECT_TRUE(Lines().isEmpty());
    w->cmdAdd->click();
    ASSERT_EQ(Lines().size(), 1);
    EXPECT_TRUE(Lines()[0].endsWith(":  by hand"));
    EXPECT_EQ(dialogs->prompts[0].text, "Message to add to log:");
    EXPECT_EQ(dialogs->prompts[0].title, "Add Message");

    w->chkLogToFile->click();
    EXPECT_TRUE(KVTGlobals::LogToFile);
    SHARED_DebugLogModule::LogMessage("to file");
    // Clear empties the list but leaves the file alone, so the line written just before is still
    // there.
    w->cmdClear->click();
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(LogFile().count('\n'), 1);
    w->chkLogToFile->click();
    EXPECT_FALSE(KVTGlobals::LogToFile);
    EXPECT_FALSE(w->cmdErase->isEnabled());
}

// The folder does not exist, so the file cannot be opened. AppendMessageLogFile reports that by
// returning false, while LogMessage carries on and the message still reaches the list.
TEST_F(MessageLogTest, AnUnwritableFileStopsNothing) {
    KVTGlobals::DataPath = dir.filePath("missing") + "/";
    KVTGlobals::LogToFile = true;
    WindowAccess::Instance<frmMessageLog>();
    SHARED_DebugLogModule::LogMessage("still shown");
    EXPECT_EQ(Lines().size(), 1);
    EXPECT_FALSE(SHARED_DebugLogModule::AppendMessageLogFile("x"));
}

TEST_F(MessageLogTest, LowerLayersLogThroughTheSink) {
    // Once installed, the sink passes PlatformLog::Write on to the message log, so the data
    // layer's text gets the same time in front as any other entry.
    SHARED_DebugLogModule::InstallAsPlatformSink();
    WindowAccess::Instance<frmMessageLog>();
    PlatformLog::Write("from the data layer");
    ASSERT_EQ(Lines().size(), 1);
    EXPECT_TRUE(Lines()[0].endsWith(":  from the data layer"));
}

TEST_F(MessageLogTest, ResizeKeepsTheListAndButtonsAtTheirDistancesAndAMinimumSize) {
    frmMessageLog *w = WindowAccess::Instance<frmMessageLog>();
    w->show();
    Twips::SetWidth(w, 9330);
    Twips::SetHeight(w, 6335);
    // The resize has to be handled before measuring, or the controls could still be in their old
    // places.
    QApplication::processEvents();
    // The differences are fixed distances in twips: the list stays 318 narrower and 960 lower in
    // height than the inside of the window, and the bottom row starts 495 above its lower edge.
    EXPECT_EQ(Twips::Width(w->theMessages), Twips::InnerWidth(w) - (6330 - 6012));
    EXPECT_EQ(Twips::Height(w->theMessages), Twips::InnerHeight(w) - (4335 - 3375));
    for (QWidget *b :
         {static_cast<QWidget *>(w->chkLogToFile), static_cast<QWidget *>(w->cmdClose)})
        EXPECT_EQ(Twips::Top(b), Twips::InnerHeight(w) - (4335 - 3840));
    // This is below the smallest size allowed, so the window must end up at 3000 by 2000 or more.
    Twips::SetWidth(w, 1500);
    Twips::SetHeight(w, 1000);
    QApplication::processEvents();
    EXPECT_GE(Twips::Width(w), 3000);
    EXPECT_GE(Twips::Height(w), 2000);
}
