// The editors' text boxes take no more than their fields store: what is
// typed or pasted beyond it never reaches the box, so the row saved holds
// what the box shows; a stored text longer than its field is shown whole.
#include "Typist.h"
#include "WindowAccess.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/frmEditDestination.h"
#include "shared/TextFieldLength.h"
#include <QLineEdit>
#include <functional>

namespace {
struct EditorFieldLengthTest : EditorTest {
    void TearDown() override {
        if (frmEditDestination *f = WindowAccess::Instance<frmEditDestination>())
            f->close();
        Flush();
        EditorTest::TearDown();
    }
    // The field of the row a table's last save wrote.
    Value Saved(const QString &file, const QString &table, const QString &field) const {
        const SqliteResult r = Rows(file, "SELECT " + field + " FROM " + table +
                                              " ORDER BY ChangeNumber DESC LIMIT 1");
        EXPECT_EQ(r.rows.size(), 1u) << table.toStdString();
        return r.rows.empty() ? Value() : r.rows[0][0];
    }
};

// A box of an editor opened on a new row, and the row's Accept.
struct EditorBox {
    const char *name;
    const char *file;
    const char *table;
    const char *field;
    std::function<QLineEdit *()> open;
    std::function<void()> accept;
};

const EditorBox Boxes[] = {
    {"client's firm name", "Clients.kv3", "Client", "FirmName",
     [] {
         StartEdit::NewClient(2, "Bolt");
         return WindowAccess::Current<frmEditClient>()->txtFirmName;
     },
     [] { WindowAccess::Current<frmEditClient>()->cmdAccept_Click(); }},
    {"client's e-mail address", "Clients.kv3", "Client", "EmailAddress",
     [] {
         StartEdit::NewClient(2, "Bolt");
         return WindowAccess::Current<frmEditClient>()->txtEmailAddress;
     },
     [] { WindowAccess::Current<frmEditClient>()->cmdAccept_Click(); }},
    {"client's state", "Clients.kv3", "Client", "State",
     [] {
         StartEdit::NewClient(2, "Bolt");
         return WindowAccess::Current<frmEditClient>()->txtState;
     },
     [] { WindowAccess::Current<frmEditClient>()->cmdAccept_Click(); }},
    {"driver's name", "Drivers.kv3", "Driver", "DriverName",
     [] {
         StartEdit::NewDriver("Cy");
         return WindowAccess::Current<frmEditDriver>()->txtName;
     },
     [] { WindowAccess::Current<frmEditDriver>()->cmdAccept_Click(); }},
    {"driver's code", "Drivers.kv3", "Driver", "DriverCode",
     [] {
         StartEdit::NewDriver("Cy");
         return WindowAccess::Current<frmEditDriver>()->txtDriverCode;
     },
     [] { WindowAccess::Current<frmEditDriver>()->cmdAccept_Click(); }},
    {"driver's license", "Drivers.kv3", "Driver", "License",
     [] {
         StartEdit::NewDriver("Cy");
         return WindowAccess::Current<frmEditDriver>()->txtDriversLicense;
     },
     [] { WindowAccess::Current<frmEditDriver>()->cmdAccept_Click(); }},
    {"destination's name", "Dests.kv3", "Destination", "FullName",
     [] {
         frmEditDestination::LaunchNew([](int32_t, int32_t) {}, 0, "Harbour", "12 Dock Rd", "",
                                       "Portland", "OR", "97201", "");
         return WindowAccess::Instance<frmEditDestination>()->txtFullName;
     },
     [] { WindowAccess::Instance<frmEditDestination>()->cmdAccept_Click(); }},
    {"destination's lookup", "Dests.kv3", "Destination", "Lookup",
     [] {
         frmEditDestination::LaunchNew([](int32_t, int32_t) {}, 0, "Harbour", "12 Dock Rd", "",
                                       "Portland", "OR", "97201", "");
         return WindowAccess::Instance<frmEditDestination>()->txtLookup;
     },
     [] { WindowAccess::Instance<frmEditDestination>()->cmdAccept_Click(); }},
    {"sales item's name", "Jobs.kv3", "SalesItem", "Name",
     [] {
         StartEdit::NewSalesItem(false, 2, "Fuel", "");
         WindowAccess::Current<frmEditSalesItem>()->txtRate->setText("10");
         return WindowAccess::Current<frmEditSalesItem>()->txtName;
     },
     [] { WindowAccess::Current<frmEditSalesItem>()->cmdAccept_Click(); }},
    {"sales item's description", "Jobs.kv3", "SalesItem", "Description",
     [] {
         StartEdit::NewSalesItem(false, 2, "Fuel", "");
         WindowAccess::Current<frmEditSalesItem>()->txtRate->setText("10");
         return WindowAccess::Current<frmEditSalesItem>()->txtDescription;
     },
     [] { WindowAccess::Current<frmEditSalesItem>()->cmdAccept_Click(); }},
};

// Capitals and digits without blanks: stored as typed, whatever the save
// trims or upper-cases.
QString LongText(int length) {
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet[i % alphabet.size()];
    return text;
}
} // namespace

