// Recording a client check through the Mark Invoices Paid window: the list
// the load shows, the marks by mouse, space bar and scanner, the refusals
// and questions of a post, and what Post and Post/More write and show.
#include "accounting/RecordPayments.h"
#include "HeldFileStep.h"
#include "Typist.h"
#include "WaitWindowWatch.h"
#include "WindowAccess.h"
#include "accounting/Markpaid.h"
#include "accounting/PaymentsFixture.h"
#include "accounting/frmSelectInvoices.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "platform/EndProgram.h"
#include "platform/Grid.h"
#include "shared/FormUtilsShared.h"
#include "shared/HeldFileWait.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/WinWaitWin.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {
struct RecordPaymentsTest : PaymentsTest {
    Markpaid *w = nullptr;

    // Three invoices of Acme (dues 100, 50, 30), one of Baker (25, part
    // paid), one without a client row, one already paid.
    void SetUp() override {
        PaymentsTest::SetUp();
        AddClient(40, "Acme Legal");
        AddClient(41, "Baker Bros");
        AddInvoice(2026000003, 40, "30");
        AddInvoice(2026000001, 40, "100");
        AddInvoice(2026000002, 40, "50");
        AddInvoice(2026000004, 41, "40", "15");
        AddInvoice(2026000005, 99, "12.5");
        AddInvoice(2026000006, 40, "70", "70", "0", "0", false);
    }
    void Load() {
        KVTGeneral::RecordPayments(1);
        w = WindowAccess::Current<Markpaid>();
        ASSERT_TRUE(w);
    }
    QString Row(int r) const {
        QStringList cells;
        for (int c = 0; c < Markpaid::ColumnCount; ++c)
            cells << w->vsFlexGrid1->TextMatrix(r, c);
        return cells.join('|');
    }
    // Marks the rows of the given invoices by double-click.
    void Mark(const std::vector<int32_t> &serials) {
        for (int32_t s : serials)
            for (int r = 1; r < w->vsFlexGrid1->Rows(); ++r)
                if (w->RowSerial(r) == s) {
                    w->vsFlexGrid1->SetRow(r);
                    w->vsFlexGrid1_DblClick();
                }
    }
    void Check(const QString &amount, const QString &number, const QString &date = "12/14/2026") {
        w->Text1[1]->setText(amount);
        w->Text1[2]->setText(number);
        w->Text1[0]->setText(date);
    }
    void Type(const QString &keys) {
        for (QChar c : keys) {
            QKeyEvent e(QEvent::KeyPress, c == '\r' ? Qt::Key_Return : 0, Qt::NoModifier,
                        c == '\r' ? QString() : QString(c));
            QApplication::sendEvent(w->vsFlexGrid1, &e);
        }
    }
    int32_t NothingWrittenSince() const {
        return File("Invoices.kv3")->Scalar("SELECT MAX(ChangeNumber) FROM Invoice").ToLong();
    }
};
} // namespace

TEST_F(RecordPaymentsTest, LoadListsEveryUnpaidInvoiceByClientAndNumber) {
    Load();
    EXPECT_EQ(w->windowTitle(), "Record Payments - 5 Invoices in Window");
    EXPECT_EQ(w->Label1[0]->text(), "&List of Outstanding Invoices");
    EXPECT_EQ(w->Text1[0]->text(), "12/14/2026");
    ASSERT_EQ(w->vsFlexGrid1->Rows(), 6);
    EXPECT_EQ(Row(0), "Client|Serial Num|Paid|Amount|Due|Date Inv.");
    // The invoice without a client row sorts first, with no firm name.
    EXPECT_EQ(Row(1), "|2026000005||12.50|12.50|12/1/2026");
    EXPECT_EQ(Row(2), "Acme Legal|2026000001||100.00|100.00|12/1/2026");
    EXPECT_EQ(Row(3), "Acme Legal|2026000002||50.00|50.00|12/1/2026");
    EXPECT_EQ(Row(4), "Acme Legal|2026000003||30.00|30.00|12/1/2026");
    EXPECT_EQ(Row(5), "Baker Bros|2026000004||40.00|25.00|12/1/2026");
    EXPECT_EQ(w->Label1[4]->text(), "$.00");
}

