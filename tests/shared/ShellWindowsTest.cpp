/*
 * Builds the program's small text windows and compares what they show with the text or file they
 * were given. The message box is filled through Prepare and measured in twips, with the expected
 * size worked out afresh from the font. The release notes are read from files written into
 * temporary folders, and the window looks for its file in the working folder and the program
 * folder, so those are set before it is built. Pages pass through FormUtilsShared::ShowWebPage,
 * which either loads a page into the one web window or hands the address to an opener that the
 * tests replace. The window list is refreshed by calling its timer handler directly.
 */
#include "WindowAccess.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include "shared/FormUtilsShared.h"
#include "shared/MyMessageBox.h"
#include "shared/frmReleaseNotes.h"
#include "shared/sfrmWatchForms.h"
#include "shared/sfrmWebPage.h"
#include "WindowLayout.h"
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

TEST(MyMessageBoxTest, SizedToItsText) {
    MyMessageBox box;
    box.Prepare("Hello");
    // Measured with the box's own font, because the result depends on the fonts of the machine and
    // no fixed number would hold everywhere.
    const QRect bounds = QFontMetrics(box.font()).boundingRect(QRect(), Qt::AlignLeft, "Hello");
    // The cast drops the fraction. A text 240 twips high gives 1.2 * 240 + 1000 = 1288, which puts
    // the button's top at 1288 - 900 = 388.
    const int height = static_cast<int>(1.2 * Twips::FromPixels(bounds.height()) + 1000);
    EXPECT_EQ(box.windowTitle(), "Quorvane");
    EXPECT_EQ(Twips::Height(&box), height);
    // The text's rule, widened where the caption would not fit.
    EXPECT_EQ(Twips::Width(&box),
              std::max(static_cast<int>(1.3 * Twips::FromPixels(bounds.width())),
                       Twips::FromPixels(Twips::CaptionRoom(&box, "Quorvane"))));
    EXPECT_EQ(Twips::Top(box.Command1), height - 900);
    // Integer division: a box 3000 twips wide puts the button at (3000 - 975) / 2 = 1012.
    EXPECT_EQ(Twips::Left(box.Command1), (Twips::Width(&box) - 975) / 2);
    EXPECT_EQ(box.Label1->text(), "Hello");

    MyMessageBox tall;
    tall.Prepare("one\nlonger second line\nthree");
    EXPECT_GT(Twips::Height(&tall), height);
    EXPECT_GE(Twips::Width(&tall), Twips::Width(&box));
    MyMessageBox wide;
    wide.Prepare(QString(120, 'w'));
    // With 120 wide letters the text outgrows the caption, so the factor 1.3 alone decides the
    // width here, unlike the short text above.
    EXPECT_EQ(Twips::Width(&wide),
              static_cast<int>(1.3 * Twips::FromPixels(
                                         QFontMetrics(wide.font())
                                             .boundingRect(QRect(), Qt::AlignLeft, QString(120, 'w'))
                                             .width())));
}

// A line longer than the screen holds wraps: the box stays on the screen,
// the whole text shows and the button stays clear of it.
TEST(MyMessageBoxTest, ALineWiderThanTheScreenWraps) {
    MyMessageBox box;
    const QString text = QString("A long line of words that will not end soon. ").repeated(20);
    box.Prepare(text);
    box.show();
    EXPECT_TRUE(box.Label1->wordWrap());
    EXPECT_LE(box.frameGeometry().width(), box.screen()->availableGeometry().width());
    // heightForWidth gives the height the wrapped text needs at the label's present width; a
    // smaller label would cut off the last lines.
    EXPECT_GE(box.Label1->height(), box.Label1->heightForWidth(box.Label1->width()));
    EXPECT_EQ(WindowLayout::Problems("MyMessageBox", &box), QStringList());
}

// Typed text and data are shown exactly as passed, never read as markup.
TEST(MyMessageBoxTest, ShowsTextPlainAsPassed) {
    MyMessageBox box;
    // Both the tags and the double blank matter: read as rich text, the tags would vanish and the
    // two blanks would be drawn as one.
    const QString typed = "a <b>b</b>  c <h1>big</h1><i>x";
    box.Prepare(typed);
    EXPECT_EQ(box.Label1->textFormat(), Qt::PlainText);
    EXPECT_EQ(box.Label1->text(), typed);
}

