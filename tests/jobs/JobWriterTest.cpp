// Writing a job, a scheduled job and their rows in one transaction.
#include "jobs/EditJobFormState.h"
#include "jobs/JobOpeners.h"
#include "jobs/JobSaveFixture.h"
#include "shared/SHARED_DebugLogModule.h"

using namespace JobWriter;

// Saves jobs through the writer and reads the tables back to see which rows, numbers and flags
// were written. Most tests save a new job, turn it into the record a window would hold after
// loading it, change that and save again; the flags on the record decide which rows are rewritten.
// A save that cannot finish must leave the tables as they were, whether a row is missing, a stop
// has no serial or the external job is already taken. The opener hooks are tried with the result
// of a real save.
TEST_F(JobSaveTest, NewJobWritesTheJobItsStopsAndLineItemsUnderItsSerial) {
    JobRecord job = NewJob();
    // The arrival of the last stop is also stored on the job itself, as DateTimeDropped, with date
    // and time joined into one value.
    job.Stops[2].DateArrived = "12/14/2026";
    job.Stops[2].TimeArrived = "9:45 am";
    job.Stops[1].ContactPerson = "A contact person far too long for its field";
    job.Status = 30;
    const SaveResult r = Save(job);

    ASSERT_EQ(r.outcome, Outcome::Saved);
    EXPECT_TRUE(r.NewRow);
    EXPECT_EQ(r.JobNumber, 2026000001); // ten digits, the year first
    SqliteResult row = Jobs("SELECT * FROM Job");
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.At(0, "SerialNumber").ToLong(), 2026000001);
    EXPECT_EQ(row.At(0, "ChangeNumber").ToLong(), 1);
    EXPECT_EQ(row.At(0, "ClientNumber").ToLong(), 7);
    EXPECT_EQ(row.At(0, "Requestor").ToText(), "Mary");
    EXPECT_EQ(row.At(0, "UnDone").ToLong(), 30);
    // -1 marks a job still to be invoiced; an invoiced job has Null here.
    EXPECT_EQ(row.At(0, "UnInvoiced").ToLong(), -1);
    EXPECT_EQ(row.At(0, "TotalAmt").ToCurrency(), Currency::FromScaled(350000));
    // A missing courier is stored as 0 and a missing dispatch time as the zero date, whereas an
    // empty external number or instruction becomes Null.
    EXPECT_EQ(row.At(0, "CourierNumber").ToLong(), 0);
    EXPECT_EQ(row.At(0, "DateTimeDispatched").ToDate(), 0); // the zero date, not Null
    EXPECT_TRUE(row.At(0, "ExternalJobNumber").IsNull());
    EXPECT_TRUE(row.At(0, "SpecialInst").IsNull());
    EXPECT_EQ(row.At(0, "DateTimeDropped").ToDate(), DayCount::FromParts(2026, 12, 14, 9, 45));

    SqliteResult stops = Jobs("SELECT * FROM JobStop ORDER BY SortOrder");
    ASSERT_EQ(stops.rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stops.At(i, "JobNumber").ToLong(), 2026000001);
        // The stops come to the save with their serials, and these must be stored unchanged; the
        // line items get theirs from the save.
        EXPECT_EQ(stops.At(i, "SerialNumber").ToLong(), job.Stops[i].SerialNumber);
        EXPECT_EQ(stops.At(i, "DestinationID").ToLong(), 11 + int(i));
        EXPECT_EQ(stops.At(i, "SortOrder").ToLong(), int(i) + 1);
    }
    EXPECT_EQ(stops.At(1, "ContactPerson").ToText(), "A contact person far too lon"); // 28
    EXPECT_TRUE(stops.At(0, "ContactPerson").IsNull());

    SqliteResult items = Jobs("SELECT * FROM JobLineItem ORDER BY SortOrder");
    ASSERT_EQ(items.rows.size(), 4u);
    EXPECT_EQ(items.At(0, "SerialNumber").ToLong(), 1);
    EXPECT_EQ(items.At(3, "SerialNumber").ToLong(), 4);
    // Currency counts in ten-thousandths, so 130000 is $13.00, and the job's total of 350000 above
    // is $35.00.
    EXPECT_EQ(items.At(3, "Amount").ToCurrency(), Currency::FromScaled(130000));
    EXPECT_EQ(items.At(0, "DriverRate").ToCurrency(), Currency::FromScaled(5000)); // 50% as 0.5
    EXPECT_EQ(items.At(3, "JobNumber").ToLong(), 2026000001);
    // Four line items took four numbers from this counter; the three stops took theirs from
    // counter 122.
    EXPECT_EQ(Counter(121), 4);
    // The serials were reserved when the stops were made; the save took the
    // change numbers alone.
    EXPECT_EQ(Counter(122), 3);
    EXPECT_EQ(Counter(122, "SerialNum"), 3);
}

