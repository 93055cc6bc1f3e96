// The search window: what typed text finds, where an accepted row goes for
// each caller, and the window's own steps (timer, boxes, Accept, Add New).
#include "Typist.h"
#include "WindowAccess.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "masterdata/GetAny.h"
#include "masterdata/GetAnySearch.h"
#include "masterdata/LookupQueries.h"
#include "masterdata/SearchFixture.h"
#include "masterdata/frmEditDestination.h"
#include "masterdata/frmGetDestination.h"
#include "platform/Grid.h"
#include "Typist.h"
#include "WindowAccess.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// The values of column 1 (the name) that the search of box for text lists.
QStringList Found(const GetAnySearch::Request &r, int box, const QString &text) {
    // QueryFor supplies the database number, the SQL and its parameters, so this helper runs the
    // same query for clients, drivers, destinations and sales items without naming a data file
    // itself.
    GetAnySearch::Query q = GetAnySearch::QueryFor(r, box, text);
    Recordset rs;
    rs.Open(MSAccessLayerShared::DBHandles(MSAccessLayerKVT::OpenDB(q.DatabaseNumber)), q.Sql,
            q.Params);
    QStringList names;
    // Rows are kept in the order the query gives them, so the tests compare order as well as
    // content. A search without a match yields an empty list.
    for (; !rs.Eof(); rs.MoveNext())
        names << rs.Field(1).ToText();
    return names;
}
} // namespace

TEST_F(SearchTest, TypedTextMatchesWhatItSaysAndNothingElse) {
    const char *clients[] = {"Smith & Co", "Smithers",      "SMITTY",      "Samson",
                             "Sm%rt",      "Sm_ll",         "Smxll",       "O'Brien",
                             "Say \"Hi\"", "[Bracket] Inc", "Back\\slash", "Backxslash"};
    int32_t serial = 1;
    for (const char *name : clients)
        AddClient(serial++, name);
    struct Case {
        const char *typed;
        QStringList want; // in FirmName order
    } cases[] = {
        {"smi", {"Smith & Co", "Smithers", "SMITTY"}},
        {"sm?th", {"Smith & Co", "Smithers"}},
        {"s*n", {"Samson"}},
        {"sm%", {"Sm%rt"}},
        {"sm_", {"Sm_ll"}},
        {"o'b", {"O'Brien"}},
        {"say \"", {"Say \"Hi\""}},
        {"[b", {"[Bracket] Inc"}},
        {"back\\", {"Back\\slash"}},
        {"x' OR '1'='1", {}},
        {"zz", {}},
    };
    // The request holds the table, the code of the caller and a further choice that some callers
    // use. Box 0 in the calls below is the name box.
    const GetAnySearch::Request clientSearch{GetAnySearch::ClientTable, 2, 0};
    for (const Case &c : cases)
        EXPECT_EQ(Found(clientSearch, 0, c.typed), c.want) << c.typed;
    // Twelve names were added above, so 12 rows must remain after the texts with quotes in them
    // have been searched.
    EXPECT_EQ(Count("Clients.kv3", "Client"), 12) << "no typed text changes the data";
}

// A destination has numbered versions, and the search lists the active ones. Box 0 searches the
// lookup name and box 1 the phone.
TEST_F(SearchTest, DestinationSearchListsActiveVersionsByLookupOrPhone) {
    // This inactive version matches both ac and 555, so its absence from the results below comes
    // from the active flag and not from the text.
    AddDestination(7, 1, "Acme Old", false, "5550001");
    AddDestination(7, 2, "Acme Dock", true, "5550002");
    AddDestination(8, 1, "Acorn 50%", true, "4440000");
    const GetAnySearch::Request r{GetAnySearch::DestinationTable, 6, 0};
    EXPECT_EQ(Found(r, 0, "ac"), (QStringList{"Acme Dock", "Acorn 50%"}));
    EXPECT_EQ(Found(r, 0, "acorn 50%"), QStringList{"Acorn 50%"});
    EXPECT_EQ(Found(r, 1, "555"), QStringList{"Acme Dock"});
    // The key has to tell versions of one destination apart, so it is IDSequence and not the
    // destination number. Version 2 of destination 5, for example, has the key 5002.
    EXPECT_EQ(GetAnySearch::QueryFor(r, 0, "ac").KeyField, "IDSequence");
}

