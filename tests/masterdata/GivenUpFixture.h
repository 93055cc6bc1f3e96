#pragma once
// A window step given up: another workstation keeps every reader out of a
// data file while the step runs, and the person answers No when asked
// whether to keep trying. The file is let go once the step is over.
#include "HeldElsewhere.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "shared/HeldFileWait.h"
#include <functional>
#include <optional>

namespace GivenUp {
// Runs Step with File held; the lock error that escaped the step, if any.
inline std::optional<DataError> WhileHeld(const QString &DataPath, const QString &File,
                                          ScriptedDialogs &Dialogs,
                                          const std::function<void()> &Step) {
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    MSAccessLayerShared::OpenJetConnection(MSAccessLayerShared::LinkedDBConnection(),
                                           MSAccessLayerShared::LinkedDBPath());
    MSAccessLayerShared::LinkedDBConnection()->SetBusyTimeout(200); // the rule is the same
    std::optional<DataError> escaped;
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, DataPath, File, "hold-exclusive");
        Dialogs.answers = {Msg::No};
        try {
            Step();
        } catch (const DataError &e) {
            escaped = e;
        }
    }
    HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
    Dialogs.answers.clear();
    return escaped;
}

// Whether the person was told, after the question, that the step was not
// done because File is held.
inline bool ToldHeld(const ScriptedDialogs &Dialogs, const QString &File) {
    for (const ScriptedDialogs::Prompt &p : Dialogs.prompts)
        if (!p.text.contains("keep trying?") && p.text.contains(File))
            return true;
    return false;
}
} // namespace GivenUp
