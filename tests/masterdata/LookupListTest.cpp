// The job lookups: the stop summary of job grids, their driver and priority
// lists, each lookup's selection of jobs and the "Lookup Results" window.
#include "masterdata/LookupList.h"
#include "WindowAccess.h"
#include "masterdata/JobUtilities.h"
#include "masterdata/LookupQueries.h"
#include "masterdata/SearchFixture.h"
#include "platform/Grid.h"
#include "shared/WinWaitWin.h"
#include "shared/sfrmPPreview.h"
#include "shared/sfrmPickDates.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using JobUtilities::SummaryStop;

// --- the stop summary rule ---------------------------------------------------

TEST(StopSummaryRule, LegsPickupDeliveryAndStopList) {
    // A stop is written "name/version": the name shown, the version compared.
    auto stops = [](std::initializer_list<const char *> list) {
        std::vector<SummaryStop> out;
        for (const char *s : list) {
            const QStringList parts = QString::fromLatin1(s).split('/');
            // "A/1" becomes version 1, name "A" and block "A block"; the braces follow the member
            // order of SummaryStop.
            out.push_back({parts[1].toInt(), parts[0], parts[0] + " block"});
        }
        return out;
    };
    struct Case {
        std::vector<SummaryStop> stops;
        QString legs, deliver;
    };
    // Legs is the number of stops less one, written with a leading space, and left out for a plain
    // trip of two stops. "RT" is added when the last version equals the first: A, B, C, A has four
    // stops and gives " 3 RT", while A, B, A gives just "RT". DeliverTo names the second stop when
    // it is the one destination besides the pickup, and otherwise says "Multiple Stops". A single
    // stop has no leg, shown as "?", and delivers to itself.
    const Case cases[] = {
        {stops({"A/1"}), "?", "A"},
        {stops({"A/1", "B/2"}), "", "B"},
        {stops({"A/1", "B/2", "A/1"}), "RT", "B"},
        {stops({"A/1", "B/2", "C/3"}), " 2", "Multiple Stops"},
        // Another version of the same destination is no round trip.
        {stops({"A/1", "B/2", "A/9"}), " 2", "Multiple Stops"},
        {stops({"A/1", "B/2", "C/3", "D/4"}), " 3", "Multiple Stops"},
        {stops({"A/1", "B/2", "C/3", "A/1"}), " 3 RT", "Multiple Stops"},
        {stops({"A/1", "B/2", "C/3", "D/4", "E/5"}), " 4", "Multiple Stops"},
        {stops({"A/1", "B/2", "C/3", "D/4", "A/1"}), " 4 RT", "Multiple Stops"},
    };
    for (const Case &c : cases) {
        const JobUtilities::StopSummary s = JobUtilities::SummarizeStops(c.stops);
        QStringList blocks;
        for (const SummaryStop &stop : c.stops)
            blocks << stop.Block;
        SCOPED_TRACE(blocks.join(" ").toStdString());
        EXPECT_EQ(s.Legs, c.legs);
        EXPECT_EQ(s.PickupFrom, "A");
        EXPECT_EQ(s.DeliverTo, c.deliver);
        // The blocks keep the order of travel, with a blank line between them and none at the end.
        EXPECT_EQ(s.StopList, blocks.join("\r\n\r\n"));
    }
}

// --- a data folder with jobs ---------------------------------------------------

struct LookupTest : SearchTest {
    QStringList edited; // LoadEditJob calls
    // Serial number for the next JobStop row. It runs on across the jobs of a test, so stops of
    // different jobs do not share a number.
    int32_t nextStop = 1;

    static constexpr int32_t J1 = 2026000001, J2 = 2026000002, J3 = 2026000003, J4 = 2026000004,
                             J5 = 2026000005, J6 = 2026000006, J7 = 2026000007;
    // Destination version ids: the number given to AddDestination times 1000 plus the version, so
    // 101 version 1 is 101001.
    static constexpr int32_t Harbor = 101001, Airport = 102001, Mill = 103001;

    void SetUp() override {
        SearchTest::SetUp();
        // Records the call instead of opening an editor, so a test can check which job was asked
        // for.
        EditJobLink::LoadEditJob = [this](int32_t s, int16_t f, int16_t m) {
            edited << QString("LoadEditJob(%1,%2,%3)").arg(s).arg(f).arg(m);
        };
    }
    void TearDown() override {
        // The recorder captures this fixture, which is destroyed after the test; a hook left in
        // place would point to a dead object.
        EditJobLink::LoadEditJob = nullptr;
        // The preview is a shared window. Left loaded, it would make IsLoaded true for a later
        // test that never printed.
        sfrmPPreview::Unload();
        SearchTest::TearDown();
    }