TEST_F(RecordPaymentsTest, WithNothingUnpaidTheWindowOpensEmptyAfterTheMessage) {
    File("Invoices.kv3")->Execute("UPDATE Invoice SET UnPaid = 0");
    Load();
    EXPECT_EQ(dialogs->Messages(), QStringList{"No unpaid invoices found"});
    EXPECT_EQ(w->windowTitle(), "Record Payments - 0 Invoices in Window");
    w->Command1_Click(2); // Mark All with nothing listed
    EXPECT_EQ(w->Label1[4]->text(), "$.00");
}

// The window that opens after the message takes the focus from the main
// window, even when the window system hands the focus back to the box's
// parent after the window opened: Esc and typing go to it.
TEST_F(RecordPaymentsTest, WithNothingUnpaidTheWindowThatOpensTakesTheFocus) {
    File("Invoices.kv3")->Execute("UPDATE Invoice SET UnPaid = 0");
    QWidget main;
    main.setWindowTitle("Main");
    ASSERT_TRUE(Typist::Open(&main));
    // The real message box, answered as the user does once it shows.
    auto scripted = Dialogs::Install(std::make_shared<QtDialogs>());
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&main] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box->accept();
            QMetaObject::invokeMethod(
                &main, [&main] { Typist::Activate(&main); }, Qt::QueuedConnection);
        }
    });
    answer.start(20);
    Load();
    Dialogs::Install(scripted);
    Typist::Until([this] {
        return QApplication::activeWindow() == w && QApplication::focusWidget() &&
               QApplication::focusWidget()->window() == w;
    });
    EXPECT_EQ(QApplication::activeWindow(), w);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->window(), w);
    QPointer<Markpaid> open = w;
    Typist::Press(Qt::Key_Escape);
    Typist::Until([&open] { return open.isNull(); });
    EXPECT_TRUE(open.isNull()) << "Esc went elsewhere";
    EXPECT_TRUE(main.isVisible());
}

TEST_F(RecordPaymentsTest, MouseSpaceAndScannerToggleRowsAndTheMarkedTotalFollows) {
    Load();
    w->vsFlexGrid1->SetRow(0);
    w->vsFlexGrid1_DblClick(); // the heading row: nothing
    EXPECT_EQ(w->Label1[4]->text(), "$.00");
    Mark({2026000001});
    EXPECT_EQ(w->Label1[4]->text(), "$100.00");
    w->vsFlexGrid1->SetRow(5);
    Type(" ");
    EXPECT_TRUE(w->IsMarked(5));
    EXPECT_EQ(w->Label1[4]->text(), "$125.00");
    Type("xqa26000003\r"); // a stray key, then the code in lower case
    EXPECT_TRUE(w->IsMarked(4));
    EXPECT_EQ(w->Label1[4]->text(), "$155.00");
    Type("QA26000003\r"); // the same code again unmarks it
    EXPECT_FALSE(w->IsMarked(4));
    EXPECT_EQ(w->Label1[4]->text(), "$125.00");
    EXPECT_TRUE(dialogs->prompts.empty());
    Type("QA26000077\r");
    EXPECT_EQ(dialogs->Messages(), QStringList{"Invoice not found!"});
    EXPECT_EQ(w->Label1[4]->text(), "$125.00");
    w->Command1_Click(3);
    EXPECT_EQ(w->Label1[4]->text(), "$.00");
    w->Command1_Click(2);
    EXPECT_EQ(w->Label1[4]->text(), "$217.50");
}

