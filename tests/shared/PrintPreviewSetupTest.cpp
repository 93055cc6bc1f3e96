/*
 * Tests the printer slots kept in KVT.INI, the window that edits them, and the print preview. The
 * slot tests write settings first and then read them back, either through GetPrinterSettings or by
 * opening a setup window, which loads them as it is built. The preview tests draw pages into one
 * shared window and click its buttons. The printer list, the program folder and the InvoicePrinted
 * flag belong to the whole process, so the fixtures set them before a test and clear the list, the
 * folder and the window after it.
 */
#include "WindowAccess.h"
#include "platform/Dialogs.h"
#include "platform/PrintDocument.h"
#include "platform/Seams.h"
#include "shared/SharedSubs.h"
#include "shared/SharedVars.h"
#include "shared/sWebBrowserCodePrinter.h"
#include "shared/sfrmPPreview.h"
#include "shared/sFormUtils.h"
#include <QFileInfo>
#include <QDir>
#include <QStandardPaths>
#include "shared/sfrmPrinterSetup.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class PrinterSlotsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Seams::SetProgramFolder(dir.path());
        // A fixed list with Laser as the default, so that the results do not depend on the
        // printers of the machine.
        Printers::SetListForTests({"Laser", "Ticket Printer", "Accounts"}, "Laser");
    }
    void TearDown() override {
        Printers::ClearListForTests();
        Seams::ResetAll();
    }
    QStringList IniLines() const {
        QFile f(dir.filePath("KVT.INI"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The last line ends with a break too. Skipping empty parts drops the empty piece after
        // it, which would spoil the line counts.
        return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    QTemporaryDir dir;
};

// Reads slot 0 as soon as it is built. The fields start at values that are not defaults, so a test
// sees which ones the call has set and which it left alone.
struct Slot0 {
    int16_t fontSize = -1, copies = -1, bin = 9;
    QString name = "unset";
    Slot0() { sWebBrowserCode::GetPrinterSettings(0, fontSize, copies, bin, name); }
};
} // namespace

TEST_F(PrinterSlotsTest, ASlotNeverSavedGivesTheDefaults) {
    Slot0 s;
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(s.copies, 1);
    EXPECT_EQ(s.fontSize, 10);
    EXPECT_EQ(s.bin, 9); // left as the caller had it
}

// Copies are kept as text and checked on reading. A half goes to the even number, so 2.5 gives 2
// and 3.5 gives 4. Text, nothing, 0 and 7 all give 1.
TEST_F(PrinterSlotsTest, CopiesBinAndFontSizeAsTyped) {
    struct Case {
        const char *copies;
        int copiesOut;
    } cases[] = {{"7", 1},   {"0", 1}, {"3", 3},    {"2.5", 2}, {"3.5", 4},
                 {"abc", 1}, {"", 1},  {"99999", 1}}; // too large for its field: out of range, not
                                                      // the end of the program
    SharedSubs::SetProgramSetting("Printer0", "Ticket Printer");
    for (const Case &c : cases) {
        SharedSubs::SetProgramSetting("Printer0Copies", c.copies);
        EXPECT_EQ(Slot0().copies, c.copiesOut) << c.copies;
    }
    SharedSubs::SetProgramSetting("Printer0Bin", "2");
    SharedSubs::SetProgramSetting("Printer0FontSize", "12");
    Slot0 s;
    EXPECT_EQ(s.name, "Ticket Printer");
    EXPECT_EQ(s.bin, 2);
    EXPECT_EQ(s.fontSize, 12);
    // 70000 does not fit in 16 bits. The bin then keeps the caller's 9, while the font size falls
    // back to 10.
    SharedSubs::SetProgramSetting("Printer0Bin", "70000");
    SharedSubs::SetProgramSetting("Printer0FontSize", "70000");
    Slot0 big;
    EXPECT_EQ(big.bin, 9);
    EXPECT_EQ(big.fontSize, 10);
}

TEST_F(PrinterSlotsTest, SetupLoadsPresetsAndKeepsTheDefaultForAPrinterGone) {
    SharedSubs::SetProgramSetting("Printer2", "Gone Printer");
    SharedSubs::SetProgramSetting("Printer2Copies", "4");
    SharedSubs::SetProgramSetting("Printer2FontSize", "11");
    SharedSubs::SetProgramSetting("Printer1", "Accounts");
    // Built after the settings are written, because the window reads them in its constructor.
    sfrmPrinterSetup w;
    EXPECT_EQ(w.cboPrinter[0]->count(), 3);
    EXPECT_EQ(w.cboPrinter[0]->itemText(0), "Accounts"); // sorted
    EXPECT_EQ(w.cboPrinter[0]->currentText(), "Laser");
    EXPECT_EQ(w.cboPrinter[1]->currentText(), "Accounts");
    // The stored printer is no longer in the list, so the default is shown, but the copies and
    // font size of the slot are still loaded.
    EXPECT_EQ(w.cboPrinter[2]->currentText(), "Laser");
    EXPECT_EQ(w.txtCopies[2]->text(), "4");
    EXPECT_EQ(w.cboFontSize[2]->currentText(), "11");
    EXPECT_EQ(w.txtCopies[3]->text(), "1");
    // The preset for copies differs by slot: 1 in slot 3, 0 in slot 5.
    EXPECT_EQ(w.txtCopies[5]->text(), "0");
    // A slot has only the boxes it needs, and the others are null. Code that goes through the
    // slots must test for this first.
    EXPECT_EQ(w.txtCopies[4], nullptr);
    EXPECT_EQ(w.txtMargins[1], nullptr);
    EXPECT_NE(w.txtMargins[5], nullptr);
    EXPECT_EQ(w.fraSlot[4]->title(), "Fa&xes");
}

TEST_F(PrinterSlotsTest, AcceptWritesEverySlotInOrderAsTyped) {
    sfrmPrinterSetup w;
    // Accept stores the typed text without checking it, so "2x" and an empty tray must reach the
    // file unchanged.
    w.txtCopies[0]->setText("2x");
    w.txtTray[0]->setText("");
    w.txtMargins[0]->setText(".75in");
    w.txt1stTop[0]->setText("2in");
    w.cboPrinter[4]->setCurrentText("Ticket Printer");
    w.cboFontSize[4]->setCurrentText("9");
    w.cmdAccept->click();
    const QStringList lines = IniLines();
    // 26 lines for all slots together, so a key that is left out or written twice shows here.
    ASSERT_EQ(lines.size(), 6 + 5 * 2 + 2 * 2 + 6);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"Printer0=Laser", "Printer0Copies=2x",
                                            "Printer0Bin=", "Printer0Margins=.75in",
                                            "Printer01stTopMargin=2in", "Printer0FontSize=10"}));
    const int slot4 = lines.indexOf("Printer4=Ticket Printer");
    // indexOf gives -1 for a missing line, so this must hold before the next line is looked up.
    ASSERT_GE(slot4, 0);
    EXPECT_EQ(lines[slot4 + 1], "Printer4FontSize=9");
    // Written again, the file keeps each slot's key before its own keys.
    sfrmPrinterSetup again;
    // The window shows the raw text again, not the number that a reader would make of it.
    EXPECT_EQ(again.txtCopies[0]->text(), "2x");
    again.cmdAccept->click();
    EXPECT_EQ(IniLines(), lines);
    EXPECT_EQ(Slot0().name, "Laser");
}

