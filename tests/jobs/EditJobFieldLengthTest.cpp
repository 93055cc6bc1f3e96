// The job editor's text boxes take no more than the job's fields store:
// what is typed or pasted beyond it never reaches the box, so the job saved
// holds what the box shows; a stored text longer than its field is shown
// whole.
#include "EditJobWindowFixture.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "platform/Grid.h"
#include "shared/TextFieldLength.h"
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

namespace {
struct EditJobFieldLengthTest : EditJobWindowFixture {
    static QString TextOf(const QWidget *box) {
        if (auto *line = qobject_cast<const QLineEdit *>(box))
            return line->text();
        return static_cast<const QPlainTextEdit *>(box)->toPlainText();
    }
    // The stored job as StoreJob stores it, open in a new editor.
    EditJob *OpenStoredJobAgain() {
        CloseEditor();
        for (const char *table : {"Job", "JobStop", "JobLineItem"})
            Exec("Jobs.kv3", QString("DELETE FROM ") + table);
        StoreJob();
        return Open(Job, 3, 1);
    }
    static void Clear(QWidget *box) {
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->clear();
        else
            static_cast<QPlainTextEdit *>(box)->clear();
    }
};

// Capitals and digits without blanks, a line break every 40 characters when
// the box takes lines.
QString LongText(int length, bool lines) {
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString text;
    for (int i = 0; i < length; ++i)
        text += lines && i % 40 == 39 ? QChar('\n') : alphabet[i % alphabet.size()];
    return text;
}

struct JobBox {
    const char *name;
    const char *field;
    bool lines;
    std::function<QWidget *(EditJob *)> box;
};

const JobBox Boxes[] = {
    {"special instructions", "SpecialInst", true,
     [](EditJob *w) { return w->txtSpecialInstructions; }},
    {"requester", "Requestor", false, [](EditJob *w) { return w->txtRequester; }},
    {"reference", "Reference", false, [](EditJob *w) { return w->txtReference; }},
};
} // namespace

// Special Instructions given a paste of 5,000 characters keeps the first
// 250, and the job stores them all; so every text box of the job.
TEST_F(EditJobFieldLengthTest, ABoxTakesNoMoreThanItsFieldStoresAndTheJobHoldsWhatItShows) {
    for (const JobBox &b : Boxes) {
        SCOPED_TRACE(b.name);
        const int size = TextFieldLength::Of("Job", b.field);
        ASSERT_GT(size, 0);
        EditJob *w = OpenStoredJobAgain();
        ASSERT_NE(w, nullptr);
        QWidget *box = b.box(w);
        Clear(box);
        Typist::Paste(box, LongText(5000, b.lines));
        EXPECT_EQ(TextOf(box), LongText(size, b.lines)) << "a paste cut to the field";
        QTest::keyClicks(box, "XY");
        EXPECT_EQ(TextOf(box), LongText(size, b.lines)) << "typing refused once the field is full";
        EXPECT_TRUE(w->cmdAccept->isEnabled());
        const QString shown = TextOf(box);
        dialogs->answers.clear();
        w->cmdAccept_Click();
        EXPECT_EQ(WindowAccess::Instance<EditJob>(), nullptr)
            << dialogs->Messages().join(" | ").toStdString();
        const SqliteResult r = Rows("Jobs.kv3", QString("SELECT %1 FROM Job").arg(b.field));
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0][0].ToText(), shown);
    }
}

// Instructions stored longer than the field (by another program) are shown
// whole, and what is typed or pasted then is refused: the box never grows
// past them.
TEST_F(EditJobFieldLengthTest, StoredInstructionsLongerThanTheFieldAreShownWhole) {
    StoreJob();
    Exec("Jobs.kv3", "UPDATE Job SET SpecialInst = '" + LongText(300, false) + "'");
    EditJob *w = Open(Job, 3, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtSpecialInstructions->toPlainText(), LongText(300, false));
    QTest::keyClicks(w->txtSpecialInstructions, "X");
    Typist::Paste(w->txtSpecialInstructions, "YZ");
    EXPECT_EQ(w->txtSpecialInstructions->toPlainText(), LongText(300, false));
}

// A cell typed into in the grids keeps to its field as a box does: the
// stop's contact person and the line's description.
TEST_F(EditJobFieldLengthTest, ATextCellTakesNoMoreThanItsFieldStores) {
    struct Cell {
        const char *name;
        const char *table;
        const char *field;
        std::function<Grid *(EditJob *)> grid;
        std::function<int(EditJob *)> col;
        const char *stored; // the stored value of the row edited
    };
    const Cell cells[] = {
        {"contact person", "JobStop", "ContactPerson", [](EditJob *w) { return w->vsfgStops; },
         [](EditJob *w) { return w->Model.SC.ContactPerson; },
         "SELECT ContactPerson FROM JobStop WHERE SerialNumber = 501"},
        {"line description", "JobLineItem", "Description",
         [](EditJob *w) { return w->vsfgLineItem; },
         [](EditJob *w) { return w->Model.LC.Description; },
         "SELECT Description FROM JobLineItem WHERE SerialNumber = 801"},
    };
    for (const Cell &c : cells) {
        SCOPED_TRACE(c.name);
        const int size = TextFieldLength::Of(c.table, c.field);
        ASSERT_GT(size, 0);
        EditJob *w = OpenStoredJobAgain();
        ASSERT_NE(w, nullptr);
        Grid *g = c.grid(w);
        if (g == w->vsfgLineItem)
            w->cmdShowPricing->click();
        ASSERT_TRUE(Typist::Open(w, g));
        g->SetRow(1);
        g->SetCol(c.col(w));
        ASSERT_TRUE(g->EditCell());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        Typist::Paste(editor, LongText(200, false));
        EXPECT_EQ(editor->text(), LongText(size, false));
        Typist::Enter();
        EXPECT_TRUE(Typist::Until([&] { return !g->IsEditing(); }));
        EXPECT_EQ(g->TextMatrix(1, c.col(w)), LongText(size, false));
        dialogs->answers.clear();
        w->cmdAccept_Click();
        EXPECT_EQ(WindowAccess::Instance<EditJob>(), nullptr)
            << dialogs->Messages().join(" | ").toStdString();
        const SqliteResult r = Rows("Jobs.kv3", c.stored);
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0][0].ToText(), LongText(size, false));
    }
}
