// The Invoice List and its selection window: the rows of each payment slot
// in use, the filters by client, client type and invoice date, and what the
// windows do with a date that is no date.
#include "HeldElsewhere.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "WindowLayout.h"
#include "accounting/PaymentsFixture.h"
#include "accounting/frmEditInvoice.h"
#include "accounting/frmInvoiceList.h"
#include "accounting/frmSelectInvoices.h"
#include "data/MSAccessLayerShared.h"
#include "masterdata/StartEdit.h"
#include "platform/EndProgram.h"
#include "platform/Grid.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
struct InvoiceListTest : PaymentsTest {
    void SetUp() override {
        PaymentsTest::SetUp();
        File("Clients.kv3")
            ->Execute("INSERT INTO Client (SerialNumber, FirmName, IsWeekPay) VALUES "
                      "(40, 'Acme Legal', -1), (41, 'Baker''s Dozen', 0), (42, 'B_Corp', 0)");
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmInvoiceList" || w->objectName() == "frmSelectInvoices")
                w->close();
        PaymentsTest::TearDown();
    }
    // Sets the three slots of a stored invoice: amount, day of December, check.
    void Pay(int32_t serial, int slot, const char *amount, int day, const QString &chk) const {
        const QString n = QString::number(slot);
        File("Invoices.kv3")
            ->Execute("UPDATE Invoice SET Pay" + n + "Amt = ?, Pay" + n + "Date = ?, Pay" + n +
                          "Chk = ? WHERE SerialNumber = ?",
                      {Value::Money(Money(amount)), Value::Date(DayCount::FromParts(2026, 12, day)),
                       Value::Text(chk), Value::Long(serial)});
    }
    void SetInvoiced(int32_t serial, double when) const {
        File("Invoices.kv3")
            ->Execute("UPDATE Invoice SET DateTimeInvoiced = ? WHERE SerialNumber = ?",
                      {Value::Date(when), Value::Long(serial)});
    }
    // The list of three invoices of one client (under one merged Client
    // cell) and one of another, with the focus in it; nullptr when it
    // does not show them so.
    Grid *ListThreeInvoicesOfOneClient() const {
        for (int32_t serial : {2026000001, 2026000002, 2026000003})
            AddInvoice(serial, 40, "10");
        AddInvoice(2026000004, 41, "10");
        frmInvoiceList::Launch("", "", "", "", -1, -1);
        frmInvoiceList *w = WindowAccess::Current<frmInvoiceList>();
        if (!w || w->vsfgInvoices->Rows() != 5 ||
            w->vsfgInvoices->rowSpan(0, frmInvoiceList::ColClient) != 3)
            return nullptr;
        w->vsfgInvoices->setFocus();
        return w->vsfgInvoices;
    }
    // The shown rows as "client invoice payment check".
    static QStringList Rows() {
        frmInvoiceList *w = WindowAccess::Current<frmInvoiceList>();
        QStringList out;
        if (!w)
            return out;
        for (int r = 1; r < w->vsfgInvoices->Rows(); ++r) {
            QStringList cells;
            for (int c : {0, 1, 5, 7})
                cells << w->vsfgInvoices->TextMatrix(r, c);
            out << cells.join(' ');
        }
        return out;
    }
};
} // namespace

