// The client editor: new and changed rows, its refusals, the hand-back to
// the job editor and the web password's masking.
#include "HeldFileStep.h"
#include "WindowAccess.h"
#include "masterdata/EditorFixture.h"
#include "masterdata/MasterDataInput.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/TextFieldLength.h"
#include <functional>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// Each test starts with client 5 at change number 50 and the counter for table 105 at 60, so a
// save that goes through shows 61 and a refused one leaves 50. The row holds a lower-case state, a
// phone without area code, a Null discount and a page-break flag without its sort flag, which the
// edit test follows through display and saving.
struct ClientEditorTest : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        SetCounter(105, 60);
        Exec("Clients.kv3",
             "INSERT INTO Client (SerialNumber, ChangeNumber, FirmName, State, Phone, Fax, "
             "Discount, DriverAdjust, WSPLoginName, WSPPassword, IsRefRequired, "
             "IsPageInvWhenRefChanges, IsSortByRef, IsCODOnly) VALUES (5, 50, 'Acme Freight', "
             "'ny', '5551234', '(212) 555-0101', NULL, 0.1, 'acme', 'pa55word', -1, -1, 0, -1)");
    }
    // Null once the editor has closed, which is how the tests tell an accepted save from a refused
    // one.
    frmEditClient *Editor() const { return WindowAccess::Current<frmEditClient>(); }
    // The tests pick values by their place in this SELECT: 0 is the change number, 5 the discount,
    // 6 the driver adjustment, 8 the password, 14 the first address line. A column added anywhere
    // but at the end shifts those numbers in every test.
    std::vector<Value> Client(int32_t serial) const {
        return Row("Clients.kv3",
                   "SELECT ChangeNumber, FirmName, State, Phone, Fax, Discount, DriverAdjust, "
                   "WSPLoginName, WSPPassword, IsRefRequired, IsPageInvWhenRefChanges, "
                   "IsSortByRef, IsCODOnly, IsWeekPay, Addr1 FROM Client WHERE SerialNumber = ?",
                   {Value::Long(serial)});
    }
};
} // namespace

