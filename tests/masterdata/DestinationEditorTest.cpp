// Destination versions, the destination editor and the destination picker.
#include "HeldFileStep.h"
#include "WindowAccess.h"
#include "masterdata/DestinationVersions.h"
#include "masterdata/SearchFixture.h"
#include "masterdata/frmEditDestination.h"
#include "masterdata/frmGetDestination.h"
#include "platform/Grid.h"
#include "shared/HeldFileWait.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <set>

namespace {
// Saves and picks destinations through the dialogs and through DestinationVersions, then reads the
// stored rows back. A destination is a serial with numbered versions, and IDSequence is serial x
// 1000 + sequence, so 7001 is version 1 of serial 7. A save adds a version after the highest one
// and makes the active ones inactive. The tests hand Recorder to the dialogs they launch, find the
// answers in reported and check the rows through Versions. Rows have to be added before a dialog
// is launched, because the dialog reads them.
struct Version {
    int32_t id;
    int16_t sequence;
    bool active;
    int32_t change;
};
} // namespace

struct DestinationTest : SearchTest {
    std::vector<std::pair<int32_t, int32_t>> reported; // (tag, IDSequence)
    // The callback writes into the fixture through this, so the fixture has to outlive any dialog
    // that may still report.
    DestinationCallback Recorder() {
        return [this](int32_t tag, int32_t id) { reported.emplace_back(tag, id); };
    }
    // Sorted by Sequence, so index 0 is the oldest version. A null ChangeNumber is given as 0.
    std::vector<Version> Versions(int32_t serial) const {
        SqliteResult r = Rows("Dests.kv3",
                              "SELECT IDSequence, Sequence, Active, ChangeNumber FROM Destination "
                              "WHERE SerialNumber = ? ORDER BY Sequence",
                              {Value::Long(serial)});
        std::vector<Version> out;
        for (auto &row : r.rows)
            out.push_back({row[0].ToLong(), int16_t(row[1].ToLong()), row[2].ToBool(),
                           row[3].IsNull() ? 0 : row[3].ToLong()});
        return out;
    }
    // Sets the last serial used, so a new destination takes the one after it: 40 leads to 41. The
    // row is that of table 103, the counter read back through Counter(103).
    void SetSerialCounter(int32_t serial) const {
        File("ChgNums.kv3")
            ->Execute("INSERT OR REPLACE INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES "
                      "(103, 50, ?)",
                      {Value::Long(serial)});
    }
};

TEST_F(DestinationTest, ANewDestinationIsVersionOneOfANewSerial) {
    SetSerialCounter(40);
    frmEditDestination::LaunchNew(Recorder(), 0, "Harbour Freight Terminal", "12 Dock Rd", "",
                                  "Portland", "or", "97201", "5551234");
    frmEditDestination *f = WindowAccess::Instance<frmEditDestination>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Add a New Destination");
    EXPECT_TRUE(f->chkActive->isChecked());
    EXPECT_EQ(f->txtPhone->displayText(), "(___) 555-1234")
        << "a 7-character phone has no area code";
    f->cmdAccept_Click();

    ASSERT_EQ(reported.size(), 1u);
    // The serial is 40 + 1 = 41, and 41 x 1000 + 1 = 41001.
    EXPECT_EQ(reported[0], std::make_pair(0, 41001));
    SqliteResult r = Rows("Dests.kv3", "SELECT Lookup, Phone, Zone, IsClient, Active, FullName "
                                       "FROM Destination WHERE IDSequence = 41001");
    ASSERT_EQ(r.rows.size(), 1u);
    // "Harbour Freight" has exactly 15 characters. With the blank and "12 Dock Rd" that makes 26,
    // so the last letter falls off.
    EXPECT_EQ(r.rows[0][0].ToText(), "Harbour Freight 12 Dock R")
        << "the name's first 15 characters, a blank and the address, cut to 25";
    // The mask's underscores for the absent area code are stored as blanks, which keeps the digits
    // in their places.
    EXPECT_EQ(r.rows[0][1].ToText(), "(   ) 555-1234");
    EXPECT_TRUE(r.rows[0][2].IsNull());
    EXPECT_FALSE(r.rows[0][3].ToBool()) << "a Yes/No field given Null stores No";
    EXPECT_TRUE(r.rows[0][4].ToBool());
    EXPECT_EQ(Versions(41).at(0).change, Counter(103));
    EXPECT_EQ(DestinationVersions::PhoneFromMaskedBox("(___) ___-____"), "")
        << "an empty phone box stores nothing";
}

