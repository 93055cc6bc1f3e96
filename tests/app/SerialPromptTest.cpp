/*
 * Checks how a typed job serial becomes a full ten-digit number and how the prompt around it
 * behaves, then where a picked date range is sent. ExpandJobSerialAnswer is tested alone with the
 * year passed in, while AskJobSerialNumber runs against scripted dialogs and a fixed clock. The
 * prompt tests share KVTGlobals::LastJobSerialNumber, which supplies the default offered and takes
 * the accepted serial.
 */
#include "app/AppVars.h"
#include "app/KVTGeneral.h"
#include "app/KVTTargets.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include <gtest/gtest.h>

using KVTGeneral::ExpandJobSerialAnswer;
using KVTGeneral::SerialAnswer;

// A full serial is the year times 1,000,000 plus a number of up to six digits: "15" in 2026 gives
// 2026000015. Eight digits carry a two-digit year, where 91 reads as 1991 but 90 as 2090. The
// largest Long is 2147483647, so 2148000001 cannot be held.
TEST(JobSerialAnswer, Expansions) {
    struct Case {
        const char *typed;
        SerialAnswer::Kind kind;
        int32_t serial;
        const char *next; // the default of a further attempt
    } cases[] = {
        {"15", SerialAnswer::Accepted, 2026000015, "15"},
        {" 123456 ", SerialAnswer::Accepted, 2026123456, "123456"},
        {"26-15", SerialAnswer::Accepted, 2026000015, "26000015"},
        {"2025-15", SerialAnswer::Accepted, 2025000015, "2025000015"},
        {"-15", SerialAnswer::Accepted, 2026000015, "000015"},
        {"91000001", SerialAnswer::Accepted, 1991000001, "91000001"},
        {"90000001", SerialAnswer::Accepted, 2090000001, "90000001"},
        {"2024000777", SerialAnswer::Accepted, 2024000777, "2024000777"},
        // Letters are not refused; a decimal point rounds as a Long does.
        {"2026000abc", SerialAnswer::Accepted, 2026000, "2026000abc"},
        {"12345678.9", SerialAnswer::Accepted, 12345679, "12345678.9"},
        {"1234567", SerialAnswer::Refused, 0, "1234567"},
        {"123456789", SerialAnswer::Refused, 0, "123456789"},
        {"2025-1234567", SerialAnswer::Refused, 0, "20251234567"},
        // A year from 2148 on does not fit a Long.
        {"2148000001", SerialAnswer::Refused, 0, "2148000001"},
        {"   ", SerialAnswer::Cancelled, 0, ""},
        {"", SerialAnswer::Cancelled, 0, ""},
    };
    for (const Case &c : cases) {
        SerialAnswer a = ExpandJobSerialAnswer(c.typed, 2026);
        EXPECT_EQ(a.kind, c.kind) << c.typed;
        EXPECT_EQ(a.text, c.next) << c.typed;
        // The 0 in refused and cancelled rows is a filler and is not compared.
        if (c.kind == SerialAnswer::Accepted) {
            EXPECT_EQ(a.serial, c.serial) << c.typed;
        }
    }
}

namespace {
struct SerialPromptTest : ::testing::Test {
    ScopedScriptedDialogs dialogs;
    void SetUp() override {
        // The year put before a short answer comes from this clock, so "15" gives 2026000015
        // whatever day the test runs.
        Seams::SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC); });
        KVTGlobals::LastJobSerialNumber = 0;
    }
    void TearDown() override {
        Seams::ResetAll();
        KVTGlobals::LastJobSerialNumber = 0;
    }
};
} // namespace

TEST_F(SerialPromptTest, SevenDigitsAreRefusedThenOfferedAgain) {
    dialogs->texts = {"1234567", "15"};
    QString prompt;
    // Starts at the opposite of the expected result, so the check below proves that the call wrote
    // it.
    bool cancelled = true;
    int32_t serial = 0;
    KVTGeneral::AskJobSerialNumber(prompt, "Edit Existing Job", cancelled, serial);
    EXPECT_EQ(prompt, KVTGeneral::DefaultSerialPrompt);
    // The refusal message counts as a prompt too: question, message, question again.
    ASSERT_EQ(dialogs->prompts.size(), 3u);
    EXPECT_EQ(dialogs->prompts[0].deflt, "");
    EXPECT_EQ(dialogs->prompts[0].title, "Edit Existing Job");
    EXPECT_EQ(dialogs->prompts[1].text, "This can't be adjusted to a valid Job Serial Number!");
    EXPECT_EQ(dialogs->prompts[2].deflt, "1234567");
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(serial, 2026000015);
    EXPECT_EQ(KVTGlobals::LastJobSerialNumber, 2026000015);
}

TEST_F(SerialPromptTest, CancelKeepsTheLastSerialAndOffersIt) {
    KVTGlobals::LastJobSerialNumber = 2026000042;
    dialogs->texts = {""};
    QString prompt = "Which job?";
    bool cancelled = false;
    // 7 is a marker that shows a cancelled prompt leaves the caller's serial untouched.
    int32_t serial = 7;
    KVTGeneral::AskJobSerialNumber(prompt, "Erase Existing Job", cancelled, serial);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(serial, 7);
    EXPECT_EQ(KVTGlobals::LastJobSerialNumber, 2026000042);
    EXPECT_EQ(dialogs->Last().text, "Which job?");
    EXPECT_EQ(dialogs->Last().deflt, "2026000042");
}

TEST(AfterPickDates, OtherOpenersKeepTheDates) {
    double gotStart = 0, gotEnd = 0;
    KVTTargets::StartLookupByDateReleased = [&](double &s, double &e) { gotStart = s, gotEnd = e; };
    KVTGeneral::AfterPickDates("", 45000, 45010);
    EXPECT_EQ(KVTGlobals::ReportStartDate, 45000);
    EXPECT_EQ(KVTGlobals::ReportEndDate, 45010);
    EXPECT_EQ(gotStart, 0);
    // Cleared so that the 0 expected below shows that opener "1" passes its dates to the lookup
    // only.
    KVTGlobals::ReportStartDate = KVTGlobals::ReportEndDate = 0;
    KVTGeneral::AfterPickDates("1", 45001, 45002);
    EXPECT_EQ(gotStart, 45001);
    EXPECT_EQ(gotEnd, 45002);
    EXPECT_EQ(KVTGlobals::ReportStartDate, 0);
    // The lambda refers to this test's local variables, so it must not outlive them.
    KVTTargets::StartLookupByDateReleased = nullptr;
}