    // A null status is a finished job, listed as "Done"; a number is an open one. Each job gets
    // priority 2 and the instruction "Dock 4", which the column checks expect.
    void AddJob(int32_t serial, int32_t client, int32_t courier, double released,
                const Value &status, const QString &reference, const std::vector<int32_t> &dests) {
        File("Jobs.kv3")
            ->Execute("INSERT INTO Job (SerialNumber, ClientNumber, CourierNumber, "
                      "ReleaseDateTime, UnDone, Reference, PriorityNumber, SpecialInst) "
                      "VALUES (?, ?, ?, ?, ?, ?, 2, 'Dock 4')",
                      {Value::Long(serial), Value::Long(client), Value::Long(courier),
                       Value::Date(released), status, Value(reference)});
        // Counts only real stops. A removed stop (destination 0) gets 999 and uses up no number,
        // so Harbor, 0, Airport is stored as 1, 999, 2.
        int16_t order = 1;
        for (int32_t d : dests)
            File("Jobs.kv3")
                ->Execute("INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, "
                          "SortOrder) VALUES (?, ?, ?, ?)",
                          {Value::Long(nextStop++), Value::Long(serial), Value::Long(d),
                           Value::Integer(d == 0 ? 999 : order++)});
    }
    void AddDriverRow(int32_t serial, const QString &name, const QString &code, bool active,
                      bool available) const {
        File("Drivers.kv3")
            ->Execute("INSERT INTO Driver (SerialNumber, DriverName, DriverCode, Active, "
                      "Available) VALUES (?, ?, ?, ?, ?)",
                      {Value::Long(serial), Value(name), Value(code), Value::Bool(active),
                       Value::Bool(available)});
    }
    void AddPriority(int32_t serial, const QString &name, const QString &code,
                     int16_t listOrder) const {
        // Active is not named here, so the row takes the table's own default for it.
        File("Prices.kv3")
            ->Execute("INSERT INTO Priority (SerialNumber, Name, Code, ListOrder) VALUES (?, ?, "
                      "?, ?)",
                      {Value::Long(serial), Value(name), Value(code), Value::Integer(listOrder)});
    }

    // Client 7's jobs in and around January 2026, a job of client 8 by
    // courier 4, and two jobs whose references look like the pattern "50%_".
    void Jobs() {
        AddDestination(101, 1, "Harbor");
        AddDestination(102, 1, "Airport");
        AddDestination(103, 1, "Mill");
        AddDriverRow(0, "(Not Assigned)", "NA", true, true);
        AddDriverRow(3, "Carl", "CA", true, true);
        AddDriverRow(4, "Dora", "DO", true, true);
        AddPriority(2, "Rush", "RUSH", 1);
        // The release times sit on the edges of January: J1 at its first moment, J2 in its last
        // second, J3 at midnight on February 1 and J5 one second before the year begins.
        const double jan1 = DayCount::FromParts(2026, 1, 1);
        AddJob(J1, 7, 3, jan1, Value::Integer(15), "O'Brien 1", {Harbor, Airport});
        // Done; two stops at the harbour.
        AddJob(J2, 7, 3, DayCount::FromParts(2026, 1, 31, 23, 59, 59), Value(), "O'Brien-2",
               {Harbor, Airport, Harbor, Mill});
        AddJob(J3, 7, 3, DayCount::FromParts(2026, 2, 1), Value::Integer(30), "OBrien 3", {Harbor});
        // Mill, Airport, Mill is the round trip among these jobs.
        AddJob(J4, 8, 4, DayCount::FromParts(2026, 1, 15, 9, 30), Value::Integer(30), "50%_off",
               {Mill, Airport, Mill});
        AddJob(J5, 7, 3, DayCount::FromParts(2025, 12, 31, 23, 59, 59), Value::Integer(15), "x",
               {Harbor});
        // J6 and J7 share one release time, which shows how ties are ordered. Their references
        // would fit "50%_" if its signs were read as wildcards.
        AddJob(J6, 9, 0, DayCount::FromParts(2025, 12, 15), Value::Integer(15), "50%Xoff", {});
        AddJob(J7, 9, 0, DayCount::FromParts(2025, 12, 15), Value::Integer(15), "500_off", {});
    }

