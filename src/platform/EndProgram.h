#pragma once
// The end of the program. Where the program cannot go on it shows its own
// message box (text, caption, icon) and exits; this never returns. Tests
// install a handler that throws ProgramEnded instead.
#include <QString>
#include <functional>
#include <stdexcept>

struct ProgramEnded : std::runtime_error {
    ProgramEnded(const QString &text, const QString &caption, int style)
        : std::runtime_error(text.toStdString()), Text(text), Caption(caption), Style(style) {}
    QString Text;
    QString Caption;
    int Style;
};

// style: Msg icon and buttons; an empty caption becomes "Quorvane".
[[noreturn]] void EndProgram(const QString &text, const QString &caption = QString(),
                             int style = 16 /* Msg::Critical */);

// Ends the program without a box: the user has just answered a question
// whose No means "stop". In tests it throws ProgramEnded with an empty text.
[[noreturn]] void EndProgramQuietly();

// Runs before the exit (closing databases and the like); set by the program.
void SetEndProgramCleanup(std::function<void()> cleanup);

// For tests: EndProgram throws ProgramEnded instead of showing and exiting.
void SetEndProgramThrows(bool throws);

class ScopedEndProgramThrows {
public:
    ScopedEndProgramThrows() { SetEndProgramThrows(true); }
    ~ScopedEndProgramThrows() { SetEndProgramThrows(false); }
};