TEST_F(DestinationTest, SavingAnEditAddsTheNextVersionAndDeactivatesTheOthers) {
    AddDestination(7, 1, "Acme v1", true);
    AddDestination(7, 2, "Acme v2", false);
    AddDestination(7, 3, "Acme v3", true);
    AddDestination(8, 1, "Other", true);
    // Opening the oldest version and saving still adds the highest + 1.
    frmEditDestination::Launch(Recorder(), 123, 7001);
    frmEditDestination *f = WindowAccess::Instance<frmEditDestination>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Edit Destination");
    EXPECT_EQ(f->txtLookup->text(), "Acme v1");
    f->txtLookup->setText("Acme new");
    f->txtPhone->setText("5035551234");
    f->cmdAccept_Click();

    ASSERT_EQ(reported.size(), 1u);
    // The highest sequence is 3, so the new version is 4 although version 1 was opened.
    EXPECT_EQ(reported[0], std::make_pair(123, 7004));
    std::vector<Version> v = Versions(7);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FALSE(v[0].active);
    EXPECT_FALSE(v[1].active);
    EXPECT_FALSE(v[2].active);
    EXPECT_TRUE(v[3].active);
    // The seeded rows carry change number 1, so finding it here means the row was not written.
    EXPECT_EQ(v[1].change, 1) << "an inactive version is not touched";
    // Versions 1 and 3 were both active. The save has to clear all active versions, not just the
    // one opened, and each takes a change number of its own.
    EXPECT_NE(v[0].change, v[2].change);
    EXPECT_GT(v[0].change, 1);
    EXPECT_GT(v[2].change, 1);
    EXPECT_EQ(Versions(8).at(0).active, true);
    EXPECT_EQ(Rows("Dests.kv3", "SELECT Phone, Lookup FROM Destination WHERE IDSequence = 7004")
                  .rows[0][0]
                  .ToText(),
              "(503) 555-1234");
}

// Another workstation reads Dests.kv3 for a moment (a long read, as a
// backup copying it makes) as an edited destination is accepted: the save's
// commit cannot go meanwhile. It is rolled back and run again whole, the
// wait window naming the file and the window's thread never standing still,
// and once the read has ended one new version is stored, the others made
// inactive once, each with a number of its own.
TEST_F(DestinationTest, ASaveWhoseCommitAReadElsewhereKeepsOutGoesThroughOnceTheReadEnds) {
    AddDestination(7, 1, "Acme v1", true);
    AddDestination(7, 2, "Acme v2", true);
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    frmEditDestination::Launch(Recorder(), 123, 7002);
    frmEditDestination *f = WindowAccess::Instance<frmEditDestination>();
    ASSERT_NE(f, nullptr);
    f->txtLookup->setText("Acme new");
    // The accept runs while the worker program holds the file, so f must still be open when the
    // lambda is called.
    HeldFileStep::HeldForAMoment(
        QV_FILE_HOLD_WORKER, dataPath, "Dests.kv3", *dialogs, [f] { f->cmdAccept_Click(); },
        "hold-read");
    // Leaves no wait display set as the default for the tests that follow.
    HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
    EXPECT_EQ(dialogs->Messages(), QStringList{});
    // A single report of 7003 shows that the repeated run neither reports twice nor builds on the
    // first attempt, whose row, if left in place, would make this 7004.
    EXPECT_EQ(reported, (std::vector<std::pair<int32_t, int32_t>>{{123, 7003}}));
    const std::vector<Version> v = Versions(7);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FALSE(v[0].active);
    EXPECT_FALSE(v[1].active);
    EXPECT_TRUE(v[2].active);
    EXPECT_EQ(std::set<int32_t>({v[0].change, v[1].change, v[2].change}).size(), 3u);
    EXPECT_EQ(Rows("Dests.kv3", "SELECT Lookup FROM Destination WHERE IDSequence = 7003")
                  .rows[0][0]
                  .ToText(),
              "Acme new");
}

