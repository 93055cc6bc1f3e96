// The steps of the windows' own timers (a list's refresh, a search's
// type-ahead, the live backup's pass) meet a data file that another
// workstation keeps every reader out of: each tick asks nobody anything,
// keeps what its window shows, says so where the window shows its rows,
// and tries again at its next tick, which reads through once the file is
// free. The start-up, run from the main menu's first tick, still waits for
// a held file and asks whether to keep trying, as a command does.
#include "HeldElsewhere.h"
#include "ProgramWindows.h"
#include "Typist.h"
#include "WindowAccess.h"
#include "data/HeldFile.h"
#include "data/LiveBackup.h"
#include "shared/BoundGrid.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

struct TimerStepsTest : ProgramWindows::ProgramWindowsTest {
    void SetUp() override {
        ProgramWindows::ProgramWindowsTest::SetUp();
        StartProgram();
        ProgramWindows::StoreOneJob();
        const auto file = [this](const char *name) { return SqliteDb::Open(dataPath + name); };
        file("Jobs.kv3")
            ->Execute("UPDATE Job SET UnDone = 15 WHERE SerialNumber = ?",
                      {Value::Long(ProgramWindows::FixtureJob)});
        file("ExternalJobs.kv3")
            ->Execute("INSERT INTO ExternalJob (SerialNumber, ClientNumber, PriorityNumber) "
                      "VALUES (900, 40, 1), (901, 40, 1)");
        file("Dests.kv3")
            ->Execute("INSERT INTO Destination (Active, SerialNumber, Sequence, IDSequence, "
                      "Lookup, FullName) VALUES (-1, 7, 1, 7001, 'HARBOR DOCK', 'Harbor Dock'), "
                      "(-1, 8, 1, 8001, 'HARBOR GATE', 'Harbor Gate')");
    }
};

// One window's timer: how the window opens (the file free), what the
// person does there with the file held before the tick, what it shows that
// the tick must keep, and where it says that its list could not be read.
struct TimersWindow {
    const char *name;
    const char *held;
    std::function<QWidget *()> open;
    std::function<QTimer *(QWidget *)> timer;
    std::function<QStringList(QWidget *)> shown;
    std::function<QString(QWidget *)> said; // empty: the rows are read through
    std::function<void(QWidget *)> whileHeld = {};
};

// The window's timer held in Timer.
template <class W> std::function<QTimer *(QWidget *)> TimerOf(QTimer *W::*Timer) {
    return [Timer](QWidget *w) { return static_cast<W *>(w)->*Timer; };
}

// The rows of the window's grid held in Member, every cell.
template <class W, class G> std::function<QStringList(QWidget *)> RowsOf(G *W::*Member) {
    return [Member](QWidget *w) {
        const Grid *g = static_cast<W *>(w)->*Member;
        QStringList rows;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->Cols(); ++c)
                cells << g->TextMatrix(r, c);
            rows << cells.join('|');
        }
        return rows;
    };
}

// What the window's banner Name says while it shows; empty while hidden.
std::function<QString(QWidget *)> BannerOf(const char *Name) {
    return [Name](QWidget *w) {
        const auto *label = w->findChild<QLabel *>(QString::fromLatin1(Name));
        return label && label->isVisibleTo(w) ? label->text() : QString();
    };
}

// Types Text into the first search box of the window's Boxes, as the
// person does.
template <class W>
std::function<void(QWidget *)> TypesInto(QList<QLineEdit *> W::*Boxes, const char *Text) {
    return [Boxes, Text](QWidget *w) {
        ASSERT_TRUE(Typist::Open(w, (static_cast<W *>(w)->*Boxes)[0]));
        Typist::Text(QString::fromLatin1(Text));
    };
}

QWidget *OpenBoard() {
    Dispatch::OpenFromMenu();
    return WindowAccess::Instance<Dispatch>();
}

} // namespace

