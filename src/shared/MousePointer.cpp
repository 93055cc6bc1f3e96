/*
 * A nesting count and the pointer last set decide together when Qt's application cursor changes;
 * pushes and pops go through SetPointer, which skips a pointer already shown.
 */
#include "shared/MousePointer.h"
#include "shared/SharedVars.h"
#include <QApplication>
#include <QCursor>

namespace MousePointer {
namespace {
int g_pointer = 0;

void SetPointer(int pointer) {
    // Qt stacks override cursors, so nested pushes must set just one: the single restore at count
    // 0 then uncovers the default.
    if (pointer == g_pointer)
        return;
    g_pointer = pointer;
    if (pointer == 11)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}
} // namespace

void PushBusyCursor() {
    ++KVTGlobals::BusyCursorCount;
    SetPointer(11);
}

void PopBusyCursor() {
    if (KVTGlobals::BusyCursorCount <= 1) {
        KVTGlobals::BusyCursorCount = 0;
        SetPointer(0);
    } else {
        --KVTGlobals::BusyCursorCount;
    }
}

void ResetBusyCursor() {
    KVTGlobals::BusyCursorCount = 0;
    SetPointer(0);
}

void SetBusyCursorOnce() {
    KVTGlobals::BusyCursorCount = 1;
    SetPointer(11);
}

int CurrentPointer() {
    return g_pointer;
}
} // namespace MousePointer