// All three driver names start with d, so numbers 0 and -1 are left out by number. For sales items
// the caller's code and the last request field decide what is listed.
TEST_F(SearchTest, DriversAndSalesItemsLeaveOutTheBuiltInRows) {
    AddDriver(0, "Dispatch");
    AddDriver(-1, "Default driver");
    AddDriver(3, "Dave");
    AddSalesItem(1, "Service Fee", false);
    AddSalesItem(2, "Waiting", false);
    AddSalesItem(3, "Refund", true);
    EXPECT_EQ(Found({GetAnySearch::DriverTable, 2, 0}, 0, "d"), QStringList{"Dave"});
    // Empty text puts no limit on the name, so caller 2 with choice 0 gets both ordinary items,
    // and the credit item Refund stays out.
    EXPECT_EQ(Found({GetAnySearch::SalesItemTable, 2, 0}, 0, ""),
              (QStringList{"Service Fee", "Waiting"}));
    // Caller 18 also loses item 1, which caller 2 does get. With choice 1 it gets the credit item
    // instead of the ordinary ones.
    EXPECT_EQ(Found({GetAnySearch::SalesItemTable, 18, 0}, 0, ""), QStringList{"Waiting"});
    EXPECT_EQ(Found({GetAnySearch::SalesItemTable, 18, 1}, 0, ""), QStringList{"Refund"});
    EXPECT_EQ(Found({GetAnySearch::SalesItemTable, 2, 0}, 1, "wait"), QStringList{"Waiting"});
}

// RouteAccept is called without a window, and the fixture's calls list records where the row went.
// The caller's code is looked at before the table: table 105 with code 18 still ends in
// AddSalesItem. For the report selectors choice 2 fills the first name and then its number, choice
// 3 fills the last name alone, and choice 0 does nothing.
TEST_F(SearchTest, AcceptRoutesByTheCallersCode) {
    struct Case {
        int16_t table, fromWhere;
        int32_t whichOne;
        QStringList want;
    } cases[] = {
        {105, 2, 0, {"EditClient(42,2)"}},
        {106, 2, 0, {"EditDriver(42)"}},
        {120, 2, 0, {"EditSalesItem(42,2)"}},
        {120, 2, 1, {"EditSalesItem(42,2)"}},
        {105, 4, 0, {"SetClient(42)"}},
        {105, 6, 0, {"StartLookup(105,42)"}},
        {106, 6, 0, {"StartLookup(106,42)"}},
        {103, 6, 0, {"StartLookup(103,42)"}},
        {105, 8, 2, {"Sel8.FirstName(Acme)", "Sel8.FirstNumber(42)"}},
        {105, 8, 3, {"Sel8.LastName(Acme)"}},
        {105, 8, 0, {}},
        {106, 9, 2, {"Sel9.FirstName(Acme)", "Sel9.FirstNumber(42)"}},
        {106, 9, 3, {"Sel9.LastName(Acme)"}},
        {105, 10, 2, {"Sel10.FirstName(Acme)", "Sel10.FirstNumber(42)"}},
        {105, 13, 3, {"Sel13.LastName(Acme)"}},
        {105, 14, 2, {"Sel14.FirstName(Acme)", "Sel14.FirstNumber(42)"}},
        {120, 15, 0, {"PriceDefaultsAddSalesItem(Acme,Acme desc,42)"}},
        {120, 16, 0, {"DriverAddSalesItem(42,2,0)"}},
        {106, 17, 0, {"DriverCopyRateTable(42)"}},
        {120, 18, 0, {"AddSalesItem(42,1)"}},
        {120, 18, 1, {"AddSalesItem(42,1)"}},
        // Codes without a route of their own go by table, a client only for 2 and 4.
        {106, 4, 0, {"EditDriver(42)"}},
        {120, 7, 0, {"EditSalesItem(42,7)"}},
        {105, 7, 0, {}},
        {105, 18, 0, {"AddSalesItem(42,1)"}},
    };
    for (const Case &c : cases) {
        // The list grows with each routed call, so it must be emptied or a case would also see the
        // calls of the cases before it.
        calls.clear();
        GetAnySearch::RouteAccept({c.table, c.fromWhere, c.whichOne}, 42, "Acme", "Acme desc");
        EXPECT_EQ(calls, c.want) << c.table << " " << c.fromWhere << " " << c.whichOne;
    }
}

