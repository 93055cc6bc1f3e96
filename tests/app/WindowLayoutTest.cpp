// Every window of the program, opened on a working data folder at the
// default font and again at larger ones: no label, button, check box,
// column header or grid cell narrower than its text, no control over another, no window
// larger than the screen or narrower than its title; at the default font no
// grid column past its grid's right edge. Windows are registered
// in ProgramWindows.h.
#include "ProgramWindows.h"
#include "WindowKeysCheck.h"

namespace {

struct WindowLayoutTest : ProgramWindows::ProgramWindowsTest {
    QStringList ProblemsOfEveryWindow() {
        return ProgramWindowsTest::ProblemsOfEveryWindow(
            [](const QString &name, QWidget *w) { return WindowLayout::Problems(name, w); });
    }
    // At a larger font on the smallest screen a grid of many columns may
    // scroll sideways; its texts must still not be cut.
    QStringList TextProblemsOfEveryWindow() {
        return ProgramWindowsTest::ProblemsOfEveryWindow([](const QString &name, QWidget *w) {
            return WindowLayout::Problems(name, w, false);
        });
    }
};

TEST_F(WindowLayoutTest, EveryWindowShowsItsTextsWithoutOverlapAndFitsTheScreen) {
    const QStringList problems = ProblemsOfEveryWindow();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// Alt with a button's marked letter presses it from a box of the window;
// a disabled button's letter, or one no control marks, does nothing and
// types nothing.
TEST_F(WindowLayoutTest, EveryWindowAnswersItsAccessKeysWhateverHoldsTheFocus) {
    const QStringList problems =
        ProgramWindowsTest::ProblemsOfEveryWindow(WindowKeysCheck::AccessKeyProblems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

TEST_F(WindowLayoutTest, EveryWindowTabsInTheOrderItShowsItsControls) {
    const QStringList problems =
        ProgramWindowsTest::ProblemsOfEveryWindow(WindowKeysCheck::TabOrderProblems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// A desktop set to larger text: every window sizes its controls from the
// font and grows to hold them.
TEST_F(WindowLayoutTest, EveryWindowHoldsItsTextsAtA12PointFont) {
    WindowLayout::ScopedFontSize larger(12);
    const QStringList problems = TextProblemsOfEveryWindow();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

TEST_F(WindowLayoutTest, EveryWindowHoldsItsTextsAtA14PointFont) {
    WindowLayout::ScopedFontSize larger(14);
    const QStringList problems = TextProblemsOfEveryWindow();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

} // namespace
