#pragma once
// The start of a benchmark program: its application object (a window one,
// offscreen unless a platform is named, for the benchmarks that open
// windows or lay out documents), boxes answered with their default button
// unless the benchmark installs its own, then the benchmarks asked for on
// the command line.
#include "platform/Dialogs.h"
#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

enum class BenchApp { Windows, NoWindows };
enum class BenchBoxes { Scripted, OwnInstall };

inline int RunBenchmarks(int argc, char **argv, BenchApp kind,
                         BenchBoxes boxes = BenchBoxes::Scripted) {
    if (kind == BenchApp::Windows && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app = kind == BenchApp::Windows
                                                ? std::make_unique<QApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    // A seventh lock conflict in a row is answered Yes: keep trying.
    if (boxes == BenchBoxes::Scripted)
        Dialogs::Install(std::make_shared<ScriptedDialogs>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