TEST_F(JobSaveTest, EditedJobWritesOnlyChangedRowsAndRenumbersAfterARemovedStop) {
    const JobRecord first = NewJob();
    const SaveResult saved = Save(first);
    // Without this step the stops would still be marked as new and the line items would lack the
    // serials they were stored under.
    JobRecord job = Loaded(first, saved, ItemSerials(saved.JobNumber));

    // Only the second stop changed: only it gets a new change number.
    job.Stops[1].Modified = true;
    job.Stops[1].ContactPerson = "REQUIRED";
    ASSERT_EQ(Save(job).outcome, Outcome::Saved);
    // Sorted by serial, which does not change, so the rows can be matched to the stops as they
    // were first made.
    SqliteResult stops = Jobs("SELECT ChangeNumber, SortOrder, ContactPerson FROM JobStop "
                              "ORDER BY SerialNumber");
    EXPECT_EQ(stops.At(0, "ChangeNumber").ToLong(), 1);
    // The first save used change numbers 1 to 3 for the stops, so the one rewritten stop takes 4
    // and the others keep 1 and 3.
    EXPECT_EQ(stops.At(1, "ChangeNumber").ToLong(), 4);
    EXPECT_EQ(stops.At(2, "ChangeNumber").ToLong(), 3);
    EXPECT_EQ(stops.At(1, "SortOrder").ToLong(), 2);
    EXPECT_EQ(stops.At(1, "ContactPerson").ToText(), "REQUIRED");
    // Still 4, the highest number of the first save: no line item was rewritten.
    EXPECT_EQ(Jobs("SELECT MAX(ChangeNumber) FROM JobLineItem").rows[0][0].ToLong(), 4);

    // The first stop removed: it moves to the end with destination 0 and
    // every row is rewritten, the others numbered 1, 2.
    JobWriter::StopRow removed = job.Stops[0];
    removed.DestinationID = 0;
    removed.Active = false;
    job.Stops.erase(job.Stops.begin());
    job.Stops.push_back(removed);
    // This flag has all the stops written, which the new order needs, since the stops that moved
    // up are not all marked Modified.
    job.StopsReordered = true;
    ASSERT_EQ(Save(job).outcome, Outcome::Saved);
    stops = Jobs("SELECT SerialNumber, DestinationID, SortOrder FROM JobStop ORDER BY SortOrder");
    ASSERT_EQ(stops.rows.size(), 3u);
    EXPECT_EQ(stops.At(0, "DestinationID").ToLong(), 12);
    EXPECT_EQ(stops.At(0, "SortOrder").ToLong(), 1);
    EXPECT_EQ(stops.At(1, "SortOrder").ToLong(), 2);
    EXPECT_EQ(stops.At(2, "SerialNumber").ToLong(), removed.SerialNumber);
    EXPECT_EQ(stops.At(2, "DestinationID").ToLong(), 0);
    // A stop without a destination is given 999, so it sorts after the stops in use; its row stays
    // under its old serial.
    EXPECT_EQ(stops.At(2, "SortOrder").ToLong(), 999);
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 1);
}

TEST_F(JobSaveTest, ARowFoundMissingLeavesNothingWritten) {
    const JobRecord first = NewJob();
    const SaveResult saved = Save(first);
    JobRecord job = Loaded(first, saved, ItemSerials(saved.JobNumber));
    // One change each to the job, a stop and the line items, so that a save stopped halfway would
    // leave a trace in some table.
    job.Reference = "Changed";
    job.Stops[0].Modified = true;
    job.LineItems.push_back(NewItem(2, "Extra", "$5.00")); // a new row too

    struct Case {
        const char *name;
        // Takes the test and the record as arguments, because a lambda used as a plain function
        // pointer cannot capture them.
        void (*lose)(JobSaveTest &, const JobRecord &);
        Outcome outcome;
        QString message;
    };
    // The rows lost are not put back, so in the second case the stop is missing too. JobNotFound
    // is still the outcome, which shows that the job is looked for before its stops.
    const Case cases[] = {
        {"stop",
         [](JobSaveTest &t, const JobRecord &j) {
             t.File("Jobs.kv3")
                 ->Execute("DELETE FROM JobStop WHERE SerialNumber = ?",
                           {Value::Long(j.Stops[0].SerialNumber)});
         },
         Outcome::StopNotFound,
         "Job Stop " + QString::number(job.Stops[0].SerialNumber) + " not found !"},
        {"job",
         [](JobSaveTest &t, const JobRecord &j) {
             t.File("Jobs.kv3")
                 ->Execute("DELETE FROM Job WHERE SerialNumber = ?", {Value::Long(j.JobNumber)});
         },
         Outcome::JobNotFound, "Job " + QString::number(job.JobNumber) + " not found !"},
    };
    for (const Case &c : cases) {
        // Counted anew for each case and before the save, so any line item added by the failed
        // save makes the difference.
        const int64_t items = Count("Jobs.kv3", "JobLineItem");
        c.lose(*this, job);
        const SaveResult r = Save(job);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(FailureMessage(job, r), c.message) << c.name;
        // Neither the new line item nor the job's changes were written; a
        // second Accept therefore cannot add the new row twice.
        EXPECT_EQ(Count("Jobs.kv3", "JobLineItem"), items) << c.name;
        EXPECT_EQ(Jobs("SELECT COUNT(*) FROM Job WHERE Reference = 'Changed'").rows[0][0].ToLong(),
                  0)
            << c.name;
    }

    JobRecord lost = Loaded(first, saved, ItemSerials(saved.JobNumber));
    // Number 0 makes the save add a job, while the fourth line item is marked as an existing row
    // to be changed.
    lost.JobNumber = 0; // a new job whose last line item row vanished
    lost.LineItems[3].Modified = true;
    lost.LineItems[3].SerialNumber = 999;
    const SaveResult r = Save(lost);
    EXPECT_EQ(r.outcome, Outcome::LineItemNotFound);
    EXPECT_EQ(FailureMessage(lost, r), "Job Line Item 999 not found !");
    // The second case above removed the only job row, so 0 here means that the new job was not
    // left behind when its line item failed.
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 0);
}

