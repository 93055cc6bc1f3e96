// Enter and Esc in the program's windows: the default and cancel buttons
// answer them from anywhere in the window, a grid included, while the keys
// a control uses itself (an open cell editor, a multi-line box) stay its.
#include "Typist.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "shared/WindowKeys.h"
#include "shared/frmEditText.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(WindowKeys, DefaultAndCancelButtonsAnswerFromAnywhereInTheWindow) {
    QWidget window;
    auto *grid = new Grid(&window);
    grid->SetCols(2);
    grid->SetRows(3);
    grid->SetEditable(Grid::EditKbdMouse);
    auto *box = new QLineEdit(&window);
    auto *accept = new QPushButton("Accept", &window);
    auto *other = new QPushButton("Other", &window);
    auto *cancel = new QPushButton("Cancel", &window);
    grid->setGeometry(0, 0, 200, 100);
    box->move(0, 110);
    accept->move(0, 140);
    other->move(80, 140);
    cancel->move(160, 140);
    WindowKeys::SetDefaultButton(&window, accept);
    WindowKeys::SetCancelButton(&window, cancel);
    QStringList pressed;
    // The button is captured by value because b changes with each turn of the loop, while the list
    // is shared by reference. It records each click in order, so a key that pressed two buttons
    // would show up as well.
    for (QPushButton *b : {accept, other, cancel})
        QObject::connect(b, &QPushButton::clicked, [&pressed, b] { pressed << b->text(); });
    ASSERT_TRUE(Typist::Open(&window));

    struct Case {
        const char *name;
        QWidget *focus;
        bool typeFirst; // an open cell editor takes the key itself
        Qt::Key key;
        bool cancelEnabled;
        QStringList pressed;
    } cases[] = {
        {"Esc in the grid", grid, false, Qt::Key_Escape, true, {"Cancel"}},
        {"Enter in the grid", grid, false, Qt::Key_Return, true, {"Accept"}},
        {"Enter in a box", box, false, Qt::Key_Enter, true, {"Accept"}},
        {"Enter on another button", other, false, Qt::Key_Return, true, {"Other"}},
        {"Esc with the cancel button disabled", grid, false, Qt::Key_Escape, false, {}},
        {"Esc in a cell editor", grid, true, Qt::Key_Escape, true, {}},
        {"Enter in a cell editor", grid, true, Qt::Key_Return, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pressed.clear();
        cancel->setEnabled(c.cancelEnabled);
        c.focus->setFocus();
        grid->SetRow(1);
        // The typed letter opens the cell editor, so the key pressed next goes to the editor and
        // must not reach a button.
        if (c.typeFirst) {
            Typist::Type("x");
            ASSERT_TRUE(grid->IsEditing());
        }
        Typist::Press(c.key);
        EXPECT_EQ(pressed, c.pressed);
        // Holds for each case: where an editor was open, Esc or Enter has closed it, so the next
        // case starts without one.
        EXPECT_FALSE(grid->IsEditing());
    }
}

TEST(WindowKeys, EscClosesTheTextEditorWhileEnterBreaksItsLine) {
    ScopedScriptedDialogs dialogs;
    int stores = 0;
    // QPointer notices if the window deletes itself on closing. The callback counts attempts to
    // store the text, which Esc must not cause.
    QPointer<frmEditText> w(new frmEditText([&](const QString &, const QString &, int16_t) {
        ++stores;
    }));
    w->lblMaxLength->setText("500");
    w->lblMaxLines->setText("10");
    w->SetStoredText("Thank you.");
    ASSERT_TRUE(Typist::Open(w, w->Text1));
    w->Text1->moveCursor(QTextCursor::End);
    Typist::Press(Qt::Key_Return);
    Typist::Type("Pay");
    // Enter went to the text box and not to a default button, and the new line comes back as CR
    // LF.
    EXPECT_EQ(w->StoredText(), "Thank you.\r\nPay");
    Typist::Press(Qt::Key_Escape);
    // Deferred deletions normally wait for an event loop, and the test runs none, so they are
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(stores, 0);
    EXPECT_TRUE(dialogs->prompts.empty());
}
