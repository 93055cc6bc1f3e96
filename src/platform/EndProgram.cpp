/*
 * Ends the process with exit code 1, with or without a message box, running the registered cleanup
 * first. When the throw switch is set, both ways out raise ProgramEnded before anything is shown
 * or cleaned up.
 */
#include "platform/EndProgram.h"
#include "platform/Dialogs.h"
#include "platform/WindowThread.h"
#include <QThread>
#include <QCoreApplication>
#include <cstdlib>

namespace {
bool g_throws = false;
std::function<void()> g_cleanup;
// Set before the box and the cleanup run: a call made from within either goes straight to the
// exit, so neither happens twice.
bool g_ending = false;
} // namespace

void SetEndProgramCleanup(std::function<void()> cleanup) { g_cleanup = std::move(cleanup); }
void SetEndProgramThrows(bool throws) { g_throws = throws; }

void EndProgramQuietly()
{
    if (g_throws) throw ProgramEnded(QString(), QString(), 0);
    if (!g_ending) {
        g_ending = true;
        if (g_cleanup) {
            // An exception is dropped here so that the exit is still reached.
            try { g_cleanup(); } catch (...) {}
        }
    }
    std::exit(1);
}

void EndProgram(const QString &text, const QString &caption, int style)
{
    QString title = caption.isEmpty() ? QString(ProductName) : caption;
    if (g_throws) throw ProgramEnded(text, title, style);
    if (!WindowThread::IsCurrent()) {
        // The box belongs to the window thread, which ends the program once
        // it is answered; this worker goes no further meanwhile.
        WindowThread::Run([text, caption, style] { EndProgram(text, caption, style); });
        for (;;) QThread::sleep(1);
    }
    if (!g_ending) {
        g_ending = true;
        Dialogs::MsgBox(text, style, title);
        if (g_cleanup) {
            try { g_cleanup(); } catch (...) {}
        }
    }
    std::exit(1);
}
