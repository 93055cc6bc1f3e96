// The change-number check of a window's Accept.
#include "data/DataAccessFixture.h"
#include "data/RowChangeCheck.h"
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

TEST_F(DataAccessTest, RowChangeCheckComparesTheStoredChangeNumber) {
    MakeFile(DataFile("Dests.kv3"),
             {"CREATE TABLE Destination (SerialNumber LONG, Sequence INTEGER, ChangeNumber LONG)",
              "INSERT INTO Destination VALUES (7, 1, 40), (7, 2, 55), (8, 1, NULL)"});
    auto db = File("Dests.kv3");
    struct Case {
        int32_t serial, loaded;
        std::optional<int32_t> stored;
        bool unchanged;
    };
    const Case cases[] = {
        {7, 55, 55, true},           // the newest of the versions counts
        {7, 40, 55, false},          // another version was saved since
        {8, 0, 0, true},             // a row never numbered reads as 0
        {8, 12, 0, false},
        {9, 12, std::nullopt, true}, // gone: the write says "not found" itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serial * 100 + c.loaded);
        EXPECT_EQ(RowChangeCheck::Stored(*db, "Destination", Value::Long(c.serial)), c.stored);
        EXPECT_EQ(RowChangeCheck::Unchanged(*db, "Destination", Value::Long(c.serial), c.loaded),
                  c.unchanged);
    }
    dialogs->answers = {Msg::No, Msg::Yes};
    EXPECT_FALSE(RowChangeCheck::AskOverwrite("client"));
    EXPECT_TRUE(RowChangeCheck::AskOverwrite("client"));
    EXPECT_EQ(dialogs->Last().text, "This client was changed on another workstation since you "
                                    "opened it. Overwrite those changes?");
}

// On the real box a reflex Enter (the default button) and Esc both answer
// No: only a deliberate Yes overwrites another workstation's change.
TEST_F(DataAccessTest, TheOverwriteQuestionAnswersNoToEnterAndEsc) {
    auto scripted = Dialogs::Install(std::make_shared<QtDialogs>());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [key] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                QTest::keyClick(box, key);
        });
        press.start(20);
        EXPECT_FALSE(RowChangeCheck::AskOverwrite("client"));
    }
    Dialogs::Install(scripted);
}