// The older version cannot be made inactive (another workstation holds it):
// the save writes nothing, says so and keeps the dialog, and a retry once
// the lock is gone leaves exactly one active version.
TEST_F(DestinationTest, ASaveThatCannotDeactivateTheOlderVersionWritesNothing) {
    AddDestination(7, 1, "Acme", true);
    // The trigger stops updates but lets inserts through, so the new version's row could go in
    // while the deactivation fails. Both steps have to share one transaction for nothing to
    // remain.
    File("Dests.kv3")
        ->Execute("CREATE TRIGGER Held BEFORE UPDATE ON Destination BEGIN "
                  "SELECT RAISE(ABORT, 'database table is locked'); END");
    frmEditDestination::Launch(Recorder(), 5, 7001);
    frmEditDestination *f = WindowAccess::Instance<frmEditDestination>();
    f->txtLookup->setText("Acme moved");
    f->cmdAccept_Click();
    EXPECT_TRUE(dialogs->Last().text.startsWith("The Destination was not saved"));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(WindowAccess::Instance<frmEditDestination>(), f);
    ASSERT_EQ(Versions(7).size(), 1u) << "no second version is left behind";
    EXPECT_TRUE(Versions(7)[0].active);

    File("Dests.kv3")->Execute("DROP TRIGGER Held");
    f->cmdAccept_Click();
    // The id is 7002 and not 7003 because the failed attempt left no row to count from.
    EXPECT_EQ(reported, (std::vector<std::pair<int32_t, int32_t>>{{5, 7002}}));
    std::vector<Version> v = Versions(7);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_FALSE(v[0].active);
    EXPECT_TRUE(v[1].active);
    EXPECT_NE(v[0].change, v[1].change);
}

TEST_F(DestinationTest, ClearingActiveStillReportsTheNewVersion) {
    AddDestination(7, 1, "Acme", true);
    frmEditDestination::Launch(Recorder(), 5, 7001);
    // The new version is saved inactive and version 1 is made inactive all the same, so the serial
    // ends up with no active version.
    WindowAccess::Instance<frmEditDestination>()->chkActive->setChecked(false);
    WindowAccess::Instance<frmEditDestination>()->cmdAccept_Click();
    EXPECT_EQ(reported, (std::vector<std::pair<int32_t, int32_t>>{{5, 7002}}));
    for (const Version &v : Versions(7))
        EXPECT_FALSE(v.active) << v.sequence;
}

TEST_F(DestinationTest, VersionLimits) {
    // The ids are 3800 and 4999. Sequence 999 is the last that fits: 4 x 1000 + 1000 would be
    // 5000, which falls in the range of serial 5.
    AddDestination(3, 800, "Busy", true);
    AddDestination(4, 999, "Full", true);
    DestinationVersions::Entry e;
    e.Lookup = "Busy";
    int32_t id = 0;
    EXPECT_EQ(DestinationVersions::Save(3800, e, id), DestinationVersions::Outcome::Saved);
    EXPECT_EQ(id, 3801);
    // 801 is the sequence just stored. The message accompanies a save that succeeds and does not
    // stop it.
    EXPECT_EQ(dialogs->Last().text,
              "You have edited this Destination 801 times.  Contact Tolvane with this message.");

    // Both counts are taken after the first save, which has already added a prompt and moved the
    // counter.
    size_t shown = dialogs->prompts.size();
    int32_t counterBefore = Counter(103);
    id = 0;
    EXPECT_EQ(DestinationVersions::Save(4999, e, id), DestinationVersions::Outcome::Refused);
    EXPECT_EQ(id, 0);
    ASSERT_EQ(dialogs->prompts.size(), shown + 1);
    EXPECT_TRUE(dialogs->Last().text.contains("999 times")) << dialogs->Last().text.toStdString();
    ASSERT_EQ(Versions(4).size(), 1u);
    EXPECT_TRUE(Versions(4)[0].active);
    EXPECT_EQ(Counter(103), counterBefore) << "no number is taken for a refused save";

    EXPECT_EQ(DestinationVersions::Save(9999, e, id), DestinationVersions::Outcome::NotFound);
    EXPECT_EQ(dialogs->Last().text, "Destination Sequence ID9999 not found !");
}

TEST_F(DestinationTest, OpeningTwiceIsRefusedAndAMissingVersionIsTold) {
    frmEditDestination::Launch(Recorder(), 1, 4242);
    EXPECT_EQ(dialogs->Last().text, "Destination Sequence ID 4242 not found !");
    EXPECT_EQ(WindowAccess::Instance<frmEditDestination>(), nullptr);

    frmEditDestination::LaunchNew(Recorder(), 1, "First", "", "", "", "", "", "");
    // The first editor is still open, so this request is dropped together with its name and tag.
    frmEditDestination::LaunchNew(Recorder(), 2, "Second", "", "", "", "", "", "");
    EXPECT_EQ(dialogs->Last().text, "You're already editing a Destination!");
    EXPECT_EQ(WindowAccess::Instance<frmEditDestination>()->txtFullName->text(), "First");
    WindowAccess::Instance<frmEditDestination>()->cmdAccept_Click();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, 1) << "the first opener keeps its tag";
}

