#include "platform/OpeningFocus.h"
#include "platform/WindowSteps.h"
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QShortcutEvent>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

namespace OpeningFocus {

namespace {
bool TakesFocusWhenOpened(const QWidget *w) {
    if (!w->isWindow() || w->testAttribute(Qt::WA_ShowWithoutActivating) ||
        (w->windowFlags() & Qt::WindowDoesNotAcceptFocus))
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// True when nothing keeps the focus from Window: no other modal box is up.
bool MayTakeFocus(const QWidget *window) {
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == window;
}

// The window opened last and the one it was opened from, until the user
// presses a key or a mouse button.
struct Opening {
    QPointer<QWidget> opened;
    QPointer<QWidget> from;
};
Opening &Last() {
    static Opening last;
    return last;
}

// The window opened last, for the keys typed while it opens: until the
// window system has made it the active window (a round trip away, and it
// may hand the focus back once more) keys still reach the window it was
// opened from. They go to the opened window instead, until the user types
// in it or presses a mouse button, for a while after it opened: a window
// the window manager never makes active takes them no longer than that.
struct Typing {
    QPointer<QWidget> window;
    bool opening = false;
    QElapsedTimer since;
    // The window its opening was started at, and whether its step had
    // waited by the time it showed, or the waits begun before that.
    QPointer<QWidget> from;
    bool waited = false;
    uint64_t waitsBefore = 0;
    QSet<int> keysDown; // keys given to it, whose release follows them there
    // The window the user was typing at when the program closed it (a
    // search window closes as the editor it chose opens): keys typed at it
    // still wait to be read, addressed to it, while the program is busy
    // opening the next window.
    QPointer<QWidget> closed;
    QPointer<QWidget> lastActive; // the window made active last
    // Windows the program closed as this one opened, kept on the screen
    // until it is active (CloseOnceOpened).
    std::vector<QPointer<QWidget>> closeWhenActive;
    bool active = false; // the window system has made it the active window
    // Windows closed as this one opened, kept for the keys typed at them
    // (KeepForItsKeys).
    struct Kept {
        QPointer<QWidget> window;
        bool keysRead = false; // input has been read since this one became active
    };
    std::vector<Kept> kept;
};
Typing &Keys() {
    static Typing typing;
    return typing;
}
constexpr int KeysWhileOpeningMs = 2000;

// Where the focus of Window will be once it is active: the control it was
// given, else the first that Tab reaches, as the window system gives it.
QWidget *FocusToBe(QWidget *window) {
    if (QWidget *focus = window->focusWidget())
        return focus;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(window)) {
            w->setFocus(Qt::ActiveWindowFocusReason); // its window is not active: no event yet
            return w;
        }
    return window;
}

// Whether a key typed at TypedAt while a window opens is meant for that
// window: typed at the window its opening was started at (From), or at a
// wait window shown meanwhile (the window system may give it the keyboard,
// and an Enter or Esc there would press its Cancel). With From no longer
// shown (a search that closed as its editor opens) or none (a deferred
// call), the window system put the keyboard where it would, and a key typed
// anywhere is meant for the opening window, until the opening has waited:
// a wait lets the person go to another window, and what is typed there
// stays there.
bool MeantForOpening(const QWidget *typedAt, const QWidget *from, bool waited) {
    if (typedAt->windowType() == Qt::Tool || (from && typedAt == from))
        return true;
    return !(from && from->isVisible()) && !waited;
}

// The keys kept back while a window opens behind a wait window, one keeping
// for each opening under way: those typed at the window it was started at,
// each with the control it was typed at, and the window that opened
// meanwhile. Once the click of a button that showed its press begins, the
// keys kept as it showed wait here with no keeping going on, until the
// click has run or a key typed during it comes: they go first.
struct Keeping {
    const void *owner = nullptr;
    QPointer<QWidget> from;
    uint64_t waitsBefore = 0; // the waits begun before it began
    bool keeping = true;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QKeyEvent>>> keys;
    QSet<int> keysDown; // presses kept, whose release is kept with them
    QPointer<QWidget> opened;
};
std::vector<Keeping> &Keepings() {
    static std::vector<Keeping> keepings;
    return keepings;
}

void BeginKeeping(const void *owner, QWidget *from) {
    Keeping k;
    k.owner = owner;
    k.from = from;
    k.waitsBefore = WindowSteps::WaitsBegun();
    // Begun by the click of a button that showed its press at the same
    // window: the keys kept meanwhile go ahead of those kept now.
    for (Keeping &pressed : Keepings())
        if (!pressed.keeping && pressed.from == from) {
            for (auto &key : pressed.keys)
                k.keys.push_back(std::move(key));
            pressed.keys.clear();
            k.keysDown.unite(std::exchange(pressed.keysDown, {}));
        }
    Keepings().push_back(std::move(k));
}

Keeping *KeepingOf(const void *owner) {
    for (Keeping &k : Keepings())
        if (k.owner == owner)
            return &k;
    return nullptr;
}

// Gives the keys kept back, in order, to where the focus of the window that
// opened meanwhile will be; with none opened, to where they were typed, if
// that window is still shown (keys typed at a window closed meanwhile, the
// wait window, are dropped, as the window system drops them).
void GiveKeptKeys(Keeping kept) {
    QWidget *opened = kept.opened && kept.opened->isVisible() ? kept.opened.data() : nullptr;
    // A key still down follows its press: its release goes there too.
    if (opened && opened == Keys().window)
        Keys().keysDown.unite(kept.keysDown);
    for (auto &[typedAt, key] : kept.keys) {
        QObject *to = opened ? FocusToBe(opened) : typedAt.data();
        if (to && (opened || static_cast<QWidget *>(to)->isVisible()))
            QCoreApplication::sendEvent(to, key.get());
    }
}

// Ends Owner's keeping: its keys go now.
void EndKeeping(const void *owner) {
    std::vector<Keeping> &keepings = Keepings();
    for (auto k = keepings.begin(); k != keepings.end(); ++k)
        if (k->owner == owner) {
            Keeping kept = std::move(*k);
            keepings.erase(k);
            GiveKeptKeys(std::move(kept));
            return;
        }
}

// The keys kept as a button showed its press, whose keeping has stopped,
// go before a key typed during its click.
void GiveStoppedKeepingsKeys() {
    for (size_t i = 0; i < Keepings().size(); ++i) {
        Keeping &k = Keepings()[i];
        if (k.keeping || k.keys.empty())
            continue;
        Keeping kept;
        kept.opened = k.opened;
        kept.keys = std::exchange(k.keys, {});
        kept.keysDown = std::exchange(k.keysDown, {});
        GiveKeptKeys(std::move(kept));
    }
}

// The keeping a key typed at TypedAt goes to: the innermost that keeps the
// keys meant for its opening.
Keeping *KeepingFor(const QWidget *typedAt) {
    std::vector<Keeping> &keepings = Keepings();
    for (auto k = keepings.rbegin(); k != keepings.rend(); ++k)
        if (k->keeping &&
            MeantForOpening(typedAt, k->from, WindowSteps::WaitsBegun() != k->waitsBefore))
            return &*k;
    return nullptr;
}

// The window opened while keys wait for it goes to the keepings whose keys
// are those typed at the window its step was started at (with none, to
// every keeping), not to those of an opening under way elsewhere (a
// search's editor opened during the wait of the board's job load).
void NoteOpened(QWidget *window) {
    const QWidget *started = WindowSteps::StartedAt(window);
    for (Keeping &k : Keepings())
        if ((k.keeping || !k.keys.empty()) &&
            (!started ||
             MeantForOpening(started, k.from, WindowSteps::WaitsBegun() != k.waitsBefore)))
            k.opened = window;
}

bool KeepKeyBack(QObject *receiver, QEvent *event) {
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::KeyRelease) || !event->spontaneous() ||
        !receiver->isWidgetType() || QApplication::activeModalWidget() || Keepings().empty())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    Keeping *keeping = nullptr;
    if (press) {
        keeping = KeepingFor(static_cast<QWidget *>(receiver)->window());
    } else {
        // A release goes where its press went.
        for (Keeping &k : Keepings())
            if (k.keysDown.contains(key->key()))
                keeping = &k;
    }
    if (!keeping) {
        GiveStoppedKeepingsKeys();
        return false;
    }
    if (press)
        keeping->keysDown.insert(key->key());
    else
        keeping->keysDown.remove(key->key());
    keeping->keys.emplace_back(receiver, std::unique_ptr<QKeyEvent>(key->clone()));
    return true;
}