// The keyboard goes round the window in its tab order: Tab leaves the list
// for Check Amount, then Check Number and Check Date, and Shift+Tab from
// Check Amount comes back to the list, where the arrows still move and
// typed keys still mark (space) and scan. The check typed so posts as typed.
TEST_F(RecordPaymentsTest, TabGoesFromTheListToTheCheckBoxesAndTheTypedCheckPosts) {
    Load();
    ASSERT_TRUE(Typist::Open(w));
    Grid *list = w->vsFlexGrid1;
    ASSERT_EQ(QApplication::focusWidget(), list);
    Typist::Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[1]) << "Tab from the list";
    Typist::Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), list) << "Shift+Tab from Check Amount";

    list->SetRow(1);
    Typist::Press(Qt::Key_Down);
    EXPECT_EQ(list->Row(), 2);
    Typist::Type(" ");
    EXPECT_TRUE(w->IsMarked(2));
    Typist::Type("QA26000002");
    Typist::Enter();
    EXPECT_TRUE(w->IsMarked(3));
    EXPECT_EQ(w->Label1[4]->text(), "$150.00");

    Typist::Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->Text1[1]);
    Typist::Type("150");
    Typist::Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->Text1[2]);
    Typist::Type("5513");
    Typist::Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->Text1[0]);
    Typist::Type("12/10/2026");
    EXPECT_EQ(w->Text1[0]->text(), "12/10/2026");
    dialogs->answers = {Msg::Yes};
    Typist::Chord(Qt::AltModifier, 'P');
    Typist::Until([] { return WindowAccess::Current<Markpaid>() == nullptr; });
    EXPECT_EQ(dialogs->Messages(),
              QStringList{"You have marked 2 invoices paid for a total of $150.00.  Are you "
                          "ready to update the databases with this information?"});
    EXPECT_EQ(Slots(2026000001).toStdString(), "100/12/10/2026/5513 0/-/- 0/-/-");
    EXPECT_EQ(Slots(2026000002).toStdString(), "50/12/10/2026/5513 0/-/- 0/-/-");
    EXPECT_EQ(WindowAccess::Current<Markpaid>(), nullptr);
}

TEST_F(RecordPaymentsTest, PostRefusesWhatItCannotPostAndWritesNothing) {
    struct Case {
        const char *name;
        std::vector<int32_t> marks;
        const char *amount, *number, *date;
        std::deque<int> answers;
        const char *last; // the last message shown
    };
    const Case cases[] = {
        {"bad date", {2026000001}, "100", "77", "13/45/2026", {}, "I don't understand this date!"},
        {"empty amount",
         {2026000001},
         "",
         "77",
         "12/14/2026",
         {},
         "The Check Amount must be an amount of money above $0.00, such as 125.50.  Please "
         "correct it."},
        {"amount no money",
         {2026000001},
         "12x",
         "77",
         "12/14/2026",
         {},
         "The Check Amount must be an amount of money above $0.00, such as 125.50.  Please "
         "correct it."},
        {"amount 0",
         {2026000001},
         "$0.00",
         "77",
         "12/14/2026",
         {},
         "The Check Amount must be an amount of money above $0.00, such as 125.50.  Please "
         "correct it."},
        {"no number",
         {2026000001},
         "100",
         "  ",
         "12/14/2026",
         {},
         "The Check Number field is empty!  Please fill it in."},
        {"number too long",
         {2026000001},
         "100",
         "1234567890123456",
         "12/14/2026",
         {},
         "The Check Number can hold at most 15 characters.  Please shorten it."},
        {"no marks",
         {},
         "100",
         "77",
         "12/14/2026",
         {},
         "You haven't marked any Invoices paid!  Please double-click with the mouse (or hit the "
         "spacebar when the highlight is on the correct line) on the invoices that you wish to "
         "pay."},
        {"not ready",
         {2026000001},
         "100",
         "77",
         "12/14/2026",
         {Msg::No},
         "You have marked 1 invoice paid for a total of $100.00.  Are you ready to update the "
         "databases with this information?"},
        {"two clients",
         {2026000001, 2026000004},
         "125",
         "77",
         "12/14/2026",
         {Msg::Yes, Msg::No},
         "Well, you did.  Returning to Record Payments window."},
        {"more than marked",
         {2026000001, 2026000002},
         "150.01",
         "77",
         "12/14/2026",
         {Msg::Yes},
         "The Check Amount is greater than the Invoices that are marked 'Paid'.  I don't know how "
         "to handle this.  Returning to the Record Payments window."},
        {"not a partial payment",
         {2026000001},
         "60",
         "77",
         "12/14/2026",
         {Msg::Yes, Msg::No},
         "Returning to the Record Payments window."},
    };
    const int32_t before = NothingWrittenSince();
    for (const Case &c : cases) {
        Load();
        Mark(c.marks);
        Check(c.amount, c.number, c.date);
        dialogs->prompts.clear();
        dialogs->answers = c.answers;
        w->Command1_Click(0);
        ASSERT_FALSE(dialogs->prompts.empty()) << c.name;
        EXPECT_EQ(dialogs->Last().text.toStdString(), c.last) << c.name;
        EXPECT_EQ(WindowAccess::Current<Markpaid>(), w) << c.name;
        EXPECT_EQ(w->Text1[1]->text(), c.amount) << c.name;
        EXPECT_EQ(NothingWrittenSince(), before) << c.name;
    }
    // The refused date turned its box cyan.
    Load();
    Mark({2026000001});
    Check("100", "77", "someday");
    w->Command1_Click(0);
    EXPECT_EQ(SHARED_StringUtilities::BackColor(w->Text1[0]), QColor(0, 0xFF, 0xFF));
}

