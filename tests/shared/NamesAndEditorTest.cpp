// Name and sentence capitalisation, the length limit of a text box, and the
// text editor window.
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shared/Subs.h"
#include "shared/frmEditText.h"
#include "shared/sWebBrowserCode.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

// Leading blanks go and the rest is set word by word: a hyphen, an apostrophe, a slash or a
// bracket starts a new capital, and so does a digit, as in A1A. Roman numerals stay in capitals
// even at the end of the text, where no blank follows them, while "de la" stays small.
TEST(Capitalisation, Names) {
    struct {
        const char *in, *out;
    } cases[] = {
        {"  mary-ann o'neil mcdonald iv", "Mary-Ann O'Neil McDonald IV"},
        {"JOHN SMITH II", "John Smith II"},
        {"henry iii", "Henry III"},
        {"st. louis (mo)", "St. Louis (Mo)"},
        {"charles de la cruz", "Charles de la Cruz"},
        {"route a1a", "Route A1A"},
        {"joe dubois / jean lefevre", "Joe DuBois / Jean LeFevre"},
        {"ivy lane", "Ivy Lane"}, // "Iv " only with its blank
        {"\u00DFa \u00DF", "\u00DFa \u00DF"}, // case changes keep the length
        {"", ""},
        {"    ", ""},
    };
    // The input is printed with a failure, since the cases share one line of code and could not be
    // told apart otherwise.
    for (const auto &c : cases)
        EXPECT_EQ(sWebBrowserCode::ProperCaseName(c.in), c.out) << c.in;
}