// Destinations open the real editor here, so the test looks at the window itself instead of the
// calls list.
TEST_F(SearchTest, SetupAndAddNewOfADestinationOpenTheDestinationEditor) {
    AddDestination(5, 2, "Depot");
    // 5002 is destination 5, version 2: the number times 1000 plus the version.
    GetAnySearch::RouteAccept({GetAnySearch::DestinationTable, 2, 0}, 5002, "Depot", "");
    ASSERT_NE(WindowAccess::Instance<frmEditDestination>(), nullptr);
    EXPECT_EQ(WindowAccess::Instance<frmEditDestination>()->EditIDSequence(), 5002);
    EXPECT_EQ(WindowAccess::Instance<frmEditDestination>()->txtLookup->text(), "Depot");
    // The editor is closed before Add New so that the checks below do not look at the window
    // opened for 5002.
    WindowAccess::Instance<frmEditDestination>()->cmdClose_Click();

    GetAnySearch::RouteAddNew({GetAnySearch::DestinationTable, 2, 0}, "New Place", "");
    ASSERT_NE(WindowAccess::Instance<frmEditDestination>(), nullptr);
    EXPECT_EQ(WindowAccess::Instance<frmEditDestination>()->windowTitle(), "Add a New Destination");
    EXPECT_EQ(WindowAccess::Instance<frmEditDestination>()->txtFullName->text(), "New Place");
    WindowAccess::Instance<frmEditDestination>()->cmdClose_Click();

    const GetAnySearch::Request others[] = {{105, 4, 0}, {106, 9, 2}, {120, 18, 1}};
    for (const auto &r : others)
        GetAnySearch::RouteAddNew(r, "Typed", "Second");
    // The second typed text reaches the sales item alone; the client and driver routes drop it.
    // The list holds exactly these three calls, so the destination routes above recorded none.
    EXPECT_EQ(calls, (QStringList{"NewClient(4,Typed)", "NewDriver(Typed)",
                                  "NewSalesItem(1,18,Typed,Second)"}));
}

TEST_F(SearchTest, ReportSelectorKeepsTheNumberWrittenAfterTheName) {
    // A selector empties its number label when its first name box changes.
    QLineEdit first, last;
    QLabel number;
    QObject::connect(&first, &QLineEdit::textChanged, &number, [&] { number.clear(); });
    StartEdit::ReportSelector = [&](int16_t) {
        StartEdit::ReportSelectorBoxes b;
        b.SetFirstName = [&](const QString &t) { first.setText(t); };
        b.SetFirstNumber = [&](const QString &t) { number.setText(t); };
        b.SetLastName = [&](const QString &t) { last.setText(t); };
        return b;
    };
    // The name must be written before the number. The other way round, the change of name would
    // clear the 17 just written.
    GetAnySearch::RouteAccept({105, 8, 2}, 17, "First Co", "");
    // Filling the last name must leave the first pair alone, so the label still reads 17
    // afterwards.
    GetAnySearch::RouteAccept({105, 8, 3}, 99, "Last Co", "");
    EXPECT_EQ(first.text(), "First Co");
    EXPECT_EQ(number.text(), "17");
    EXPECT_EQ(last.text(), "Last Co");
}

// The window title depends on all three request fields: table 120 reads Sales Item for caller 2
// and Credit Item for caller 18 with choice 1. An empty second caption goes with the driver
// search, which has one box.
TEST_F(SearchTest, CaptionsFollowTableAndCaller) {
    struct Case {
        int16_t table, fromWhere;
        int32_t whichOne;
        const char *window, *box0, *box1;
    } cases[] = {
        {103, 2, 0, "Find a Destination in the Database", "&Lookup Field OR", "&Phone Number"},
        {105, 6, 0, "Lookup Jobs by Client", "&Company Name OR", "&Phone Number"},
        {106, 2, 0, "Find a Driver in the Database", "&Driver's Full Name", ""},
        {120, 2, 0, "Find a Sales Item in the Database", "&Item Name OR", "&Description"},
        {120, 18, 1, "Find a Credit Item in the Database", "&Item Name OR", "&Description"},
    };
    for (const Case &c : cases) {
        GetAnySearch::Captions got = GetAnySearch::CaptionsFor({c.table, c.fromWhere, c.whichOne});
        EXPECT_EQ(got.Window, c.window);
        EXPECT_EQ(got.Box0, c.box0);
        EXPECT_EQ(got.Box1, c.box1);
    }
}