TEST_F(ClientEditorTest, ANewClientTakesItsNumbersAndIsHandedToTheJobEditorThatAskedForIt) {
    // The 4 names the caller and is kept in the window. A save opened with 4 is answered through
    // setClientCalls; the edit test opens with 2 and expects no call.
    StartEdit::NewClient(4, "  Bolt Couriers ");
    frmEditClient *w = Editor();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Add a New Client");
    EXPECT_EQ(w->txtFirmName->text(), "  Bolt Couriers ");
    EXPECT_EQ(w->lblHoldSerialNumber->text(), "");
    EXPECT_EQ(w->lblHoldFromWhere->text(), "4");
    w->txtState->setText("ca");
    w->txtPhone->setText("4155550199");
    w->txtDiscount->setText("0.05");
    w->chkWeeklyBilling->setChecked(true);
    w->cmdAccept_Click();

    EXPECT_EQ(Counter(105), 61);
    // The counter row starts with serial 0 and change number 60, so this first save takes serial 1
    // and change number 61.
    const int32_t serial = Counter(105, "SerialNum");
    EXPECT_EQ(serial, 1);
    const std::vector<Value> row = Client(serial);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row[0].ToLong(), 61);
    // Tidying shows in the stored row: the outer spaces are trimmed, "ca" becomes "CA" and ten
    // bare digits become a bracketed phone number. Text boxes left empty are stored as Null, not
    // as empty text.
    EXPECT_EQ(Text(row[1]), "Bolt Couriers");
    EXPECT_EQ(Text(row[2]), "CA");
    EXPECT_EQ(Text(row[3]), "(415) 555-0199");
    EXPECT_EQ(Text(row[4]), "<Null>");
    // Currency counts in ten-thousandths, so 0.05 is 500.
    EXPECT_EQ(row[5].ToCurrency(), Currency::FromScaled(500));
    EXPECT_TRUE(row[6].IsNull());
    EXPECT_EQ(Text(row[7]), "<Null>");
    // A ticked box is stored as -1, the same value the fixture's row uses for True.
    EXPECT_EQ(row[13].ToLong(), -1);
    EXPECT_EQ(row[9].ToLong(), 0) << "a clear box stores False, never Null";
    EXPECT_EQ(Text(row[14]), "<Null>");
    EXPECT_EQ(setClientCalls, std::vector<int32_t>{serial});
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(ClientEditorTest, AnEditShowsTheRowAndStoresItWithANewChangeNumberCallingNothingBack) {
    StartEdit::EditClient(5, 2);
    frmEditClient *w = Editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Edit Client");
    EXPECT_EQ(w->txtFirmName->text(), "Acme Freight");
    EXPECT_EQ(w->txtPhone->displayText(), "(___) 555-1234") << "seven characters: no area code";
    EXPECT_EQ(w->txtFax->displayText(), "(212) 555-0101");
    EXPECT_EQ(w->txtDiscount->text(), "0");
    EXPECT_EQ(w->txtDriverAdjust->text(), "0.1");
    EXPECT_EQ(w->txtWSPPassword->text(), "pa55word");
    EXPECT_TRUE(w->chkReferenceRequired->isChecked());
    EXPECT_TRUE(w->chkCODOnly->isChecked());
    // The row has the page-break flag set but not the sort flag, a pair the window does not show
    // as stored.
    EXPECT_FALSE(w->chkPageBreakOnRefChange->isChecked())
        << "a page break without sorting by reference is shown clear";
    EXPECT_FALSE(w->chkSortInvoiceByRef->isChecked());
    // The stored Null was shown as 0, so the box must be emptied for Null to be written back. The
    // other box checks that a leading dollar sign is accepted: "$0.15" is stored as 1500
    // ten-thousandths.
    w->txtDiscount->clear();
    w->txtDriverAdjust->setText("$0.15");
    w->cmdAccept_Click();

    const std::vector<Value> row = Client(5);
    ASSERT_FALSE(row.empty());
    // The new change number is the counter's next, 61, not the row's old 50 plus one.
    EXPECT_EQ(row[0].ToLong(), 61);
    EXPECT_EQ(Text(row[2]), "NY");
    // The missing area code is stored as three blanks between the brackets; the underscores seen
    // in the window are only the mask's.
    EXPECT_EQ(Text(row[3]), "(   ) 555-1234");
    EXPECT_EQ(Text(row[4]), "(212) 555-0101");
    EXPECT_TRUE(row[5].IsNull()) << "an empty discount box stores Null";
    EXPECT_EQ(row[6].ToCurrency(), Currency::FromScaled(1500));
    EXPECT_EQ(Text(row[8]), "pa55word");
    // This flag was -1 before the edit. As its box was shown clear, saving without touching it
    // writes 0.
    EXPECT_EQ(row[10].ToLong(), 0);
    EXPECT_EQ(row[12].ToLong(), -1);
    EXPECT_TRUE(setClientCalls.empty());
    EXPECT_EQ(Count("Clients.kv3", "Client"), 1);
}

TEST_F(ClientEditorTest, AMissingClientIsReportedAndNothingIsWritten) {
    StartEdit::EditClient(0, 4);
    EXPECT_EQ(dialogs->Messages(), QStringList{"Client Not Found: 0"});
    EXPECT_EQ(Editor(), nullptr);

    // The second way a client can be missing: the row is there when the window opens and gone when
    // it is saved.
    StartEdit::EditClient(5, 4);
    Exec("Clients.kv3", "DELETE FROM Client");
    Editor()->cmdAccept_Click();
    EXPECT_EQ(dialogs->Messages().last(), "Client 5 not found !");
    EXPECT_EQ(Count("Clients.kv3", "Client"), 0);
    // The failed save leaves no change number used up.
    EXPECT_EQ(Counter(105), 60);
    EXPECT_EQ(setClientCalls, std::vector<int32_t>{5}) << "the job editor is still answered";
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(ClientEditorTest, BadLoginsPasswordsAndAmountsAreRefusedAndTheDialogStaysOpen) {
    // Each case expects exactly one message, so the order of the checks matters: in the first,
    // login and password are both too short and only the login is reported. The third shows that a
    // password is checked even with no login. The last amount has a letter O in place of a zero.
    struct Case {
        const char *login;
        const char *password;
        const char *discount;
        const char *adjust;
        const char *message;
    } cases[] = {
        {"abc", "ab", "", "", "Login Name must be between 4 and 20 characters!"},
        {"abcd", "ab", "", "", "Password must be between 4 and 20 characters!"},
        {"", "abc", "", "", "Password must be between 4 and 20 characters!"},
        {"abcd", "abcd", "ten", "",
         "Discount (Decimal) must be a decimal number, such as 0.10 "
         "for ten percent."},
        {"abcd", "abcd", "0.1", "1O%",
         "Driver Adjust (Decimal) must be a decimal number, such "
         "as 0.10 for ten percent."},
    };
    StartEdit::EditClient(5, 2);
    frmEditClient *w = Editor();
    // All cases run in the same window, since a refused save must leave it open.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        dialogs->prompts.clear();
        w->txtWSPLoginName->setText(c.login);
        w->txtWSPPassword->setText(c.password);
        w->txtDiscount->setText(c.discount);
        w->txtDriverAdjust->setText(c.adjust);
        w->cmdAccept_Click();
        EXPECT_EQ(dialogs->Messages(), QStringList{c.message});
        EXPECT_EQ(dialogs->Last().style, Msg::OKOnly);
        EXPECT_EQ(Editor(), w);
        EXPECT_EQ(Client(5)[0].ToLong(), 50) << "nothing saved";
    }
    // Four characters, and an empty box, pass.
    w->txtWSPLoginName->setText("");
    w->txtWSPPassword->setText("abcd");
    w->txtDriverAdjust->setText("");
    w->cmdAccept_Click();
    // 61 is the first number after the fixture's 60, so the five refused saves used up none.
    EXPECT_EQ(Client(5)[0].ToLong(), 61);
}