    // The job numbers listed, top to bottom; empty when no window is open.
    static QStringList Listed() {
        QStringList jobs;
        // Row 0 holds the headings, so jobs start at row 1.
        if (LookupList *w = WindowAccess::Current<LookupList>())
            for (int r = 1; r < w->vsfgJobs->Rows(); ++r)
                jobs << w->vsfgJobs->TextMatrix(r, LookupList::ColJob);
        return jobs;
    }
    // Turns job numbers into the texts that Listed returns. It shares its name with the function
    // that stores the sample jobs; the argument list tells them apart.
    static QStringList Jobs(std::initializer_list<int32_t> serials) {
        QStringList out;
        for (int32_t s : serials)
            out << QString::number(s);
        return out;
    }
    // Answers the date-range window that the lookup is about to show.
    static void AnswerPicker(const QString &from, const QString &to, bool accept) {
        // Must be called before the lookup starts. The lookup does not return until the picker is
        // closed, and this timer fires in the event loop that runs meanwhile. The texts are
        // captured by value because AnswerPicker has returned by then.
        QTimer::singleShot(0, [=] {
            sfrmPickDates *p = WindowAccess::Instance<sfrmPickDates>();
            p->Text1[0]->setText(from);
            p->Text1[1]->setText(to);
            // Button 0 accepts the range and button 1 cancels it.
            p->Command1[accept ? 0 : 1]->click();
        });
    }
};

TEST_F(LookupTest, DriverAndPriorityListsOnAGridColumn) {
    AddDriverRow(-1, "(Built In)", "BI", true, true);
    AddDriverRow(0, "(Not Assigned)", "NA", true, true);
    AddDriverRow(5, "Zed", "ZE", true, true);
    AddDriverRow(6, "Amy", "AM", true, true);
    AddDriverRow(7, "Off Duty", "OD", true, false);
    AddDriverRow(8, "Retired", "RE", false, true);
    AddPriority(0, "(Not Assigned)", "(NA)", 0);
    AddPriority(1, "Standard", "STD", 2);
    AddPriority(2, "Rush", "RUSH", 1);
    Grid grid;
    grid.SetCols(2);
    grid.SetRows(2);
    // The cells hold serial numbers; the combo list of the column supplies the text shown for
    // them.
    grid.SetTextMatrix(1, 0, "5");
    grid.SetTextMatrix(1, 1, "2");

    JobUtilities::SetDriverNameComboList(&grid, 0);
    // Each entry is "#number;text", sorted by name. The built-in driver -1, the unavailable 7 and
    // the inactive 8 are missing, while 0 stays as the choice for no driver.
    EXPECT_EQ(grid.ColComboList(0), "#0;(Not Assigned) |#6;Amy |#5;Zed");
    EXPECT_EQ(grid.TextDisplay(1, 0), "Zed");
    JobUtilities::SetDriverCodeComboList(&grid, 0);
    EXPECT_EQ(grid.ColComboList(0), "#0;NA |#6;AM |#5;ZE");

    JobUtilities::SetPriorityNameComboList(&grid, 1);
    // ListOrder decides the order, so Rush (order 1) comes before Standard (order 2) although its
    // serial number is higher.
    EXPECT_EQ(grid.ColComboList(1), "#0;(Not Assigned) |#2;Rush |#1;Standard");
    EXPECT_EQ(grid.TextDisplay(1, 1), "Rush");
    JobUtilities::SetPriorityCodeComboList(&grid, 1);
    EXPECT_EQ(grid.TextDisplay(1, 1), "RUSH");
}

