// Erasing a job: its rows kept and blanked in one transaction.
#include "jobs/JobEraser.h"
#include "jobs/JobSaveFixture.h"

// Saves jobs, erases one by number, then reads the tables back with SQL to compare them with the
// returned EraseResult. An erased job keeps its row and its stop and line item rows, but their
// contents are nulled or reset to fixed values. A second job saved alongside shows that the erase
// stays within the number it was given.
TEST_F(JobSaveTest, EraseBlanksTheJobAndEveryRowOfItButDeletesNothing) {
    const JobWriter::SaveResult saved = JobWriter::Save(NewJob());
    const JobWriter::SaveResult other = JobWriter::Save(NewJob(2, 1));
    // Set directly in the table after the save, so the erase has an invoice number to return. The
    // result must still carry it although the column is null afterwards.
    File("Jobs.kv3")->Execute("UPDATE Job SET InvoiceNumber = 2026000042 WHERE SerialNumber = ?",
                              {Value::Long(saved.JobNumber)});

    const JobEraser::EraseResult r = JobEraser::EraseJob(saved.JobNumber, DayCount::FromParts(2026, 12, 14));
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.InvoiceNumber, 2026000042);
    EXPECT_EQ(r.StopsErased, 3);
    EXPECT_EQ(r.LineItemsErased, 4);

    SqliteResult job = Jobs("SELECT * FROM Job WHERE SerialNumber = ?", {Value::Long(saved.JobNumber)});
    // Asserts rather than expects, because the checks below read row 0.
    ASSERT_EQ(job.rows.size(), 1u);
    EXPECT_EQ(job.At(0, "Reference").ToText(), "ERASED 12/14/2026");
    // Set to -1 even though this job had an invoice number, while UnAssigned and UnDone become
    // null.
    EXPECT_EQ(job.At(0, "UnInvoiced").ToLong(), -1);
    for (const char *f : {"ClientNumber", "InvoiceNumber", "Requestor", "CourierNumber",
                          "DateTimeReceived", "DateTimeDispatched", "DateTimeDropped",
                          "ReleaseDateTime", "UnAssigned", "UnDone", "TotalAmt", "CourierFee",
                          "SpecialInst", "PriorityNumber", "DTPaged", "DTAcknowledged",
                          "ExternalJobNumber"})
        EXPECT_TRUE(job.At(0, f).IsNull()) << f;
    // A Yes/No field given Null stores No.
    for (const char *f : {"CashOnDelivery", "IsSpecialInstructions"})
        EXPECT_FALSE(job.At(0, f).ToBool()) << f;
    EXPECT_GT(job.At(0, "ChangeNumber").ToLong(), 2);

    SqliteResult stops = Jobs("SELECT * FROM JobStop WHERE JobNumber = ?", {Value::Long(saved.JobNumber)});
    ASSERT_EQ(stops.rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stops.At(i, "DestinationID").ToLong(), 0);
        // The value 999 also marks a row as erased for the count at the end of this test.
        EXPECT_EQ(stops.At(i, "SortOrder").ToLong(), 999);
        EXPECT_TRUE(stops.At(i, "DateTimeArrived").IsNull());
    }
    SqliteResult items = Jobs("SELECT * FROM JobLineItem WHERE JobNumber = ?", {Value::Long(saved.JobNumber)});
    ASSERT_EQ(items.rows.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(items.At(i, "PricingMethod").ToLong(), 0);
        EXPECT_EQ(items.At(i, "SortOrder").ToLong(), 999);
        EXPECT_EQ(items.At(i, "Amount").ToCurrency(), Currency());
        EXPECT_TRUE(items.At(i, "Name").IsNull());
        EXPECT_FALSE(items.At(i, "IsTaxable").ToBool());
    }
    // Every changed row took a fresh change number; the other job is untouched.
    EXPECT_EQ(Jobs("SELECT COUNT(DISTINCT ChangeNumber) FROM JobStop").rows[0][0].ToLong(), 5);
    // The other job was built with 2 stops, and both must still sort below 999. With the 3 erased
    // stops they make the 5 distinct change numbers above, so no two stops share one.
    EXPECT_EQ(Jobs("SELECT COUNT(*) FROM JobStop WHERE JobNumber = ? AND SortOrder < 999",
                   {Value::Long(other.JobNumber)})
                  .rows[0][0]
                  .ToLong(),
              2);
}

// An unknown number gives Found as false and adds no Job row. A job without stops or line items is
// still found and has its own row blanked, and its invoice number is returned as 0 because none
// was set.
TEST_F(JobSaveTest, EraseOfAMissingOrEmptyJob) {
    EXPECT_FALSE(JobEraser::EraseJob(2026000077, DayCount::Today()).Found);
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 0);

    const JobWriter::SaveResult bare = JobWriter::Save(NewJob(0, 0));
    const JobEraser::EraseResult r = JobEraser::EraseJob(bare.JobNumber, DayCount::Today());
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.InvoiceNumber, 0);
    // Needs no WHERE clause: the table was empty before the bare job was saved, so row 0 is that
    // job.
    EXPECT_EQ(Jobs("SELECT Reference FROM Job").rows[0][0].ToText(), "ERASED 12/14/2026");
}
