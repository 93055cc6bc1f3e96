// The client selection panel and the client filter it builds.
#include "AccountingFixture.h"
#include "WindowAccess.h"
#include "accounting/ClientFilter.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/SelClientsToInvoice.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using ClientFilter::ClientType;
using ClientFilter::Mode;
using ClientFilter::Wildcards;

// SetUp stores seven clients numbered from 1 in the order of the names. Odd numbers are weekly and
// even ones monthly, so Acme Legal, Bakersfield Freight, Baker's Supply and Zed*Star are the
// weekly ones.
struct ClientFilterTest : AccountingTest {
    void SetUp() override {
        AccountingTest::SetUp();
        int serial = 1;
        for (const char *name : {"Acme Legal", "Baker Street Dental", "Bakersfield Freight",
                                 "Bakerz Ltd", "Baker's Supply", "Cole 100% Pure", "Zed*Star"})
            Exec(
                "Clients.kv3",
                QString("INSERT INTO Client (SerialNumber, FirmName, IsWeekPay) VALUES (%1, ?, %2)")
                    .arg(serial)
                    .arg(serial % 2 ? -1 : 0)
                    .replace("?", "'" + QString(name).replace("'", "''") + "'")),
                ++serial;
    }
    // Runs the condition as the reports do: ClientQuery gives the SQL and the condition's Params
    // are bound to it. The names come back in the order of the query, so the order is tested too.
    QStringList Names(const ClientFilter::PanelState &s,
                      Wildcards star = Wildcards::StarMatchesAny) {
        const ClientFilter::Condition c = ClientFilter::Build(s, star);
        const SqliteResult r =
            PrintInvoiceModule::LinkedConnection().Query(ClientFilter::ClientQuery(c), c.Params);
        QStringList names;
        for (const auto &row : r.rows)
            names << row[r.ColumnIndex("FirmName")].ToText();
        return names;
    }
};

