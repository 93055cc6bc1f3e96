#include "shared/WindowKeys.h"
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {
// One per window: it sees the keys that reach the window itself, which are
// those its controls left alone.
class KeyButtons : public QObject {
  public:
    explicit KeyButtons(QWidget *window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("WindowKeys"));
        window->installEventFilter(this);
    }
    static KeyButtons *Of(QWidget *window) {
        for (QObject *child : window->children())
            if (auto *keys = dynamic_cast<KeyButtons *>(child))
                return keys;
        return new KeyButtons(window);
    }
    QPointer<QAbstractButton> Cancel;
    QPointer<QAbstractButton> Default;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::NoModifier)
            return false;
        if (key->key() == Qt::Key_Escape)
            return Press(Cancel);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A focused button answers Enter itself, as in a dialog.
            auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            if (focused && m_window->isAncestorOf(focused))
                return Press(focused);
            return Press(Default);
        }
        return false;
    }

  private:
    // True when the window has the button: the key is then its, pressed or not.
    static bool Press(QAbstractButton *button) {
        if (!button)
            return false;
        if (button->isVisible() && button->isEnabled())
            button->click();
        return true;
    }
    QWidget *m_window;
};
} // namespace

namespace WindowKeys {

void SetCancelButton(QWidget *window, QAbstractButton *button) {
    KeyButtons::Of(window)->Cancel = button;
}

void SetDefaultButton(QWidget *window, QAbstractButton *button) {
    KeyButtons::Of(window)->Default = button;
}

} // namespace WindowKeys
