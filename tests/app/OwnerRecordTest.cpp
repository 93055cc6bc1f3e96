/*
 * Tests how the newest OwnerDat row becomes the program's owner variables and letterhead, and how
 * the licensee editor stores a change. Rows go straight into Defaults.kv3; the tests then call
 * OwnerRecord::LoadOwnerRecord or open frmOwnerDat through StartEdit, and read back the KVTGlobals
 * variables or the table. A save adds a row with a higher serial number and leaves the older ones,
 * so the highest serial is the record in force. The owner variables are globals kept after the
 * first load, so a later row counts only after a forced load or a save in the editor.
 */
#include "app/OwnerRecord.h"
#include "AppFixture.h"
#include "HeldFileStep.h"
#include "app/frmOwnerDat.h"
#include "platform/Twips.h"
#include "data/MSAccessLayerKVT.h"
#include "data/SqliteDb.h"
#include "platform/PrintDocument.h"
#include "shared/HeldFileWait.h"
#include "shared/TextFieldLength.h"
#include "Typist.h"
#include "WindowAccess.h"
#include <QLineEdit>
#include <QPushButton>

namespace {
struct OwnerRecordTest : CreatedDataTest {
    // Builds the insert from the fields given: the one field FirmName makes the columns
    // SerialNumber, FirmName and the marks ?, ?. The three lists grow together, so each value is
    // bound to its own column.
    void AddOwnerRow(int serial, const std::vector<std::pair<QString, Value>> &fields) {
        auto db = SqliteDb::Open(dataPath + "Defaults.kv3");
        QStringList names = {"SerialNumber"}, marks = {"?"};
        std::vector<Value> values = {Value(serial)};
        for (const auto &[n, v] : fields) {
            names << n;
            marks << "?";
            values.push_back(v);
        }
        db->Execute("INSERT INTO OwnerDat (" + names.join(", ") + ") VALUES (" + marks.join(", ") +
                        ")",
                    values);
        // The counters follow the rows, as after an import.
        DataSteps::ResetAllChgNums();
    }
    // The file is opened and read anew on each call, so the rows are those stored at that moment.
    // They are in ascending order of serial number: with two rows, At(1, ...) is the newest.
    SqliteResult OwnerRows() {
        return SqliteDb::Open(dataPath + "Defaults.kv3")
            ->Query("SELECT * FROM OwnerDat ORDER BY SerialNumber");
    }
};
} // namespace

TEST_F(OwnerRecordTest, LoadsTheNewestRowOnceUnlessForced) {
    AddOwnerRow(1, {{"FirmName", "Old Firm"}});
    AddOwnerRow(2, {{"FirmName", "Fast Couriers"},
                    {"Addr1", "1 Main St"},
                    {"Addr2", "  "},
                    {"City", "Springfield"},
                    {"State", "IL"},
                    {"Zip", "62701"},
                    {"Phone", " 5551234567 "},
                    {"TVNCode", "FCX"}});
    OwnerRecord::LoadOwnerRecord();
    using namespace KVTGlobals;
    EXPECT_EQ(OwnerLines[1], "Fast Couriers");
    EXPECT_EQ(OwnerLines[2], "1 Main St");
    EXPECT_EQ(OwnerLines[3], "Springfield, IL  62701");
    EXPECT_EQ(OwnerLines[4], "");
    EXPECT_EQ(OwnerPhone, "5551234567");
    EXPECT_EQ(OwnerFax, "");
    EXPECT_EQ(OwnerCompanyCode, "FCX");
    EXPECT_EQ(
        KVTGeneral::OwnerLetterheadLines(),
        QStringList({"Fast Couriers", "1 Main St", "Springfield, IL  62701", "(555) 123-4567"}));

    // Row 3 is stored but not yet seen: the plain load finds the variables filled and leaves them.
    AddOwnerRow(3, {{"FirmName", "Newer Firm"}});
    OwnerRecord::LoadOwnerRecord();
    EXPECT_EQ(OwnerLines[1], "Fast Couriers");
    // Forced: the Null fields of the newest row empty their lines.
    OwnerRecord::LoadOwnerRecord(true);
    EXPECT_EQ(OwnerLines[1], "Newer Firm");
    EXPECT_EQ(OwnerLines[2], "");
    // City, state and Zip are all Null, so only the separators are left: the comma and space, then
    // the two spaces before the Zip, three spaces in all.
    EXPECT_EQ(OwnerLines[3], ",   ");
    EXPECT_EQ(OwnerCompanyCode, "");
    EXPECT_EQ(OwnerPhone, "");
}

