// The shared dialogs: one date-range window and one print preview that
// several windows ask for. Asked while a step of the dialog waits on a data
// file another workstation holds, or while it is shown modally for another
// caller, the request runs once that step or that caller is done, as a step
// of its own (a list's Print asked while a run has the preview is told so):
// the program never enters a modal loop it cannot leave, a request is never
// closed without a word, and a document shown for one caller is never drawn
// over by another.
#include "HeldElsewhere.h"
#include "OtherWindowsStep.h"
#include "ProgramWindows.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "accounting/PrintInvoiceModule.h"
#include "platform/PrintDocument.h"
#include "platform/WindowSteps.h"
#include "shared/HeldFileWait.h"
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

namespace {

const QString JobDay = QStringLiteral("12/14/2026"); // the fixture job's release day
const QString ByClient = QStringLiteral("Lookup by Client");
const QString ByDate =
    QStringLiteral("Jobs where Release Date is from 12/14/2026 through 12/14/2026");

sfrmPickDates *ShownPicker() {
    return static_cast<sfrmPickDates *>(ProgramWindows::Shown<sfrmPickDates>());
}
sfrmPickDates *ModalPicker() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *picker = qobject_cast<sfrmPickDates *>(w);
            picker && picker->isVisible() && picker->windowModality() != Qt::NonModal)
            return picker;
    return nullptr;
}
QString ListTitle() {
    LookupList *list = WindowAccess::Current<LookupList>();
    return list && list->isVisible() ? list->windowTitle() : QString();
}
QString FirstPage(const sfrmPPreview *preview) {
    const PrintDocument &doc = preview->VSPrinter1->Doc();
    return doc.PageCount() > 0 ? doc.Pages()[0].Texts().join(' ') : QString();
}

// The file another workstation holds through a waiting Accept, while it does.
HeldElsewhere *g_held = nullptr;

// The person at the date-range window: a modal one shown while no step
// waits is answered with the fixture job's day and Accept. One shown modally
// inside its own waiting step could never be answered, nor closed: the test
// ends there instead of standing for good.
class PersonAtThePicker {
  public:
    PersonAtThePicker() {
        m_tick.setInterval(20);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            sfrmPickDates *picker = ModalPicker();
            if (!picker)
                return;
            if (WindowSteps::WaitingWindow()) {
                // Nothing can end that loop now (the window's close is held
                // for its waiting step, its input refused): the program
                // would stand here for good.
                ADD_FAILURE() << "the date-range window was shown modally inside its own "
                                 "waiting Accept";
                if (g_held)
                    g_held->Release();
                std::_Exit(1);
            }
            if (BeforeAnswering && !BeforeAnswering(picker))
                return;
            for (QLineEdit *box : std::as_const(picker->Text1))
                box->setText(JobDay);
            QTest::mouseClick(picker->Command1[0], Qt::LeftButton);
        });
        m_tick.start();
    }
    // Runs before an answer; false holds the answer for a later tick.
    std::function<bool(sfrmPickDates *)> BeforeAnswering;

  private:
    QTimer m_tick; // of no window: it ticks in every loop
};

struct SharedDialogsDoorTest : ProgramWindows::ProgramWindowsTest {
    void SetUp() override {
        ProgramWindows::ProgramWindowsTest::SetUp();
        StartProgram();
        ProgramWindows::StoreOneJob();
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
        dialogs->prompts.clear();
        dialogs->answers.assign(20, Msg::Yes);
    }
    void TearDown() override {
        PrintInvoiceModule::ShowPreview = nullptr;
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        ProgramWindows::ProgramWindowsTest::TearDown();
    }

    // All Jobs for Date Range on the fixture job's day, its Accept pressed
    // while another workstation keeps readers out of Jobs.kv3; Other runs
    // as a step of another window while the Accept waits. The date lookup
    // is listed once the file is let go.
    void AcceptWaitsWhile(const std::function<void()> &Other) {
        menu->MenuItem(20, 50)->trigger();
        QPointer<sfrmPickDates> picker = ShownPicker();
        ASSERT_TRUE(picker);
        for (QLineEdit *box : std::as_const(picker->Text1))
            box->setText(JobDay);
        {
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold-exclusive");
            g_held = &held;
            OtherWindowsStep other(
                [picker] { return picker && WindowSteps::WaitingWindow() == picker; },
                [&] {
                    Other();
                    held.Release();
                });
            QTest::mouseClick(picker->Command1[0], Qt::LeftButton);
            EXPECT_TRUE(other.Ran()) << "the Accept never waited";
            g_held = nullptr;
        }
        EXPECT_EQ(ListTitle().isEmpty() ? ByDate : ListTitle(), ByDate);
    }
};