TEST_F(InvoiceListTest, OneRowForEachSlotInUseIdenticalPaymentsIncluded) {
    AddInvoice(2026000001, 40, "100"); // no payment: one row
    AddInvoice(2026000002, 40, "100"); // slots 1 and 3
    Pay(2026000002, 1, "30", 2, "C2");
    Pay(2026000002, 3, "20", 5, "A1");
    AddInvoice(2026000003, 41, "60"); // two identical payments
    Pay(2026000003, 1, "30", 3, "77");
    Pay(2026000003, 2, "30", 3, "77");
    AddInvoice(2026000004, 99, "5"); // no client row
    frmInvoiceList::Launch("", "", "", "", -1, -1);
    EXPECT_EQ(
        Rows(),
        (QStringList{" 2026000004 $0.00 ", "Acme Legal 2026000002 $20.00 A1",
                     "Acme Legal 2026000002 $30.00 C2", "Acme Legal 2026000001 $0.00 ",
                     "Baker's Dozen 2026000003 $30.00 77", "Baker's Dozen 2026000003 $30.00 77"}));
    frmInvoiceList *w = WindowAccess::Current<frmInvoiceList>();
    EXPECT_EQ(w->vsfgInvoices->TextMatrix(2, frmInvoiceList::ColDate), "12/01/2026");
    EXPECT_EQ(w->vsfgInvoices->TextMatrix(2, frmInvoiceList::ColDatePaid), "12/05/2026");
    // An invoice's number, date and total stand once over its payments.
    EXPECT_EQ(w->vsfgInvoices->rowSpan(1, frmInvoiceList::ColInvoice), 2);
    EXPECT_EQ(w->vsfgInvoices->rowSpan(1, frmInvoiceList::ColClient), 3);
    EXPECT_EQ(w->lblFirst->text(), "First:");
    EXPECT_EQ(w->lblWeekly->text(), "Yes");

    // Edit opens the payment editor on the current row's invoice.
    w->vsfgInvoices->SetRow(5);
    w->Command1_Click(0);
    ASSERT_TRUE(WindowAccess::Current<frmEditInvoice>());
    EXPECT_EQ(WindowAccess::Current<frmEditInvoice>()->windowTitle(),
              "Edit Invoice 2026000003 Payments");
}

// The Client cell stands once over a client's invoices, yet Down and Up
// move one row at a time in it as in every other column, and Enter opens
// the invoice of the row reached.
TEST_F(InvoiceListTest, UpAndDownMoveOneRowAtATimeThroughAMergedClient) {
    Grid *g = ListThreeInvoicesOfOneClient();
    ASSERT_TRUE(g);
    for (int col : {int(frmInvoiceList::ColClient), int(frmInvoiceList::ColTotal)}) {
        g->SetRow(1);
        g->SetCol(col);
        QStringList reached;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(g, Qt::Key_Down);
            reached << QString::number(g->Row());
        }
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(g, Qt::Key_Up);
            reached << QString::number(g->Row());
        }
        EXPECT_EQ(reached.join(' '), "2 3 4 4 3 2 1 1") << col;
        EXPECT_EQ(g->Col(), col);
    }
    g->SetRow(1);
    g->SetCol(frmInvoiceList::ColClient);
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_TRUE(WindowAccess::Current<frmEditInvoice>());
    EXPECT_EQ(WindowAccess::Current<frmEditInvoice>()->windowTitle(),
              "Edit Invoice 2026000002 Payments");
}

// The Client cell stays merged over a client's invoices, yet the current
// invoice's row alone is drawn as current, its share of the Client cell
// included: the row marked is the invoice Enter opens.
TEST_F(InvoiceListTest, OnlyTheCurrentInvoicesRowIsDrawnAsCurrent) {
    Grid *g = ListThreeInvoicesOfOneClient();
    ASSERT_TRUE(g);
    // Per data row, each shown cell as drawn: X in the selection colour,
    // . not; judged just inside the cell's own top-left corner, clear of
    // its text (a merged cell's text stands only in its first row).
    auto drawn = [g] {
        const QImage shot = g->viewport()->grab().toImage();
        QStringList rows;
        for (int r = 1; r < g->Rows(); ++r) {
            QString cells;
            for (int c = 0; c < g->Cols(); ++c)
                if (!g->ColHidden(c)) {
                    const QPoint at(g->columnViewportPosition(c) + 1,
                                    g->rowViewportPosition(g->ModelRow(r)) + 1);
                    cells += shot.pixelColor(at) == g->BackColorSel() ? 'X' : '.';
                }
            rows << cells;
        }
        return rows.join(' ');
    };
    const QString all = "XXXXXXXX", none = "........";
    auto only = [&](int row) {
        QStringList rows;
        for (int r = 1; r < g->Rows(); ++r)
            rows << (r == row ? all : none);
        return rows.join(' ');
    };
    const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3},
                                             {Qt::Key_Down, 4}, {Qt::Key_Up, 3},
                                             {Qt::Key_Up, 2},   {Qt::Key_Up, 1}};
    for (int col : {int(frmInvoiceList::ColClient), int(frmInvoiceList::ColTotal)}) {
        g->SetRow(1);
        g->SetCol(col);
        EXPECT_EQ(drawn(), only(1)) << col;
        for (const auto &[key, row] : steps) {
            QTest::keyClick(g, key);
            ASSERT_EQ(g->Row(), row);
            EXPECT_EQ(drawn(), only(row)) << col << " at row " << row;
        }
    }
    EXPECT_EQ(g->rowSpan(0, frmInvoiceList::ColClient), 3);
}