TEST(OwnerLetterhead, PhoneAndFaxLabels) {
    using namespace KVTGlobals;
    OwnerLines = {"", "Firm", "Street", "City, ST  12345", "Extra"};
    OwnerPhone = "5551234567";
    OwnerFax = "5559876543";
    OwnerTaxNumber = "12-3456789";
    PrintDocument doc(std::make_unique<FixedMetrics>());
    doc.StartDoc();
    KVTGeneral::PrintOwnerLetterhead(doc);
    doc.EndDoc();
    ASSERT_EQ(doc.Pages().size(), 1u);
    EXPECT_EQ(doc.Pages()[0].Texts(),
              QStringList({"Firm", "Street", "City, ST  12345", "Extra", "Phone: (555) 123-4567",
                           "Fax: (555) 987-6543", "12-3456789"}));
    OwnerFax.clear();
    OwnerLines[4].clear();
    EXPECT_EQ(KVTGeneral::OwnerLetterheadLines(),
              QStringList({"Firm", "Street", "City, ST  12345", "(555) 123-4567", "12-3456789"}));
    // The globals outlive this test, which has no TearDown to empty them.
    for (QString &l : OwnerLines)
        l.clear();
    OwnerPhone.clear();
    OwnerFax.clear();
    OwnerTaxNumber.clear();
}

TEST_F(OwnerRecordTest, EditorAddsANewRowCopiedFromTheNewest) {
    AddOwnerRow(4, {{"IndvName", "Pat"},
                    {"FirmName", "Fast Couriers"},
                    {"Addr1", "1 Main St"},
                    {"City", "Springfield"},
                    {"Phone", "5551234567"},
                    {"TVNCode", "FCX"}});
    StartEdit::StartEditOwnerData();
    frmOwnerDat *w = WindowAccess::Instance<frmOwnerDat>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Edit Licensee-Specific Data");
    // Room for the whole caption in the title bar.
    EXPECT_GE(w->width(), Twips::CaptionRoom(w, w->windowTitle()));
    EXPECT_EQ(w->txtFields[1]->text(), "Fast Couriers");
    EXPECT_EQ(w->txtFields[0]->text(), "Pat");
    EXPECT_EQ(w->MaskEdBox1[0]->text(), "(555) 123-4567");

    StartEdit::StartEditOwnerData();
    EXPECT_EQ(dialogs->Messages(), QStringList({"You're already editing the Licensee Data!"}));

    w->txtFields[1]->setText("Faster Couriers");
    w->txtFields[3]->setText("  "); // Addr1 emptied
    // Clicked through the real button, so its connection to the save is tested too; the later
    // tests call Command1_Click directly, where 0 saves and 1 cancels.
    w->findChild<QPushButton *>("Command1_0")->click();
    EXPECT_EQ(WindowAccess::Instance<frmOwnerDat>(), nullptr);

    SqliteResult rows = OwnerRows();
    ASSERT_EQ(rows.rows.size(), 2u);
    // The new number comes from the counter, which AddOwnerRow has made to follow serial 4.
    EXPECT_GT(rows.At(1, "SerialNumber").ToLong(), 4);
    EXPECT_EQ(rows.At(1, "FirmName").ToText(), "Faster Couriers");
    EXPECT_EQ(rows.At(1, "IndvName").ToText(), "Pat");
    EXPECT_EQ(rows.At(1, "City").ToText(), "Springfield");
    // The mask is for display only; the digits alone are stored.
    EXPECT_EQ(rows.At(1, "Phone").ToText(), "5551234567");
    EXPECT_TRUE(rows.At(1, "Addr1").IsNull());
    EXPECT_FALSE(rows.At(1, "CreateDate").IsNull());
    EXPECT_EQ(rows.At(0, "FirmName").ToText(), "Fast Couriers");
    // The owner variables were reloaded at once.
    EXPECT_EQ(KVTGlobals::OwnerLines[1], "Faster Couriers");
    EXPECT_EQ(KVTGlobals::OwnerLines[2], "");
}

TEST_F(OwnerRecordTest, CancelAndClosingDiscardTheNewRow) {
    AddOwnerRow(1, {{"FirmName", "Fast Couriers"}});
    StartEdit::StartEditOwnerData();
    WindowAccess::Instance<frmOwnerDat>()->txtFields[1]->setText("Changed");
    WindowAccess::Instance<frmOwnerDat>()->Command1_Click(1);
    EXPECT_EQ(WindowAccess::Instance<frmOwnerDat>(), nullptr);
    StartEdit::StartEditOwnerData();
    WindowAccess::Instance<frmOwnerDat>()->close();
    EXPECT_EQ(WindowAccess::Instance<frmOwnerDat>(), nullptr);
    EXPECT_EQ(OwnerRows().rows.size(), 1u);
}

// With no row to copy, the editor starts blank and its save writes the first row of the table.
TEST_F(OwnerRecordTest, AnEmptyTableGivesAnEmptyEditor) {
    StartEdit::StartEditOwnerData();
    frmOwnerDat *w = WindowAccess::Instance<frmOwnerDat>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtFields[1]->text(), "");
    w->txtFields[1]->setText("First Firm");
    w->Command1_Click(0);
    ASSERT_EQ(OwnerRows().rows.size(), 1u);
    EXPECT_EQ(OwnerRows().At(0, "FirmName").ToText(), "First Firm");
}