TEST_F(RecordPaymentsTest, PostMorePaysTopDownLeavesThePartlyPaidOneAndKeepsTheWindow) {
    Load();
    Mark({2026000001, 2026000002, 2026000003});
    Check("120", "5511", "12/10/2026");
    dialogs->answers = {Msg::Yes, Msg::Yes};
    w->Command1_Click(1);
    EXPECT_EQ(dialogs->Messages(),
              (QStringList{"You have marked 3 invoices paid for a total of $180.00.  Are you ready "
                           "to update the databases with this information?",
                           "The Check Amount is less than the Total Amount Due for the invoices "
                           "you've marked for payment.  Shall I pay invoices as far as possible "
                           "and enter a partial payment for the last Invoice?"}));
    EXPECT_EQ(Slots(2026000001).toStdString(), "100/12/10/2026/5511 0/-/- 0/-/-");
    EXPECT_FALSE(Stored(2026000001).UnPaid);
    EXPECT_EQ(Slots(2026000002).toStdString(), "20/12/10/2026/5511 0/-/- 0/-/-");
    EXPECT_TRUE(Stored(2026000002).UnPaid);
    EXPECT_EQ(Stored(2026000003).ChangeNumber, 1); // not reached
    EXPECT_GT(Stored(2026000001).ChangeNumber, 1);
    // The check's numbers were taken together, before its transaction.
    EXPECT_EQ(Stored(2026000002).ChangeNumber, Stored(2026000001).ChangeNumber + 1);
    EXPECT_EQ(Counter(InvoicePayments::InvoiceTable), Stored(2026000002).ChangeNumber);
    EXPECT_EQ(Counter(InvoicePayments::InvoiceTable, "SerialNum"), 0);

    ASSERT_EQ(WindowAccess::Current<Markpaid>(), w);
    ASSERT_EQ(w->vsFlexGrid1->Rows(), 5); // the paid-off invoice left the list
    EXPECT_EQ(Row(2), "Acme Legal|2026000002||50.00|30.00|12/1/2026");
    EXPECT_EQ(Row(3), "Acme Legal|2026000003||30.00|30.00|12/1/2026");
    EXPECT_TRUE(w->Text1[1]->text().isEmpty() && w->Text1[2]->text().isEmpty());
    EXPECT_EQ(w->Text1[0]->text(), "12/10/2026");
    EXPECT_EQ(w->Label1[4]->text(), "$.00");

    // The next check pays the rest of both; the new due is what counts.
    dialogs->prompts.clear();
    Mark({2026000002, 2026000003});
    Check("60", "5512", "12/11/2026");
    dialogs->answers = {Msg::Yes};
    w->Command1_Click(0);
    EXPECT_EQ(dialogs->Messages().size(), 1);
    EXPECT_EQ(Slots(2026000002).toStdString(), "20/12/10/2026/5511 30/12/11/2026/5512 0/-/-");
    EXPECT_FALSE(Stored(2026000002).UnPaid);
    EXPECT_FALSE(Stored(2026000003).UnPaid);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowAccess::Current<Markpaid>(), nullptr); // Post closes the window
}

