#include "Typist.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/GuardedApplication.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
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

namespace {
// A data file another workstation holds, met by a window's close.
DataError HeldAtClose() {
    return DataError(ErrNo::TableLocked, "Couldn't update; currently locked.", "Prices.kv3");
}
// A window whose close handler meets the error until it is let through; a
// dialog, whose close runs its reject, meets it there.
struct WindowClosing : QWidget {
    bool failing = true;
    void closeEvent(QCloseEvent *e) override {
        if (failing)
            throw HeldAtClose();
        e->accept();
    }
};
struct DialogRejecting : QDialog {
    bool failing = true;
    void reject() override {
        if (failing)
            throw HeldAtClose();
        QDialog::reject();
    }
};
} // namespace

// A close whose handler meets a data error does not happen, however it was
// asked for: the window stays, the error is shown once, and the next close
// whose handler goes through closes it.
TEST(GuardedApplication, AWindowWhoseCloseMeetsADataErrorStays) {
    struct Window {
        const char *name;
        std::function<QWidget *()> make;
        std::function<void(QWidget *)> letThrough;
    } windows[] = {
        {"a window", [] { return new WindowClosing; },
         [](QWidget *w) { static_cast<WindowClosing *>(w)->failing = false; }},
        {"a dialog", [] { return new DialogRejecting; },
         [](QWidget *w) { static_cast<DialogRejecting *>(w)->failing = false; }},
    };
    struct Close {
        const char *name;
        std::function<void(QWidget *)> close;
    } closes[] = {
        {"closed by the program", [](QWidget *w) { w->close(); }},
        {"closed by the window manager", [](QWidget *w) { Typist::WindowManagerClose(w); }},
    };
    for (const Window &kind : windows)
        for (const Close &how : closes) {
            SCOPED_TRACE(std::string(kind.name) + ", " + how.name);
            ScopedScriptedDialogs d;
            QPointer<QWidget> w = kind.make();
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
            how.close(w);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w && w->isVisible()) << "the window closed";
            if (!w)
                continue;
            EXPECT_EQ(
                d->Messages(),
                QStringList{"Error 3260 in Prices.kv3\r\nCouldn't update; currently locked."});
            kind.letThrough(w);
            how.close(w);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(w) << "the next close did not close it";
            delete w.data();
        }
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
