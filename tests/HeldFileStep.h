#pragma once
// A step of the window's thread (a save, a post) met by a data file another
// workstation holds, the holder being a worker process in its "hold" mode.
#include "HeldElsewhere.h"
#include "WaitWindowWatch.h"
#include "platform/Dialogs.h"
#include <functional>

namespace HeldFileStep {
// Holds File through the whole of step: the step waits as every write
// waits, with the wait window naming the file, painted before the wait
// under the busy pointer and closed before any box. What the step told is
// the test's to check.
inline void HeldThroughout(const QString &Worker, const QString &DataPath, const QString &File,
                           const ScriptedDialogs &Dialogs, const std::function<void()> &Step) {
    HeldElsewhere held(Worker, DataPath, File);
    WaitWindowWatch watch([&Dialogs] { return Dialogs.prompts.size(); });
    Step();
    const WaitWindowWatch::Stood stood = watch.NamingStood(File);
    EXPECT_GT(stood.ms, 1000) << "the wait window stood through the wait";
    EXPECT_TRUE(stood.busy);
    EXPECT_TRUE(stood.closedBeforeABox);
}

// Holds File for a moment while step runs: the step waits with the wait
// window naming the file, and goes on once the file is let go.
inline void HeldForAMoment(const QString &Worker, const QString &DataPath, const QString &File,
                           const ScriptedDialogs &Dialogs, const std::function<void()> &Step) {
    HeldElsewhere held(Worker, DataPath, File);
    held.ReleaseAfter(1500);
    WaitWindowWatch watch([&Dialogs] { return Dialogs.prompts.size(); });
    Step();
    EXPECT_GT(watch.NamingStood(File).ms, 500) << "the wait window stood through the wait";
}
} // namespace HeldFileStep