// From the first show on, a row is marked and it is the row whose invoice
// Enter opens; a Refresh marks the first row again.
TEST_F(InvoiceListTest, TheListOpensWithTheRowEnterOpensMarked) {
    for (int32_t serial : {2026000001, 2026000002})
        AddInvoice(serial, 40, "10");
    frmInvoiceList::Launch("", "", "", "", -1, -1);
    frmInvoiceList *w = WindowAccess::Current<frmInvoiceList>();
    ASSERT_TRUE(w);
    Grid *g = w->vsfgInvoices;
    auto marked = [g] {
        QList<int> rows;
        for (const QModelIndex &i : g->selectionModel()->selectedRows())
            rows << i.row() + g->FixedRows();
        return rows;
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first show" : "after Refresh");
        ASSERT_TRUE(Typist::Open(w));
        EXPECT_EQ(QApplication::focusWidget(), g);
        EXPECT_EQ(marked(), QList<int>{1});
        EXPECT_EQ(g->Row(), 1);
        Typist::Enter();
        ASSERT_TRUE(WindowAccess::Current<frmEditInvoice>());
        EXPECT_EQ(WindowAccess::Current<frmEditInvoice>()->windowTitle(),
                  "Edit Invoice " + g->TextMatrix(1, frmInvoiceList::ColInvoice) + " Payments");
        WindowAccess::Current<frmEditInvoice>()->close();
        g->SetRow(2);
        w->Command1_Click(1);
    }
}

// Edit Payments, Ok, Enter on an invoice's row, and a payment typed at
// once: the editor opens in the first payment's amount, the keys typed
// while it opens go there, and each text lands in its box, also when the
// window system hands the focus back to the list for a moment first.
TEST_F(InvoiceListTest, APaymentTypedAtOnceLandsInTheBoxesTheEditorOpensWith) {
    AddInvoice(2026000001, 40, "100");
    struct Case {
        bool handedBack;
        const char *amount, *check, *shown, *stored;
    };
    const Case cases[] = {
        {false, "10.00", "5521", "$10.00", "10/12/16/2026/5521 0/-/- 0/-/-"},
        {true, "12.50", "5522", "$12.50", "12.5/12/16/2026/5522 0/-/- 0/-/-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handedBack ? "focus handed back" : "straight");
        frmSelectInvoices::ShowWindow();
        ASSERT_TRUE(WindowAccess::Current<frmSelectInvoices>());
        ASSERT_TRUE(Typist::Open(WindowAccess::Current<frmSelectInvoices>()));
        Typist::Enter(); // Ok
        frmInvoiceList *list = WindowAccess::Current<frmInvoiceList>();
        ASSERT_TRUE(list);
        Typist::Enter(); // Edit
        frmEditInvoice *e = WindowAccess::Current<frmEditInvoice>();
        ASSERT_TRUE(e);
        if (c.handedBack) {
            Typist::Activate(list);
            QCoreApplication::processEvents();
        }
        Typist::Text(c.amount);
        Typist::Press(Qt::Key_Tab);
        Typist::Text(c.check);
        Typist::Press(Qt::Key_Tab);
        Typist::Text("12/16/2026");
        EXPECT_EQ(e->txtAmount[0]->text(), c.shown);
        EXPECT_EQ(e->txtCheck[0]->text(), c.check);
        EXPECT_EQ(e->txtDate[0]->text(), "12/16/2026");
        EXPECT_EQ(e->lblAmtPaid->text(), c.shown);
        Typist::Enter(); // Accept
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(WindowAccess::Current<frmEditInvoice>(), nullptr);
        EXPECT_TRUE(dialogs->prompts.empty());
        EXPECT_EQ(Slots(2026000001), c.stored);
        list->close();
    }
}

// Amounts read as money ("$35.00" beside "$61.31", never "35"), on the right
// like the check numbers, and every column stands at the top of its rows.
TEST_F(InvoiceListTest, AmountsShowAsMoneyAlignedAsTheirNeighbours) {
    AddInvoice(2026000001, 40, "35");
    Pay(2026000001, 1, "61.31", 2, "C2");
    AddInvoice(2026000002, 41, "1234.5");
    frmInvoiceList::Launch("", "", "", "", -1, -1);
    frmInvoiceList *w = WindowAccess::Current<frmInvoiceList>();
    ASSERT_TRUE(w);
    Grid *g = w->vsfgInvoices;
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(1, frmInvoiceList::ColTotal), "$35.00");
    EXPECT_EQ(g->TextMatrix(1, frmInvoiceList::ColPayment), "$61.31");
    EXPECT_EQ(g->TextMatrix(2, frmInvoiceList::ColTotal), "$1,234.50");
    for (int c = 0; c < frmInvoiceList::ColumnCount; ++c) {
        if (g->ColHidden(c))
            continue;
        const Qt::Alignment align(g->item(0, c)->textAlignment());
        EXPECT_EQ(align & Qt::AlignVertical_Mask, Qt::AlignTop) << c;
        const bool right = c == frmInvoiceList::ColTotal || c == frmInvoiceList::ColPayment ||
                           c == frmInvoiceList::ColCheck;
        EXPECT_EQ(align & Qt::AlignHorizontal_Mask, right ? Qt::AlignRight : Qt::AlignLeft) << c;
    }
}

