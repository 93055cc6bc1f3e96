#include "shared/GivenUpStep.h"
#include "data/HeldFile.h"
#include "platform/Dialogs.h"

namespace GivenUpStep {

void TellNotDone(const QString &Step, const DataError &e) {
    if (HeldFile::NamesFile(e)) {
        Dialogs::MsgBox(Step + " was not done: " + HeldFile::Reason(e) +
                            "  Please try again in a moment.",
                        Msg::OKOnly | Msg::Exclamation);
        return;
    }
    Dialogs::MsgBox(QString("Error %1 in %2: %3").arg(e.Number).arg(Step, e.Description),
                    Msg::OKOnly | Msg::Critical);
}

bool Run(const QString &Step, const std::function<void()> &code) {
    try {
        code();
        return true;
    } catch (const DataError &e) {
        TellNotDone(Step, e);
        return false;
    }
}

} // namespace GivenUpStep
