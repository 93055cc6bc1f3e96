/*
 * Writes pager messages through WritePagerFile into a temporary folder and reads the files back,
 * checking the queue folder, the file name, the layout and what the user is told. The fixture
 * points the program folder and the data path at that temporary folder, and both are shared by the
 * whole process, so TearDown must put them back. A test first sets the flags and makes the queue
 * folder, then writes, then compares the file or the scripted dialogs. A failure comes back as a
 * flag together with a message, not as an exception.
 */
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedSubs.h"
#include "shared/SharedVars.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class PagerFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Seams::SetProgramFolder(dir.path());
        // Unset for the test, whatever the machine running it has in its environment.
        Seams::SetEnv("TVNFLAGS", std::nullopt);
        // The queue is looked for beside this folder: Data/KVT/ leads to Data/TVNPage/Queue.
        KVTGlobals::DataPath = dir.filePath("Data/KVT") + "/";
    }
    void TearDown() override {
        KVTGlobals::DataPath.clear();
        Seams::ClearEnvOverrides();
        Seams::ResetAll();
    }
    QString MakeFolder(const QString &rel) {
        QDir().mkpath(dir.filePath(rel));
        return dir.filePath(rel) + "/";
    }
    static QByteArray Read(const QString &path) {
        QFile f(path);
        // The marker keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Name and message are taken by value because WritePagerFile gets them as variables it can
    // change. The name it leaves behind is kept in lastName.
    bool Write(QString name, QString message, const QString &pager = "Courier 7") {
        bool failed = false;
        FormUtilsShared::WritePagerFile(name, pager, message, failed);
        lastName = name;
        return failed;
    }
    QTemporaryDir dir;
    ScopedScriptedDialogs dialogs;
    QString lastName;
};
} // namespace

// The eighth flag is the drive letter, here e, which leads to the folder in the setting DriveE.
// The twelfth chooses the layout: h gives a .m file, while x or no twelfth flag gives a .pag file.
TEST_F(PagerFileTest, BothLayoutsByTheFlags) {
    struct Case {
        QString flags;
        QString file;
        QByteArray text;
    } cases[] = {
        {"ABCDEFGeXYZ", "E/TVN/TVNPage/Queue/12345678.pag",
         "MSG:\r\nUSER: Courier 7\r\nMESSAGE: Pick up at 5 Main St\r\n"},
        {"ABCDEFGeXYZh", "E/TVN/TVNPage/Queue/12345678.m",
         "MSG:\r\nPager=Courier 7\r\nText=Pick up at 5 Main St\r\n"},
        {"ABCDEFGeXYZx", "E/TVN/TVNPage/Queue/12345678.pag",
         "MSG:\r\nUSER: Courier 7\r\nMESSAGE: Pick up at 5 Main St\r\n"},
    };
    MakeFolder("E/TVN/TVNPage/Queue");
    SharedSubs::SetProgramSetting("DriveE", dir.filePath("E"));
    // Three writes leave two files, because the last case writes over the .pag file of the first.
    for (const Case &c : cases) {
        Seams::SetEnv("TVNFLAGS", c.flags);
        EXPECT_FALSE(Write("12345678", "Pick up at 5 Main St")) << c.flags.toStdString();
        EXPECT_EQ(Read(dir.filePath(c.file)), c.text) << c.flags.toStdString();
    }
    // Nothing but the pages themselves is left in the queue.
    EXPECT_EQ(QDir(dir.filePath("E/TVN/TVNPage/Queue")).entryList(QDir::Files),
              (QStringList{"12345678.m", "12345678.pag"}));
}

TEST_F(PagerFileTest, WithoutFlagsTheQueueIsBesideTheDataFolder) {
    MakeFolder("Data/tvnpage/queue"); // found whatever the case on disk
    // 41.5 / 9999 stands in for the random number. Scaled back by 9999 it is 41.5, which becomes
    // number 42, filled up to four digits: MSG0042.
    Seams::SetRandom([] { return 41.5 / 9999; });
    EXPECT_FALSE(Write("   ", "Call the office"));
    // A blank name is replaced, and the new one is handed back to the caller.
    EXPECT_EQ(lastName, "MSG0042");
    EXPECT_EQ(Read(dir.filePath("Data/tvnpage/queue/MSG0042.pag")),
              QByteArray("MSG:\r\nUSER: Courier 7\r\nMESSAGE: Call the office\r\n"));
}

TEST_F(PagerFileTest, BlankMessageAsksAndACancelWritesNothing) {
    MakeFolder("Data/TVNPage/Queue");
    // An empty answer counts as a cancel. That is no failure, so the flag stays false and no file
    // appears.
    dialogs->texts = {""};
    EXPECT_FALSE(Write("J1", "   "));
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0].text, "Enter the message to be sent to Courier 7");
    EXPECT_EQ(dialogs->prompts[0].title, "Quorvane");
    EXPECT_TRUE(QDir(dir.filePath("Data/TVNPage/Queue")).isEmpty());

    dialogs->texts = {"Typed page"};
    EXPECT_FALSE(Write("J1", ""));
    EXPECT_TRUE(
        Read(dir.filePath("Data/TVNPage/Queue/J1.pag")).endsWith("MESSAGE: Typed page\r\n"));
}

TEST_F(PagerFileTest, MissingQueueFolderGivesTheMessageAndFails) {
    const QString expected = "Path not found has occurred in Write Pager File.  Page was not sent!";
    EXPECT_TRUE(Write("J2", "x")); // no Data/TVNPage/Queue
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0].text, expected);
    EXPECT_EQ(Msg::Icon(dialogs->prompts[0].style), Msg::Critical);

    Seams::SetEnv("TVNFLAGS", "ABCDEFGq"); // a drive letter no setting maps
    EXPECT_TRUE(Write("J2", "x"));
    EXPECT_EQ(dialogs->Last().text, expected);
}

TEST_F(PagerFileTest, AFailedWriteIsReportedAndLeavesNoFile) {
    const QString queue = MakeFolder("Data/TVNPage/Queue");
    // A folder in the way stops the write even for a user whom permission bits would not stop.
    QDir().mkpath(queue + "J3.pag"); // the name is taken by a folder
    EXPECT_TRUE(Write("J3", "x"));
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    // Only the ending is compared, since the reason in front of it comes from the system.
    EXPECT_TRUE(dialogs->prompts[0].text.endsWith(
        " has occurred in Write Pager File.  Page was not sent!"));
    // The folder J3.pag is not listed among files, so an empty list means that no half-written
    // file stayed behind either.
    EXPECT_EQ(QDir(queue).entryList(QDir::Files), QStringList());

    KVTGlobals::DataPath = "nofolder"; // no separator: no parent folder
    EXPECT_TRUE(Write("J4", "x"));
}