// A comma typed for a decimal point, or a percentage typed whole, would turn
// every rate of the client's jobs or its invoices' discount negative: the
// box is refused and the stored row kept. A fraction of at most 1, a
// negative one included, is stored.
TEST_F(ClientEditorTest, DiscountAndDriverAdjustTakeFractionsOfAtMostOne) {
    // The %1 in a refusal is filled with the box's caption further down. "1,5" is refused as not
    // being a number, while 1.5 is read as one and refused for its size, 150.00%. Exactly 1 is
    // still accepted.
    struct Case {
        const char *typed;
        const char *stored; // nullptr: refused
        const char *refusal;
    } cases[] = {
        {"1,5", nullptr, "%1 must be a decimal number, such as 0.10 for ten percent."},
        {"1.5", nullptr, "%1 is a fraction, such as 0.10 for ten percent: 1.5 would be 150.00%."},
        {"1", "1", nullptr},
        {"0.10", "0.1", nullptr},
        {"-0.05", "-0.05", nullptr},
    };
    // The member pointer lets the same cases run against both boxes; column is the matching place
    // in the values Client() returns.
    const struct {
        const char *caption;
        QLineEdit *frmEditClient::*box;
        int column;
    } boxes[] = {{"Discount (Decimal)", &frmEditClient::txtDiscount, 5},
                 {"Driver Adjust (Decimal)", &frmEditClient::txtDriverAdjust, 6}};
    for (const auto &b : boxes) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QString("%1 %2").arg(b.caption, c.typed).toStdString());
            // Read afresh for each case, because the accepted cases change the row that later ones
            // are compared with.
            const std::vector<Value> before = Client(5);
            dialogs->prompts.clear();
            StartEdit::EditClient(5, 2);
            frmEditClient *w = Editor();
            ASSERT_NE(w, nullptr);
            (w->*b.box)->setText(c.typed);
            w->cmdAccept_Click();
            const std::vector<Value> after = Client(5);
            if (c.stored) {
                EXPECT_TRUE(dialogs->prompts.empty());
                EXPECT_EQ(Editor(), nullptr);
                // Compared as amounts, so the way the number was typed does not matter: 0.10 and
                // 0.1 are equal.
                Currency stored;
                ASSERT_TRUE(Currency::TryParse(c.stored, stored));
                EXPECT_EQ(after[b.column].ToCurrency(), stored);
                // Only a rise is checked, since the exact number depends on how many cases were
                // saved before.
                EXPECT_GT(after[0].ToLong(), before[0].ToLong());
                Flush();
                continue;
            }
            EXPECT_EQ(dialogs->Messages(), QStringList{QString(c.refusal).arg(b.caption)});
            EXPECT_EQ(Editor(), w) << "the window and its typing stay";
            EXPECT_EQ((w->*b.box)->text(), c.typed);
            // Change number and amount are compared together as text, which also works while the
            // discount is still Null, as it is for the first refusals.
            EXPECT_EQ(Text(after[0]) + "/" + Text(after[b.column]),
                      Text(before[0]) + "/" + Text(before[b.column]))
                << "nothing stored";
            // A refused save leaves the window open, so it is cancelled before the next case opens
            // its own.
            w->cmdCancel_Click();
            Flush();
        }
    }
}