// At a desktop's larger font each filter value stands whole right of its
// caption, and the frames keep apart (the list itself may scroll sideways).
TEST_F(InvoiceListTest, FilterCaptionsAndValuesKeepApartAtALargerFont) {
    AddInvoice(2026000001, 40, "100");
    WindowLayout::ScopedFontSize larger(14);
    frmInvoiceList::Launch("Acme", "Baker's Dozen", "12/01/2026", "12/31/2026", -1, -1);
    ASSERT_TRUE(WindowAccess::Current<frmInvoiceList>());
    EXPECT_EQ(
        WindowLayout::Problems("frmInvoiceList", WindowAccess::Current<frmInvoiceList>(), false),
        QStringList());
}

TEST_F(InvoiceListTest, FiltersByClientTypeNameAndInvoiceDate) {
    AddInvoice(2026000001, 40, "10");
    AddInvoice(2026000002, 41, "10");
    AddInvoice(2026000003, 42, "10");
    SetInvoiced(2026000001, DayCount::FromParts(2026, 12, 10, 23, 59, 59));
    SetInvoiced(2026000002, DayCount::FromParts(2026, 12, 11, 0, 0, 1));
    SetInvoiced(2026000003, DayCount::FromParts(2026, 11, 30, 23, 59, 59));
    auto serials = [] {
        QStringList out;
        for (const QString &r : Rows())
            out << r.section(' ', -3, -3);
        return out.join(',');
    };
    struct Case {
        const char *name;
        std::function<void()> launch;
        const char *expected;
    };
    const Case cases[] = {
        {"thru day includes 23:59:59",
         [] { frmInvoiceList::Launch("", "", "12/1/2026", "12/10/2026", -1, -1); }, "2026000001"},
        {"open sides", [] { frmInvoiceList::Launch("", "", "", "", -1, -1); },
         "2026000001,2026000003,2026000002"},
        {"weekly only", [] { frmInvoiceList::Launch("", "", "", "", -1, 0); }, "2026000001"},
        {"monthly only", [] { frmInvoiceList::Launch("", "", "", "", 0, -1); },
         "2026000003,2026000002"},
        {"neither flag lists both", [] { frmInvoiceList::Launch("", "", "", "", 0, 0); },
         "2026000001,2026000003,2026000002"},
        {"an apostrophe in a range",
         [] { frmInvoiceList::Launch("Baker's Dozen", "Baker's Dozen", "", "", -1, -1); },
         "2026000002"},
        {"last name is not a prefix", [] { frmInvoiceList::Launch("A", "Baker", "", "", -1, -1); },
         "2026000001,2026000003"},
        {"like with apostrophe", [] { frmInvoiceList::LaunchLikeName("baker's", "", ""); },
         "2026000002"},
        {"a typed _ is no wildcard", [] { frmInvoiceList::LaunchLikeName("B_", "", ""); },
         "2026000003"},
        {"a typed * is", [] { frmInvoiceList::LaunchLikeName("B*Dozen", "", ""); }, "2026000002"},
        {"one client by number", [] { frmInvoiceList::LaunchSingleClient("41", "", "12/11/2026"); },
         "2026000002"},
    };
    for (const Case &c : cases) {
        c.launch();
        WindowAccess::Current<frmInvoiceList>()->Command1_Click(1); // Refresh reads the new filter
        EXPECT_EQ(serials().toStdString(), c.expected) << c.name;
    }
}