TEST_F(JobSaveTest, AStopWithoutSerialEndsTheProgramBeforeAnythingIsWritten) {
    JobRecord job = NewJob();
    // The second of three stops, so a good stop comes before the bad one and must not be written
    // either.
    job.Stops[1].SerialNumber = 0;
    try {
        Save(job);
        // Reached only if Save returns; the fixture turns the end of the program into the
        // exception caught below.
        FAIL() << "the program went on";
    } catch (const ProgramEnded &e) {
        EXPECT_EQ(e.Text, "Job Stop ID is 0.");
        EXPECT_EQ(e.Caption, "Internal Error");
    }
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 0);
    EXPECT_EQ(Count("Jobs.kv3", "JobStop"), 0);
    EXPECT_EQ(Count("Jobs.kv3", "JobLineItem"), 0);
}

TEST_F(JobSaveTest, ScheduledJobWritesItsFlagsAndKeepsATimeTypedWithoutADate) {
    JobRecord job = NewJob();
    job.IsScheduledJob = true;
    const ScheduleBoxes boxes = ScheduleBoxes::NewJobDefaults(); // Monday to Friday, every week
    // Monday to Friday are the bits 2 + 4 + 8 + 16 + 32, which is the 62 read back below.
    job.DayFlags = boxes.DayFlags();
    job.WeekFlags = boxes.WeekFlags();
    job.Active = true;
    // Without a date the time alone is kept, as a part of a day: 7:30 is 7.5 / 24, or 0.3125.
    job.ReleaseDateTime = ScheduledReleaseTime("", "7:30 am");
    const SaveResult r = Save(job);
    ASSERT_EQ(r.outcome, Outcome::Saved);
    EXPECT_EQ(r.JobNumber, 1); // counted plainly, no year
    SqliteResult row = Rows("SchdJobs.kv3", "SELECT * FROM ScheduledJob");
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.At(0, "DayFlags").ToLong(), 62);
    EXPECT_EQ(row.At(0, "WeekFlags").ToLong(), 1);
    EXPECT_TRUE(row.At(0, "Active").ToBool());
    EXPECT_DOUBLE_EQ(row.At(0, "ReleaseTime").ToDate(), 7.5 / 24);
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 0);
    // Only the job itself goes to SchdJobs.kv3; its stops and line items are in Jobs.kv3 under the
    // scheduled number 1.
    EXPECT_EQ(Jobs("SELECT COUNT(*) FROM JobStop WHERE JobNumber = 1").rows[0][0].ToLong(), 3);
    EXPECT_EQ(Jobs("SELECT COUNT(*) FROM JobLineItem WHERE JobNumber = 1").rows[0][0].ToLong(), 4);

    EXPECT_DOUBLE_EQ(ScheduledReleaseTime("12/15/2026", "7:30 am"),
                     DayCount::FromParts(2026, 12, 15, 7, 30));
    // With neither date nor time the result is 0, the value for no release time.
    EXPECT_EQ(ScheduledReleaseTime("", ""), 0);
}

