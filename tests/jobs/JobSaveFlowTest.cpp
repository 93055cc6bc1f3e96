// A whole save as Accept runs it: checks, status, rows, messages, opener.
#include "jobs/JobEraser.h"
#include "jobs/JobSaveFlow.h"
#include "jobs/JobSaveFixture.h"
#include "jobs/JobOpeners.h"

using namespace JobSaveFlow;

namespace {
// Everything there for a done job: dispatched, both ends arrived, priced.
JobSaveInput DoneInput(JobWriter::JobRecord job) {
    JobSaveInput in;
    in.Requester = "Mary";
    // The job is moved into the input first, so the status fields below read from in.Job; the
    // parameter is empty-handed from here on.
    in.Job = std::move(job);
    auto &s = in.Status;
    s.CallInDateTime = in.Job.CallInDateTime;
    s.ReleaseDateTime = in.Job.ReleaseDateTime;
    // Dispatch reuses the release time, since the status needs only a dispatch time that is not 0.
    s.DispatchDateTime = in.Job.ReleaseDateTime;
    s.ClientNumber = 7;
    // Fixed at 3 to match NewJob()'s default number of stops; a test that passes another number
    // must set this itself.
    s.ActiveStops = 3;
    s.DriverId = 3;
    s.FirstStopArrived = s.LastStopArrived = true;
    s.TotalCharges = in.Job.TotalCharges;
    return in;
}
} // namespace

TEST_F(JobSaveTest, RefusedSavesWriteNothingAndSayWhy) {
    JobStatusRule::ContactPersonRefusal memory;
    // Read once, so that the second Accept further down lies an exact 20 seconds after the
    // refusal.
    const double now = DayCount::Now();
    struct Case {
        const char *name;
        void (*change)(JobSaveInput &);
        Refusal refusal;
        QString message;
    };
    // The contact-person case has to stay last: its refusal is what the shared memory must hold
    // when the second Accept comes after the loop.
    const Case cases[] = {
        {"no requester", [](JobSaveInput &in) { in.Requester.clear(); }, Refusal::Requester,
         "Requester's Name must be filled in."},
        {"no reference", [](JobSaveInput &in) { in.ReferenceDone = false; }, Refusal::Reference,
         "This Client requires a Reference Number for each Job."},
        {"no contact person", [](JobSaveInput &in) { in.Status.ContactPersonDone = false; },
         Refusal::ContactPerson, "This Client requires 'Contact Person' to be filled in for each Job."},
    };
    for (const Case &c : cases) {
        // A fresh complete input for each case, so the one change made to it is the only reason to
        // refuse.
        JobSaveInput in = DoneInput(NewJob());
        c.change(in);
        const SaveOutcome out = WriteChanges(in, memory, now);
        EXPECT_TRUE(out.Abort) << c.name;
        EXPECT_EQ(out.refusal, c.refusal) << c.name;
        EXPECT_EQ(dialogs->Last().text, c.message) << c.name;
        EXPECT_EQ(Msg::Icon(dialogs->Last().style), Msg::Critical) << c.name;
        // The table is not emptied between cases, so a row written by an earlier refusal would
        // show up here too.
        EXPECT_EQ(Count("Jobs.kv3", "Job"), 0) << c.name;
    }
    // The second Accept right after the contact-person refusal saves with 40.
    JobSaveInput again = DoneInput(NewJob());
    again.Status.ContactPersonDone = false;
    again.Requester = "   "; // blanks pass the check and are stored as Null
    // Times are in days, so 20.0 / 86400 is 20 seconds. With the clock at 10:00:00 both Accepts
    // fall in the same minute, and the memory lets the second one through.
    const SaveOutcome out = WriteChanges(again, memory, now + 20.0 / 86400);
    EXPECT_FALSE(out.Abort);
    // The missing contact person still holds the job at 40, although everything else is there for
    // 50.
    EXPECT_EQ(out.Status, 40);
    EXPECT_EQ(Jobs("SELECT UnDone FROM Job").rows[0][0].ToLong(), 40);
    EXPECT_EQ(dialogs->Last().text, "New Job Serialnumber is 2026000001");
}

