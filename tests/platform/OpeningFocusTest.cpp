// Keys typed while a window opens, before the window system has made it
// the active window, go where its focus will be rather than to the window
// it was opened from, until the user presses a mouse button.
#include "platform/OpeningFocus.h"
#include "Typist.h"
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

TEST(OpeningFocus, KeysTypedWhileAWindowOpensGoWhereItsFocusWillBe) {
    QWidget from;
    auto *fromBox = new QLineEdit(&from);
    ASSERT_TRUE(Typist::Open(&from, fromBox));
    struct Case {
        const char *name;
        bool focusGiven;   // the window gives its second box the focus, else Tab's first
        bool mouseFirst;   // the user clicks into the window underneath first
        QStringList texts; // the window underneath's box, the first box, the second
    };
    // After a mouse press the key typed before the window is active stays
    // where it is typed; the next goes to the window that opened, active by
    // then.
    const Case cases[] = {
        {"its focus", true, false, {"", "", "ab"}},
        {"the first box Tab reaches", false, false, {"", "ab", ""}},
        {"a mouse press first", true, true, {"a", "", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fromBox->clear();
        auto opened = std::make_unique<QWidget>();
        auto *first = new QLineEdit(opened.get());
        auto *second = new QLineEdit(opened.get());
        second->move(0, 40);
        opened->show(); // the window system makes it active a little later
        if (c.focusGiven)
            second->setFocus();
        ASSERT_EQ(QApplication::activeWindow(), &from);
        if (c.mouseFirst)
            QTest::mouseClick(fromBox, Qt::LeftButton);
        Typist::Text("ab");
        Typist::Until([&] {
            return QStringList{fromBox->text(), first->text(), second->text()} == c.texts;
        });
        EXPECT_EQ((QStringList{fromBox->text(), first->text(), second->text()}), c.texts);
        opened.reset();
        ASSERT_TRUE(Typist::Open(&from, fromBox));
    }
}

// Keys typed while a window opens behind a wait window that offers Cancel
// (Enter and Esc press it) wait until the opening is done and go, in order,
// to the focus of the window that opened; Cancel still answers the mouse.
// When no window opens, the keys typed at the window underneath go back to
// it and those typed at the wait window, closed by then, are dropped.
TEST(OpeningFocus, KeysTypedBehindAWaitWindowWaitForTheWindowThatOpens) {
    QWidget from;
    auto *fromBox = new QLineEdit(&from);
    struct Case {
        const char *name;
        bool opens;
        QStringList texts; // the window underneath's box, the opened window's box
    };
    const Case cases[] = {
        {"a window opens", true, {"", "abc"}},
        {"none opens", false, {"a", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fromBox->clear();
        ASSERT_TRUE(Typist::Open(&from, fromBox));
        auto opened = std::make_unique<QWidget>();
        auto *openedBox = new QLineEdit(opened.get());
        int cancels = 0;
        {
            OpeningFocus::KeysForOpeningWindow typedMeanwhile;
            Typist::Text("a");
            QDialog wait(nullptr, Qt::Tool);
            auto *cancel = new QPushButton("Cancel", &wait);
            cancel->setDefault(true);
            QObject::connect(cancel, &QPushButton::clicked, [&cancels] { ++cancels; });
            QObject::connect(&wait, &QDialog::rejected, [&cancels] { ++cancels; });
            ASSERT_TRUE(Typist::Open(&wait, cancel));
            Typist::Text("b");
            Typist::Enter();
            Typist::Press(Qt::Key_Escape);
            Typist::Text("c");
            EXPECT_EQ(cancels, 0);
            QTest::mouseClick(cancel, Qt::LeftButton);
            EXPECT_EQ(cancels, 1);
            if (c.opens) {
                opened->show();
                openedBox->setFocus();
            }
            wait.hide();
        }
        Typist::Until([&] { return QStringList{fromBox->text(), openedBox->text()} == c.texts; });
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ((QStringList{fromBox->text(), openedBox->text()}), c.texts);
    }
}

// A button pressed by its access key shows itself pressed a moment before
// its click: the keys typed right after the key go where the keys typed as
// its click begins go, to the window the click opens (to the box they were
// typed at when it opens none), in order and ahead of the keys typed while
// the click runs window events, which reach the window at once (a command
// busy meanwhile meets them itself). An access key that an event filter
// takes before the button presses nothing and holds no key back.
TEST(OpeningFocus, KeysTypedAsAnAccessKeyPressesItsButtonFollowItsClick) {
    QWidget from;
    auto *fromBox = new QLineEdit(&from);
    auto *button = new QPushButton("&Open", &from);
    button->move(0, 40);
    struct Case {
        const char *name;
        bool opens;
        QString typedInClick; // while the click runs window events
        bool taken;           // by an event filter of the button
        int clicks;
        QStringList texts;  // the box typed at, the opened window's box
        QString atClickEnd; // the box typed at, as the click ends
    };
    const Case cases[] = {
        {"a window opens", true, "", false, 1, {"", "abc"}, ""},
        {"none opens", false, "", false, 1, {"abc", ""}, ""},
        {"keys typed during the click", false, "d", false, 1, {"abcd", ""}, "abcd"},
        {"the key taken before the button", true, "", true, 0, {"abc", ""}, ""},
    };
    struct TakeAccessKey : QObject {
        bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::Shortcut; }
    } take;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fromBox->clear();
        auto opened = std::make_unique<QWidget>();
        auto *openedBox = new QLineEdit(opened.get());
        int clicks = 0;
        QString atClickEnd;
        const QMetaObject::Connection clicked =
            QObject::connect(button, &QPushButton::clicked, [&] {
                ++clicks;
                if (c.opens) {
                    opened->show();
                    openedBox->setFocus();
                }
                Typist::TypeAhead(c.typedInClick);
                QCoreApplication::processEvents();
                atClickEnd = fromBox->text();
            });
        if (c.taken)
            button->installEventFilter(&take);
        ASSERT_TRUE(Typist::Open(&from, fromBox));
        // Alt+O and three letters, typed faster than the program reads them.
        Typist::TypeAhead(Qt::Key_O, Qt::AltModifier);
        Typist::TypeAhead("abc");
        Typist::Until([&] {
            return clicks == c.clicks && QStringList{fromBox->text(), openedBox->text()} == c.texts;
        });
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ((QStringList{fromBox->text(), openedBox->text()}), c.texts);
        EXPECT_EQ(atClickEnd, c.atClickEnd);
        QObject::disconnect(clicked);
        button->removeEventFilter(&take);
    }
}

// A window the program closes as another opens (a search closing as the
// editor it chose opens) stays until the other is active. A key typed at it
// just before the switch may still wait unread, addressed to it, while the
// program lets no input in (a window opening paints itself): the window
// lives until that key has been read, and the key reaches the window that
// opened. With nothing typed, it goes all the same.
TEST(OpeningFocus, AWindowClosedAsAnotherOpensOutlivesTheKeysTypedAtIt) {
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "a key typed at it" : "nothing typed");
        QPointer<QWidget> search = new QWidget;
        auto *searchBox = new QLineEdit(search);
        ASSERT_TRUE(Typist::Open(search, searchBox));
        auto editor = std::make_unique<QWidget>();
        auto *nameBox = new QLineEdit(editor.get());
        editor->show();
        OpeningFocus::CloseOnceOpened(search);
        EXPECT_TRUE(search && search->isVisible());
        if (typed)
            Typist::TypeAhead("n");
        // The editor made active while input waits: only the window
        // system's other events and the program's posted work run.
        QApplication::setActiveWindow(editor.get());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Typist::Until([&] { return !search; });
        EXPECT_FALSE(search);
        EXPECT_EQ(nameBox->text(), typed ? "n" : "");
    }
}
