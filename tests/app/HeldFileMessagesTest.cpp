// A window's read that meets a data file another workstation keeps every
// reader out of waits as every step waits: the wait window names the file,
// the keep-trying question names it, and when the person answers No the
// message that the step was given up names it too. Whether the window then
// closes or stays saying its list could not be read is the window's own
// affair; what is said about the file is the same everywhere.
#include "HeldElsewhere.h"
#include "ProgramWindows.h"
#include "WaitWindowWatch.h"
#include "WindowAccess.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "platform/EndProgram.h"
#include "shared/FormUtilsShared.h"
#include "shared/HeldFileWait.h"
#include "WindowAccess.h"
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

struct HeldFileMessagesTest : ProgramWindows::ProgramWindowsTest {
    void TearDown() override {
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        ProgramWindows::ProgramWindowsTest::TearDown();
    }

    // Whether the wait window was painted with a status naming File.
    static bool WaitNamed(const WaitWindowWatch &watch, const QString &File) {
        return std::any_of(
            watch.seen.begin(), watch.seen.end(),
            [&](const WaitWindowWatch::Seen &s) { return s.painted && s.status.contains(File); });
    }
};

TEST_F(HeldFileMessagesTest, AReadGivenUpOnAHeldFileNamesItInTheWaitTheQuestionAndTheMessage) {
    const struct Case {
        const char *name;
        const char *held;
        std::function<void(KVTMenu &)> step;
    } cases[] = {
        {"the scheduled jobs list", "SchdJobs.kv3",
         [](KVTMenu &menu) { menu.MenuItem(10, 43)->trigger(); }},
        {"the receivables report", "Invoices.kv3",
         [](KVTMenu &) {
             SelRecReport::StartClientReportSelection(1);
             WindowAccess::Instance<SelRecReport>()->Command1_Click(1);
         }},
        {"the client statements", "Invoices.kv3",
         [](KVTMenu &) {
             SelRecReport::StartClientReportSelection(2);
             WindowAccess::Instance<SelRecReport>()->Command1_Click(1);
         }},
        {"the client search", "Clients.kv3",
         [](KVTMenu &) {
             StartEdit::StartFind(105, 2, 0);
             GetAny *search = WindowAccess::Instance<GetAny>();
             search->Text1[0]->setText(QStringLiteral("Acme"));
             search->FillGAList();
         }},
    };
    StartProgram();
    ProgramWindows::StoreOneInvoice();
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QString::fromLatin1(c.held);
        dialogs->prompts.clear();
        // No to every question: a step that asks again must not wait on for
        // ever.
        dialogs->answers = {Msg::No, Msg::No, Msg::No, Msg::No};
        {
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, file, "hold-exclusive");
            WaitWindowWatch watch([this] { return dialogs->prompts.size(); });
            try {
                c.step(*menu);
            } catch (const ProgramEnded &e) {
                ADD_FAILURE() << "the program ended: " << e.Text.toStdString();
            } catch (const DataError &e) {
                ADD_FAILURE() << "escaped the window: " << e.Description.toStdString();
            }
            EXPECT_TRUE(WaitNamed(watch, file)) << "the wait named the file";
        }
        const QStringList said = dialogs->Messages();
        ASSERT_GE(said.size(), 2) << said.join(" | ").toStdString();
        EXPECT_EQ(said[0], HeldFile::KeepTryingText(file));
        for (const QString &text : said) {
            EXPECT_TRUE(text.contains(file)) << text.toStdString();
            EXPECT_FALSE(text.contains("Error 3260")) << text.toStdString();
        }
        EXPECT_FALSE(said.last().contains("keep trying")) << "the step was told given up";

        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != menu.get())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The linked connection opened for the first time while a file it links is
// held: the wait and the question name that file, and so does the error of
// the opening given up.
TEST_F(HeldFileMessagesTest, TheLinkedConnectionFirstOpenedWhileAFileIsHeldNamesIt) {
    StartProgram();
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    dialogs->prompts.clear();
    dialogs->answers = {Msg::No};
    std::optional<DataError> givenUp;
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold-exclusive");
        WaitWindowWatch watch([this] { return dialogs->prompts.size(); });
        try {
            MSAccessLayerShared::OpenJetConnection(MSAccessLayerShared::LinkedDBConnection(),
                                                   MSAccessLayerShared::LinkedDBPath());
        } catch (const DataError &e) {
            givenUp = e;
        }
        EXPECT_TRUE(WaitNamed(watch, "Jobs.kv3")) << "the wait named the file";
    }
    ASSERT_TRUE(givenUp.has_value());
    EXPECT_TRUE(HeldFile::NamesFile(*givenUp)) << givenUp->Description.toStdString();
    EXPECT_TRUE(HeldFile::Reason(*givenUp).contains("Jobs.kv3"));
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0].text, HeldFile::KeepTryingText("Jobs.kv3"));
}

// A lock error named for a file that escaped a window's code is told in
// the same plain words the menu's steps use, not as an error number.
TEST_F(HeldFileMessagesTest, AHeldFileErrorThatEscapedAWindowIsToldPlainly) {
    StartProgram();
    dialogs->prompts.clear();
    QTimer::singleShot(0, [] {
        throw HeldFile::NamedFor(DataError(ErrNo::TableLocked, "database is locked"), "Jobs.kv3");
    });
    QTRY_VERIFY_WITH_TIMEOUT(!dialogs->prompts.empty(), 20000);
    EXPECT_EQ(dialogs->prompts[0].text,
              "Another workstation is holding the data file Jobs.kv3.  Please try again in a "
              "moment.");
}

} // namespace
