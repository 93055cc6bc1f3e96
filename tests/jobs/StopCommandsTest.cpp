// The stop commands on a job's stops: round trip, moves, removal, the
// question before manual prices are lost, the stop buttons, the new-job
// prompting; and in the window, the picker's answer and Show Map.
#include "jobs/StopCommands.h"
#include "HeldElsewhere.h"
#include "WindowAccess.h"
#include "jobs/EditJob.h"
#include "jobs/EditJobWindowFixture.h"
#include "jobs/JobsFixture.h"
#include "masterdata/frmEditDestination.h"
#include "masterdata/frmGetDestination.h"
#include "platform/Grid.h"
#include "platform/Seams.h"
#include "shared/SharedSubs.h"
#include "shared/sFormUtils.h"
#include "shared/sfrmWebPage.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct StopCommandsTest : JobModelTest {
    // Three stops A, B, C.
    void SetUp() override {
        JobModelTest::SetUp();
        for (int32_t d : {A, B, C})
            model.DestinationComplete(0, d);
    }
    // The active stops' destinations in stop order.
    QList<int> Route() const {
        QList<int> out;
        for (int r = model.FirstActiveStopRow(); r > 0; r = model.NextActiveStopRow(r))
            out << int(model.Stops.Number(r, "DestinationID"));
        return out;
    }
};
} // namespace

TEST_F(StopCommandsTest, RoundTripAndMovesReorderTheStopsAndPriceTheLegsAgain) {
    ASSERT_EQ(Route(), (QList<int>{A, B, C}));
    ASSERT_TRUE(StopCommands::Remove(model, 3));
    ASSERT_EQ(Route(), (QList<int>{A, B}));
    model.Stops.SetText(2, "ContactPerson", "Kim");
    ASSERT_TRUE(StopCommands::RoundTrip(model));
    EXPECT_EQ(Route(), (QList<int>{A, B, A}));
    EXPECT_EQ(model.Stops.Text(3, "Name"), "Alpha Corp");
    EXPECT_EQ(model.Stops.Text(3, "ContactPerson"), "");
    EXPECT_EQ(model.Stops.Text(3, "Modified"), "1");
    EXPECT_EQ(Lines().mid(0, 2), (QStringList{"One Way $20.00", "Round Trip $15.00"}));

    int to = 0;
    ASSERT_TRUE(StopCommands::Move(model, 2, true, to));
    EXPECT_EQ(to, 1);
    EXPECT_EQ(Route(), (QList<int>{B, A, A}));
    ASSERT_TRUE(StopCommands::Move(model, 3, false, to));
    EXPECT_EQ(to, -1) << "the last stop has no stop after it";
    EXPECT_TRUE(state.StopsReordered);
}

// Another workstation holds the counter file for 8 s while a stop is added:
// after the wait every write allows, the user is told in words (no
// question, the program runs on), the stops are as they were and no serial
// is taken; once the file is free the stop is added with the next serial.
TEST_F(StopCommandsTest, AStopAddedWhileTheCounterFileIsHeldElsewhereIsToldAndKeepsTheStops) {
    const QList<int> route = Route();
    const int rows = model.Stops.Rows();
    const int32_t serials = Counter(122, "SerialNum");
    {
        HeldElsewhere held(QV_JOB_WORKER, dataPath, "ChgNums.kv3");
        dialogs->answers = {Msg::No}; // to a question, were one asked
        model.DestinationComplete(0, B);
        held.ReleaseAfter(8000); // held throughout the attempt, 8 s at least
        ASSERT_EQ(dialogs->prompts.size(), 1u);
        EXPECT_TRUE(dialogs->Last().text.startsWith("The stop was not added: Another workstation "
                                                    "is holding the counter file"))
            << dialogs->Last().text.toStdString();
        EXPECT_EQ(Route(), route);
        EXPECT_EQ(model.Stops.Rows(), rows);
    }
    EXPECT_EQ(Counter(122, "SerialNum"), serials);
    model.DestinationComplete(0, B);
    EXPECT_EQ(Route(), route + QList<int>{B});
    EXPECT_EQ(model.Stops.Text(model.LastActiveStopRow(), "SerialNumber"),
              QString::number(serials + 1));
    EXPECT_EQ(dialogs->prompts.size(), 1u);
}

TEST_F(StopCommandsTest, RemovingAStoredStopKeepsItHiddenAtTheEnd) {
    // The middle stop stands for one stored in JobStop.
    model.Stops.SetText(2, "NewStop", "0");
    const QString serial = model.Stops.Text(2, "SerialNumber");
    ASSERT_TRUE(StopCommands::Remove(model, 2));
    EXPECT_EQ(Route(), (QList<int>{A, C}));
    const int last = model.Stops.Rows() - 1;
    EXPECT_EQ(model.Stops.Text(last, "SerialNumber"), serial);
    EXPECT_TRUE(model.Stops.RowHidden(last));
    EXPECT_EQ(model.Stops.Text(last, "Active"), "0");
    EXPECT_EQ(model.Stops.Text(last, "DestinationID"), "0");
    EXPECT_EQ(model.Stops.Text(last, "Modified"), "1");
    // A later Add reuses that row with its serial number.
    model.DestinationComplete(0, B);
    EXPECT_EQ(Route(), (QList<int>{A, C, B}));
    EXPECT_EQ(model.Stops.Text(last, "SerialNumber"), serial);
}

