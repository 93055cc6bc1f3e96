#include "platform/AccessKeys.h"
#include <QKeyEvent>
#include <QWidget>

namespace AccessKeys {

namespace {
// A key that types a character: the letters, digits and signs of the
// keyboard (Alt+Down and the like are the controls' own).
bool TypesCharacter(const QKeyEvent *key) {
    return key->key() > Qt::Key_Space && key->key() <= Qt::Key_AsciiTilde;
}
} // namespace

bool Take(QObject *receiver, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    // An open menu or list answers its own letters.
    return mods == Qt::AltModifier && TypesCharacter(key) &&
           static_cast<QWidget *>(receiver)->window()->windowType() != Qt::Popup;
}

} // namespace AccessKeys
