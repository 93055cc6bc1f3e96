// Correcting one invoice's payments by hand: what the window shows, its
// colours, what Accept writes, and the question when another workstation
// changed the invoice since the window opened.
#include "accounting/frmEditInvoice.h"
#include "HeldElsewhere.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "WindowLayout.h"
#include "accounting/PaymentsFixture.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
struct frmEditInvoiceTest : PaymentsTest {
    frmEditInvoice *w = nullptr;
    void SetUp() override {
        PaymentsTest::SetUp();
        AddClient(40, "Acme Legal");
    }
    void Open(int32_t serial) {
        frmEditInvoice::Launch(serial);
        w = WindowAccess::Current<frmEditInvoice>();
        ASSERT_TRUE(w);
    }
    static QColor Colour(QWidget *c) { return c->palette().color(QPalette::WindowText); }
};
const QColor Green(0, 0xFF, 0), Red(0xFF, 0, 0), Black(Qt::black);
} // namespace

TEST_F(frmEditInvoiceTest, ShowsTheInvoiceAndColoursWhetherPaidAgreesWithTheAmounts) {
    AddInvoice(2026000001, 40, "100", "60", "40");
    Open(2026000001);
    EXPECT_EQ(w->windowTitle(), "Edit Invoice 2026000001 Payments");
    EXPECT_EQ(w->lblClientName->text(), "Acme Legal");
    EXPECT_EQ(w->lblInvoiceDateTime->text(), "12/01/2026");
    EXPECT_EQ(w->lblTotal->text(), "$100.00");
    EXPECT_EQ(w->lblAmtPaid->text(), "$100.00");
    EXPECT_EQ(w->txtAmount[1]->text(), "$40.00");
    EXPECT_EQ(w->txtCheck[0]->text(), "OLD1");
    EXPECT_EQ(w->txtDate[0]->text(), "1/12/2026");
    EXPECT_FALSE(w->chkPaid->isChecked());

    struct Step {
        const char *amount3;
        bool paid;
        QColor colour;
    };
    const Step steps[] = {{"$0.00", false, Green}, // paid in full, not marked paid
                          {"$0.00", true, Black},
                          {"-5", true, Red}, // marked paid, amounts short
                          {"-5", false, Black}};
    for (const Step &s : steps) {
        w->txtAmount[2]->setText(s.amount3);
        w->chkPaid->setChecked(s.paid);
        w->chkPaid_Click();
        for (QWidget *c : {(QWidget *)w->chkPaid, (QWidget *)w->lblTotal, (QWidget *)w->lblAmtPaid})
            EXPECT_EQ(Colour(c), s.colour) << s.amount3 << " " << s.paid;
    }
    EXPECT_EQ(w->txtAmount[2]->text(), "($5.00)");
}

TEST_F(frmEditInvoiceTest, MissingInvoiceAndMissingClient) {
    frmEditInvoice::Launch(2026000009);
    EXPECT_EQ(dialogs->Messages(), QStringList{"Invoice 2026000009 not found !"});
    EXPECT_EQ(WindowAccess::Current<frmEditInvoice>(), nullptr);
    AddInvoice(2026000002, 77, "10");
    File("Invoices.kv3")->Execute("UPDATE Invoice SET UnPaid = NULL");
    Open(2026000002);
    EXPECT_EQ(w->lblClientName->text(), "77 Not Found");
    EXPECT_TRUE(w->chkPaid->isChecked()); // UnPaid Null counts as paid
}

// At a desktop's larger font the longest client name and amounts in the
// millions show whole, each value right of its caption.
TEST_F(frmEditInvoiceTest, LongNameAndLargeAmountsShowWholeAtALargerFont) {
    AddClient(41, QString(40, 'W'));
    AddInvoice(2026000001, 41, "9999999.99", "8888888.88");
    WindowLayout::ScopedFontSize larger(14);
    Open(2026000001);
    EXPECT_EQ(WindowLayout::Problems("frmEditInvoice", w), QStringList());
    // Typed amounts as large widen the total paid too.
    w->txtAmount[1]->setText("7777777.77");
    w->RecalcAmountPaid();
    EXPECT_EQ(WindowLayout::Problems("frmEditInvoice", w), QStringList());
}

TEST_F(frmEditInvoiceTest, AcceptWritesWhatTheWindowShowsWithANewChangeNumber) {
    AddInvoice(2026000001, 40, "100.0049", "60.0049", "25");
    Open(2026000001);
    w->txtAmount[1]->setText("30"); // changed
    w->txtCheck[1]->setText("  1234567890123456789 ");
    w->txtDate[1]->setText("12/13/2026");
    w->txtAmount[2]->setText("$10.00");
    w->txtDate[0]->setText(""); // clears the date
    w->chkPaid->setChecked(true);
    w->cmdAccept_Click();
    EXPECT_TRUE(dialogs->prompts.empty());
    // The untouched first amount keeps its four decimals.
    EXPECT_EQ(Slots(2026000001).toStdString(),
              "60.0049/-/OLD1 30/12/13/2026/123456789012345 10/-/-");
    EXPECT_FALSE(Stored(2026000001).UnPaid);
    EXPECT_GT(Stored(2026000001).ChangeNumber, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowAccess::Current<frmEditInvoice>(), nullptr);
}