// A short text (SHOWBUILD's "Build 3.4.0") still leaves room for the whole
// caption in the title bar.
TEST(MyMessageBoxTest, RoomForTheCaption) {
    MyMessageBox box;
    box.Prepare("Build 3.4.0");
    EXPECT_GE(box.width(), Twips::CaptionRoom(&box, "Quorvane"));
}

namespace {
// ASSERT_TRUE may be used because the function returns void, but it leaves this helper alone: the
// calling test runs on after a failed open. The file is closed when f goes out of scope, so the
// bytes are on disk before a test reads them.
void WriteFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(ReleaseNotes, CutAfterTheLineThatCrossesTheLimit) {
    QTemporaryDir dir;
    QByteArray bytes;
    const QByteArray line(98, 'x'); // 100 characters a line once CR LF is added
    for (int i = 0; i < 400; ++i)
        bytes += line + "\r\n";
    WriteFile(dir.filePath("long.doc"), bytes);
    const QString text = frmReleaseNotes::LoadNotes(dir.filePath("long.doc"));
    // 300 lines make exactly 30000 characters, which does not yet count as crossing the limit; the
    // next line is still taken and gives 30100.
    EXPECT_EQ(text.size(), 30100); // line 301 takes it past 30000 and stays whole
    EXPECT_TRUE(text.endsWith(QString(98, 'x') + "\r\n"));

    WriteFile(dir.filePath("empty.doc"), "");
    EXPECT_EQ(frmReleaseNotes::LoadNotes(dir.filePath("empty.doc")), "");
    WriteFile(dir.filePath("unix.doc"), "a\nb");
    // A lone LF is read as a line end and comes back as CR LF, and the last line gains an end it
    // did not have in the file. The empty file above gains none.
    EXPECT_EQ(frmReleaseNotes::LoadNotes(dir.filePath("unix.doc")), "a\r\nb\r\n");
}

TEST(ReleaseNotes, MissingFileShowsTheApologyAndStillCloses) {
    QTemporaryDir dir;
    const QString was = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Seams::SetProgramFolder(dir.path()); // no notes there either
    // Both folders are put back right after construction, so the text checked below must have been
    // loaded by the constructor.
    auto *w = new frmReleaseNotes;
    Seams::SetProgramFolder(QString());
    QDir::setCurrent(was);
    EXPECT_EQ(w->Text1->toPlainText(),
              "Sorry, an error was encountered while trying to load the RELEASE.DOC file.");
    EXPECT_EQ(w->windowTitle(), "KVT Release Notes");
    w->show();
    // The window may delete itself on closing. QPointer then turns null, where a plain pointer
    // would dangle, so a deleted window and a hidden one both count as closed.
    QPointer<frmReleaseNotes> guard(w);
    w->Command1->click();
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

// The build puts Quorvane's own notes in the program folder, where the
// window finds them when the working folder holds none.
TEST(ReleaseNotes, QuorvanesOwnNotesShipInTheProgramFolder) {
    QTemporaryDir dir;
    const QString was = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Seams::SetProgramFolder(QString()); // the folder of the executable
    auto w = std::make_unique<frmReleaseNotes>();
    QDir::setCurrent(was);
    const QString text = w->Text1->toPlainText();
    EXPECT_TRUE(text.startsWith("QUORVANE RELEASE NOTES")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("Special Functions"));
    // The apology contains this phrase, so its absence shows that a file was really found and
    // read.
    EXPECT_FALSE(text.contains("RELEASE.DOC file."));
}

namespace {
class WebPageTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The opener goes first: a test's lambda captures that test's local variables by
        // reference, and these are gone once the test body has ended.
        sfrmWebPage::SetUrlOpener(nullptr);
        sfrmWebPage::Unload();
        QApplication::processEvents();
    }
    QTemporaryDir dir;
    ScopedScriptedDialogs dialogs;
};
} // namespace

