// The job default sales items kept by their setup window are added to a new
// job by the job editor.
#include "WindowAccess.h"
#include "jobs/EditJob.h"
#include "jobs/JobsFixture.h"
#include "masterdata/frmEditPriceDefaults.h"
#include "platform/Grid.h"
#include "shared/sFormUtils.h"
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Runs the defaults window and the job editor against the JobsTest data, with window positions
// kept in a temporary directory. SetUp points the position store there; TearDown closes whichever
// windows still exist before it resets that path. The members are destroyed after TearDown, so the
// directory outlives both windows.
struct JobDefaultSalesItemsTest : JobsTest {
    ScopedScriptedDialogs dialogs;
    QTemporaryDir positions;

    void SetUp() override {
        JobsTest::SetUp();
        sFormUtils::SetPositionStoreFile(positions.filePath("positions.ini"));
    }
    void TearDown() override {
        // Null when the test stopped before the editor opened, hence the check.
        if (EditJob *w = WindowAccess::Instance<EditJob>())
            w->Form_Unload();
        if (frmEditPriceDefaults *w = WindowAccess::Current<frmEditPriceDefaults>())
            w->close();
        // Qt runs deleteLater only from an event loop, and none is running here, so pending
        // deletions are forced before the base fixture is torn down.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sFormUtils::SetPositionStoreFile("");
        JobsTest::TearDown();
    }
};
} // namespace

TEST_F(JobDefaultSalesItemsTest, TheItemsSavedAsJobDefaultsAreAddedToANewJob) {
    frmEditPriceDefaults::ShowWindow();
    frmEditPriceDefaults *defaults = WindowAccess::Current<frmEditPriceDefaults>();
    defaults->AddSalesItem("Wait", "Waiting time", 9);
    // Column 3 holds the quantity: the 2 set on row 1 comes back as the last word of "9 Waiting
    // time 2".
    defaults->vsfgSalesItemDefaults->SetTextMatrix(1, 3, "2");
    defaults->AddSalesItem("Fuel", "Fuel surcharge", 7);
    defaults->vsfgSalesItemDefaults->SetTextMatrix(2, 3, "1");
    // Accepting must come before the launch, since the editor picks up the saved defaults.
    defaults->cmdAccept_Click();

    EditJob::Launch(-1, 1, 2);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EditJob *w = WindowAccess::Instance<EditJob>();
    ASSERT_NE(w, nullptr);
    QStringList lines;
    const JobGridRows &li = w->Model.LineItems;
    // Starts at 1 to pass over row 0, and leaves out hidden rows.
    for (int r = 1; r < li.Rows(); ++r)
        if (!li.RowHidden(r))
            lines << li.Text(r, "SalesItemNumber") + " " + li.Text(r, "Description") + " " +
                         li.Text(r, "Qty");
    lines.sort(); // the editor keeps its line items in its own order
    // Sorting as text puts item 7 first although 9 was entered first.
    EXPECT_EQ(lines, (QStringList{"7 Fuel surcharge 1", "9 Waiting time 2"}));
}