TEST_F(EditorFieldLengthTest, ABoxTakesNoMoreThanItsFieldStoresAndTheSaveHoldsWhatItShows) {
    for (const EditorBox &b : Boxes) {
        SCOPED_TRACE(b.name);
        const int size = TextFieldLength::Of(b.table, b.field);
        ASSERT_GT(size, 0);
        QLineEdit *box = b.open();
        ASSERT_NE(box, nullptr);
        box->clear();
        Typist::Paste(box, LongText(size + 30));
        EXPECT_EQ(box->text(), LongText(size)) << "a paste cut to the field";
        QTest::keyClicks(box, "XY");
        EXPECT_EQ(box->text(), LongText(size)) << "typing refused once the field is full";
        // Room made in the middle takes that much of a paste, no more.
        box->setCursorPosition(1);
        QTest::keyClick(box, Qt::Key_Backspace);
        Typist::Paste(box, "789");
        const QString shown = "7" + LongText(size).mid(1);
        EXPECT_EQ(box->text(), shown);
        EXPECT_EQ(box->cursorPosition(), 1);
        b.accept();
        EXPECT_EQ(dialogs->Messages().join(" | "), "");
        EXPECT_EQ(Saved(b.file, b.table, b.field).ToText(), shown);
        Flush();
    }
}

// A stored text longer than its field (written by another program) is
// shown whole: what the program loads is not cut, and an Accept that left
// it as it was stores it unchanged, while a box changed is stored as shown.
TEST_F(EditorFieldLengthTest, AStoredTextLongerThanItsFieldIsShownWholeAndKeptUnchanged) {
    SetCounter(105, 60);
    Exec("Clients.kv3",
         "INSERT INTO Client (SerialNumber, ChangeNumber, FirmName, Addr1, City) VALUES (5, 50, '" +
             LongText(60) + "', '" + LongText(60) + "', 'Salem')");
    StartEdit::EditClient(5, 2);
    frmEditClient *w = WindowAccess::Current<frmEditClient>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtFirmName->text(), LongText(60));
    EXPECT_EQ(w->txtAddr1->text(), LongText(60));
    w->txtCity->setText("Salem Heights");
    w->cmdAccept_Click();
    EXPECT_EQ(dialogs->Messages().join(" | "), "");
    EXPECT_EQ(Saved("Clients.kv3", "Client", "FirmName").ToText(), LongText(60));
    EXPECT_EQ(Saved("Clients.kv3", "Client", "Addr1").ToText(), LongText(60));
    EXPECT_EQ(Saved("Clients.kv3", "Client", "City").ToText(), "Salem Heights");
}

// The search text an Add New carries into the editor is the person's
// typing: the editor's box takes no more of it than typing would.
TEST_F(EditorFieldLengthTest, TextCarriedIntoANewRowIsLimitedLikeTyping) {
    struct Carried {
        const char *name, *table, *field;
        std::function<QLineEdit *(const QString &)> open;
    };
    const Carried carried[] = {
        {"client's firm name", "Client", "FirmName",
         [](const QString &text) {
             StartEdit::NewClient(2, text);
             return WindowAccess::Current<frmEditClient>()->txtFirmName;
         }},
        {"driver's name", "Driver", "DriverName",
         [](const QString &text) {
             StartEdit::NewDriver(text);
             return WindowAccess::Current<frmEditDriver>()->txtName;
         }},
        {"sales item's description", "SalesItem", "Description",
         [](const QString &text) {
             StartEdit::NewSalesItem(false, 2, "Wait", text);
             return WindowAccess::Current<frmEditSalesItem>()->txtDescription;
         }},
    };
    for (const Carried &c : carried) {
        SCOPED_TRACE(c.name);
        const int size = TextFieldLength::Of(c.table, c.field);
        ASSERT_GT(size, 0);
        QLineEdit *box = c.open(LongText(300));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), LongText(size));
        Flush();
    }
}
