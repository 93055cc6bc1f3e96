#pragma once
// A command that saves, erases, posts or prints lets window events run
// while it works (an open cell edit finishing, a wait window, a busy
// cursor), so a second click or Enter can arrive meanwhile. The window keeps
// one flag for its commands; each command starts with a guard on it and
// returns at once when another one is running:
//
//   CommandGuard guard(m_commandRunning);
//   if (!guard.Entered())
//       return;
class CommandGuard {
  public:
    explicit CommandGuard(bool &running) : m_running(running), m_entered(!running) {
        m_running = true;
    }
    ~CommandGuard() {
        if (m_entered)
            m_running = false;
    }
    CommandGuard(const CommandGuard &) = delete;
    CommandGuard &operator=(const CommandGuard &) = delete;
    bool Entered() const { return m_entered; }

  private:
    bool &m_running;
    bool m_entered;
};