TEST_F(JobSaveTest, SavedJobsAreAnnouncedAfterTheCommit) {
    JobStatusRule::ContactPersonRefusal memory;
    QStringList told;
    // Stands in for the dispatch window. The lambda holds a reference to told, so the hook must be
    // cleared before this test ends.
    JobOpeners::DispatchUpdateJob = [&](int32_t s, int16_t st, int32_t, double, int32_t, bool,
                                                const QString &) {
        // Counts the job rows at the moment of the call; a call made before the row was written
        // would record 0 as its third number.
        told << QString("%1 %2 %3").arg(s).arg(st).arg(Count("Jobs.kv3", "Job"));
    };

    JobSaveInput cod = DoneInput(NewJob());
    // The flag is kept twice, in the record that is stored and in the inputs the status is derived
    // from, so both are set.
    cod.Job.COD = cod.Status.COD = true;
    // Currency counts in ten-thousandths, so 100 is one cent: charges of $35.00 (350000) leave
    // credits of $34.99 (349900).
    cod.Status.TotalCredits = cod.Status.TotalCharges - Currency::FromScaled(100); // a cent short
    // 1 makes the dispatch hook the one that is told about the save.
    cod.FromWhere = 1;
    SaveOutcome out = WriteChanges(cod, memory, DayCount::Now());
    EXPECT_FALSE(out.Abort);
    EXPECT_EQ(out.Status, 45);
    // The whole list is compared, which fixes the order as well: the C.O.D. notice comes before
    // the serial number, and nothing else is shown.
    EXPECT_EQ(dialogs->Messages(),
              QStringList({"This is a COD job.  Leaving on Dispatch Screen until payments are "
                           "collected from Driver.",
                           "New Job Serialnumber is 2026000001"}));
    EXPECT_EQ(told, QStringList({"2026000001 45 1"})); // told once the row is there
    // Cleared before the saves below, which would otherwise add to told as well.
    JobOpeners::DispatchUpdateJob = nullptr;

    JobSaveInput scheduled = DoneInput(NewJob());
    scheduled.Job.IsScheduledJob = true;
    out = WriteChanges(scheduled, memory, DayCount::Now());
    // Scheduled jobs have a count of their own, so this is 1 although a job numbered 2026000001
    // exists already.
    EXPECT_EQ(dialogs->Last().text, "New Scheduled Job Serialnumber is 1");

    // An invoiced job whose box was cleared: saved, then the reminder.
    File("Jobs.kv3")->Execute("UPDATE Job SET InvoiceNumber = 2026000042");
    // Loaded takes just the job number from the result, so a hand-made one is enough here.
    JobWriter::SaveResult first;
    first.JobNumber = 2026000001;
    // JobHasBeenInvoiced is not set on the record while the row now carries an invoice number,
    // which is how a cleared box looks to the save.
    JobSaveInput edit = DoneInput(Loaded(cod.Job, first, ItemSerials(2026000001)));
    const size_t shown = dialogs->prompts.size();
    out = WriteChanges(edit, memory, DayCount::Now());
    // DoneInput leaves Status.COD off although the record still has COD set, so the job reaches 50
    // and is not held at 45 again.
    EXPECT_EQ(out.Status, 50);
    // Exactly one new prompt: an edited job gets the reminder but no new serial number message.
    ASSERT_EQ(dialogs->prompts.size(), shown + 1);
    EXPECT_EQ(dialogs->Last().text, "You have cleared the 'Job is Invoiced' flag.  Be sure to "
                                    "reprint Invoice Number 2026000042");
}

TEST_F(JobSaveTest, AWebJobTakenInMeanwhileOffersTheLocalJob) {
    JobStatusRule::ContactPersonRefusal memory;
    JobSaveInput first = DoneInput(NewJob(3, 4));
    first.Job.ExternalJobNumber = 57;
    // The loop needs this job in place as the local job 2026000001, so there is no point in going
    // on without it.
    ASSERT_FALSE(WriteChanges(first, memory, DayCount::Now()).Abort);

    // Either answer abandons the save; it only decides whether the caller is to open the local
    // job.
    for (int answer : {Msg::No, Msg::Yes}) {
        JobSaveInput second = DoneInput(NewJob(3, 4));
        second.Job.ExternalJobNumber = 57;
        // A C.O.D. job not yet paid: its message belongs to a saved job only.
        second.Job.COD = second.Status.COD = true;
        // Messages() is compared as a whole list below, so the prompts of the pass before must go.
        dialogs->prompts.clear();
        dialogs->answers = {answer};
        const SaveOutcome out = WriteChanges(second, memory, DayCount::Now());
        EXPECT_TRUE(out.Abort);
        EXPECT_EQ(out.refusal, Refusal::LocalJobExists);
        EXPECT_EQ(out.OpenLocalJob, answer == Msg::Yes);
        EXPECT_EQ(out.Saved.LocalJob, 2026000001);
        EXPECT_EQ(dialogs->Messages(),
                  QStringList({"Local job 2026000001 already exists for this external job!  Edit "
                               "the local job?"}));
    }
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 1);
}

TEST_F(JobSaveTest, EraseButtonAsksErasesAndReminds) {
    // Saved through the writer directly, which leaves the messages of the save flow out of this
    // test.
    const JobWriter::SaveResult saved = JobWriter::Save(NewJob());
    const QString j = QString::number(saved.JobNumber);

    dialogs->answers = {Msg::No};
    // A No returns false and leaves the row as it was, which the Reference read below shows.
    EXPECT_FALSE(JobEraser::ConfirmAndErase(j, false, DayCount::Today()));
    EXPECT_EQ(dialogs->Last().title, "Erase Job " + j);
    EXPECT_EQ(dialogs->Last().text, "Are you sure you want to erase this job?");
    EXPECT_EQ(Jobs("SELECT Reference FROM Job").rows[0][0].ToText(), "PO 1");

    // The invoice number is not passed to the eraser, so the number in the last message has to
    // come from this stored row.
    File("Jobs.kv3")->Execute("UPDATE Job SET InvoiceNumber = 2026000042");
    dialogs->answers = {Msg::Yes};
    EXPECT_TRUE(JobEraser::ConfirmAndErase(j, true, DayCount::Today()));
    const auto &p = dialogs->prompts;
    // The indexes below count back from the end, because the prompt answered No is still at the
    // front. With fewer than three prompts the unsigned p.size() - 3 would wrap around.
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p[p.size() - 3].title, "Erase Invoiced Job " + j);
    EXPECT_EQ(Msg::Icon(p[p.size() - 3].style), Msg::Exclamation);
    EXPECT_EQ(p[p.size() - 2].text, "Job " + j + " was erased.");
    EXPECT_EQ(p.back().text, "Be sure to reprint invoice 2026000042 so that its totals reflect "
                             "this job being erased!");

    dialogs->answers = {Msg::Yes};
    // True is returned even though no such job exists: the result tells that the person said Yes,
    // and the message tells what became of it.
    EXPECT_TRUE(JobEraser::ConfirmAndErase("2026000099", false, DayCount::Today()));
    EXPECT_EQ(dialogs->Last().text, "Could not erase job 2026000099.  The job was not found.");
}