TEST_F(InvoiceListTest, ADateThatIsNoDateIsRefusedBeforeAnythingRuns) {
    AddInvoice(2026000001, 40, "10");
    frmSelectInvoices::ShowWindow();
    frmSelectInvoices *s = WindowAccess::Current<frmSelectInvoices>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->txtThruDate->text(), "12/14/2026");
    EXPECT_EQ(s->txtFromDate->text(), "12/1/2025");
    // A time alone is no date either: it would list from 12/30/1899.
    for (const auto &[from, thru] : std::vector<std::pair<QString, QString>>{
             {"12/1/2025", "12/45/2026"}, {"10:30", "12/14/2026"}, {"12/1/2025", "5 pm"}}) {
        dialogs->prompts.clear();
        s->txtFromDate->setText(from);
        s->txtThruDate->setText(thru);
        s->cmdOk_Click();
        EXPECT_EQ(dialogs->Messages(), QStringList{"This date doesn't make sense!"})
            << from.toStdString();
        EXPECT_EQ(WindowAccess::Current<frmInvoiceList>(), nullptr);
        EXPECT_EQ(WindowAccess::Current<frmSelectInvoices>(), s);
    }

    // A launch from elsewhere with such a date lists nothing and says why.
    dialogs->prompts.clear();
    frmInvoiceList::Launch("", "", "10:30", "", -1, -1);
    EXPECT_EQ(dialogs->Messages(), QStringList{"This date doesn't make sense!"});
    EXPECT_EQ(WindowAccess::Current<frmInvoiceList>()->vsfgInvoices->Rows(), 1);
}

TEST_F(InvoiceListTest, OneClientOnlyUsesThePickedNumberUntilTheNameIsEdited) {
    AddInvoice(2026000001, 40, "10");
    AddInvoice(2026000002, 41, "10");
    AddInvoice(2026000003, 42, "10");
    frmSelectInvoices::ShowWindow();
    frmSelectInvoices *s = WindowAccess::Current<frmSelectInvoices>();
    s->chkOneClientOnly->setChecked(true);
    s->chkOneClientOnly_Click();
    EXPECT_FALSE(s->txtLastClientName->isEnabled());
    EXPECT_FALSE(s->frTypeOfClients->isEnabled());
    EXPECT_EQ(s->cmdSelectFirstClient->text(), "&Select Client");
    // The search window writes the name, then the number.
    const StartEdit::ReportSelectorBoxes boxes = StartEdit::ReportSelector(14);
    boxes.SetFirstName("Baker's Dozen");
    boxes.SetFirstNumber("41");
    s->cmdOk_Click();
    EXPECT_EQ(WindowAccess::Current<frmInvoiceList>()->lblFirst->text(), "Number:");
    EXPECT_EQ(Rows().size(), 1);
    WindowAccess::Current<frmInvoiceList>()->close();

    frmSelectInvoices::ShowWindow();
    s = WindowAccess::Current<frmSelectInvoices>();
    s->chkOneClientOnly->setChecked(true);
    s->chkOneClientOnly_Click();
    StartEdit::ReportSelector(14).SetFirstName("B");
    StartEdit::ReportSelector(14).SetFirstNumber("41");
    s->txtFirstClientName->setText("B"); // unchanged text: the number stays
    s->txtFirstClientName->setText("Bx");
    s->txtFirstClientName->setText("B"); // edited: the number is dropped
    s->cmdOk_Click();
    EXPECT_EQ(WindowAccess::Current<frmInvoiceList>()->lblFirst->text(), "Like:");
    EXPECT_EQ(Rows().size(), 2);
    WindowAccess::Current<frmInvoiceList>()->vsfgInvoices->SetRows(1);
    WindowAccess::Current<frmInvoiceList>()->Command1_Click(0); // Edit with no row does nothing
    EXPECT_EQ(WindowAccess::Current<frmEditInvoice>(), nullptr);
}