TEST_F(TimerStepsTest, ATimersTickMeetingAHeldFileAsksNothingKeepsItsRowsAndTriesAgain) {
    const TimersWindow windows[] = {
        {"the web-entered jobs", "ExternalJobs.kv3",
         [] {
             frmExternalJobList::ShowList();
             return WindowAccess::Instance<frmExternalJobList>();
         },
         TimerOf(&frmExternalJobList::tmrRefreshChanges), RowsOf(&frmExternalJobList::vsfgJobs),
         BannerOf("lblActivityBanner")},
        {"the dispatch board's check of the web jobs", "ExternalJobs.kv3", &OpenBoard,
         TimerOf(&Dispatch::tmrRefreshChanges), RowsOf(&Dispatch::vsfgJobs), nullptr},
        {"the dispatch board after a load given up", "Jobs.kv3", &OpenBoard,
         TimerOf(&Dispatch::tmrRefreshChanges), RowsOf(&Dispatch::vsfgJobs),
         BannerOf("lblActivityBanner"),
         [this](QWidget *w) {
             // The person's Full Refresh, given up with No.
             dialogs->answers = {Msg::No};
             static_cast<Dispatch *>(w)->cmdFullRefresh->click();
             dialogs->answers.clear();
             EXPECT_TRUE(static_cast<Dispatch *>(w)->LoadFailed);
         }},
        {"the client search", "Clients.kv3",
         [] {
             StartEdit::StartFind(105, 2, 0);
             GetAny *search = WindowAccess::Instance<GetAny>();
             TypesInto(&GetAny::Text1, "Ac")(search);
             EXPECT_TRUE(Typist::Until([search] { return search->Data1->RecordCount() == 1; }));
             return search;
         },
         TimerOf(&GetAny::Timer1), RowsOf(&GetAny::vsFlexGrid1), BannerOf("lblListNotRead"),
         TypesInto(&GetAny::Text1, "m")},
        {"Get Destination", "Dests.kv3",
         [] {
             frmGetDestination::Launch(nullptr, 0, "Select Destination To Add", "Harbor", "", "",
                                       "", "", "", "");
             frmGetDestination *picker = WindowAccess::Instance<frmGetDestination>();
             EXPECT_TRUE(Typist::Until([picker] { return picker->vsfgList->Rows() == 3; }));
             return picker;
         },
         TimerOf(&frmGetDestination::tmrLookup), RowsOf(&frmGetDestination::vsfgList),
         BannerOf("lblListNotRead"), TypesInto(&frmGetDestination::txtLookup, " D")},
        {"LiveBac Central", "Clients.kv3",
         [] {
             sfrmLiveBac::ShowWindow();
             sfrmLiveBac *w = WindowAccess::Instance<sfrmLiveBac>();
             // The first pass makes the backup set.
             w->Command1[0]->click();
             return w;
         },
         TimerOf(&sfrmLiveBac::Timer1), nullptr,
         [](QWidget *w) {
             // The rows beside the tables that tell of a file passed over.
             const Grid *g = static_cast<sfrmLiveBac *>(w)->vsFlexGrid1;
             QStringList held;
             for (int r = 0; r < g->Rows(); ++r)
                 if (g->TextMatrix(r, 1) == LiveBackup::HeldFileNote)
                     held << g->TextMatrix(r, 0);
             return held.join(", ");
         }},
    };
    for (const TimersWindow &c : windows) {
        SCOPED_TRACE(c.name);
        const QString file = QString::fromLatin1(c.held);
        QWidget *w = c.open();
        ASSERT_NE(w, nullptr);
        QTimer *timer = c.timer(w);
        int ticks = 0;
        const QMetaObject::Connection counting =
            QObject::connect(timer, &QTimer::timeout, w, [&] { ++ticks; });
        // The timer runs again once the window's step is over (the board's
        // runs again when its read in the background has come back).
        const auto running = [&] { return Typist::Until([&] { return timer->isActive(); }); };
        // One tick, as the event loop delivers it, whatever the timer's
        // interval: its step has returned once the count has gone up.
        const auto tick = [&] {
            EXPECT_TRUE(running()) << "the timer was left stopped";
            const int before = ticks;
            QCoreApplication::postEvent(timer, new QTimerEvent(timer->timerId()));
            return Typist::Until([&] { return ticks > before; });
        };
        const QStringList shown = c.shown ? c.shown(w) : QStringList();
        {
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, file, "hold-exclusive");
            if (c.whileHeld)
                c.whileHeld(w);
            dialogs->prompts.clear();
            ASSERT_TRUE(tick());
            EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join(" | ").toStdString();
            if (c.shown)
                EXPECT_EQ(c.shown(w), shown);
            if (c.said)
                EXPECT_TRUE(c.said(w).contains(file)) << c.said(w).toStdString();
        }
        // Its timer runs again (the check is in the tick) and reads through.
        ASSERT_TRUE(tick());
        if (c.said)
            EXPECT_FALSE(c.said(w).contains(file)) << c.said(w).toStdString();
        EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join(" | ").toStdString();
        QObject::disconnect(counting);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The start-up is the main menu's first tick, and no timer's step: it waits
// for a data file another workstation holds and asks whether to keep trying,
// and goes on once the file is free.
TEST_F(TimerStepsTest, TheStartUpFromTheMenusFirstTickStillWaitsAndAsks) {
    menu.reset();
    MSAccessLayerShared::CloseAllDatabases();
    MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    std::optional<HeldElsewhere> held;
    held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Defaults.kv3", "hold-exclusive");
    dialogs->prompts.clear();
    dialogs->answers = {Msg::Yes};
    // The file is let go once the person has been asked.
    QTimer letGo;
    letGo.setInterval(20);
    QObject::connect(&letGo, &QTimer::timeout, [&] {
        if (!dialogs->prompts.empty() && letGo.isActive()) {
            letGo.stop();
            held->ReleaseAfter(0);
        }
    });
    letGo.start();
    MessageBoxAnswerer about;
    menu.reset(MainOne::Main());
    ASSERT_TRUE(menu->Timer1->isActive());
    EXPECT_TRUE(Typist::Until([&] { return menu->MenusEnabled(); }, 60000));
    held.reset();
    EXPECT_EQ(dialogs->Messages(), QStringList{HeldFile::KeepTryingText("Defaults.kv3")});
    EXPECT_TRUE(menu->MinuteTimer->isActive());
}