TEST_F(ClientEditorTest, TheWebPasswordIsMaskedAndNeverLoggedOrShown) {
    StartEdit::NewClient(2, "Quiet Co");
    frmEditClient *w = Editor();
    EXPECT_EQ(w->txtWSPPassword->echoMode(), QLineEdit::Password);
    // The box stops at the same 20 characters that the refusal message gives as the upper limit.
    EXPECT_EQ(TextFieldLength::OfBox(w->txtWSPPassword), 20);
    w->txtWSPLoginName->setText("quietco");
    w->txtWSPPassword->setText("Zx9-secret");
    w->cmdAccept_Click();
    // Proves the password really went through the save; otherwise the searches below could pass
    // without it ever having been used.
    EXPECT_EQ(Text(Client(1)[8]), "Zx9-secret");
    for (const QString &line : Logged())
        EXPECT_FALSE(line.contains("Zx9-secret")) << line.toStdString();
    for (const auto &p : dialogs->prompts)
        EXPECT_FALSE(p.text.contains("Zx9-secret"));
}

TEST_F(ClientEditorTest, LoginBoxesWarnInYellowAndTheInvoiceFlagsFollowTheirRule) {
    StartEdit::NewClient(2, "Flags Inc");
    frmEditClient *w = Editor();
    // Three characters is the only invalid length here: four is the minimum, and an empty login is
    // allowed.
    for (const char *text : {"abc", "abcd", ""}) {
        w->txtWSPLoginName->setText(text);
        w->ColourLoginBox(w->txtWSPLoginName);
        EXPECT_EQ(SHARED_StringUtilities::BackColor(w->txtWSPLoginName),
                  QString(text).size() == 3 ? SHARED_StringUtilities::InvalidBackColor
                                            : SHARED_StringUtilities::ValidBackColor)
            << text;
    }
    // The rule is that a page break on reference needs sorting by reference. Ticking the page
    // break therefore ticks sorting, and clearing sorting clears the page break, but clearing the
    // page break leaves sorting alone.
    w->chkPageBreakOnRefChange->click();
    EXPECT_TRUE(w->chkSortInvoiceByRef->isChecked());
    w->chkPageBreakOnRefChange->click();
    EXPECT_TRUE(w->chkSortInvoiceByRef->isChecked()) << "clearing the page break keeps sorting";
    w->chkPageBreakOnRefChange->click();
    w->chkSortInvoiceByRef->click();
    EXPECT_FALSE(w->chkPageBreakOnRefChange->isChecked());
    EXPECT_FALSE(w->chkSortInvoiceByRef->isChecked());
    // isVisibleTo() asks whether the box itself is hidden within the window, whatever the state of
    // the window.
    EXPECT_FALSE(w->chkDiscountIsAmount->isVisibleTo(w));
}

