#include "accounting/WindowOpeners.h"
#include "platform/WindowSteps.h"
#include "shared/GivenUpStep.h"
#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <utility>

namespace WindowOpeners {

bool HeldForWaitingStep(QObject *Window, std::function<void()> Open) {
    if (!Window || !WindowSteps::StepWaits(Window))
        return false;
    // Run once: when the waiting step has returned, or, should the window
    // go first, once it has gone.
    auto pending = std::make_shared<std::function<void()>>(std::move(Open));
    const auto run = [pending] {
        if (const std::function<void()> open = std::exchange(*pending, nullptr))
            open();
    };
    QObject::connect(Window, &QObject::destroyed, qApp,
                     [run] { QTimer::singleShot(0, qApp, run); });
    return GivenUpStep::HeldForWaitingStep(Window, run);
}

} // namespace WindowOpeners