TEST_F(WebPageTest, LocalPagesShowInTheWindowAndAgainInTheSameOne) {
    WriteFile(dir.filePath("start.html"), "<html><body>Welcome</body></html>");
    WriteFile(dir.filePath("jobs.html"), "<html><body>Editing jobs</body></html>");
    FormUtilsShared::ShowWebPage(dir.filePath("start.html"));
    ASSERT_TRUE(sfrmWebPage::IsLoaded());
    sfrmWebPage *w = WindowAccess::Instance<sfrmWebPage>();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains("Welcome"));
    FormUtilsShared::ShowWebPage(QUrl::fromLocalFile(dir.filePath("jobs.html")).toString());
    // The second page must reuse the loaded window, so the pointer taken after the first page has
    // to match. That page is passed as a file URL, the first as a plain path; both forms are
    // accepted.
    EXPECT_EQ(WindowAccess::Instance<sfrmWebPage>(), w);
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains("Editing jobs"));
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(WebPageTest, WebAddressesGoToTheDesktopBrowser) {
    std::vector<QUrl> opened;
    // Captured by reference, so setting it to false further down makes the same opener report
    // failure without being installed again.
    bool succeed = true;
    sfrmWebPage::SetUrlOpener([&](const QUrl &u) {
        opened.push_back(u);
        return succeed;
    });
    FormUtilsShared::ShowWebPage("https://maps.example.com/?q=5+Main+St");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].host(), "maps.example.com");
    EXPECT_TRUE(dialogs->prompts.empty());
    // Written without its scheme, as a help site may be set, it is still a
    // web address.
    FormUtilsShared::ShowWebPage("www.example.com/help/jobs.htm");
    ASSERT_EQ(opened.size(), 2u);
    // QUrl reads an address without a scheme as a path with an empty host. A filled host therefore
    // shows that the scheme was supplied before the opener was called.
    EXPECT_EQ(opened[1].host(), "www.example.com");
    EXPECT_EQ(opened[1].path(), "/help/jobs.htm");
    EXPECT_FALSE(sfrmWebPage::IsLoaded());
    succeed = false;
    FormUtilsShared::ShowWebPage("http://help.example.com/start.htm");
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_TRUE(dialogs->prompts[0].text.startsWith("Could not connect at this time.  "));
}

TEST_F(WebPageTest, AMissingPageGivesTheMessageAndUnloadsTheWindow) {
    FormUtilsShared::ShowWebPage(dir.filePath("gone.html"));
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0].text, "Could not connect at this time.  File not found");
    EXPECT_FALSE(sfrmWebPage::IsLoaded());
}

TEST(WatchForms, ListsLoadedWindowsHiddenOnesIncluded) {
    // This window is not shown at any point; existing as a top-level widget is enough to be
    // listed.
    QWidget hidden;
    hidden.setObjectName("EditJob");
    hidden.setWindowTitle("Edit Job 1001");
    sfrmWatchForms w;
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 1000);
    // Called by hand, so the test need not wait a second for the timer to fire.
    w.Timer1_Timer();
    w.Timer1_Timer(); // rebuilt, not appended
    EXPECT_EQ(w.Grid1->TextMatrix(0, 0), "Form Name");
    EXPECT_EQ(w.Grid1->TextMatrix(0, 1), "Caption");
    QStringList names;
    // Row 0 holds the headings, so the names start at row 1.
    for (int r = 1; r < w.Grid1->Rows(); ++r)
        names << w.Grid1->TextMatrix(r, 0);
    EXPECT_TRUE(names.contains("EditJob"));
    EXPECT_TRUE(names.contains("sfrmWatchForms"));
    EXPECT_EQ(names.count("EditJob"), 1);
    // The wait windows are loaded windows too.
    FormUtilsShared::ShowWaitWindow("Loading");
    w.Timer1_Timer();
    names.clear();
    for (int r = 1; r < w.Grid1->Rows(); ++r)
        names << w.Grid1->TextMatrix(r, 0);
    FormUtilsShared::CloseWaitWindow();
    EXPECT_TRUE(names.contains("WinWaitWin"));
}