TEST_F(ClientFilterTest, ClientsSelectedTable) {
    struct Case {
        const char *name;
        ClientFilter::PanelState state;
        Wildcards star;
        QStringList expected;
    };
    // A space sorts before an apostrophe and both before letters, hence Baker Street, Baker's,
    // Bakersfield, Bakerz.
    const QStringList all{
        "Acme Legal", "Baker Street Dental", "Baker's Supply", "Bakersfield Freight",
        "Bakerz Ltd", "Cole 100% Pure",      "Zed*Star"};
    // In a range, "Baker" as the last name takes in longer names such as "Bakersfield Freight" but
    // not "Bakerz Ltd". In the one client mode the client type plays no part: number 4 is monthly
    // yet found under Weekly, and the held number wins over the typed "Acme". A typed start
    // ignores case, so "bakers" finds Bakersfield, but not Baker's, where the apostrophe comes
    // first. "C%" finds nobody, because a percent sign stands for itself; as a wildcard it would
    // find Cole.
    const Case cases[] = {
        {"every client",
         {Mode::AllClients, "", "", 0, ClientType::Both},
         Wildcards::StarMatchesAny,
         all},
        {"weekly",
         {Mode::AllClients, "", "", 0, ClientType::Weekly},
         Wildcards::StarMatchesAny,
         {"Acme Legal", "Baker's Supply", "Bakersfield Freight", "Zed*Star"}},
        {"monthly",
         {Mode::AllClients, "", "", 0, ClientType::Monthly},
         Wildcards::StarMatchesAny,
         {"Baker Street Dental", "Bakerz Ltd", "Cole 100% Pure"}},
        {"range to Baker",
         {Mode::NameRange, "B", "Baker", 0, ClientType::Both},
         Wildcards::StarMatchesAny,
         {"Baker Street Dental", "Baker's Supply", "Bakersfield Freight"}},
        {"range from Bakerz",
         {Mode::NameRange, "Bakerz", "", 0, ClientType::Both},
         Wildcards::StarMatchesAny,
         {"Bakerz Ltd", "Cole 100% Pure", "Zed*Star"}},
        {"empty range, monthly",
         {Mode::NameRange, "", "", 0, ClientType::Monthly},
         Wildcards::StarMatchesAny,
         {"Baker Street Dental", "Bakerz Ltd", "Cole 100% Pure"}},
        {"one by number, type ignored",
         {Mode::OneClient, "Acme", "", 4, ClientType::Weekly},
         Wildcards::StarMatchesAny,
         {"Bakerz Ltd"}},
        {"one by name start",
         {Mode::OneClient, "bakers", "", 0, ClientType::Monthly},
         Wildcards::StarMatchesAny,
         {"Bakersfield Freight"}},
        {"one with a quote",
         {Mode::OneClient, "Baker's", "", 0, ClientType::Both},
         Wildcards::StarMatchesAny,
         {"Baker's Supply"}},
        {"one empty: every named client",
         {Mode::OneClient, "", "", 0, ClientType::Weekly},
         Wildcards::StarMatchesAny,
         all},
        {"star matches any",
         {Mode::OneClient, "B*Supply", "", 0, ClientType::Both},
         Wildcards::StarMatchesAny,
         {"Baker's Supply"}},
        {"star as percent",
         {Mode::OneClient, "Cole 100*", "", 0, ClientType::Both},
         Wildcards::StarIsPercent,
         {"Cole 100% Pure"}},
        {"percent matches itself",
         {Mode::OneClient, "C%", "", 0, ClientType::Both},
         Wildcards::StarMatchesAny,
         {}},
        {"literal star",
         {Mode::OneClient, "Zed*", "", 0, ClientType::Both},
         Wildcards::Literal,
         {"Zed*Star"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Names(c.state, c.star), c.expected) << c.name;
}

// Each test gets a newly shown window; p is the panel inside w, so neither pointer may be used
// after TearDown has closed the window.
struct PanelTest : AccountingTest {
    void SetUp() override {
        AccountingTest::SetUp();
        SelClientsToInvoice::ShowWindow();
        w = WindowAccess::Instance<SelClientsToInvoice>();
        p = w->Panel;
    }
    void TearDown() override {
        w->close();
        // Deletions posted with deleteLater normally wait for an event loop, which a test does not
        // run. Sending them here lets them finish before the base fixture is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AccountingTest::TearDown();
    }
    SelClientsToInvoice *w = nullptr;
    ClientSelectionPanel *p = nullptr;
    // One digit a control, 1 for enabled, in the order of the list below. "110000" means that only
    // the first name box and its button can be used. Qt also reports a control as disabled when
    // its parent is.
    QString Enabled() const {
        QString s;
        for (QWidget *c : std::initializer_list<QWidget *>{p->Text1[0], p->Command1_3, p->Text1[1],
                                                           p->Command1_4, p->Frame1, p->Option1[2]})
            s += c->isEnabled() ? '1' : '0';
        return s;
    }
};

TEST_F(PanelTest, StatesMoveWithTheTwoBoxes) {
    // With neither box checked, both name boxes and their buttons are off, and only the client
    // type can be chosen.
    EXPECT_EQ(Enabled(), "000011");
    EXPECT_TRUE(p->Option1[0]->isChecked());
    p->Check1[0]->setChecked(true);
    EXPECT_EQ(Enabled(), "111111");
    EXPECT_EQ(p->Label1[0]->text(), "&First Client to Print");
    // The two boxes exclude each other: checking one clears the other. The client type goes off as
    // well, in line with the filter, which ignores it for one client.
    p->Check1[1]->setChecked(true); // moves to one client
    EXPECT_FALSE(p->Check1[0]->isChecked());
    EXPECT_EQ(Enabled(), "110000");
    EXPECT_EQ(p->Label1[0]->text(), "Single Client to Print");
    EXPECT_EQ(p->Command1_3->text(), "&Select Client to Print");
    p->Check1[0]->setChecked(true); // back to the name range
    EXPECT_EQ(Enabled(), "111111");
    EXPECT_EQ(p->Command1_3->text(), "&Select First Client to Print");
    p->Check1[0]->setChecked(false);
    EXPECT_EQ(Enabled(), "000011");
    // Leaving the one client state directly, without passing through the name range, must also
    // bring back the starting state.
    p->Check1[1]->setChecked(true);
    p->Check1[1]->setChecked(false);
    EXPECT_EQ(Enabled(), "000011");
}

TEST_F(PanelTest, PickedClientKeepsItsNumberUntilTheNameIsEdited) {
    p->Check1[1]->setChecked(true);
    // The search writes the name, then the number.
    auto boxes = ClientSelectionPanel::SelectorBoxes(8);
    // The order matters: a change of the name sets the held number to 0, so a number written first
    // would be lost.
    boxes.SetFirstName("Acme Legal");
    boxes.SetFirstNumber("40");
    // Writing the last name leaves the held number alone; only the first name box is tied to it.
    boxes.SetLastName("Zed");
    EXPECT_EQ(p->State().HeldNumber, 40);
    EXPECT_EQ(p->State().mode, Mode::OneClient);
    EXPECT_EQ(p->Text1[1]->text(), "Zed");
    p->Text1[0]->setText("Acme Legal!");
    EXPECT_EQ(p->State().HeldNumber, 0);
    // Selector number 13 has no boxes on this panel and gives an empty function, so a caller has
    // to test it before calling.
    EXPECT_FALSE(bool(ClientSelectionPanel::SelectorBoxes(13).SetFirstName));
}

TEST_F(PanelTest, ThruDateFollowsTheClientType) {
    struct Case {
        QDate today;
        bool monthly;
        QDate thru;
    };
    // Weekly clients are taken through the latest Saturday, today included: Friday 3/13 goes back
    // to 3/7, and Sunday 3/15 to 3/14. Monthly clients are taken through the last day of the month
    // before, which in January falls in the previous year.
    const Case cases[] = {
        {QDate(2026, 3, 14), false, QDate(2026, 3, 14)}, // a Saturday
        {QDate(2026, 3, 13), false, QDate(2026, 3, 7)},
        {QDate(2026, 3, 15), false, QDate(2026, 3, 14)},
        {QDate(2026, 3, 3), true, QDate(2026, 2, 28)},
        {QDate(2026, 1, 9), true, QDate(2025, 12, 31)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DayCount::ToDate(
                      SelClientsToInvoice::DefaultThruDate(DayCount::FromDate(c.today), c.monthly)),
                  c.thru);
    // Today is Tuesday 3/10/2026.
    EXPECT_EQ(w->Text2->text(), "3/7/2026");
    // click() emits the button's clicked signal as a person's press does, while setChecked would
    // not.
    p->Option1[1]->click();
    EXPECT_EQ(w->Text2->text(), "2/28/2026");
    // With both types chosen, the date follows the weekly rule again.
    p->Option1[2]->click();
    EXPECT_EQ(w->Text2->text(), "3/7/2026");
}