// A row the data file refuses gives its numbers back (they are taken inside
// its write) and the editor stays with what was typed.
TEST_F(OwnerRecordTest, ARefusedSaveTakesNoNumber) {
    AddOwnerRow(4, {{"FirmName", "Fast Couriers"}});
    // Reads the counters of table 108 afresh on each call. They live in another file than the row,
    // so the refused insert in Defaults.kv3 has to take the numbers in ChgNums.kv3 back with it.
    const auto counters = [&] {
        return SqliteDb::Open(dataPath + "ChgNums.kv3")
            ->Query("SELECT ChangeNum, SerialNum FROM ChgNum WHERE TableNum = 108")
            .rows;
    };
    const auto before = counters();
    // The trigger comes after AddOwnerRow, which it would refuse as well. Reading still works, so
    // the editor opens as usual and only its insert fails.
    SqliteDb::Open(dataPath + "Defaults.kv3")
        ->Exec("CREATE TRIGGER refuse BEFORE INSERT ON OwnerDat BEGIN SELECT RAISE(ABORT, "
               "'refused'); END");
    StartEdit::StartEditOwnerData();
    frmOwnerDat *w = WindowAccess::Instance<frmOwnerDat>();
    ASSERT_NE(w, nullptr);
    w->txtFields[1]->setText("Faster Couriers");
    w->Command1_Click(0);
    EXPECT_EQ(WindowAccess::Instance<frmOwnerDat>(), w);
    EXPECT_TRUE(dialogs->Last().text.startsWith("Data error event hit err:"));
    EXPECT_EQ(counters(), before);
    w->close();
}

// Another workstation reads Defaults.kv3 for a moment (a long read, as a
// backup copying it makes) as the licensee data is accepted: the save's
// commit cannot go meanwhile. It is rolled back and run again whole, the
// wait window naming the file and the window's thread never standing still,
// and once the read has ended the new row is stored once, with the numbers
// of one save.
TEST_F(OwnerRecordTest, ASaveWhoseCommitAReadElsewhereKeepsOutGoesThroughOnceTheReadEnds) {
    AddOwnerRow(4, {{"FirmName", "Fast Couriers"}, {"City", "Springfield"}});
    // Makes the wait window the default for held files; SetDefault below takes it away again, as
    // it would last beyond this test.
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    StartEdit::StartEditOwnerData();
    frmOwnerDat *w = WindowAccess::Instance<frmOwnerDat>();
    ASSERT_NE(w, nullptr);
    w->txtFields[1]->setText("Faster Couriers");
    HeldFileStep::HeldForAMoment(
        QV_FILE_HOLD_WORKER, dataPath, "Defaults.kv3", *dialogs, [w] { w->Command1_Click(0); },
        "hold-read");
    HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
    EXPECT_EQ(dialogs->Messages(), QStringList{});
    EXPECT_EQ(WindowAccess::Instance<frmOwnerDat>(), nullptr);
    const SqliteResult rows = OwnerRows();
    ASSERT_EQ(rows.rows.size(), 2u);
    // Serial 5 follows 4 directly: the attempts rolled back have used up no number.
    EXPECT_EQ(rows.At(1, "SerialNumber").ToLong(), 5);
    EXPECT_EQ(rows.At(1, "FirmName").ToText(), "Faster Couriers");
    EXPECT_EQ(rows.At(1, "City").ToText(), "Springfield");
}

// A fixed dialog: a title and a close box, but no minimise or maximise
// button, and a size the user cannot change.
TEST_F(OwnerRecordTest, TheEditorIsAFixedDialogWithoutMinimiseOrMaximise) {
    StartEdit::StartEditOwnerData();
    frmOwnerDat *w = WindowAccess::Instance<frmOwnerDat>();
    ASSERT_NE(w, nullptr);
    // windowHandle() is null until the native window exists, so the dialog is shown first.
    w->show();
    const Qt::WindowFlags flags = w->windowHandle()->flags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "the hints below are then the only ones";
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    w->Command1_Click(1);
}

// Each box of the editor takes no more than its field stores, so the row
// saved holds what the boxes show.
TEST_F(OwnerRecordTest, EachBoxTakesNoMoreThanItsFieldStores) {
    const std::pair<int, const char *> boxes[] = {{0, "IndvName"}, {1, "FirmName"}, {2, "TaxNum"},
                                                  {3, "Addr1"},    {5, "City"},     {6, "State"},
                                                  {7, "Zip"},      {10, "TVNCode"}};
    // The paste has to reach the limit of each field; one that stores more than 60 characters
    // would need a longer text here, or its size check would fail.
    const QString pasted = QString(60, 'W');
    StartEdit::StartEditOwnerData();
    frmOwnerDat *w = WindowAccess::Instance<frmOwnerDat>();
    ASSERT_NE(w, nullptr);
    QStringList shown;
    for (const auto &[index, field] : boxes) {
        Typist::Paste(w->txtFields[index], pasted);
        shown << w->txtFields[index]->text();
        EXPECT_EQ(shown.last().size(), TextFieldLength::Of("OwnerDat", field)) << field;
    }
    w->Command1_Click(0);
    ASSERT_EQ(OwnerRows().rows.size(), 1u);
    // What the table returns is compared with what each box showed before the save, so a cut made
    // on storing would be noticed.
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_EQ(OwnerRows().At(0, boxes[i].second).ToText(), shown[i]) << boxes[i].second;
}