// A key typed at another window while the window opened last is opening
// goes to that window's focus to be. Keys with Ctrl, Alt or Meta stay where
// they are: the window they reach has answered its shortcuts before any
// key gets here.
bool GiveKeyToOpeningWindow(QObject *receiver, QEvent *event) {
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::KeyRelease) || !event->spontaneous() ||
        !receiver->isWidgetType())
        return false;
    Typing &typing = Keys();
    auto *key = static_cast<QKeyEvent *>(event);
    QWidget *window = static_cast<QWidget *>(receiver)->window();
    if (press) {
        if (window == typing.window) {
            typing.opening = false; // the user types in it
            return false;
        }
        if (!typing.opening || !typing.window || !typing.window->isVisible() ||
            window->windowType() == Qt::Popup || !MayTakeFocus(typing.window) ||
            typing.since.elapsed() > KeysWhileOpeningMs ||
            !MeantForOpening(window, typing.from,
                             typing.waited || WindowSteps::WaitsBegun() != typing.waitsBefore) ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        typing.keysDown.insert(key->key());
    } else if (!typing.keysDown.remove(key->key()) || window == typing.window) {
        return false;
    }
    if (typing.window) {
        QKeyEvent given(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                        key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                        key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(FocusToBe(typing.window), &given);
    }
    return true;
}

// The window system drops the keys addressed to a window that no longer
// exists, as it reads them. A window closed under the user's typing as
// another opens (a search window closing as the editor it chose opens) is
// therefore kept until the keys typed at it have been read: until the first
// input read once the opening window is active, two seconds at most. The
// activation alone does not tell: the keys typed just before it may still
// wait, unread, while the program lets no input in (a window opening
// paints itself, a wait window shows). Still on the screen, it is hidden
// only once the opening window has been active for a moment: the window
// manager learns of the new focus after the program does, and a window
// unmapped meanwhile can make it take the focus from the opening window
// for an instant, dropping the key typed then.
constexpr int SettleMs = 300;

// Destroys the kept windows that are hidden and whose keys have been read,
// once the event being read has gone its way.
void DestroyKeptDone() {
    std::vector<Typing::Kept> &kept = Keys().kept;
    for (auto k = kept.begin(); k != kept.end();) {
        if (k->window && !(k->keysRead && k->window->isHidden())) {
            ++k;
            continue;
        }
        if (QPointer<QWidget> done = k->window)
            QMetaObject::invokeMethod(
                done, [done] { delete done.data(); }, Qt::QueuedConnection);
        k = kept.erase(k);
    }
}

void HideKept(QWidget *window) {
    window->hide();
    DestroyKeptDone();
}

void KeepForItsKeys(QWidget *window, int hideAfterMs) {
    Keys().kept.push_back({window});
    QTimer::singleShot(hideAfterMs, window, [window] { HideKept(window); });
    QTimer::singleShot(KeysWhileOpeningMs, window, [window] { delete window; });
}

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// A window the program closes (deletes) while the user types at it as
// another opens is kept for its keys instead.
bool KeepClosedWindowForItsKeys(QObject *receiver, QEvent *event) {
    Typing &typing = Keys();
    if (event->type() != QEvent::DeferredDelete || receiver != typing.closed || !typing.opening ||
        !typing.window || typing.window == receiver || !typing.window->isVisible())
        return false;
    KeepForItsKeys(std::exchange(typing.closed, nullptr), 0);
    return true;
}

// A button pressed by its access key shows itself pressed for a tenth of
// a second before Qt clicks it, and the keys typed meanwhile would reach
// the window that holds the button rather than the window its click opens
// (the first letters of a name typed at once after Alt+A on an "&Add"
// button). They are kept back from the access key until the click begins
// and then count as typed at its start: they go where the keys typed
// during the click go, ahead of them. Keys typed during the click itself
// go their own way (a second Enter meets the command's guard).
class KeysForButtonPress : public QObject {
  public:
    explicit KeysForButtonPress(QAbstractButton *button) {
        BeginKeeping(this, button->window());
        connect(button, &QAbstractButton::released, this, &KeysForButtonPress::StopKeeping);
        // Connected after the button's own command, so it runs once that
        // is done (the window it opens shown).
        connect(button, &QAbstractButton::clicked, this, [this] { delete this; });
        connect(button, &QObject::destroyed, this, &QObject::deleteLater);
        // The access key has been delivered by the time a posted call runs:
        // when no press shows then (an event filter took it), none follows.
        QMetaObject::invokeMethod(
            this,
            [this, pressed = QPointer<QAbstractButton>(button)] {
                if (!pressed || !pressed->isDown())
                    delete this;
            },
            Qt::QueuedConnection);
    }
    ~KeysForButtonPress() override { EndKeeping(this); }

  private:
    void StopKeeping() {
        if (Keeping *k = KeepingOf(this))
            k->keeping = false;
    }
};

void Close(QWidget *window) {
    if (window) {
        window->hide();
        window->deleteLater();
    }
}
} // namespace

