#pragma once
// A step given up leaves the window as it was.
//
// A window command that changes its window's data and then reads (pricing
// the legs again after a new priority, copying another driver's rates) can
// meet a data file another workstation holds; when the person gives up the
// wait, the read raises the lock error. Whatever the command had changed
// by then must not stay behind for a later Save or Accept to store. The
// command keeps what it changes in a KeptUnlessDone: should the command end
// by an exception (a held file given up, or any other error), the data is
// put back as it was before the command began and Shown runs, so that the
// window shows it again, before the error goes on to be told. A command
// that reads everything it needs before it changes anything needs none.
#include "platform/DataError.h"
#include <QPointer>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

class QObject;
class QWidget;

namespace GivenUpStep {

template <class T> class KeptUnlessDone {
  public:
    // Live: the window's data the command may change; Shown: shows Live
    // again once it has been put back.
    explicit KeptUnlessDone(T &Live, std::function<void()> Shown = {})
        : m_live(Live), m_before(Live), m_shown(std::move(Shown)),
          m_exceptions(std::uncaught_exceptions()) {}
    ~KeptUnlessDone() {
        if (std::uncaught_exceptions() <= m_exceptions)
            return;
        m_live = std::move(m_before);
        if (m_shown) {
            try {
                m_shown();
            } catch (...) {
                // Shown runs while the step's own error unwinds: that error
                // is the one to tell.
            }
        }
    }
    KeptUnlessDone(const KeptUnlessDone &) = delete;
    KeptUnlessDone &operator=(const KeptUnlessDone &) = delete;

  private:
    T &m_live;
    T m_before;
    std::function<void()> m_shown;
    int m_exceptions;
};

// What a window shows in its boxes, taken as a step begins: every text box,
// check box and choice of a list box, and whether each control is enabled.
// PutBack shows it again when the step is given up, with the boxes' signals
// blocked: the window's data is put back on its own (KeptUnlessDone), so
// the boxes are only shown as they were. Taken whole, so that a box a step
// changes (a dispatch time stamped) cannot be missed.
class WindowState {
  public:
    explicit WindowState(QWidget *Window);
    void PutBack() const;

  private:
    struct Box {
        QPointer<QWidget> widget;
        bool enabled;
        QVariant value;
        QString text;
    };
    std::vector<Box> m_boxes;
};

// The one door of a window (WindowSteps::DoorShut): every call into a
// window from outside it, and every command of its own started by an event
// below its waiting step, asks here first. While the door is shut the call
// does not run inside the step: it is held and runs once the step has
// returned (or the window's taker has ended), as a step of its own. True
// when held (the caller returns at once).

// A command of Window's own, or a call-back into Window (a rate copy, a
// destination pick): Again runs on the same window. Should that window be
// gone by then (its step closed it), IfGone, when given, tells the person in
// plain words what was not done; without it the command goes with its
// window (a command of the window's own has no meaning once it is closed).
bool HeldForWaitingStep(QObject *Window, std::function<void()> Again, QString IfGone = {});

// An opener or re-show of Window (another window's step that would open it
// on another record or show it again): Open runs once the door opens, even
// when the step closed Window (Open finds or opens its window anew).
bool OpensAfterWaitingStep(QObject *Window, std::function<void()> Open);

// An opener that shows Window modally: as OpensAfterWaitingStep, and also
// held while a step of any window waits below the code running now (see
// WindowSteps::WaitingStepBelow): the modal loop would stand over that step,
// which could not return until it was answered. Open runs once every step
// waiting now has returned.
bool OpensModalAfterWaitingSteps(QObject *Window, std::function<void()> Open);

// A command of Window's own that shows its work in a modal window (a report
// or the invoices in the print preview until it is closed), started by an
// event during another window's wait (see WindowSteps::WaitingStepBelow):
// the modal loop would stand over the waiting step, which could not return
// until it was closed. The whole command is held, not only its modal window,
// since what it does once that has closed (invoices recorded as printed)
// must come after it: Again runs once every step waiting now has returned,
// as a step of its own, unless Window has gone by then. True when held.
bool RunsModalAfterWaitingSteps(QObject *Window, std::function<void()> Again);

// Tells that Step ("Copy Rates", "Price the job") was not done: for a held
// file, "<Step> was not done: another workstation is holding the data file
// Jobs.kv3.  Please try again in a moment."; any other error with its
// number and description.
void TellNotDone(const QString &Step, const DataError &e);

// Runs Step's code; a DataError it raises is told by TellNotDone and
// swallowed. True when the step ran through.
bool Run(const QString &Step, const std::function<void()> &code);

} // namespace GivenUpStep
