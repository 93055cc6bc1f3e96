#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Seams.h"
#include <gtest/gtest.h>

TEST(Dialogs, ScriptedAnswersAndRecordsPrompts)
{
    ScopedScriptedDialogs d;
    d->answers.push_back(Msg::Yes);
    int a = Dialogs::MsgBox("Data Files do not exist.  Would you like to create new empty Data Files now?",
                            Msg::YesNo | Msg::Question);
    EXPECT_EQ(a, Msg::Yes);
    EXPECT_EQ(d->Last().text, "Data Files do not exist.  Would you like to create new empty Data Files now?");
    EXPECT_EQ(d->Last().title, "Quorvane");
    EXPECT_EQ(Msg::Buttons(d->Last().style), Msg::YesNo);
    EXPECT_EQ(Msg::Icon(d->Last().style), Msg::Question);
    // An empty queue takes the default button.
    EXPECT_EQ(Dialogs::MsgBox("x", Msg::YesNo | Msg::DefaultButton2, "T"), Msg::No);
    EXPECT_EQ(d->Last().title, "T");
    // An input box cancelled gives the empty text.
    EXPECT_EQ(Dialogs::InputBox("Serial?"), "");
    d->texts.push_back("15");
    EXPECT_EQ(Dialogs::InputBox("Serial?", "", "1"), "15");
    EXPECT_EQ(d->Messages().size(), 2);
}

TEST(EndProgram, ThrowsInTestsWithTheMessageBox)
{
    try {
        EndProgram("Bad Database Number in OpenDB, shutting down");
        FAIL() << "returned";
    } catch (const ProgramEnded &e) {
        EXPECT_EQ(e.Text, "Bad Database Number in OpenDB, shutting down");
        EXPECT_EQ(e.Caption, "Quorvane");
        EXPECT_EQ(e.Style, Msg::Critical);
    }
}

TEST(Seams, CanBeFixed)
{
    Seams::SetClock([] { return QDateTime(QDate(2024, 1, 31), QTime(8, 0), Qt::UTC); });
    Seams::SetEnv("TVNFLAGS", QString("1234567E"));
    Seams::SetCommandLine("x TIMETRAVEL");
    Seams::SetUserName(QString("dispatch"));
    EXPECT_EQ(Seams::Now().date(), QDate(2024, 1, 31));
    EXPECT_EQ(Seams::Env("TVNFLAGS"), "1234567E");
    EXPECT_EQ(Seams::CommandLine(), "x TIMETRAVEL");
    EXPECT_EQ(Seams::UserName(), "dispatch");
    Seams::ResetAll();
    EXPECT_NE(Seams::Now().date(), QDate(2024, 1, 31));
    EXPECT_FALSE(Seams::UserName().isEmpty());
}