// The summary of stored stops: removed stops (destination 0) do not count,
// a stop whose destination row is gone counts with an empty name, a job
// without a grid row or without stops is passed over.
TEST_F(LookupTest, StopDetailsFromStoredStops) {
    AddDestination(101, 1, "Harbor");
    AddDestination(102, 1, "Airport");
    AddJob(J1, 7, 3, 46000, Value(), "", {Harbor, 0, Airport});
    // 999999 is a destination number without a row.
    AddJob(J2, 7, 3, 46000, Value(), "", {Harbor, 999999});
    AddJob(J3, 7, 3, 46000, Value(), "", {Airport}); // no grid row
    AddJob(J4, 7, 3, 46000, Value(), "", {});
    Grid grid;
    grid.SetCols(5);
    grid.SetRows(4);
    // The rows are in a different order from the job numbers, so each summary must find its row by
    // the number in column 0.
    const int32_t rows[] = {J2, J4, J1};
    for (int r = 1; r <= 3; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(rows[r - 1]));
        // Marks every result cell, so a row that is passed over can be told from one filled with
        // empty text.
        for (int c = 1; c < 5; ++c)
            grid.SetTextMatrix(r, c, "?");
    }
    // Column 0 holds the job number; the results go to 1 (stop list), 2 (legs), 3 (pickup) and 4
    // (delivery). The query selects every job, including J3, which has no row in the grid.
    JobUtilities::RefreshGridJobStopDetails(&grid, 0, 1, 2, 3, 4,
                                            {"Select SerialNumber from Job", {}});
    auto row = [&](int r) {
        return QStringList{grid.TextMatrix(r, 1), grid.TextMatrix(r, 2), grid.TextMatrix(r, 3),
                           grid.TextMatrix(r, 4)};
    };
    const QString harbor = "Harbor Inc\r\n1 Main St", airport = "Airport Inc\r\n1 Main St";
    // The removed stop between the two leaves no trace: the job counts as a plain trip of two
    // stops, so its legs are empty.
    EXPECT_EQ(row(3),
              (QStringList{harbor + "\r\n\r\n" + airport, "", "Harbor Inc", "Airport Inc"}));
    // The lost destination still counts as a second stop. Legs is therefore empty and not "?", and
    // the list ends with the separator before an empty block.
    EXPECT_EQ(row(1), (QStringList{harbor + "\r\n\r\n", "", "Harbor Inc", ""}));
    EXPECT_EQ(row(2), (QStringList{"?", "?", "?", "?"}));
}

// Each lookup's jobs, newest release first, each job once.
TEST_F(LookupTest, EachLookupSelectsItsJobs) {
    Jobs();
    const double jan1 = DayCount::FromParts(2026, 1, 1), jan31 = DayCount::FromParts(2026, 1, 31);
    struct Case {
        LookupQueries::Lookup lookup;
        QStringList jobs;
    };
    // The table number chooses the column that is matched: 105 the client, 106 the courier, 103 a
    // destination on the trip. ByTable may return nothing, so its result is dereferenced here,
    // where a range is given. "O'Brien*" misses J3, whose reference has no apostrophe, and "o'b*-"
    // shows that case does not matter. J7 comes before J6 at the same release time, so the higher
    // job number goes first.
    const Case cases[] = {
        // The range holds the whole of January 31, not February 1 at midnight.
        {*LookupQueries::ByTable(105, 7, jan1, jan31), Jobs({J2, J1})},
        {*LookupQueries::ByTable(106, 4, jan1, jan31), Jobs({J4})},
        // Two stops at the harbour list the job once.
        {*LookupQueries::ByTable(103, Harbor, jan1, jan31), Jobs({J2, J1})},
        {LookupQueries::ByDateReleased(jan1, jan31), Jobs({J2, J4, J1})},
        {LookupQueries::ByClientReference("O'Brien*"), Jobs({J2, J1})},
        {LookupQueries::ByClientReference("o'b*-"), Jobs({J2})},
        // A typed % or _ matches itself; * is the only wildcard.
        {LookupQueries::ByClientReference("50%_"), Jobs({J4})},
        {LookupQueries::ByClientReference("50*off"), Jobs({J4, J7, J6})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lookup.Caption.toStdString());
        LookupList::LoadJobs(c.lookup.Selection, c.lookup.Caption);
        // The comparison covers the order too, and a job that joins several matching stops would
        // appear twice.
        EXPECT_EQ(Listed(), c.jobs);
        ASSERT_TRUE(WindowAccess::Current<LookupList>());
        EXPECT_EQ(WindowAccess::Current<LookupList>()->windowTitle(), c.lookup.Caption);
    }
    // Without dates, or for a table number that has no lookup such as 120, there is nothing to
    // select.
    EXPECT_FALSE(LookupQueries::ByTable(105, 7, 0, 0));
    EXPECT_FALSE(LookupQueries::ByTable(120, 7, jan1, jan31));
    EXPECT_EQ(LookupQueries::ByClientReference("O'Brien*").Caption,
              "Jobs where Client Reference Number starts with 'O'Brien*'");
    EXPECT_EQ(LookupQueries::ByDateReleased(jan1, jan31).Caption,
              "Jobs where Release Date is from 1/1/2026 through 1/31/2026");
    // The typed % and _ are escaped with a backslash, * becomes %, ? stays as it is, and a final %
    // makes it a "starts with" search. That is why the typed * at the end yields two percent
    // signs.
    EXPECT_EQ(LookupQueries::ReferencePattern("a%b_c?*"), "a\\%b\\_c?%%");
    EXPECT_TRUE(dialogs->Messages().isEmpty());
}