TEST_F(JobSaveTest, ClearingTheInvoicedFlagNamesTheInvoiceAndTickingItKeepsIt) {
    const JobRecord first = NewJob();
    const SaveResult saved = Save(first);
    // Puts the row in the state of an invoiced job: an invoice number, and Null in place of the -1
    // that a new job gets.
    File("Jobs.kv3")->Execute("UPDATE Job SET InvoiceNumber = 2026000042, UnInvoiced = NULL");
    JobRecord job = Loaded(first, saved, ItemSerials(saved.JobNumber));

    job.JobHasBeenInvoiced = true;
    SaveResult r = Save(job);
    // 0 means that no invoice was cleared, so the caller has nothing to remind the person of.
    EXPECT_EQ(r.ClearedInvoice, 0);
    SqliteResult row = Jobs("SELECT InvoiceNumber, UnInvoiced FROM Job");
    EXPECT_EQ(row.At(0, "InvoiceNumber").ToLong(), 2026000042);
    EXPECT_TRUE(row.At(0, "UnInvoiced").IsNull());

    job.JobHasBeenInvoiced = false;
    r = Save(job);
    // The save wipes the number from the row, so the result is where the caller can still learn
    // which invoice to name.
    EXPECT_EQ(r.ClearedInvoice, 2026000042);
    row = Jobs("SELECT InvoiceNumber, UnInvoiced FROM Job");
    EXPECT_TRUE(row.At(0, "InvoiceNumber").IsNull());
    EXPECT_EQ(row.At(0, "UnInvoiced").ToLong(), -1);
}

TEST_F(JobSaveTest, ADoneJobStoresNullAndTheOpenerIsToldByWhereItOpenedFrom) {
    QStringList told;
    // The hooks write what they are told into one list, so their order is checked along with the
    // values. All of them refer to told and are cleared at the end of the test.
    JobOpeners::DispatchUpdateJob = [&](int32_t s, int16_t st, int32_t p, double, int32_t c,
                                        bool si, const QString &t) {
        told << QString("dispatch %1 %2 %3 %4 %5 %6").arg(s).arg(st).arg(p).arg(c).arg(si).arg(t);
    };
    JobOpeners::SchedJobsUpdateJob = [&](bool n, int32_t s, const QString &ref, bool a) {
        told << QString("sched %1 %2 %3 %4").arg(n).arg(s).arg(ref).arg(a);
    };
    JobOpeners::ExternalJobListLocalJobUpdated = [&](int32_t e) {
        told << QString("web %1").arg(e);
    };
    JobOpeners::DispatchEditJobComplete = [&] { told << "complete"; };

    JobRecord job = NewJob();
    job.Status = 50;
    // The blanks at both ends are there to be trimmed: the dispatch entry below ends in "Ring
    // twice".
    job.SpecialInstructions = " Ring twice ";
    job.ExternalJobNumber = 57;
    const SaveResult r = Save(job);
    // 50 is done, and a done job has Null in UnDone instead of the number.
    EXPECT_TRUE(Jobs("SELECT UnDone FROM Job").rows[0][0].IsNull());
    EXPECT_EQ(Jobs("SELECT ExternalJobNumber FROM Job").rows[0][0].ToLong(), 57);

    // Ten calls give four entries, so the other calls tell nobody. Origin 1 is the dispatch
    // window, as in the save flow test.
    for (int16_t from : {1, 3, 7, 11, 21}) {
        JobOpeners::Notify(from, 50, r, 57);
        JobOpeners::NotifyEditComplete(from);
    }
    // In the dispatch entry the numbers after the serial are status 50, then 1, 0 and 1 for p, c
    // and si. The entry for scheduled jobs ends in the reference "PO 1" and a 0 for not active.
    EXPECT_EQ(told, QStringList({"dispatch 2026000001 50 1 0 1 Ring twice", "complete",
                                 "sched 1 2026000001 PO 1 0", "web 57"}));
    JobOpeners::DispatchUpdateJob = nullptr;
    JobOpeners::SchedJobsUpdateJob = nullptr;
    JobOpeners::ExternalJobListLocalJobUpdated = nullptr;
    JobOpeners::DispatchEditJobComplete = nullptr;
}

TEST_F(JobSaveTest, AWebJobTakenInElsewhereIsNotTakenInTwice) {
    JobRecord job = NewJob();
    job.ExternalJobNumber = 57;
    ASSERT_EQ(Save(job).outcome, Outcome::Saved);

    // A new record with its own stop serials; the external number 57 is all that ties it to the
    // first job.
    JobRecord again = NewJob();
    again.ExternalJobNumber = 57;
    const SaveResult r = Save(again);
    EXPECT_EQ(r.outcome, Outcome::ExternalJobTaken);
    // The result carries the number of the job that holds 57, which the message needs and which
    // lets a caller open that job.
    EXPECT_EQ(r.LocalJob, 2026000001);
    EXPECT_EQ(FailureMessage(again, r),
              "Local job 2026000001 already exists for this external job!  Edit the local job?");
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 1);
    // Three stops belong to the first job, so none of the second job's stops were written.
    EXPECT_EQ(Count("Jobs.kv3", "JobStop"), 3);
}