TEST_F(StopCommandsTest, AnsweringNoToTheManualPriceQuestionLeavesEverythingAsItWas) {
    model.LineItemChangeEdit(1, model.LC.Rate);
    model.LineItems.SetText(1, model.LC.Rate, "30");
    const QStringList lines = Lines();
    int to = 0;
    dialogs->answers = {Msg::No, Msg::No, Msg::No};
    EXPECT_FALSE(StopCommands::RoundTrip(model));
    EXPECT_FALSE(StopCommands::Move(model, 2, true, to));
    EXPECT_FALSE(StopCommands::Remove(model, 1));
    EXPECT_EQ(dialogs->Last().text, "Manual pricing will be lost.  Continue anyway?");
    EXPECT_EQ(Route(), (QList<int>{A, B, C}));
    EXPECT_EQ(Lines(), lines);

    dialogs->answers = {Msg::Yes};
    EXPECT_TRUE(StopCommands::Remove(model, 1));
    EXPECT_EQ(Route(), (QList<int>{B, C}));
    EXPECT_EQ(Lines().mid(0, 1), QStringList{"One Way $20.00"});
}

TEST_F(StopCommandsTest, ButtonsAndEditableCellsFollowTheRow) {
    StopCommands::Buttons first = StopCommands::ButtonsFor(model, 1);
    EXPECT_FALSE(first.MoveUp);
    EXPECT_TRUE(first.MoveDown);
    EXPECT_TRUE(first.Reselect);
    EXPECT_FALSE(first.CleanUp);
    EXPECT_FALSE(StopCommands::ButtonsFor(model, 3).MoveDown);
    model.Stops.SetText(2, "DestinationID", "0");
    EXPECT_TRUE(StopCommands::ButtonsFor(model, 2).CleanUp);
    EXPECT_FALSE(StopCommands::ButtonsFor(model, 2).Edit);
    EXPECT_FALSE(StopCommands::ButtonsFor(model, 0).Remove);
    EXPECT_TRUE(StopCommands::MayEditCell(model, model.SC.ContactPerson));
    EXPECT_FALSE(StopCommands::MayEditCell(model, model.SC.Name));

    state.EraseMode = true;
    StopCommands::Buttons erase = StopCommands::ButtonsFor(model, 1);
    EXPECT_FALSE(erase.Remove || erase.RoundTrip || erase.MoveDown || erase.ArrivedNow);
    EXPECT_FALSE(StopCommands::MayEditCell(model, model.SC.ContactPerson));
}

TEST_F(JobModelTest, ANewJobAsksForItsFromAndToStops) {
    state.DestinationPromptsLeft = 2;
    EXPECT_EQ(StopCommands::NextDestinationPrompt(model, true), "") << "a picker is showing";
    EXPECT_EQ(StopCommands::NextDestinationPrompt(model, false), "Select FROM Destination");
    model.DestinationComplete(0, A);
    EXPECT_EQ(StopCommands::NextDestinationPrompt(model, false), "Select TO Destination");
    model.DestinationComplete(0, B);
    EXPECT_EQ(StopCommands::NextDestinationPrompt(model, false), "");

    // A stop added before the first prompt ends the prompting.
    state.DestinationPromptsLeft = 2;
    EXPECT_EQ(StopCommands::NextDestinationPrompt(model, false), "");
    EXPECT_EQ(state.DestinationPromptsLeft, 0);
}

namespace {
struct StopWindowTest : EditJobWindowFixture {
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != WindowAccess::Instance<EditJob>())
                w->close();
        EditJobWindowFixture::TearDown();
    }
};
} // namespace

TEST_F(StopWindowTest, PickerAnswersTheEditorAndShowMapUsesTheSetting) {
    Exec("Dests.kv3", "UPDATE Destination SET Lookup = FullName");
    EditJob::Launch(-1, 1, 2);
    EditJob *w = WindowAccess::Instance<EditJob>();
    ASSERT_NE(w, nullptr);
    w->cmdAddStop_Click();
    frmGetDestination *picker = WindowAccess::Instance<frmGetDestination>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->lblHeading->text(), "Select Destination To Add");
    picker->txtLookup[0]->setText("Gamma");
    emit picker->txtLookup[0]->textEdited("Gamma");
    picker->tmrLookup_Timer();
    picker->cmdAccept_Click();
    ASSERT_EQ(w->CountActiveStops(), 1);
    EXPECT_EQ(w->Model.Stops.Text(1, "Name"), "Gamma Court");

    w->vsfgStops->SetRow(1);
    w->cmdArrivedNow_Click();
    EXPECT_EQ(w->Model.Stops.Text(1, "Date Arrived"), "12/14/2026");
    EXPECT_EQ(w->Model.Stops.Text(1, "Time Arrived"), "10:15 am");

    // Gamma Court has a city but no zip; the map page is not set yet.
    w->cmdShowStopMap_Click();
    EXPECT_TRUE(dialogs->Last().text.contains("MapSearchPage"))
        << dialogs->Last().text.toStdString();
    SharedSubs::SetProgramSetting("MapSearchPage", "https://maps.example.com/find");
    QUrl opened;
    sfrmWebPage::SetUrlOpener([&](const QUrl &url) {
        opened = url;
        return true;
    });
    w->cmdShowStopMap_Click();
    sfrmWebPage::SetUrlOpener(nullptr);
    EXPECT_EQ(opened.toString(QUrl::FullyEncoded).toStdString(),
              "https://maps.example.com/find?searchtype=address&address=5%20Elm%20St"
              "&city=Springfield&state=IL&zip=");
}
