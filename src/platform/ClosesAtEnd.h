#pragma once
// Runs its closing step once: at Close() or when the object goes, whichever
// comes first, so that no way out of the work it covers, a failure
// included, leaves what was opened for it behind (a wait window over a
// disabled main window, say).
#include <functional>
#include <utility>

class ClosesAtEnd {
  public:
    explicit ClosesAtEnd(std::function<void()> close) : m_close(std::move(close)) {}
    ~ClosesAtEnd() { Close(); }
    ClosesAtEnd(const ClosesAtEnd &) = delete;
    ClosesAtEnd &operator=(const ClosesAtEnd &) = delete;
    void Close() {
        if (auto close = std::exchange(m_close, nullptr))
            close();
    }

  private:
    std::function<void()> m_close;
};