// Another workstation holds the counter file, or keeps even readers out of
// the invoice file, while a check is posted: the post waits as every write
// waits, the wait window naming the file (painted before the wait, under
// the busy pointer), and once the person gives the wait up one message says
// which file is held, that nothing was written and to try again, and the
// window keeps the check and its marks. Posted again while the file is let
// go during the wait, the check goes through.
TEST_F(RecordPaymentsTest,
       ACounterFileHeldElsewhereIsNamedAfterAShownWaitAndTheNextPostGoesThrough) {
    Load();
    Mark({2026000001});
    Check("100", "5511");
    const QString ready = "You have marked 1 invoice paid for a total of $100.00.  Are you ready "
                          "to update the databases with this information?";
    const int32_t before = NothingWrittenSince();
    // The counter file held for a write, or the invoice file so that even
    // readers are kept out.
    const struct {
        const char *worker, *file, *mode, *named;
    } holds[] = {{QV_JOB_WORKER, "ChgNums.kv3", "hold", "counter file (ChgNums.kv3)"},
                 {QV_FILE_HOLD_WORKER, "Invoices.kv3", "hold-exclusive", "data file Invoices.kv3"}};
    for (const auto &hold : holds) {
        SCOPED_TRACE(hold.mode);
        dialogs->prompts.clear();
        dialogs->answers = {Msg::Yes};
        HeldFileStep::HeldThroughout(
            hold.worker, dataPath, hold.file, *dialogs, [this] { w->Command1_Click(0); },
            hold.mode);
        EXPECT_EQ(dialogs->Messages(),
                  (QStringList{ready, HeldFile::KeepTryingText(hold.file),
                               QString("The check was not posted: another workstation is "
                                       "holding the %1.\r\nNothing was written; what you typed "
                                       "is still here.  Please try again in a moment.")
                                   .arg(hold.named)}));
        ASSERT_EQ(WindowAccess::Current<Markpaid>(), w);
        EXPECT_EQ(w->Text1[1]->text(), "100");
        EXPECT_EQ(w->Text1[2]->text(), "5511");
        EXPECT_EQ(w->Label1[4]->text(), "$100.00");
        EXPECT_EQ(NothingWrittenSince(), before);
    }
    dialogs->answers = {Msg::Yes};
    HeldFileStep::HeldForAMoment(QV_JOB_WORKER, dataPath, "ChgNums.kv3", *dialogs,
                                 [this] { w->Command1_Click(0); });
    EXPECT_EQ(dialogs->Messages().size(), 4);
    EXPECT_EQ(Slots(2026000001).toStdString(), "100/12/14/2026/5511 0/-/- 0/-/-");
    EXPECT_FALSE(Stored(2026000001).UnPaid);
}