// The list's columns for a done job and for a round trip.
TEST_F(LookupTest, ListShowsStatusNamesAndStops) {
    Jobs();
    // A lone * matches every reference, so all seven jobs are listed.
    LookupList::LoadJobs(LookupQueries::ByClientReference("*").Selection);
    LookupList *w = WindowAccess::Current<LookupList>();
    ASSERT_TRUE(w);
    EXPECT_FALSE(WinWaitWin::Instance(false));
    Grid *g = w->vsfgJobs;
    EXPECT_TRUE(g->ColHidden(LookupList::ColStops));
    auto shown = [&](int32_t job) {
        // Rows are ordered by release, so the job is searched by number; the 1 added skips the
        // heading row. A job that is not listed would give row 0, the headings.
        const int r = Listed().indexOf(QString::number(job)) + 1;
        QStringList cells;
        for (int c = 0; c < LookupList::ColumnCount; ++c)
            if (c != LookupList::ColStops)
                cells << g->TextDisplay(r, c);
        return cells;
    };
    // Harbor, Airport, Harbor, Mill is four stops and three legs. It ends elsewhere than it began,
    // so there is no "RT", and the null status reads "Done".
    EXPECT_EQ(shown(J2),
              (QStringList{"2026000002", "Done", "Rush", "1/31/2026 - 11:59 pm", "Carl", " 3",
                           "Harbor Inc", "Multiple Stops", "O'Brien-2", "Dock 4"}));
    // Status 30 is shown as "DIR". With one turning point the delivery is named: Airport.
    EXPECT_EQ(shown(J4), (QStringList{"2026000004", "DIR", "Rush", "1/15/2026 - 09:30 am", "Dora",
                                      "RT", "Mill Inc", "Airport Inc", "50%_off", "Dock 4"}));
    // Jobs without stops keep their question marks.
    EXPECT_EQ(shown(J6).mid(5, 3), (QStringList{"?", "?", "?"}));
    // A loaded list starts with its first job selected.
    EXPECT_EQ(g->Row(), 1);

    // The Released heading sorts by the time, not by its text.
    emit g->horizontalHeader()->sectionClicked(LookupList::ColReleased);
    // Sorted as text, "1/1/2026" would come before "12/15/2025". J7 and J6 have the same time and
    // keep their order in both directions.
    EXPECT_EQ(Listed(), Jobs({J7, J6, J5, J1, J4, J2, J3}));
    emit g->horizontalHeader()->sectionClicked(LookupList::ColReleased);
    EXPECT_EQ(Listed(), Jobs({J3, J2, J4, J1, J5, J7, J6}));
}

// Through the date-range window: a cancelled window lists nothing and leaves
// an open list as it was; an accepted one lists the client's jobs.
TEST_F(LookupTest, LookupByClientAsksForTheReleaseRange) {
    Jobs();
    // The cancelled answer comes first, while no list is open, to show that cancelling opens none.
    AnswerPicker("1/1/2026", "1/31/2026", false);
    LookupList::StartLookup(105, 7);
    EXPECT_FALSE(WindowAccess::Current<LookupList>());

    AnswerPicker("1/1/2026", "1/31/2026", true);
    LookupList::StartLookup(105, 7);
    EXPECT_EQ(Listed(), Jobs({J2, J1}));
    ASSERT_TRUE(WindowAccess::Current<LookupList>());
    EXPECT_EQ(WindowAccess::Current<LookupList>()->windowTitle(), "Lookup by Client");
    // The range chosen in the picker must not stay behind in the shared report dates, where it
    // would outlast the lookup.
    EXPECT_EQ(KVTGlobals::ReportStartDate, 0);

    AnswerPicker("1/1/2026", "1/31/2026", false);
    // Courier 4 has only J4 in January, so the client's two jobs still being listed shows that the
    // cancelled lookup changed nothing.
    LookupList::StartLookup(106, 4);
    EXPECT_EQ(Listed(), Jobs({J2, J1}));

    // A refused date keeps the picker open for correction; the corrected
    // range is looked up.
    bool stayedOpen = false;
    // One callback makes both attempts, because StartLookup returns only when the picker closes.
    // Capturing by reference works here since this function is still waiting in that call.
    QTimer::singleShot(0, [&] {
        sfrmPickDates *p = WindowAccess::Instance<sfrmPickDates>();
        p->Text1[0]->setText("13/45/2026");
        p->Text1[1]->setText("1/31/2026");
        p->Command1[0]->click();
        // Read between the two clicks: the same window must still be up after the refusal.
        stayedOpen = p->isVisible() && WindowAccess::Instance<sfrmPickDates>() == p;
        // Only the first date is typed again; the second box must have kept its text for the range
        // to be complete.
        p->Text1[0]->setText("1/1/2026");
        p->Command1[0]->click();
    });
    LookupList::StartLookup(105, 7);
    EXPECT_EQ(dialogs->Messages(), QStringList{"This date doesn't make sense!"});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Listed(), Jobs({J2, J1}));
    EXPECT_EQ(WindowAccess::Current<LookupList>()->windowTitle(), "Lookup by Client");
}

