#pragma once
// A step of the window's thread (a save, a post) met by a data file another
// workstation holds, the holder being a worker process in its "hold" mode.
#include "HeldElsewhere.h"
#include "StandStillWatch.h"
#include "WaitWindowWatch.h"
#include "data/HeldFile.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace HeldFileStep {
// The data fixtures make the program's sleeps return at once; a wait for a
// held file polls every 50 ms and asks whether to keep trying every so many
// polls, so for as long as one lives the program sleeps for real and the
// wait takes the time it takes at a workstation.
class RealSleeps {
  public:
    RealSleeps() { Seams::SetSleep(nullptr); }
    ~RealSleeps() {
        Seams::SetSleep([](int) {});
    }
    RealSleeps(const RealSleeps &) = delete;
    RealSleeps &operator=(const RealSleeps &) = delete;
};

// Holds File through the whole of step, for a write (Mode "hold") or so
// that even readers are kept out ("hold-exclusive"): the step waits as every
// write waits, with the wait window naming the file, painted before the wait
// under the busy pointer and closed before any box but the question whether
// to keep trying, which is answered No (after the answers queued already);
// the window's thread never stands still meanwhile (a timer of no window
// keeps ticking). What the step told is the test's to check.
inline void HeldThroughout(const QString &Worker, const QString &DataPath, const QString &File,
                           ScriptedDialogs &Dialogs, const std::function<void()> &Step,
                           const QString &Mode = QStringLiteral("hold")) {
    HeldElsewhere held(Worker, DataPath, File, Mode);
    const QString question = HeldFile::KeepTryingText(File);
    Dialogs.answers.push_back(Msg::No);
    WaitWindowWatch watch([&Dialogs, question] {
        return size_t(
            std::count_if(Dialogs.prompts.begin(), Dialogs.prompts.end(),
                          [&](const ScriptedDialogs::Prompt &p) { return p.text != question; }));
    });
    StandStillWatch still;
    {
        const RealSleeps real;
        Step();
    }
    EXPECT_LT(still.Longest(), 1000) << "the window's thread stood still";
    const WaitWindowWatch::Stood stood = watch.NamingStood(File);
    EXPECT_GT(stood.ms, 1000) << "the wait window stood through the wait";
    EXPECT_TRUE(stood.busy);
    EXPECT_TRUE(stood.closedBeforeABox);
}

// Holds File for a moment while step runs, as Mode holds it: the step waits
// with the wait window naming the file, the window's thread never standing
// still, and goes on once the file is let go. The file is let go once the
// wait window has stood naming it for a while, however late a busy machine
// let the step begin (or after a generous limit, should it never show).
inline void HeldForAMoment(const QString &Worker, const QString &DataPath, const QString &File,
                           const ScriptedDialogs &Dialogs, const std::function<void()> &Step,
                           const QString &Mode = QStringLiteral("hold")) {
    HeldElsewhere held(Worker, DataPath, File, Mode);
    WaitWindowWatch watch([&Dialogs] { return Dialogs.prompts.size(); });
    QElapsedTimer sinceHeld;
    sinceHeld.start();
    QTimer letGo; // of no window: it ticks through the wait
    letGo.setInterval(50);
    QObject::connect(&letGo, &QTimer::timeout, [&] {
        if (watch.StandingNaming(File) > 700 || sinceHeld.elapsed() > 60000) {
            letGo.stop();
            held.ReleaseAfter(0);
        }
    });
    letGo.start();
    StandStillWatch still;
    {
        const RealSleeps real;
        Step();
    }
    EXPECT_LT(still.Longest(), 1000) << "the window's thread stood still";
    EXPECT_GT(watch.NamingStood(File).ms, 500) << "the wait window stood through the wait";
}
} // namespace HeldFileStep