// Another workstation keeps every reader out of Invoices.kv3 while Record
// Payments opens: the wait names the file, No to "keep trying?" gives the
// opening up with the file named (the program goes on, no window is left
// behind), and Record Payments opens whole once the file is free.
TEST_F(RecordPaymentsTest, NoToKeepTryingGivesUpTheOpeningNamingTheHeldFile) {
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    MSAccessLayerShared::OpenJetConnection(MSAccessLayerShared::LinkedDBConnection(),
                                           MSAccessLayerShared::LinkedDBPath());
    MSAccessLayerShared::LinkedDBConnection()->SetBusyTimeout(200); // the rule is the same
    std::optional<HeldElsewhere> held;
    held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Invoices.kv3", "hold-exclusive");
    dialogs->answers = {Msg::No};
    WaitWindowWatch watch([this] { return dialogs->prompts.size(); });
    std::optional<DataError> givenUp;
    try {
        KVTGeneral::RecordPayments(1);
    } catch (const ProgramEnded &e) {
        ADD_FAILURE() << "the program ended: " << e.Text.toStdString();
    } catch (const DataError &e) {
        givenUp = e;
    }
    HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
    ASSERT_TRUE(givenUp.has_value());
    EXPECT_TRUE(HeldFile::NamesFile(*givenUp));
    EXPECT_TRUE(HeldFile::Reason(*givenUp).contains("Invoices.kv3"))
        << givenUp->Description.toStdString();
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0].text, "Another workstation is holding the data file "
                                        "Invoices.kv3.\r\nHaving trouble connecting to "
                                        "database, keep trying?");
    EXPECT_TRUE(std::any_of(watch.seen.begin(), watch.seen.end(),
                            [](const WaitWindowWatch::Seen &s) {
                                return s.painted && s.status.contains("Invoices.kv3");
                            }))
        << "the wait named the file";
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowAccess::Current<Markpaid>(), nullptr) << "a window was left behind";

    held.reset();
    Load();
    EXPECT_EQ(w->windowTitle(), "Record Payments - 5 Invoices in Window");
}

// The list read again while another workstation keeps every reader out of
// Invoices.kv3: No to "keep trying?" gives the refresh up, and the window
// keeps the list it showed, its count and the check typed.
TEST_F(RecordPaymentsTest, ARefreshGivenUpKeepsTheListItShowed) {
    Load();
    Mark({2026000002});
    Check("50", "9001");
    QStringList rows;
    for (int r = 0; r < w->vsFlexGrid1->Rows(); ++r)
        rows << Row(r);
    const QString title = w->windowTitle(), marked = w->Label1[4]->text();
    MSAccessLayerShared::LinkedDBConnection()->SetBusyTimeout(200); // the rule is the same
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Invoices.kv3", "hold-exclusive");
        dialogs->answers = {Msg::No};
        try {
            KVTGeneral::RecordPayments(1);
        } catch (const ProgramEnded &e) {
            ADD_FAILURE() << "the program ended: " << e.Text.toStdString();
        } catch (const DataError &) {
            // Told by the menu's command, as for any step given up.
        }
    }
    ASSERT_EQ(WindowAccess::Current<Markpaid>(), w);
    QStringList after;
    for (int r = 0; r < w->vsFlexGrid1->Rows(); ++r)
        after << Row(r);
    EXPECT_EQ(after, rows);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(w->Label1[4]->text(), marked);
    EXPECT_EQ(w->Text1[1]->text(), "50");
    EXPECT_EQ(w->Text1[2]->text(), "9001");
}

TEST_F(RecordPaymentsTest, AFullInvoiceMergesItsFirstTwoSlots) {
    AddInvoice(2026000007, 41, "100", "10", "20", "30");
    Load();
    Mark({2026000007});
    Check("40", "9001", "12/12/2026");
    dialogs->answers = {Msg::Yes};
    w->Command1_Click(0);
    EXPECT_EQ(Slots(2026000007).toStdString(),
              "30/1/12/2026/Comb. Payments 30/1/12/2026/OLD3 40/12/12/2026/9001");
    EXPECT_FALSE(Stored(2026000007).UnPaid);
}