TEST_F(frmEditInvoiceTest, AnAmountThatIsNoMoneyIsRefusedNotReadAsZero) {
    AddInvoice(2026000001, 40, "100", "60");
    Open(2026000001);
    w->txtAmount[0]->setText("6O.00");
    w->RecalcAmountPaid(); // leaving the box keeps the text as typed
    EXPECT_EQ(w->txtAmount[0]->text(), "6O.00");
    w->cmdAccept_Click();
    EXPECT_EQ(dialogs->Messages(), QStringList{"The amount of payment 1 (\"6O.00\") is not an "
                                               "amount of money.  Please correct it."});
    EXPECT_EQ(Slots(2026000001).toStdString(), "60/1/12/2026/OLD1 0/-/- 0/-/-");
    EXPECT_EQ(Stored(2026000001).ChangeNumber, 1);
    EXPECT_EQ(WindowAccess::Current<frmEditInvoice>(), w);
}

TEST_F(frmEditInvoiceTest, AChangeFromAnotherWorkstationIsOverwrittenOnlyWhenTheUserSaysSo) {
    AddInvoice(2026000001, 40, "100", "60");
    Open(2026000001);
    w->txtAmount[1]->setText("40");
    w->chkPaid->setChecked(true);
    // Another workstation records a payment meanwhile.
    File("Invoices.kv3")
        ->Execute("UPDATE Invoice SET Pay2Amt = 15, Pay2Chk = 'THEIRS', "
                  "ChangeNumber = 9");
    const std::string question =
        "This invoice 2026000001 was changed on another workstation since you opened it. "
        "Overwrite those changes?";
    // Enter (an empty queue takes the default button) and No both keep
    // the other workstation's payment.
    for (const std::deque<int> &answer : {std::deque<int>{}, std::deque<int>{Msg::No}}) {
        SCOPED_TRACE(answer.empty() ? "Enter" : "No");
        dialogs->answers = answer;
        w->cmdAccept_Click();
        EXPECT_EQ(dialogs->Last().text.toStdString(), question);
        EXPECT_EQ(Slots(2026000001).toStdString(), "60/1/12/2026/OLD1 15/-/THEIRS 0/-/-");
        EXPECT_EQ(Stored(2026000001).ChangeNumber, 9);
        EXPECT_EQ(WindowAccess::Current<frmEditInvoice>(), w);
    }

    dialogs->answers = {Msg::Yes};
    w->cmdAccept_Click();
    EXPECT_EQ(dialogs->Last().text.toStdString(), question);
    EXPECT_EQ(Slots(2026000001).toStdString(), "60/1/12/2026/OLD1 40/-/- 0/-/-");
    EXPECT_FALSE(Stored(2026000001).UnPaid);
    EXPECT_GT(Stored(2026000001).ChangeNumber, 9);
}

TEST_F(frmEditInvoiceTest, AnInvoiceErasedMeanwhileIsNotWritten) {
    AddInvoice(2026000001, 40, "100");
    Open(2026000001);
    File("Invoices.kv3")->Execute("DELETE FROM Invoice");
    w->cmdAccept_Click();
    EXPECT_EQ(dialogs->Messages(), QStringList{"Invoice 2026000001 not found !"});
    EXPECT_EQ(Count("Invoices.kv3", "Invoice"), 0);
}

// Another workstation holds Invoices.kv3 through Accept: the payments are
// not saved, the message says so in plain words naming the file (no error
// number), and the window keeps what was typed for another try.
TEST_F(frmEditInvoiceTest, AcceptStoppedByAHeldFileSaysSoPlainlyAndKeepsTheTyping) {
    AddInvoice(2026000001, 40, "100", "60");
    Open(2026000001);
    w->txtAmount[1]->setText("40");
    const QString stored = Slots(2026000001);
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Invoices.kv3");
        dialogs->answers = {Msg::No};
        w->cmdAccept_Click();
        dialogs->answers.clear();
    }
    const QStringList told = dialogs->Messages().filter("The payments were not saved");
    ASSERT_EQ(told.size(), 1) << dialogs->Messages().join("\n").toStdString();
    EXPECT_TRUE(told[0].startsWith("The payments were not saved: another workstation is holding "
                                   "the data file Invoices.kv3."))
        << told[0].toStdString();
    EXPECT_FALSE(told[0].contains("Error")) << told[0].toStdString();
    EXPECT_EQ(Slots(2026000001), stored);
    ASSERT_EQ(WindowAccess::Current<frmEditInvoice>(), w);
    EXPECT_EQ(w->txtAmount[1]->text(), "40");
}

// A check number pasted or typed beyond the 15 characters of its field is
// left out of its box, so Accept stores what the box shows.
TEST_F(frmEditInvoiceTest, ACheckNumberBoxTakesNoMoreThanItsFieldStores) {
    AddInvoice(2026000001, 40, "100", "60", "25");
    Open(2026000001);
    for (int i = 0; i < 3; ++i) {
        w->txtCheck[i]->clear();
        Typist::Paste(w->txtCheck[i], QString::number(i) + "234567890ABCDEFGHIJ");
        QTest::keyClicks(w->txtCheck[i], "Z");
        EXPECT_EQ(w->txtCheck[i]->text(), QString::number(i) + "234567890ABCDE");
    }
    w->cmdAccept_Click();
    EXPECT_TRUE(dialogs->prompts.empty());
    EXPECT_EQ(Slots(2026000001).toStdString(),
              "60/1/12/2026/0234567890ABCDE 25/1/12/2026/1234567890ABCDE 0/-/2234567890ABCDE");
}
