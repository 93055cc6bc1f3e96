#include "platform/GuardedApplication.h"
#include "platform/AccessKeys.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/HeldCloses.h"
#include "platform/Log.h"
#include "platform/OpeningFocus.h"
#include "platform/WindowSteps.h"

namespace {
GuardedApplication::PlainWords &Plainly() {
    static GuardedApplication::PlainWords words;
    return words;
}
} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void GuardedApplication::SetPlainWords(PlainWords words) {
    Plainly() = std::move(words);
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    const HeldCloses::Dispatching delivering;
    const WindowSteps::Delivering step(receiver, event);
    try {
        if (HeldCloses::Hold(receiver, event))
            return true;
        if (WindowSteps::Hold(receiver, event))
            return true;
        if (AccessKeys::Take(receiver, event))
            return true;
        if (OpeningFocus::Note(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (const DataError &e) {
        // A close whose handler met an error does not happen: the window
        // stays with what was typed in it. A close event comes accepted, so
        // a handler the error left before it could refuse the close (a write
        // refused, a question not asked) would let it through; Qt closes the
        // window only when the event comes back accepted, whoever asked for
        // the close (the program, the window manager, a dialog's reject).
        if (event->type() == QEvent::Close)
            event->ignore();
        ReportEscaped(e);
        return false;
    }
}

void GuardedApplication::ReportEscaped(const DataError &e) {
    QString number = "Error " + QString::number(e.Number);
    if (!e.Source.isEmpty())
        number += " in " + e.Source;
    const QString plain = Plainly() ? Plainly()(e) : QString();
    const QString text = plain.isEmpty() ? number + "\r\n" + e.Description : plain;
    // The log keeps the number, for whoever reads it later.
    PlatformLog::Write("Unhandled " + (number + "\r\n" + e.Description).simplified());
    Dialogs::MsgBox(text, Msg::Exclamation | Msg::OKOnly, QCoreApplication::applicationName());
}