TEST_F(RecordPaymentsTest, AUserLevelBelowTwoCannotPost) {
    KVTGlobals::UserLevel = 1;
    Load();
    EXPECT_FALSE(w->Command1[0]->isEnabled());
    EXPECT_FALSE(w->Command1[1]->isEnabled());
    EXPECT_TRUE(w->Command1[2]->isEnabled() && w->Command1[3]->isEnabled() &&
                w->Command1[4]->isEnabled());
}

TEST_F(RecordPaymentsTest, OtherModesDoNothing) {
    for (int16_t mode : {0, 4, 2})
        KVTGeneral::RecordPayments(mode);
    EXPECT_EQ(WindowAccess::Current<Markpaid>(), nullptr);
    EXPECT_TRUE(dialogs->prompts.empty());
}

// Edit Payments' Ok pressed while Record Payments waits for a held
// Invoices.kv3 is a step of its own: its list tries the file once and is
// told not done naming the file, never a raw lock error, a second wait or a
// question inside the first; Record Payments' wait shows itself again, and
// the window opens whole once the file is let go.
TEST_F(RecordPaymentsTest, EditPaymentsDuringTheWaitIsAStepOfItsOwn) {
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    MSAccessLayerShared::OpenJetConnection(MSAccessLayerShared::LinkedDBConnection(),
                                           MSAccessLayerShared::LinkedDBPath());
    std::optional<HeldElsewhere> held;
    held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Invoices.kv3", "hold-exclusive");
    dialogs->answers.assign(100, Msg::Yes);
    bool pressed = false, shownAgain = false;
    QTimer::singleShot(600, [&] {
        frmSelectInvoices::ShowWindow();
        frmSelectInvoices *select = WindowAccess::Current<frmSelectInvoices>();
        ASSERT_TRUE(select);
        select->cmdOk_Click();
        pressed = true;
        // Another window's step shows and closes the one wait window for
        // its own work meanwhile (the board loading its jobs).
        { FormUtilsShared::ScopedWaitWindow loading(QStringLiteral("Loading Data")); }
        shownAgain = Typist::Until([] {
            const WinWaitWin *wait = WinWaitWin::Instance(false);
            return wait && wait->isVisible() && wait->lblStatus->text().contains("Invoices.kv3");
        });
        held->ReleaseAfter(0);
    });
    try {
        KVTGeneral::RecordPayments(1);
    } catch (const DataError &e) {
        ADD_FAILURE() << "not told: " << e.Description.toStdString();
    }
    HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(shownAgain) << "the wait went on unseen";
    const QStringList messages = dialogs->Messages();
    EXPECT_TRUE(messages.contains("Edit Payments was not done: another workstation is holding "
                                  "the data file Invoices.kv3.  Please try again in a moment."))
        << messages.join(" | ").toStdString();
    for (const QString &m : messages)
        EXPECT_FALSE(m.contains("Error 3260") || m.contains("database is locked"))
            << m.toStdString();
    if (frmSelectInvoices *select = WindowAccess::Current<frmSelectInvoices>())
        select->close();
    held.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = WindowAccess::Current<Markpaid>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Record Payments - 5 Invoices in Window");
}

// A check number pasted longer than the invoice's check field keeps the
// field's 15 characters in its box, and the post stores what the box shows.
TEST_F(RecordPaymentsTest, APastedCheckNumberKeepsWhatItsFieldStores) {
    Load();
    Mark({2026000001});
    Check("100", "", "12/10/2026");
    Typist::Paste(w->Text1[2], "1234567890ABCDEFGHIJ");
    EXPECT_EQ(w->Text1[2]->text(), "1234567890ABCDE");
    dialogs->answers = {Msg::Yes};
    w->Command1_Click(0);
    EXPECT_EQ(Slots(2026000001).toStdString(), "100/12/10/2026/1234567890ABCDE 0/-/- 0/-/-");
}