TEST(SearchPhoneMask, FillsFromTheRight) {
    EXPECT_EQ(GetAnySearch::FormatPhoneMask("5551234567"), "(555) 123-4567");
    // Seven digits fill the last seven places, and the area code keeps three blanks, so the mask
    // has the same width for short numbers.
    EXPECT_EQ(GetAnySearch::FormatPhoneMask("1234567"), "(   ) 123-4567");
    EXPECT_EQ(GetAnySearch::FormatPhoneMask(""), "(   )    -    ");
    // Text already in the mask comes back unchanged, so formatting a stored number twice does no
    // harm.
    EXPECT_EQ(GetAnySearch::FormatPhoneMask("(555) 123-4567"), "(555) 123-4567");
}

// Follows one search from opening to Accept. Typing marks a search as pending and shortens the
// timer from 2500 to 400 ms, the timer's step fills the list and enables Accept, and Accept hands
// on the selected row and closes the window.
TEST_F(SearchTest, TypingSearchesAfterThePauseAndAcceptHandsTheRowOn) {
    AddClient(11, "Smith & Co", "5551112222");
    AddClient(12, "Smithers");
    AddClient(13, "Jones", "5559990000");
    StartEdit::StartFind(105, 4, 0);
    GetAny *w = WindowAccess::Instance<GetAny>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Find a Client in the Database");
    EXPECT_EQ(w->Timer1->interval(), 2500);
    EXPECT_FALSE(w->Command1[0]->isEnabled());

    Type(w->Text1[0], "smi");
    EXPECT_EQ(w->Timer1->interval(), 400);
    EXPECT_TRUE(w->SearchPending());
    // The timer's step is called directly, so the test need not wait out the 400 ms.
    w->Timer1_Timer();
    EXPECT_FALSE(w->SearchPending());
    EXPECT_EQ(w->Label2[0]->text(), "Number of Matches: 2");
    EXPECT_TRUE(w->Command1[0]->isEnabled());
    // Row 0 holds the headings, so row 1 is the first match, selected without any action by the
    // user.
    EXPECT_EQ(w->vsFlexGrid1->Row(), 1);
    EXPECT_TRUE(w->vsFlexGrid1->ColHidden(0));
    EXPECT_EQ(w->vsFlexGrid1->TextMatrix(0, 1), "Company Name");
    // The phone was stored as bare digits and is put in the mask for display.
    EXPECT_EQ(w->vsFlexGrid1->TextMatrix(1, 3), "(555) 111-2222");

    // Typing in the phone box empties the name box and searches the phone.
    Type(w->Text1[1], "555999");
    EXPECT_EQ(w->Text1[0]->text(), "");
    EXPECT_EQ(w->ActiveSearchBox(), 1);
    // Enter before the timer searches the text as typed first.
    w->Command1_Click(0);
    // The list still showed the smi matches when Accept was pressed, with client 11 in row 1.
    // Getting 13 shows that the phone search ran first.
    EXPECT_EQ(calls, QStringList{"SetClient(13)"});
    // Closing leaves the window's deletion to a posted event, and no event loop runs here to
    // deliver it. Without this line the window would still be found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowAccess::Instance<GetAny>(), nullptr);
}

TEST_F(SearchTest, AcceptWithoutAMatchKeepsTheWindowOpen) {
    AddClient(11, "Smith & Co");
    StartEdit::StartFind(105, 2, 0);
    GetAny *w = WindowAccess::Instance<GetAny>();
    Type(w->Text1[0], "smi");
    w->Timer1_Timer();
    // The list still holds the match for smi at this point. Accept must search again, find nothing
    // and hand on no row.
    Type(w->Text1[0], "x");
    w->Command1_Click(0);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(WindowAccess::Instance<GetAny>(), w);
    EXPECT_EQ(w->Label2[0]->text(), "Number of Matches: 0");
    EXPECT_FALSE(w->Command1[0]->isEnabled());

    // Emptying the box keeps the list as it was and does not search.
    Erase(w->Text1[0]);
    EXPECT_FALSE(w->SearchPending());
}

// StartFind on an open window points that same window at the new request. The typed text survives,
// while the captions, boxes and held codes follow the new table.
TEST_F(SearchTest, ADriverSearchHasOneBoxAndReTargetingKeepsTheBoxes) {
    StartEdit::StartFind(106, 2, 0);
    GetAny *w = WindowAccess::Instance<GetAny>();
    EXPECT_TRUE(w->Text1[1]->isHidden());
    Type(w->Text1[0], "da");
    StartEdit::StartFind(120, 18, 1);
    EXPECT_EQ(WindowAccess::Instance<GetAny>(), w);
    EXPECT_EQ(w->Text1[0]->text(), "da");
    EXPECT_EQ(w->HoldTable->text(), "120");
    EXPECT_EQ(w->HoldFromWhere->text(), "18");
    EXPECT_EQ(w->HoldWhichOne->text(), "1");
    EXPECT_FALSE(w->Text1[1]->isHidden());
    // Button 1 is Add New and button 0 is Accept. The second box is empty, which gives the empty
    // last argument in the recorded call.
    w->Command1_Click(1);
    EXPECT_EQ(calls, QStringList{"NewSalesItem(1,18,da,)"});
}