// A full stop starts a new sentence only with white space after it: in "3.5 miles. ok" the m stays
// small and the o is raised. A line break starts one too. Other capitals are lowered (HOW becomes
// How), leading blanks are dropped, and the two blanks after "wow!" are kept.
TEST(Capitalisation, Sentences) {
    struct {
        const char *in, *out;
    } cases[] = {
        {"hello. HOW are you?\r\nfine", "Hello. How are you?\r\nFine"},
        {"3.5 miles. ok", "3.5 miles. Ok"},
        {"wow!  great", "Wow!  Great"},
        {"  lead", "Lead"},
        {"\u00DF. \u00DF", "\u00DF. \u00DF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sWebBrowserCode::SentenceCase(c.in), c.out) << c.in;
    // CapitalizeText changes the string it is given, at a position counted from 0, so it needs a
    // variable and not a literal.
    QString t = "abc";
    sWebBrowserCode::CapitalizeText(t, 0);
    EXPECT_EQ(t, "Abc");
}

// The key is passed by reference, and setting it to 0 swallows it. The second argument is the
// limit and the third the present length: at 500 of 500 the letter is dropped, at 499 there is
// room for one more. Backspace (8) and Delete (127) pass even at 600, or an overlong text could
// not be shortened.
TEST(Capitalisation, LimitTextLength) {
    int key = 'a';
    Subs::LimitTextLength(key, 500, 500);
    EXPECT_EQ(key, 0);
    key = 8;
    Subs::LimitTextLength(key, 500, 500);
    EXPECT_EQ(key, 8);
    key = 127;
    Subs::LimitTextLength(key, 500, 600);
    EXPECT_EQ(key, 127);
    key = 'a';
    Subs::LimitTextLength(key, 500, 499);
    EXPECT_EQ(key, 'a');
}

namespace {
// Holds what the editor handed to its store callback. The counter tells a callback that never ran
// from one that ran with empty text.
struct Stored {
    QString text, keyword;
    int16_t index = -1;
    int calls = 0;
};

// Builds an editor that is not shown. The labels carry its settings: the keyword and index come
// back through the callback, and the two limits are read as numbers from their text. The caller
// must get rid of the window, by Accept, Cancel or delete.
frmEditText *OpenEditor(Stored &stored, const QString &text, int maxLength = 500,
                        int maxLines = 10) {
    // The callback writes into the caller's Stored by reference, so that object must outlive the
    // window.
    auto *w = new frmEditText([&stored](const QString &t, const QString &k, int16_t i) {
        stored.text = t;
        stored.keyword = k;
        stored.index = i;
        ++stored.calls;
    });
    w->lblTitle->setText("Invoice Message");
    w->lblDefaultKeyword->setText("InvMessage");
    w->lblDefaultIndex->setText("1");
    w->lblMaxLength->setText(QString::number(maxLength));
    w->lblMaxLines->setText(QString::number(maxLines));
    w->SetStoredText(text);
    return w;
}
} // namespace

TEST(TextEditor, AcceptStoresTheCheckedText) {
    ScopedScriptedDialogs dialogs;
    Stored stored;
    // A QPointer turns null when its widget is destroyed, which lets the test see that Accept got
    // rid of the window.
    QPointer<frmEditText> w = OpenEditor(stored, "Thank you.\r\nPay in 30 days.");
    EXPECT_EQ(w->windowTitle(), "Edit Text");
    w->findChild<QPushButton *>("cmdAccept")->click();
    EXPECT_EQ(stored.calls, 1);
    EXPECT_EQ(stored.text, "Thank you.\r\nPay in 30 days.");
    EXPECT_EQ(stored.keyword, "InvMessage");
    EXPECT_EQ(stored.index, 1);
    // The text is within both limits and has no blanks at its ends, so there is no correction to
    // tell.
    EXPECT_TRUE(dialogs->prompts.empty());
    // No event loop runs in the test, so the deletion that closing has queued is carried out here
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(TextEditor, AcceptTellsEachCorrectionInOrder) {
    ScopedScriptedDialogs dialogs;
    Stored stored;
    // 2 blanks, 12 lines of 3 characters and 500 y make 538 characters. Cutting to 500 comes
    // first, then trimming takes the 2 leading blanks, then the breaks are cut from 12 to 10. Each
    // step therefore has something to correct.
    QString text = "  " + QString("x\r\n").repeated(12) + QString(500, 'y');
    frmEditText *w = OpenEditor(stored, text, 500, 10);
    w->cmdAccept_Click();
    EXPECT_EQ(
        dialogs->Messages(),
        (QStringList{
            "Text length exceeded maximum allowed and was truncated.",
            "Leading and/or trailing white space was removed.",
            "Number of hard line breaks exceeded maximum allowed.  Extra lines were removed."}));
    // The limit counts breaks, not lines: 10 breaks leave 11 lines, so the last x stays and the
    // twelfth x and the y are lost.
    EXPECT_EQ(stored.text, QString("x\r\n").repeated(10) + "x");

    Stored other;
    w = OpenEditor(other, QString(520, 'z'));
    w->cmdAccept_Click();
    // The three messages from above plus one: 520 characters are too many, but there is nothing to
    // trim and no break to remove.
    EXPECT_EQ(dialogs->prompts.size(), 4u);
    EXPECT_EQ(other.text, QString(500, 'z'));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Accept while Defaults.kv3 is busy: the error is told, and the window stays
// open with the typed text until Accept succeeds.
TEST(TextEditor, AcceptThatCannotStoreKeepsTheWindowAndTheText) {
    ScopedScriptedDialogs dialogs;
    bool busy = true;
    QString stored;
    // Built by hand because this callback must be able to throw. It captures the local variables
    // by reference, so clearing the flag later changes what the same window meets.
    QPointer<frmEditText> w(new frmEditText([&](const QString &t, const QString &, int16_t) {
        if (busy)
            throw DataError(ErrNo::TableLocked, "Couldn't update; currently locked.");
        stored = t;
    }));
    // With this set, a window closed in spite of the error would be destroyed by the flush below,
    // and the QPointer would show it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->lblTitle->setText("Invoice Message");
    w->lblMaxLength->setText("500");
    w->lblMaxLines->setText("10");
    w->show();
    w->SetStoredText("Net 30.");
    w->findChild<QPushButton *>("cmdAccept")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An assertion that ends the test, because the lines after it use the window.
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->StoredText(), "Net 30.");
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_TRUE(dialogs->Last().text.contains("Error 3260: Couldn't update; currently locked."))
        << dialogs->Last().text.toStdString();
    // The error box takes its title from the label, not from the window title.
    EXPECT_EQ(dialogs->Last().title, "Invoice Message");

    busy = false;
    w->findChild<QPushButton *>("cmdAccept")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stored, "Net 30.");
    EXPECT_TRUE(w.isNull());
}

TEST(TextEditor, CancelStoresNothing) {
    Stored stored;
    QPointer<frmEditText> w = OpenEditor(stored, "abc");
    w->findChild<QPushButton *>("cmdCancel")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // Closing alone must not call the callback.
    EXPECT_EQ(stored.calls, 0);
}

TEST(TextEditor, AutoCapAndUpperCase) {
    Stored stored;
    frmEditText *w = OpenEditor(stored, "hello. HOW are you?\r\nfine");
    // Nothing is selected, so the whole text is capitalised by sentences.
    w->cmdAutoCap_Click();
    EXPECT_EQ(w->StoredText(), "Hello. How are you?\r\nFine");
    // textCursor gives a copy: moving it selects nothing in the box until setTextCursor puts it
    // back. Positions 0 to 5 cover "hello" without its full stop.
    QTextCursor c = w->Text1->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    w->Text1->setTextCursor(c);
    w->cmdUpperCase_Click();
    EXPECT_EQ(w->StoredText(), "HELLO. How are you?\r\nFine");
    w->SetStoredText("see joe mcdonald");
    c = w->Text1->textCursor();
    // Positions 4 to 16 cover "joe mcdonald". A selected part is treated as names, hence McDonald,
    // and "see" before it is left alone.
    c.setPosition(4);
    c.setPosition(16, QTextCursor::KeepAnchor);
    w->Text1->setTextCursor(c);
    w->cmdAutoCap_Click();
    EXPECT_EQ(w->StoredText(), "see Joe McDonald");
    w->cmdUpperCase_Click(); // the selection is gone: the whole text
    EXPECT_EQ(w->StoredText(), "SEE JOE MCDONALD");
    delete w;
}

TEST(TextEditor, KeysStopAtTheMaximumLength) {
    Stored stored;
    frmEditText *w = OpenEditor(stored, QString(5, 'a'), 6);
    auto type = [&](Qt::Key key, const QString &text) {
        // The key goes straight to the text box, so the window needs neither focus nor to be
        // visible. sendEvent returns only after delivery, so the event may live on the stack.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w->Text1, &press);
    };
    // Without this the letters would go in before the existing ones.
    w->Text1->moveCursor(QTextCursor::End);
    type(Qt::Key_B, "b");
    type(Qt::Key_C, "c");
    // The b fills the sixth and last place, so the c is swallowed.
    EXPECT_EQ(w->StoredText(), "aaaaab");
    type(Qt::Key_Backspace, "\b");
    EXPECT_EQ(w->StoredText(), "aaaaa");
    delete w;
}

TEST(TextEditor, ResizeKeepsTheLayoutRules) {
    Stored stored;
    frmEditText *w = OpenEditor(stored, "");
    Twips::SetGeometry(w, 0, 0, 8000, 6000);
    // Called by hand because a window that is not shown gets no resize event yet.
    w->Form_Resize();
    EXPECT_EQ(Twips::Width(w->Text1), 6000);
    EXPECT_EQ(Twips::Height(w->Text1), 4500);
    EXPECT_EQ(Twips::Left(w->cmdCancel), 6300);
    Twips::SetGeometry(w, 0, 0, 3500, 2000);
    w->Form_Resize();
    // A window that is too small is given a fixed size in both directions: the height is raised
    // from 2000 to 4000, and the width becomes 3000 although it was 3500.
    EXPECT_EQ(Twips::Height(w), 4000);
    EXPECT_EQ(Twips::Width(w), 3000);
    delete w;
}
