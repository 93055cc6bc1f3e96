/*
 * Records and restores what a window's boxes show, holds calls that arrive while a step is
 * waiting, and tells the person about a step's data errors. A WindowState fills its list once when
 * built, and PutBack walks that list without looking for new boxes. The holding functions share
 * one contract: true means the call was queued with WindowSteps and the caller must return, false
 * means nothing was queued and the caller goes on itself. Run turns a DataError into a message and
 * a false result.
 */
#include "shared/GivenUpStep.h"
#include "data/HeldFile.h"
#include "platform/Dialogs.h"
#include "platform/WindowSteps.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>
#include <QWidget>

namespace GivenUpStep {

namespace {
// A box inside a grid is the grid's editor: the grid's rows are the
// window's data, put back with it.
bool InsideAGrid(const QWidget *w, const QWidget *window) {
    // The walk stops at the window itself, so only a grid between the box and the window counts.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}
} // namespace

WindowState::WindowState(QWidget *Window) {
    if (!Window)
        return;
    for (QWidget *w : Window->findChildren<QWidget *>()) {
        // A window of its own (a list it opened) is not this window's box.
        if (w->window() != Window || InsideAGrid(w, Window))
            continue;
        // Enabled as set on the box itself, not as its frame makes it.
        Box box{w, !w->testAttribute(Qt::WA_ForceDisabled), QVariant(), QString()};
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            box.text = e->text();
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            box.text = p->toPlainText();
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            box.text = t->toHtml();
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // Both are kept because an editable box can show typed text that matches no item of
            // its list.
            box.value = c->currentIndex();
            box.text = c->currentText();
        } else if (auto *d = qobject_cast<QDateTimeEdit *>(w)) {
            box.value = d->dateTime();
        } else if (auto *n = qobject_cast<QSpinBox *>(w)) {
            box.value = n->value();
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // A plain push button keeps an invalid value, which tells PutBack to restore only its
            // enabled state.
            if (b->isCheckable())
                box.value = b->isChecked();
        } else {
            // Labels, frames and other widgets are not recorded, so a step that changes them must
            // restore them itself.
            continue;
        }
        m_boxes.push_back(std::move(box));
    }
}

void WindowState::PutBack() const {
    for (const Box &box : m_boxes) {
        QWidget *w = box.widget;
        // The pointer clears itself when the widget is destroyed, so a box deleted since the state
        // was taken is passed over.
        if (!w)
            continue;
        const QSignalBlocker quiet(w);
        // The line edit of a combo or spin box is put back with its box.
        QWidget *owner = w->parentWidget();
        // Such a line edit matches no other branch below, so only its enabled state is set here;
        // its text comes from the owner's own entry.
        const bool ownLine =
            qobject_cast<QComboBox *>(owner) || qobject_cast<QAbstractSpinBox *>(owner);
        if (auto *e = qobject_cast<QLineEdit *>(w); e && !ownLine) {
            // Setting the text anew would move the cursor and clear the undo history, so a box
            // that did not change is left alone.
            if (e->text() != box.text)
                e->setText(box.text);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            if (p->toPlainText() != box.text)
                p->setPlainText(box.text);
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            if (t->toHtml() != box.text)
                t->setHtml(box.text);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // The index goes first, since changing it overwrites the edit text; typed text is then
            // put back over it. The index fits only if the list still holds the items it had when
            // the state was taken.
            c->setCurrentIndex(box.value.toInt());
            if (c->isEditable() && c->currentText() != box.text)
                c->setEditText(box.text);
        } else if (auto *d = qobject_cast<QDateTimeEdit *>(w)) {
            d->setDateTime(box.value.toDateTime());
        } else if (auto *n = qobject_cast<QSpinBox *>(w)) {
            n->setValue(box.value.toInt());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && box.value.isValid()) {
            // In an exclusive group, unchecking the checked button has no effect; it gives way
            // when the button recorded as checked gets its turn.
            b->setChecked(box.value.toBool());
        }
        w->setEnabled(box.enabled);
    }
}

namespace {
// The door, asked in one place: held calls go to the waiting step or the
// taker of Window's window, and run after it.
bool Door(QObject *Window, std::function<void()> Call, bool EvenIfGone) {
    // With the door open, Call is dropped unrun: the caller carries on and does the work itself.
    if (!WindowSteps::DoorShut(Window))
        return false;
    if (EvenIfGone)
        WindowSteps::LaterEvenIfGone(Window, std::move(Call));
    else
        WindowSteps::Later(Window, std::move(Call));
    return true;
}
} // namespace

bool HeldForWaitingStep(QObject *Window, std::function<void()> Again, QString IfGone) {
    if (IfGone.isEmpty())
        return Door(Window, std::move(Again), false);
    // The call is queued to run even if the window is gone, so the lambda must find out for itself
    // whether the window still exists before it uses it.
    QPointer<QObject> aimed(Window);
    return Door(
        Window,
        [aimed, Again = std::move(Again), IfGone = std::move(IfGone)] {
            if (aimed)
                Again();
            else
                Dialogs::MsgBox(IfGone, Msg::OKOnly | Msg::Exclamation);
        },
        true);
}

bool OpensAfterWaitingStep(QObject *Window, std::function<void()> Open) {
    return Door(Window, std::move(Open), true);
}

bool OpensModalAfterWaitingSteps(QObject *Window, std::function<void()> Open) {
    // Asked before the door, because a waiting step of any window blocks a modal loop, even when
    // this window's own door is open. Open must not rely on Window still existing when it runs.
    if (WindowSteps::WaitingStepBelow()) {
        WindowSteps::AfterWaitingSteps(std::move(Open));
        return true;
    }
    return Door(Window, std::move(Open), true);
}

bool RunsModalAfterWaitingSteps(QObject *Window, std::function<void()> Again) {
    // Only steps waiting below are asked about here, not Window's own door.
    if (!WindowSteps::WaitingStepBelow())
        return false;
    const QPointer<QObject> aimed(Window);
    WindowSteps::AfterWaitingSteps([aimed, Again = std::move(Again)] {
        // If the window has gone, the command is dropped without a message.
        if (aimed)
            Again();
    });
    return true;
}

void TellNotDone(const QString &Step, const DataError &e) {
    if (HeldFile::NamesFile(e)) {
        Dialogs::MsgBox(Step + " was not done: " + HeldFile::Reason(e) +
                            "  Please try again in a moment.",
                        Msg::OKOnly | Msg::Exclamation);
        return;
    }
    // Step and the description are filled in by one call, so a percent sign followed by a digit
    // inside Step is not taken for a place to fill.
    Dialogs::MsgBox(QString("Error %1 in %2: %3").arg(e.Number).arg(Step, e.Description),
                    Msg::OKOnly | Msg::Critical);
}

// Only DataError is caught; any other exception passes on to the caller. A KeptUnlessDone declared
// inside code has already put its data back when the message appears, because unwinding finishes
// before the handler starts. One declared outside would see no exception and keep the changes.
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
