#pragma once
// The dispatch board on a data folder of its own (the job fixtures' rows),
// a fixed clock, and a priority "HOT" (8) that is due two hours after its
// release, warned at one hour and to be dispatched within half an hour.
#include "dispatch/Dispatch.h"
#include "jobs/JobsFixture.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/Seams.h"
#include "WindowAccess.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <functional>

// Each message box is seen by a hook while it is up, before it is answered.
struct HookedDialogs : ScriptedDialogs {
    std::function<void(const QString &text)> onBox;
    int MsgBox(const QString &text, int style, const QString &title) override {
        if (onBox)
            onBox(text);
        return ScriptedDialogs::MsgBox(text, style, title);
    }
};

struct DispatchTest : JobsTest {
    static double Now() { return DayCount::FromParts(2026, 12, 14, 12, 0); }
    static constexpr int32_t Hot = 8;

    void SetUp() override {
        JobsTest::SetUp();
        Seams::SetClock([] { return DayCount::ToDateTime(Now()); });
        Exec("Prices.kv3", "INSERT INTO Priority (SerialNumber, Name, Code, ListOrder, DispatchBy, "
                           "WarnBy, DoneBy) VALUES (8, 'Hot', 'HOT', 3, 30.0/1440, 60.0/1440, "
                           "120.0/1440)");
    }
    void TearDown() override {
        CloseBoard();
        JobsTest::TearDown();
    }

    static Dispatch *OpenBoard() {
        Dispatch::OpenFromMenu();
        return WindowAccess::Instance<Dispatch>();
    }
    static void CloseBoard() {
        if (Dispatch *b = WindowAccess::Instance<Dispatch>())
            b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A job row as another workstation would leave it; undone "NULL" for a
    // done or erased job.
    void PutJob(int32_t serial, const char *undone, int32_t priority, int minutesAgo,
                int32_t courier, int32_t change) const {
        File("Jobs.kv3")
            ->Execute(QStringLiteral("INSERT OR REPLACE INTO Job (SerialNumber, UnDone, "
                                     "PriorityNumber, ReleaseDateTime, CourierNumber, "
                                     "IsSpecialInstructions, SpecialInst, ChangeNumber) VALUES "
                                     "(?, ") +
                          undone + QStringLiteral(", ?, ?, ?, 0, NULL, ?)"),
                      {Value::Long(serial), Value::Long(priority),
                       Value::Date(Now() - minutesAgo / 1440.0), Value::Long(courier),
                       Value::Long(change)});
    }
    // Starts a background refresh and lets events run until it is applied.
    static void Refresh(Dispatch *b) {
        b->StartBackGroundRefresh();
        QDeadlineTimer deadline(20000);
        while (b->RefreshRunning && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_FALSE(b->RefreshRunning);
    }
    // The board's rows, every cell and the Minutes colour, in job order.
    static QStringList Snapshot(Dispatch *b) {
        Grid *g = b->vsfgJobs;
        QStringList rows;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->Cols(); ++c)
                cells << g->TextMatrix(r, c);
            cells << g->CellForeColor(r, DispatchBoardRows::ColMinutes).name();
            rows << cells.join('|');
        }
        rows.sort();
        return rows;
    }
    static QStringList Jobs(Dispatch *b) {
        QStringList out;
        for (int r = 1; r < b->vsfgJobs->Rows(); ++r)
            out << b->vsfgJobs->TextMatrix(r, DispatchBoardRows::ColJob);
        return out;
    }
    static QString Cell(Dispatch *b, int32_t job, int col) {
        const int row = b->Rows().FindRow(job);
        return row < 0 ? QStringLiteral("(not on the board)") : b->vsfgJobs->TextMatrix(row, col);
    }
};