// A database error while the client or sales-item editor saves (the file
// held by another workstation) is told in the window, which keeps what was
// typed; nothing reaches the job editor, and the busy pointer is gone.
TEST_F(ClientEditorTest, ADatabaseErrorOnSaveIsToldAndTheTypingKept) {
    // The two editors are different types, so each case brings its own ways to open, accept and
    // find its window. table goes into the trigger, what into the expected message.
    struct Case {
        const char *file, *table, *what;
        std::function<QWidget *()> open;
        std::function<void()> accept;
        std::function<QWidget *()> current;
    } cases[] = {
        {"Clients.kv3", "Client", "Client",
         [] {
             StartEdit::NewClient(4, "Bolt");
             return WindowAccess::Current<frmEditClient>();
         },
         [] { WindowAccess::Current<frmEditClient>()->cmdAccept_Click(); },
         [] { return static_cast<QWidget *>(WindowAccess::Current<frmEditClient>()); }},
        {"Jobs.kv3", "SalesItem", "Sales Item",
         [] {
             StartEdit::NewSalesItem(false, 18, "Bolt", "");
             return WindowAccess::Current<frmEditSalesItem>();
         },
         [] { WindowAccess::Current<frmEditSalesItem>()->cmdAccept_Click(); },
         [] { return static_cast<QWidget *>(WindowAccess::Current<frmEditSalesItem>()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The trigger makes every insert into the table fail with a lock message, giving a
        // database error on saving without a second process. Reading the table still works.
        Exec(c.file, QString("CREATE TRIGGER Held BEFORE INSERT ON %1 BEGIN "
                             "SELECT RAISE(ABORT, 'database table is locked'); END")
                         .arg(c.table));
        QWidget *w = c.open();
        ASSERT_NE(w, nullptr);
        c.accept();
        EXPECT_TRUE(dialogs->Last().text.startsWith(QString("The %1 was not saved").arg(c.what)))
            << dialogs->Last().text.toStdString();
        EXPECT_EQ(c.current(), w);
        EXPECT_EQ(MousePointer::CurrentPointer(), 0);
        // The distance of c from the start of the array is the case's index. No hand-back is
        // expected during the first case and one during the second, left by the client saved at
        // the end of the first, so the failed save itself added none.
        EXPECT_EQ(setClientCalls.size() + jobSalesItemCalls.size(), size_t(&c - cases));
        Exec(c.file, "DROP TRIGGER Held");
        // With the trigger gone, the same window is accepted again without retyping, which shows
        // that the failed save left it usable.
        c.accept();
        EXPECT_EQ(c.current(), nullptr);
    }
    EXPECT_EQ(setClientCalls.size(), 1u);
    EXPECT_EQ(jobSalesItemCalls.size(), 1u);
}

// Another workstation holds the counter file, or keeps even readers out of
// the client file, while a client is saved: the save waits as every write
// waits, the wait window naming the file (painted before the wait, under the
// busy pointer), and once the person gives the wait up one message says
// which file is held, that nothing was written and to try again, and the
// editor keeps what was typed. Saved again while the file is let go during
// the wait, the client goes through.
TEST_F(ClientEditorTest, ACounterFileHeldElsewhereIsNamedAfterAShownWaitAndTheNextSaveGoesThrough) {
    StartEdit::NewClient(4, "Bolt Couriers");
    frmEditClient *w = Editor();
    ASSERT_NE(w, nullptr);
    w->txtCity->setText("Albany");
    // named is how the message describes the file: the counter file has wording of its own, while
    // the client file is called a data file.
    const struct {
        const char *file, *mode, *named;
    } holds[] = {{"ChgNums.kv3", "hold", "the counter file (ChgNums.kv3)"},
                 {"Clients.kv3", "hold-exclusive", "the data file Clients.kv3"}};
    for (const auto &hold : holds) {
        SCOPED_TRACE(hold.mode);
        dialogs->prompts.clear();
        HeldFileStep::HeldThroughout(
            QV_FILE_HOLD_WORKER, dataPath, hold.file, *dialogs, [w] { w->cmdAccept_Click(); },
            hold.mode);
        // Exactly two messages in this order: the question whether to keep trying, then the
        // refusal that names the file.
        EXPECT_EQ(dialogs->Messages(),
                  (QStringList{HeldFile::KeepTryingText(hold.file),
                               QString("The Client was not saved: another workstation is "
                                       "holding %1.\r\nNothing was written; what you typed is "
                                       "still here.  Please try again in a moment.")
                                   .arg(hold.named)}));
        EXPECT_EQ(Editor(), w);
        EXPECT_EQ(w->txtFirmName->text(), "Bolt Couriers");
        EXPECT_EQ(w->txtCity->text(), "Albany");
        // The one row is the fixture's client 5; neither refused save added another.
        EXPECT_EQ(Rows("Clients.kv3", "SELECT COUNT(*) FROM Client").rows[0][0].ToLong(), 1);
        EXPECT_EQ(MousePointer::CurrentPointer(), 0);
    }
    dialogs->prompts.clear();
    HeldFileStep::HeldForAMoment(QV_FILE_HOLD_WORKER, dataPath, "ChgNums.kv3", *dialogs,
                                 [w] { w->cmdAccept_Click(); });
    // No message at all: the file came free during the wait, so the person was neither asked nor
    // refused.
    EXPECT_EQ(dialogs->Messages(), QStringList{});
    EXPECT_EQ(Editor(), nullptr);
    ASSERT_EQ(setClientCalls.size(), 1u);
    // The serial is taken from the hand-back, so the check does not depend on whether the refused
    // saves used up numbers. The city was typed before the first refusal and never again, so
    // finding it stored shows the typing lasted through both.
    EXPECT_EQ(Rows("Clients.kv3", "SELECT City FROM Client WHERE SerialNumber = ?",
                   {Value::Long(setClientCalls[0])})
                  .rows[0][0]
                  .ToText(),
              "Albany");
}
