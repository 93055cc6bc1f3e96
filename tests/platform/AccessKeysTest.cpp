// A button's access key presses it at once: the keys typed right after it
// go where they would go after a click, to the window the press opens (or
// to the box they were typed at when it opens none), never to the window
// that holds the button while it shows itself pressed.
#include "Typist.h"
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

TEST(AccessKeys, KeysTypedRightAfterAnAccessKeyFollowWhatItsButtonDoes) {
    QWidget from;
    auto *fromBox = new QLineEdit(&from);
    auto *button = new QPushButton("&Open", &from);
    button->move(0, 40);
    struct Case {
        const char *name;
        bool opens;
        QStringList texts; // the box typed at, the opened window's box
    };
    const Case cases[] = {
        {"a window opens", true, {"", "abc"}},
        {"none opens", false, {"abc", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fromBox->clear();
        auto opened = std::make_unique<QWidget>();
        auto *openedBox = new QLineEdit(opened.get());
        int presses = 0;
        const QMetaObject::Connection pressed =
            QObject::connect(button, &QPushButton::clicked, [&] {
                ++presses;
                if (c.opens) {
                    opened->show();
                    openedBox->setFocus();
                }
            });
        ASSERT_TRUE(Typist::Open(&from, fromBox));
        // Alt+O and three letters, typed faster than the program reads them.
        Typist::TypeAhead(Qt::Key_O, Qt::AltModifier);
        Typist::TypeAhead("abc");
        Typist::Settle();
        EXPECT_EQ(presses, 1);
        EXPECT_EQ((QStringList{fromBox->text(), openedBox->text()}), c.texts);
        QObject::disconnect(pressed);
    }
}
