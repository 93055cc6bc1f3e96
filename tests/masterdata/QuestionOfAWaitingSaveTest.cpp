// The question a waiting save raises by itself ("keep trying?") is the
// question of the window whose save waits. While the person types in
// another window it comes up without taking the keyboard from there: every
// key typed there lands there, in order, and none of them answers it; the
// person answers it by going to it.
#include "HeldElsewhere.h"
#include "HeldFileStep.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "data/HeldFile.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/GetAny.h"
#include "platform/WindowSteps.h"
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// The keep-trying question shown as the program shows it; every other box
// answered from the script.
struct TheQuestionShown : ScriptedDialogs {
    QtDialogs shown;
    int MsgBox(const QString &text, int style, const QString &title) override {
        if (text == HeldFile::KeepTryingText("Clients.kv3")) {
            prompts.push_back({Prompt::Message, text, style, title, {}});
            return shown.MsgBox(text, style, title);
        }
        return ScriptedDialogs::MsgBox(text, style, title);
    }
};

QMessageBox *ShownQuestion() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

GetAny *TheSearch() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *search = qobject_cast<GetAny *>(w); search && search->isVisible())
            return search;
    return nullptr;
}

struct QuestionOfAWaitingSaveTest : EditorTest {
    std::shared_ptr<IDialogs> scripted;
    std::shared_ptr<TheQuestionShown> question = std::make_shared<TheQuestionShown>();
    void SetUp() override {
        EditorTest::SetUp();
        Exec("Clients.kv3", "INSERT INTO Client (SerialNumber, ChangeNumber, FirmName) VALUES "
                            "(1, 50, 'Fenwick Surveying')");
        Exec("Drivers.kv3", "INSERT INTO Driver (SerialNumber, ChangeNumber, DriverName, Active, "
                            "Available) VALUES (5, 50, 'Dennison', -1, -1)");
        scripted = Dialogs::Install(question);
    }
    void TearDown() override {
        if (GetAny *search = TheSearch())
            search->close();
        Dialogs::Install(scripted);
        EditorTest::TearDown();
    }
};
} // namespace

// A client's save waits on Clients.kv3, held for a write by another
// workstation; meanwhile the driver search is opened and "Dennison" typed
// into it slowly. The save's question comes up between "Denn" and "ison":
// the driver search gets every letter, the "n"s too, and the question is
// still there until the person answers it (here: keep trying, the file let
// go), when the client is saved.
TEST_F(QuestionOfAWaitingSaveTest, KeysTypedInAnotherWindowLandThereAndNeverAnswerIt) {
    StartEdit::EditClient(1, 0);
    frmEditClient *editor = WindowAccess::Current<frmEditClient>();
    ASSERT_NE(editor, nullptr);
    editor->txtFirmName->setText("Fenwick Surveying Inc");
    HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold");

    // Another window's steps during the save's wait, each as an event.
    enum { Waiting, Typing, Asked, Answered } stage = Waiting;
    QString typedWhenAsked;
    bool stillAsking = false, tookTheKeyboard = true;
    QWidget other;
    QTimer tick(&other);
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, &other, [&] {
        if (stage == Waiting && WindowSteps::WaitingWindow() == editor) {
            stage = Typing;
            StartEdit::StartFind(106, 2, 0); // Setup > Add/Edit Driver
            GetAny *search = TheSearch();
            if (!search || !Typist::Open(search, search->Text1[0]))
                return;
            Typist::TextAt(search, "Denn");
        } else if (stage != Answered && ShownQuestion()) {
            stage = Asked;
            QMessageBox *box = ShownQuestion();
            tookTheKeyboard = !box->testAttribute(Qt::WA_ShowWithoutActivating);
            // Typed as the question comes up, at the window typed in.
            if (GetAny *search = TheSearch())
                Typist::TextAt(search, "ison");
            Typist::Settle();
            if (GetAny *search = TheSearch())
                typedWhenAsked = search->Text1[0]->text();
            stillAsking = ShownQuestion() == box;
            // The person goes to the question and keeps trying; the file is
            // let go.
            held.Release();
            if (stillAsking) {
                stage = Answered;
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            }
        }
    });
    tick.start();
    {
        const HeldFileStep::RealSleeps real;
        QTest::mouseClick(editor->cmdAccept, Qt::LeftButton);
    }
    tick.stop();
    EXPECT_EQ(stage, Answered) << "the question was answered by the keys, or never asked";
    EXPECT_EQ(typedWhenAsked, "Dennison");
    EXPECT_TRUE(stillAsking);
    EXPECT_FALSE(tookTheKeyboard);
    EXPECT_EQ(question->Messages(), QStringList{HeldFile::KeepTryingText("Clients.kv3")});
    EXPECT_EQ(Stored("Clients.kv3", "SELECT FirmName FROM Client"),
              QStringList{"Fenwick Surveying Inc"});
    ASSERT_NE(TheSearch(), nullptr);
    EXPECT_EQ(TheSearch()->Text1[0]->text(), "Dennison");
}
