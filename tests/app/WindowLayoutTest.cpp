// Every window of the program, opened on a working data folder at the
// default font and again at larger ones: no label, button, check box,
// column header or grid cell narrower than its text, no text box too narrow
// to read its field, no control over another, no window
// larger than the screen or narrower than its title; at the default font no
// grid column past its grid's right edge. Windows are registered
// in ProgramWindows.h.
#include "ProgramWindows.h"
#include "WindowKeysCheck.h"
#include <QAbstractButton>
#include <QKeySequence>
#include <QLineEdit>
#include <QMap>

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

// A driver with two rates, at 1024 x 768: the rates grid takes the room
// the boxes leave, and each box shows the short texts of its field whole.
TEST_F(WindowLayoutTest, TheDriverEditorWithTwoRatesKeepsItsBoxesWideEnoughForTheirFields) {
    const QStringList problems =
        ProblemsOfWindows({"frmEditDriver with two rates"}, [](const QString &name, QWidget *w) {
            QStringList out = WindowLayout::Problems(name, w);
            const struct {
                const char *box, *text;
            } texts[] = {{"txtName", "Odalys Feng"},
                         {"txtAddr1", "18 Linden Row"},
                         {"txtAddr2", "Suite 1200"},
                         {"txtCity", "Northgate"},
                         {"txtZip", "62702-1234"},
                         {"txtDriversLicense", "F255-7310-8822"},
                         {"txtSocialSecurityNumber", "123-45-6789"}};
            for (const auto &t : texts) {
                auto *box = w->findChild<QLineEdit *>(t.box);
                if (!box) {
                    out << name + ": no box " + t.box;
                    continue;
                }
                const int room = box->width() - WindowLayout::Detail::BoxChrome(box);
                if (room < box->fontMetrics().horizontalAdvance(t.text))
                    out << QString("%1: %2 shows %3 px of text, \"%4\" needs %5")
                               .arg(name, t.box)
                               .arg(room)
                               .arg(t.text)
                               .arg(box->fontMetrics().horizontalAdvance(t.text));
            }
            return out;
        });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// A grid fits its columns again after a typed cell, a pricing and an added
// row, as it does when it opens: no cell in view is cut.
TEST_F(WindowLayoutTest, GridsRefitAfterATypedRateAPricingAndAddedRows) {
    const QStringList problems = ProblemsOfWindows(
        {"EditJob with a rate typed and the job priced", "frmZoneNames with a zone added",
         "frmEditPriority with a priority added"},
        [](const QString &name, QWidget *w) { return WindowLayout::Problems(name, w); });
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

// The command buttons of these windows have Alt keys of their own, which
// the check above presses from a box of the window. The job editor's Cancel
// shares its letter with the client's Edit, and gives it up while Edit is
// usable (the client box holds the focus, and half a second after).
TEST_F(WindowLayoutTest, TheCommandButtonsOfTheseWindowsHaveAccessKeys) {
    const QMap<QString, QStringList> buttons = {
        {"frmEditPriority", {"Command1_1", "Command1_2", "Command1_3", "Command1_4"}},
        {"EditJob with a stored job", {"cmdAccept", "cmdCancel"}},
        {"EditJob with its pricing", {"cmdAccept", "cmdCancel", "cmdAddCredit", "chkCOD"}},
        {"sfrmPPreview with a document", {"Command1_3", "Command1_4"}},
    };
    const QStringList problems = ProblemsOfWindows(buttons.keys(), [&](const QString &name,
                                                                       QWidget *w) {
        QStringList out = WindowKeysCheck::AccessKeyProblems(name, w);
        for (const QString &button : buttons[name]) {
            auto *b = w->findChild<QAbstractButton *>(button);
            if (!b)
                out << name + ": no button " + button;
            else if (QKeySequence::mnemonic(b->text()).isEmpty())
                out << name + ": " + WindowLayout::Detail::Name(b) + " has no Alt key";
        }
        if (auto *job = qobject_cast<EditJob *>(w); job && !job->frPricingFrame->isVisible()) {
            const auto cancelKey = [job] { return QKeySequence::mnemonic(job->cmdCancel->text()); };
            job->txtClient->setFocus();
            QCoreApplication::processEvents();
            if (!job->cmdEdit->isEnabled() || cancelKey() == QKeySequence::mnemonic("&Edit"))
                out << name + ": in the client box, Alt+E is not the client's Edit alone";
            job->txtRequester->setFocus();
            job->actionTimer_Timer();
            if (job->cmdEdit->isEnabled() || cancelKey() != QKeySequence::mnemonic("&Edit"))
                out << name + ": away from the client box, Alt+E is not Cancel's";
        }
        return out;
    });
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
