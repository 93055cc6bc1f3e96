#pragma once
// A window that may refuse to close (unsaved changes it asks about, work
// that must finish first) answers the program's exit before any window
// closes: the exit asks every such window first and closes nothing when
// one refuses.
//
//   class EditJob : public QWidget, public CloseQuery { ... };
//
// QueryClose asks the window's own question, if any, and says whether the
// window may close; it closes nothing. CloseAsked then closes the window
// without asking again.
class CloseQuery {
  public:
    virtual ~CloseQuery() = default;
    virtual bool QueryClose() = 0;
    virtual void CloseAsked() = 0;
};
