/*
 * Wires each import word to its command, sending all but FILLPRIORITYTABLE through
 * ImportAllCommand.
 */
#include "app/ImportWords.h"
#include "app/KVTGeneral.h"
#include "conversion/Imports.h"
#include <QString>

namespace ImportWords {

void Wire() {
    for (const Imports::ImportWord &w : Imports::Words()) {
        // Copied out, so the stored handler keeps no reference to the loop's entry.
        void (*run)() = w.Run;
        if (QString(w.Word) == "FILLPRIORITYTABLE")
            KVTGeneral::WireSpecialFunction(w.Word, run);
        else
            KVTGeneral::WireSpecialFunction(w.Word, [run] { KVTGeneral::ImportAllCommand(run); });
    }
}

} // namespace ImportWords