// Type-ahead as a quick typist does it: the list still shows an older
// search, the typist corrects the box, presses Enter at once and goes on
// with Alt+A in the window underneath. Enter takes the first match of what
// was typed, and no later key acts in the search window.
TEST_F(SearchTest, EnterRightAfterTypingTakesTheFirstMatchOfTheTypedText) {
    AddClient(11, "Acme Air");
    AddClient(12, "Acorn");
    AddClient(13, "Bolt");
    StartEdit::StartFind(105, 4, 0);
    GetAny *w = WindowAccess::Instance<GetAny>();
    ASSERT_NE(w, nullptr);
    Typist::Activate(w);
    w->Text1[0]->setFocus();
    Typist::Text("b");
    // Running the timer's step now puts Bolt in row 1. That is the outdated row which Enter must
    // not take once the box says ac.
    w->Timer1_Timer();
    ASSERT_EQ(w->vsFlexGrid1->TextMatrix(1, 1), "Bolt");
    Typist::Backspace();
    Typist::Text("ac");
    Typist::Enter();
    Typist::Chord(Qt::AltModifier, u'a');
    Typist::Text("IR");
    // Both conditions are needed, since the row can be handed on before the window is gone.
    Typist::Until([&] { return !calls.isEmpty() && WindowAccess::Instance<GetAny>() == nullptr; });
    // One single call shows two things: Enter took Acme Air, the first of the two ac matches, and
    // the Alt+A that followed did not add a NewClient.
    EXPECT_EQ(calls, QStringList{"SetClient(11)"});
    EXPECT_EQ(WindowAccess::Instance<GetAny>(), nullptr);

    // Nothing found: Enter keeps the window, and Alt+A is Add New with the
    // typed text, never a row of an older list.
    StartEdit::StartFind(105, 4, 0);
    // The first window has been deleted, so the old pointer must be replaced before it is used.
    w = WindowAccess::Instance<GetAny>();
    Typist::Activate(w);
    w->Text1[0]->setFocus();
    Typist::Text("zq");
    Typist::Enter();
    EXPECT_EQ(WindowAccess::Instance<GetAny>(), w);
    EXPECT_EQ(w->Label2[0]->text(), "Number of Matches: 0");
    Typist::Chord(Qt::AltModifier, u'a');
    // The call from the first half is still in the list, so the Add New is the second entry.
    Typist::Until([&] { return calls.size() >= 2; });
    EXPECT_EQ(calls, (QStringList{"SetClient(11)", "NewClient(4,zq)"}));
}

// The destination picker is a separate window with its own timer and list, and it has to keep the
// same rule for Enter as the search window.
TEST_F(SearchTest, ThePickerTakesTheFirstMatchOfWhatWasTypedOnEnter) {
    AddDestination(7, 1, "Acme Dock");
    AddDestination(8, 1, "Bolt Yard");
    std::vector<int32_t> chosen;
    // The second value passed to the callback is the key of the chosen version. Collecting the
    // keys in a vector would also reveal a second call.
    frmGetDestination::Launch([&](int32_t, int32_t id) { chosen.push_back(id); }, 5, "Pick", "", "",
                              "", "", "", "", "");
    frmGetDestination *p = WindowAccess::Instance<frmGetDestination>();
    ASSERT_NE(p, nullptr);
    Typist::Activate(p);
    p->txtLookup[0]->setFocus();
    Typist::Text("b");
    p->tmrLookup_Timer();
    ASSERT_EQ(p->vsfgList->TextMatrix(1, 1), "Bolt Yard");
    Typist::Backspace();
    Typist::Text("ac");
    Typist::Enter();
    Typist::Chord(Qt::AltModifier, u'a');
    Typist::Until(
        [&] { return !chosen.empty() && WindowAccess::Instance<frmGetDestination>() == nullptr; });
    // 7001 is destination 7, version 1, the Acme Dock row, and not the Bolt Yard row that was
    // listed when the typing went on.
    EXPECT_EQ(chosen, std::vector<int32_t>{7001});
    EXPECT_EQ(WindowAccess::Instance<frmGetDestination>(), nullptr);
    EXPECT_EQ(WindowAccess::Instance<frmEditDestination>(), nullptr) << "Alt+A pressed no Add New";
}