// Lookups > By Client, the client accepted in the search while the
// date-range window's Accept waits: the lookup's date-range window is not
// shown inside the waiting Accept (where it could take no answer), but once
// the Accept has listed its jobs; the client's jobs are listed then.
TEST_F(SharedDialogsDoorTest, ALookupAskedDuringThePickersWaitingAcceptAsksAfterIt) {
    PersonAtThePicker person;
    AcceptWaitsWhile([] { StartEdit::StartLookup(105, 40); });
    EXPECT_TRUE(Typist::Until([] { return ListTitle() == ByClient; }))
        << ListTitle().toStdString() << ": the lookup by client was not carried out after";
    ASSERT_TRUE(WindowAccess::Current<LookupList>());
    EXPECT_EQ(WindowAccess::Current<LookupList>()->vsfgJobs->TextMatrix(1, LookupList::ColJob),
              QString::number(ProgramWindows::FixtureJob));
}

// All Jobs for Date Range asked again while the window's Accept waits: the
// Accept closes its window, and the second request shows it again after.
TEST_F(SharedDialogsDoorTest, TheDateRangeAskedAgainDuringItsWaitingAcceptIsShownAfter) {
    AcceptWaitsWhile([this] { menu->MenuItem(20, 50)->trigger(); });
    EXPECT_TRUE(Typist::Until([] { return ShownPicker() != nullptr; }))
        << "the second request was closed without a word";
    ASSERT_TRUE(ShownPicker());
    EXPECT_TRUE(ShownPicker()->Label2->text().startsWith("Select the Start and End dates."));
    EXPECT_EQ(dialogs->Messages(), QStringList());
}

// All Jobs for Date Range asked from another window while the date-range
// window is shown modally for a lookup by client: the lookup's window is
// not re-targeted under the person's hands; the lookup lists the client's
// jobs, and the date range is asked for after.
TEST_F(SharedDialogsDoorTest, TheDateRangeAskedWhileThePickerIsShownForALookupIsShownAfter) {
    PersonAtThePicker person;
    std::unique_ptr<OtherWindowsStep> other;
    QString during;
    person.BeforeAnswering = [&](sfrmPickDates *picker) {
        if (!other)
            other = std::make_unique<OtherWindowsStep>(
                [] { return true; }, [this] { menu->MenuItem(20, 50)->trigger(); });
        if (!other->Ran())
            return false;
        during = picker->Label2->text();
        person.BeforeAnswering = nullptr; // the date range's own window is the test's
        return true;
    };
    StartEdit::StartLookup(105, 40);
    EXPECT_EQ(during, "Select the Date Released Range for Jobs to include in the Lookup.");
    EXPECT_EQ(ListTitle(), ByClient);
    EXPECT_EQ(dialogs->Messages(), QStringList());
    EXPECT_TRUE(Typist::Until([] { return ShownPicker() && !ModalPicker(); }))
        << "the date range asked meanwhile was never shown";
    ASSERT_TRUE(ShownPicker());
    EXPECT_TRUE(ShownPicker()->Label2->text().startsWith("Select the Start and End dates."));
}

// The lookup list's Print List pressed while an invoice is shown in the
// print preview for its reprint: the invoice stays in the preview, and the
// person is told that the reprint has the preview (the list is never drawn
// between or over the reprint's invoices); once the reprint has ended, the
// list's Print shows it.
TEST_F(SharedDialogsDoorTest, APrintAskedWhileThePreviewIsShownForAReprintIsToldAndShownAfter) {
    ProgramWindows::StoreOneInvoice();
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Execute("UPDATE Job SET InvoiceNumber = ?",
                  {Value::Long(ProgramWindows::FixtureInvoice)});
    LookupList::StartLookupByDateReleased(46370, 46370);
    ASSERT_EQ(ListTitle(), ByDate);
    QString during;
    PrintInvoiceModule::ShowPreview = [&](sfrmPPreview *preview) {
        QTest::mouseClick(WindowAccess::Current<LookupList>()->cmdPrintList, Qt::LeftButton);
        during = FirstPage(preview);
    };
    dialogs->texts = {QString::number(ProgramWindows::FixtureInvoice)};
    menu->MenuItem(30, 55)->trigger();
    EXPECT_TRUE(during.contains("INVOICE")) << during.toStdString();
    EXPECT_FALSE(during.contains(ByDate)) << "the list was drawn over the invoice being shown";
    EXPECT_EQ(dialogs->Messages(),
              QStringList{"The reprint of invoices is still running. Only one report can run at "
                          "a time: start this one when it has finished."});
    EXPECT_FALSE(ProgramWindows::Shown<sfrmPPreview>()) << "the list was shown after all";

    QTest::mouseClick(WindowAccess::Current<LookupList>()->cmdPrintList, Qt::LeftButton);
    EXPECT_TRUE(Typist::Until([] {
        const auto *preview = static_cast<sfrmPPreview *>(ProgramWindows::Shown<sfrmPPreview>());
        return preview && FirstPage(preview).contains(ByDate);
    })) << "the list's preview was never shown";
}

} // namespace