TEST_F(DestinationTest, PickerListsActiveMatchesAndReportsTheChoice) {
    AddDestination(7, 1, "Acme Old", false);
    AddDestination(7, 2, "Acme Dock", true);
    AddDestination(8, 1, "Acorn", true);
    AddDestination(9, 1, "Zeta", true);
    frmGetDestination::Launch(Recorder(), 77, "Select Destination To Add", "ac", "", "", "", "", "",
                              "");
    frmGetDestination *p = WindowAccess::Instance<frmGetDestination>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->lblHeading->text(), "ac");
    // Launch leaves the search waiting for its timer. Calling the timer's handler runs it at once,
    // with no wait in the test.
    EXPECT_TRUE(p->SearchPending());
    p->tmrLookup_Timer();
    // One heading and two matches: "ac" is found at the start of a name whatever the case, Acme
    // Old is inactive and Zeta does not match.
    ASSERT_EQ(p->vsfgList->Rows(), 3);
    EXPECT_EQ(p->vsfgList->TextMatrix(1, 1), "Acme Dock");
    EXPECT_EQ(p->vsfgList->TextMatrix(2, 1), "Acorn");
    EXPECT_EQ(p->vsfgList->TextMatrix(0, 2), "Name");
    EXPECT_TRUE(p->cmdAccept->isEnabled());
    p->vsfgList->SetRow(2);
    p->cmdAccept_Click();
    // Row 2 is Acorn, serial 8 version 1, hence 8001 with the opener's tag 77.
    EXPECT_EQ(reported, (std::vector<std::pair<int32_t, int32_t>>{{77, 8001}}));
    EXPECT_EQ(WindowAccess::Instance<frmGetDestination>(), nullptr);
}

TEST_F(DestinationTest, PickerWithoutAddressShowsThePromptAndAddNewTakesTheTypedText) {
    frmGetDestination::Launch(Recorder(), 0, "Select FROM Destination", "", "", "", "", "", "", "");
    frmGetDestination *p = WindowAccess::Instance<frmGetDestination>();
    EXPECT_EQ(p->lblHeading->text(), "Select FROM Destination");
    // With no text to search for, no row can be chosen and Accept stays off.
    p->tmrLookup_Timer();
    EXPECT_FALSE(p->cmdAccept->isEnabled());
    Type(p->txtLookup[0], "New Co");
    Type(p->txtLookup[1], "5551234");
    EXPECT_EQ(p->txtLookup[0]->text(), "") << "typing in one box empties the other";
    EXPECT_EQ(p->SearchBox(), 1);
    p->cmdAddNew_Click();
    frmEditDestination *f = WindowAccess::Instance<frmEditDestination>();
    ASSERT_NE(f, nullptr);
    // The box last typed in decides which field is filled, so the text of box 1 arrives as the
    // phone.
    EXPECT_EQ(f->txtPhone->displayText(), "(___) 555-1234");
    f->cmdClose_Click();

    // A name given by the opener wins over the typed text.
    frmGetDestination::Launch(Recorder(), 3, "", "Given Name", "1 Road", "", "Salem", "OR", "97301",
                              "(503) 555-0000");
    p = WindowAccess::Instance<frmGetDestination>();
    // The empty second address line is left out and makes no blank line in the heading.
    EXPECT_EQ(p->lblHeading->text(), "Given Name\r\n1 Road\r\nSalem, OR 97301\r\n(503) 555-0000");
    Type(p->txtLookup[0], " typed");
    p->cmdAddNew_Click();
    f = WindowAccess::Instance<frmEditDestination>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->txtFullName->text(), "Given Name");
    EXPECT_EQ(f->txtCity->text(), "Salem");
    f->cmdAccept_Click();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, 3);
}

TEST_F(DestinationTest, PickerKeepsRowsTiedWithTheHundredth) {
    // Padded names sort as 001 to 099 and put the three equal "Stop zz" at places 100 to 102,
    // across the cut at 100. "Stop zzz" at place 103 is past the tie, hence 102 rows and neither
    // 100 nor 103.
    for (int i = 1; i <= 99; ++i)
        AddDestination(i, 1, QString("Stop %1").arg(i, 3, 10, QChar('0')), true);
    for (int i = 100; i <= 102; ++i)
        AddDestination(i, 1, "Stop zz", true);
    AddDestination(103, 1, "Stop zzz", true);
    frmGetDestination::Search s = frmGetDestination::SearchFor(0, "stop");
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, s.Sql, s.Params);
    EXPECT_EQ(rs.RecordCount(), 102);
    // The picker's own search text is bound too: a quote finds nothing.
    frmGetDestination::Search q = frmGetDestination::SearchFor(1, "' or 1=1 --");
    Recordset none;
    MSAccessLayerShared::OpenLinkedRS(none, q.Sql, q.Params);
    EXPECT_TRUE(none.Eof());
}