// Client and destination phones are stored in the mask, driver phones as
// digits: a typed phone finds them digits with digits.
TEST_F(SearchTest, PhonesAreComparedDigitsWithDigits) {
    AddClient(1, "Alpha", "(217) 555-1234");
    AddClient(2, "Beta", "(217) 555-9999");
    AddClient(3, "Gamma", "3125550000");
    AddDestination(7, 1, "Dock", true, "(217) 555-1234");
    AddDestination(8, 1, "Yard", true, "2175559999");
    const GetAnySearch::Request clients{GetAnySearch::ClientTable, 2, 0};
    const GetAnySearch::Request dests{GetAnySearch::DestinationTable, 2, 0};
    // The picker builds its own SQL in SearchFor, so it is run beside the GetAnySearch query and
    // must find the same destinations.
    auto picked = [](const QString &typed) {
        frmGetDestination::Search s = frmGetDestination::SearchFor(1, typed);
        Recordset rs;
        MSAccessLayerShared::OpenLinkedRS(rs, s.Sql, s.Params);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.Field(1).ToText();
        return out;
    };
    struct Case {
        const char *typed;
        QStringList clients, dests;
    } cases[] = {
        {"217", {"Alpha", "Beta"}, {"Dock", "Yard"}},
        {"(217", {"Alpha", "Beta"}, {"Dock", "Yard"}},
        {"(217) 555-12", {"Alpha"}, {"Dock"}},
        {"217-555-9", {"Beta"}, {"Yard"}},
        {"312", {"Gamma"}, {}},
        {"555", {}, {}},
    };
    // The typed text is reduced to digits and matched from the start of the stored digits. (217)
    // 555-12 becomes 21755512, which fits 2175551234 but not 2175559999. 555 finds nothing,
    // because it sits in the middle of these numbers.
    for (const Case &c : cases) {
        EXPECT_EQ(Found(clients, 1, c.typed), c.clients) << c.typed;
        EXPECT_EQ(Found(dests, 1, c.typed), c.dests) << c.typed;
        EXPECT_EQ(picked(c.typed), c.dests) << c.typed;
    }
}

// Letters beyond ASCII fold too, in every typed search.
TEST_F(SearchTest, TypedSearchesIgnoreCaseBeyondAscii) {
    AddClient(1, QString::fromUtf8("\xc3\x89mile Caf\xc3\xa9"));
    AddClient(2, "Emma");
    AddDestination(7, 1, QString::fromUtf8("\xc3\x89mile Caf\xc3\xa9"));
    // The literal is split because a hex escape takes every hex digit that follows. The b and e of
    // the next letters would otherwise be read as part of the character code.
    AddSalesItem(4,
                 QString::fromUtf8("\xc3\x9c"
                                   "berweight"),
                 false);
    File("Jobs.kv3")
        ->Execute("INSERT INTO Job (SerialNumber, Reference) VALUES (9, ?)",
                  {Value(QString::fromUtf8("\xc3\x89MI-7"))});
    // The stored names begin with the capital letter and the typed text with the small one, so a
    // match needs case folding outside ASCII.
    const QString emi = QString::fromUtf8("\xc3\xa9mi");
    EXPECT_EQ(Found({GetAnySearch::ClientTable, 2, 0}, 0, emi).size(), 1);
    EXPECT_EQ(Found({GetAnySearch::DestinationTable, 2, 0}, 0, emi).size(), 1);
    EXPECT_EQ(Found({GetAnySearch::SalesItemTable, 2, 0}, 0, QString::fromUtf8("\xc3\xbc")).size(),
              1);
    // The picker and the lookup by client reference build their own queries, so each must fold
    // case by itself and is checked here too.
    frmGetDestination::Search s = frmGetDestination::SearchFor(0, emi);
    Recordset picked;
    MSAccessLayerShared::OpenLinkedRS(picked, s.Sql, s.Params);
    EXPECT_EQ(picked.RecordCount(), 1);
    LookupQueries::Lookup byRef = LookupQueries::ByClientReference(emi);
    Recordset jobs;
    MSAccessLayerShared::OpenLinkedRS(jobs, byRef.Selection.Sql, byRef.Selection.Params);
    EXPECT_EQ(jobs.RecordCount(), 1);
}
