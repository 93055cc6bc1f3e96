#pragma once
// Several workstations at once for the benchmarks: each a forked process
// with its own data layer, doing the same work on the same data folder.
// Open connections are closed first, so none crosses the fork.
#include "data/MSAccessLayerShared.h"
#include "platform/EndProgram.h"
#include <QString>
#include <cstdio>
#include <exception>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// True when every workstation finished its work without an error.
inline bool RunForkedWorkstations(int count, const std::function<void()> &work) {
    MSAccessLayerShared::CloseAllDatabases();
    std::vector<pid_t> pids(count);
    for (pid_t &pid : pids) {
        pid = ::fork();
        if (pid == 0) {
            SetEndProgramThrows(true);
            try {
                MSAccessLayerShared::InitDataLayer();
                work();
                MSAccessLayerShared::CloseAllDatabases();
            } catch (const ProgramEnded &e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.Text));
                ::_exit(1);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "%s\n", e.what());
                ::_exit(1);
            }
            ::_exit(0);
        }
    }
    bool allDone = true;
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        allDone = allDone && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return allDone;
}