namespace {
class PreviewTest : public ::testing::Test {
  protected:
    void SetUp() override { KVTGlobals::InvoicePrinted = false; }
    void TearDown() override {
        // The window is shared, so it is unloaded here; otherwise the next test would start with
        // the pages and zoom of this one.
        sfrmPPreview::Unload();
        Printers::ClearListForTests();
        QApplication::processEvents();
    }
    // Draws a document of the given length into the shared window and returns that window. A
    // second call replaces the first document.
    sfrmPPreview *Draw(int pages) {
        sfrmPPreview *w = WindowAccess::Instance<sfrmPPreview>();
        PrintDocument &doc = w->VSPrinter1->Doc();
        doc.StartDoc();
        for (int p = 1; p <= pages; ++p) {
            // StartDoc already opens page 1, so three pages need NewPage only twice.
            if (p > 1)
                doc.NewPage();
            doc.Paragraph(QString("Page text %1").arg(p));
        }
        doc.EndDoc();
        return w;
    }
};
} // namespace

TEST_F(PreviewTest, LoadSetsHalfInchSideMarginsAndLaterPagesFollowTheLeft) {
    sfrmPPreview *w = WindowAccess::Instance<sfrmPPreview>();
    EXPECT_FALSE(w->isVisible());
    // 720 twips are half an inch, at 1440 to the inch.
    EXPECT_EQ(w->VSPrinter1->Doc().MarginLeft(), 720);
    EXPECT_EQ(w->VSPrinter1->Doc().MarginRight(), 720);
    Draw(2);
    // Index 1 is the second page. Its first item starts 720 from the top, the same distance as the
    // left margin.
    EXPECT_EQ(w->VSPrinter1->Doc().Pages()[1].items[0].rect.top(), 720);
}

