// Keys typed while a window opens, before the window system has made it
// the active window, go where its focus will be rather than to the window
// it was opened from, until the user presses a mouse button.
#include "Typist.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

TEST(OpeningFocus, KeysTypedWhileAWindowOpensGoWhereItsFocusWillBe) {
    QWidget from;
    auto *fromBox = new QLineEdit(&from);
    ASSERT_TRUE(Typist::Open(&from, fromBox));
    struct Case {
        const char *name;
        bool focusGiven; // the window gives its second box the focus, else Tab's first
        bool mouseFirst; // the user clicks into the window underneath first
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
        Typist::Settle(50);
        EXPECT_EQ((QStringList{fromBox->text(), first->text(), second->text()}), c.texts);
        opened.reset();
        ASSERT_TRUE(Typist::Open(&from, fromBox));
    }
}
