#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/DataError.h"
#include "platform/GuardedApplication.h"
#include "platform/Log.h"
#include <QCoreApplication>
#include <QTimer>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include "platform/Twips.h"
#include <QLabel>
#include <QMessageBox>
#include <QTest>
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

// A DataError that escapes a slot reaches the application's last-resort
// handler: one box naming it, a log line, and the program goes on (the
// events after it are still delivered).
TEST(GuardedApplication, ADataErrorEscapingASlotIsShownAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<GuardedApplication *>(QCoreApplication::instance()), nullptr);
    ScopedScriptedDialogs d;
    QStringList logged;
    auto previous = PlatformLog::SetSink([&](const QString &line) { logged << line; });
    bool after = false;
    QTimer::singleShot(0, [] {
        throw DataError(3051, "Couldn't open the file for writing.", "Get Next Number");
    });
    QTimer::singleShot(0, [&] { after = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    PlatformLog::SetSink(previous);
    EXPECT_TRUE(after);
    ASSERT_EQ(d->prompts.size(), 1u);
    EXPECT_EQ(d->Last().text,
              "Error 3051 in Get Next Number\r\nCouldn't open the file for writing.");
    EXPECT_EQ(Msg::Icon(d->Last().style), Msg::Exclamation);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("Error 3051")) << logged[0].toStdString();
}

// The program's own boxes show typed text plainly: a Special Functions word
// "<h1>big</h1><i>x" is no heading, a log line "a <b>b</b>" keeps its
// double blank and shows no bold.
TEST(QtDialogsTest, BoxesShowTextPlainAsPassed)
{
    QtDialogs qt;
    struct Seen {
        Qt::TextFormat format = Qt::AutoText;
        QString text;
        bool found = false;
        int width = 0;
    };
    // Closes the first modal box once it shows, noting what its text label held.
    auto closeNext = [](Seen &seen) {
        QTimer::singleShot(20, [&seen] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QDialog *>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                seen.width = dialog->width();
                if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                    seen.text = files->labelText(QFileDialog::Accept);
                } else if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                    seen.format = box->textFormat();
                    seen.text = box->text();
                } else {
                    for (QLabel *label : dialog->findChildren<QLabel *>())
                        if (!label->text().isEmpty()) {
                            seen.format = label->textFormat();
                            seen.text = label->text();
                        }
                }
                seen.found = true;
                dialog->reject();
            }
        });
    };
    const QString word = "No function exists with the name '<h1>big</h1><i>x'";
    Seen box;
    closeNext(box);
    qt.MsgBox(word, Msg::OKOnly, "Quorvane");
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_EQ(box.text, word);

    Seen input;
    closeNext(input);
    qt.InputBox("a <b>b</b>  c", "Add Message", QString());
    ASSERT_TRUE(input.found);
    EXPECT_EQ(input.format, Qt::PlainText);
    EXPECT_EQ(input.text, "a <b>b</b>  c");

    // A short text leaves room for the whole caption (SHOWBUILD's box).
    Seen shortBox;
    closeNext(shortBox);
    qt.MsgBox("Build 3.4.0", Msg::OKOnly, "Quorvane");
    ASSERT_TRUE(shortBox.found);
    QWidget sameFont;
    EXPECT_GE(shortBox.width, Twips::CaptionRoom(&sameFont, "Quorvane"));

    // Choosing where the data is: the button says so, not "Save".
    Seen files;
    closeNext(files);
    qt.ChooseFileToUse("Select the drive and folder for KVT data files",
                       QDir::tempPath() + "/Jobs.kv3", "KVT Version 3 Data Files (*.kv3)", false,
                       "Choose");
    ASSERT_TRUE(files.found);
    EXPECT_EQ(files.text, "Choose");
}

// A shown Yes/No box: Enter answers its default button, and Esc answers No
// whichever button is the default, so a question whose default is No keeps
// the work on both keys.
TEST(QtDialogsTest, EnterAnswersTheDefaultButtonAndEscAnswersNo) {
    QtDialogs qt;
    const struct {
        int style;
        Qt::Key key;
        int answer;
    } cases[] = {
        {Msg::YesNo | Msg::Question, Qt::Key_Return, Msg::Yes},
        {Msg::YesNo | Msg::Question, Qt::Key_Escape, Msg::No},
        {Msg::YesNo | Msg::Question | Msg::DefaultButton2, Qt::Key_Return, Msg::No},
        {Msg::YesNo | Msg::Question | Msg::DefaultButton2, Qt::Key_Escape, Msg::No},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("style %1, key %2").arg(c.style).arg(c.key).toStdString());
        bool pressed = false;
        QTimer::singleShot(20, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    QTest::keyClick(box, c.key);
                    pressed = !box->isVisible();
                    if (!pressed)
                        box->done(0); // the key left it open: the test fails, not hangs
                }
        });
        EXPECT_EQ(qt.MsgBox("Abandon Changes?", c.style, "Quorvane"), c.answer);
        EXPECT_TRUE(pressed) << "the key closed the box";
    }
}