TEST_F(PreviewTest, PreviousAndNextFollowThePageShown) {
    sfrmPPreview *w = Draw(1);
    // A single page has nothing before or after it, so both buttons are off.
    EXPECT_FALSE(w->Command1[1]->isEnabled());
    EXPECT_FALSE(w->Command1[2]->isEnabled());
    w = Draw(3);
    w->VSPrinter1->SetPreviewPage(1);
    w->SetNextPrevButtons();
    EXPECT_FALSE(w->Command1[1]->isEnabled());
    EXPECT_TRUE(w->Command1[2]->isEnabled());
    // Two clicks lead from page 1 over 2 to 3, the last page, where Next goes off and Previous
    // stays on.
    w->Command1[2]->click();
    w->Command1[2]->click();
    EXPECT_EQ(w->VSPrinter1->PreviewPage(), 3);
    EXPECT_TRUE(w->Command1[1]->isEnabled());
    EXPECT_FALSE(w->Command1[2]->isEnabled());
    const int zoom = w->VSPrinter1->Zoom();
    // Button 0 zooms in by one step.
    w->Command1[0]->click();
    EXPECT_EQ(w->VSPrinter1->Zoom(), zoom + w->VSPrinter1->ZoomStep());
}

TEST_F(PreviewTest, ANewDocumentShowsItsFirstPageWithOnlyNextEnabled) {
    sfrmPPreview *w = Draw(3);
    w->Command1[2]->click();
    w->Command1[2]->click();
    ASSERT_EQ(w->VSPrinter1->PreviewPage(), 3);
    Draw(3); // another printer draws into the same window
    EXPECT_EQ(w->VSPrinter1->PreviewPage(), 1);
    EXPECT_FALSE(w->Command1[1]->isEnabled());
    EXPECT_TRUE(w->Command1[2]->isEnabled());
}

TEST_F(PreviewTest, CloseLeavesInvoicePrintedAsItWas) {
    Draw(1)->Command1[4]->click();
    EXPECT_FALSE(sfrmPPreview::IsLoaded());
    EXPECT_FALSE(KVTGlobals::InvoicePrinted);
}

TEST_F(PreviewTest, WithoutAPrinterPrintSavesAPdf) {
    // With no printer at all, Print asks for a file name instead.
    Printers::SetListForTests({}, QString());
    QTemporaryDir dir;
    ScopedScriptedDialogs dialogs;
    sfrmPPreview *w = Draw(2);
    w->VSPrinter1->Doc().SetDocName("Invoice 1001");
    // Keeps what the windows remember in a temporary file, away from the settings of whoever runs
    // the test.
    sFormUtils::SetPositionStoreFile(dir.filePath("positions.ini"));
    dialogs->texts = {""}; // the user cancels the file choice: nothing printed
    w->Command1[3]->click();
    EXPECT_FALSE(KVTGlobals::InvoicePrinted);
    EXPECT_TRUE(sfrmPPreview::IsLoaded());
    // The user's documents folder, never the program's working folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString start = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    EXPECT_EQ(dialogs->Last().deflt, QDir(start).filePath("Invoice 1001.pdf"));

    // A file that cannot take the document (its name linked to a full
    // device): nothing printed, the window stays, and the person is told
    // which file and why.
    const QString full = dir.filePath("full.pdf");
    // On Linux every write to /dev/full fails for lack of space, so the file opens but cannot take
    // the document.
    ASSERT_TRUE(QFile::link("/dev/full", full));
    dialogs->texts = {full};
    w->Command1[3]->click();
    EXPECT_FALSE(KVTGlobals::InvoicePrinted);
    // The next click uses the window, so the test must end here if it is gone.
    ASSERT_TRUE(sfrmPPreview::IsLoaded());
    EXPECT_EQ(dialogs->Messages().last(),
              "The file " + full + " could not be written: No space left on device.");

    QDir(dir.path()).mkpath("out");
    dialogs->texts = {dir.filePath("out/inv.pdf")};
    w->Command1[3]->click();
    EXPECT_TRUE(KVTGlobals::InvoicePrinted);
    // Success sets the flag and closes the window. The old pointer may not be used after this,
    // which is why Draw fetches the window again below.
    EXPECT_FALSE(sfrmPPreview::IsLoaded());
    EXPECT_TRUE(QFile::exists(dir.filePath("out/inv.pdf")));

    // The next file is offered in the folder chosen last.
    w = Draw(1);
    w->VSPrinter1->Doc().SetDocName("Invoice 1002");
    dialogs->texts = {""};
    w->Command1[3]->click();
    // The chosen folder outlives the window, and only the file name follows the new document.
    EXPECT_EQ(dialogs->Last().deflt, dir.filePath("out/Invoice 1002.pdf"));
    sFormUtils::SetPositionStoreFile("");
}

TEST_F(PreviewTest, PrinterErrorsByCode) {
    ScopedScriptedDialogs dialogs;
    sfrmPPreview *w = WindowAccess::Instance<sfrmPPreview>();
    // Four codes give three messages: one of 3, 4 and 7 passes in silence, and 12 gets the general
    // text with its number.
    for (int code : {3, 4, 7, 12})
        w->VSPrinter1_Error(code);
    EXPECT_EQ(
        dialogs->Messages(),
        (QStringList{"The printer is not available.", "The printer is not responding.",
                     "Error 12 occurred with the Print Preview Control.  Aborting operation."}));
}