// Another workstation keeps every reader out of Invoices.kv3 while a step of
// the Edit Payments windows reads: No to "keep trying?" gives the step up
// with the plain words every menu step uses, naming the file, and the
// windows stay as they were (the choices made, the list shown).
TEST_F(InvoiceListTest, AStepGivenUpOnAHeldInvoicesFileLeavesTheWindowsAsTheyWere) {
    for (int32_t serial : {2026000001, 2026000002})
        AddInvoice(serial, 40, "10");
    QStringList listed;
    struct Case {
        const char *name;
        const char *told;           // the step the message names
        std::function<void()> open; // the windows before the step
        std::function<void()> step; // what the person does
        std::function<void()> kept; // the windows after it was given up
    };
    const Case cases[] = {
        {"Edit Payments' Ok", "Edit Payments",
         [] {
             frmSelectInvoices::ShowWindow();
             WindowAccess::Current<frmSelectInvoices>()->txtFromDate->setText("12/1/2025");
         },
         [] { WindowAccess::Current<frmSelectInvoices>()->cmdOk_Click(); },
         [] {
             EXPECT_EQ(WindowAccess::Current<frmInvoiceList>(), nullptr);
             ASSERT_NE(WindowAccess::Current<frmSelectInvoices>(), nullptr);
             EXPECT_TRUE(WindowAccess::Current<frmSelectInvoices>()->isVisible());
             EXPECT_EQ(WindowAccess::Current<frmSelectInvoices>()->txtFromDate->text(),
                       "12/1/2025");
         }},
        {"the invoice list's Refresh", "Refresh",
         [&] {
             frmInvoiceList::Launch("", "", "", "", -1, -1);
             listed = Rows();
             ASSERT_EQ(listed.size(), 2);
             AddInvoice(2026000003, 40, "10");
         },
         [] { WindowAccess::Current<frmInvoiceList>()->Command1_Click(1); },
         [&] {
             ASSERT_NE(WindowAccess::Current<frmInvoiceList>(), nullptr);
             EXPECT_EQ(Rows(), listed);
         }},
    };
    MSAccessLayerShared::OpenJetConnection(MSAccessLayerShared::LinkedDBConnection(),
                                           MSAccessLayerShared::LinkedDBPath());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        MSAccessLayerShared::LinkedDBConnection()->SetBusyTimeout(200); // the rule is the same
        dialogs->prompts.clear();
        {
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Invoices.kv3", "hold-exclusive");
            dialogs->answers = {Msg::No};
            try {
                c.step();
            } catch (const ProgramEnded &e) {
                ADD_FAILURE() << "the program ended: " << e.Text.toStdString();
            } catch (const DataError &e) {
                ADD_FAILURE() << "the step's error was not told: " << e.Description.toStdString();
            }
            dialogs->answers.clear();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialogs->Messages().contains(
            QString(c.told) + " was not done: another workstation is holding the data file "
                              "Invoices.kv3.  Please try again in a moment."))
            << dialogs->Messages().join("\n").toStdString();
        c.kept();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmInvoiceList" || w->objectName() == "frmSelectInvoices")
                w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