// No job: the message, and an open list goes.
TEST_F(LookupTest, NothingFoundClosesTheList) {
    Jobs();
    // The search finds references that start with the text, so no * is needed to match "O'Brien 1"
    // and "O'Brien-2".
    LookupList::StartLookupByClientRefrence("O'Brien");
    ASSERT_TRUE(WindowAccess::Current<LookupList>());
    LookupList::StartLookupByClientRefrence("Nobody");
    EXPECT_EQ(dialogs->Messages(), QStringList{"No Jobs fit the search criteria."});
    // An old result left open under the message could be taken for the result of the new search.
    EXPECT_FALSE(WindowAccess::Current<LookupList>());
    EXPECT_FALSE(WinWaitWin::Instance(false));
}

// A double click opens the job in the editor; the trip label shows the
// clicked job's stops; Print shows the list without its hidden stop column.
TEST_F(LookupTest, EditTripInfoAndPrint) {
    Jobs();
    LookupList::StartLookupByDateReleased(DayCount::FromParts(2026, 1, 1),
                                          DayCount::FromParts(2026, 1, 31));
    LookupList *w = WindowAccess::Current<LookupList>();
    ASSERT_TRUE(w);
    // Newest first the rows are J2, J4, J1, so row 3 is J1.
    w->vsfgJobs->SetRow(3);
    emit w->vsfgJobs->DblClick();
    EXPECT_EQ(edited, QStringList{"LoadEditJob(2026000001,7,1)"});

    // The handler is called directly and works from the current row, still J1.
    w->vsfgJobs_MouseDown();
    // Asks whether the label would show if the window did, so the check does not depend on the
    // window being on screen.
    EXPECT_TRUE(w->lblInformation->isVisibleTo(w));
    EXPECT_EQ(w->lblInformation->text(),
              "Trip Info:\n\nHarbor Inc\n1 Main St\n\nAirport Inc\n1 Main St");
    // Moving to another row hides the label, which would otherwise describe the wrong job.
    w->vsfgJobs->SetRow(2);
    EXPECT_FALSE(w->lblInformation->isVisibleTo(w));

    w->cmdPrintList->click();
    ASSERT_TRUE(sfrmPPreview::IsLoaded());
    const PrintDocument &doc = WindowAccess::Instance<sfrmPPreview>()->VSPrinter1->Doc();
    // Stops the test here if there is no page, since page 0 is read next.
    ASSERT_GE(doc.PageCount(), 1);
    const QString texts = doc.Pages()[0].Texts().join(' ');
    EXPECT_TRUE(texts.contains("Jobs where Release Date is from 1/1/2026 through 1/31/2026"));
    EXPECT_TRUE(texts.contains("Pickup"));
    EXPECT_TRUE(texts.contains("50%_off"));
    EXPECT_TRUE(texts.contains("Done"));
    // Street addresses appear only in the hidden stop column, so finding one would mean that the
    // column was printed.
    EXPECT_FALSE(texts.contains("Main St")) << "the stop addresses stay hidden";
    // Printing must leave the column widths of the list on screen at their usual values.
    EXPECT_EQ(w->vsfgJobs->ColWidth(LookupList::ColSpecialInst), 2000);
    // Every printed text has the room it needs: the job number, status,
    // priority and reference whole, never cut at the column's edge.
    EXPECT_TRUE(texts.contains("2026000001"));
    // Each text on each page is measured in its own font against the width of its box, with one
    // unit allowed for rounding.
    for (const DocPage &page : doc.Pages())
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text)
                EXPECT_LE(doc.Metrics().TextWidth(item.text, item.font), item.rect.width() + 1)
                    << item.text.toStdString();
}