void CloseOnceOpened(QWidget *window) {
    Typing &typing = Keys();
    if (!typing.opening || !typing.window || typing.window == window ||
        !typing.window->isVisible() || QApplication::activeWindow() == typing.window ||
        typing.since.elapsed() > KeysWhileOpeningMs) {
        Close(window);
        return;
    }
    typing.closeWhenActive.emplace_back(window);
    QTimer::singleShot(KeysWhileOpeningMs, window, [window] { Close(window); });
}

bool Note(QObject *receiver, QEvent *event) {
    // The window system reads input in order: what was typed at the windows
    // kept for their keys, before the opening window became active, has
    // been read before this.
    if (Keys().active && !Keys().kept.empty() && event->spontaneous() &&
        IsInput(event->type())) {
        for (Typing::Kept &k : Keys().kept)
            k.keysRead = true;
        DestroyKeptDone();
    }
    if (KeepKeyBack(receiver, event) || GiveKeyToOpeningWindow(receiver, event) ||
        KeepClosedWindowForItsKeys(receiver, event))
        return true;
    Opening &last = Last();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A mouse button chooses the window the keys go to.
        if (event->spontaneous())
            Keys().opening = false;
        [[fallthrough]];
    case QEvent::KeyPress:
        // The user chooses the window from now on.
        if (event->spontaneous())
            last = {};
        return false;
    case QEvent::Hide:
        // The opening window closed at once: the windows kept on the screen
        // for it go now, not to be given the focus back meanwhile.
        if (receiver == Keys().window && !event->spontaneous())
            for (const Typing::Kept &k : std::vector<Typing::Kept>(Keys().kept))
                if (k.window && k.window != receiver)
                    HideKept(k.window);
        // The program closes the window the user types at.
        if (!event->spontaneous() && receiver == Keys().lastActive &&
            TakesFocusWhenOpened(static_cast<QWidget *>(receiver)))
            Keys().closed = static_cast<QWidget *>(receiver);
        return false;
    case QEvent::WindowActivate:
        Keys().lastActive = QApplication::activeWindow();
        if (receiver == Keys().window) {
            Keys().active = true;
            for (QPointer<QWidget> &closing : std::exchange(Keys().closeWhenActive, {}))
                if (closing)
                    KeepForItsKeys(closing, SettleMs);
        }
        // The window it was opened from is given the focus back without the
        // user asking: the opened window takes it again once this is done.
        // (With no window open before it, whichever gets it back.)
        if (last.opened && last.opened->isVisible() && receiver != last.opened &&
            (receiver == last.from || !last.from)) {
            QPointer<QWidget> opened = last.opened;
            last = {};
            QMetaObject::invokeMethod(
                opened,
                [opened] {
                    if (opened->isVisible() && MayTakeFocus(opened)) {
                        opened->raise();
                        opened->activateWindow();
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    case QEvent::Shortcut:
        if (auto *button = qobject_cast<QAbstractButton *>(receiver);
            button && !static_cast<QShortcutEvent *>(event)->isAmbiguous())
            new KeysForButtonPress(button);
        return false;
    case QEvent::Show:
        break;
    default:
        return false;
    }
    if (event->spontaneous() || !receiver->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(receiver);
    if (!TakesFocusWhenOpened(window))
        return false;
    // The window that opens while keys wait for it (not a box asked meanwhile).
    if (!window->isModal())
        NoteOpened(window);
    if (QApplication::activeWindow() == window)
        return false;
    // A box that has just closed may still count as active: it is not where
    // the focus goes back to.
    QWidget *from = QApplication::activeWindow();
    last = {window, from && from->isVisible() ? from : nullptr};
    Typing &typing = Keys();
    typing.window = window;
    typing.from = WindowSteps::StartedAt(window, &typing.waited);
    typing.waitsBefore = WindowSteps::WaitsBegun();
    typing.opening = true;
    typing.active = false;
    typing.since.start();
    if (MayTakeFocus(window))
        window->activateWindow();
    return false;
}

KeysForOpeningWindow::KeysForOpeningWindow() {
    BeginKeeping(this, WindowSteps::StartedAt());
}

KeysForOpeningWindow::~KeysForOpeningWindow() {
    EndKeeping(this);
}

} // namespace OpeningFocus
