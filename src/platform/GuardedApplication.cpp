#include "platform/GuardedApplication.h"
#include "platform/AccessKeys.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/HeldCloses.h"
#include "platform/Log.h"
#include "platform/OpeningFocus.h"

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    const HeldCloses::Dispatching delivering;
    try {
        if (HeldCloses::Hold(receiver, event))
            return true;
        if (AccessKeys::Take(receiver, event))
            return true;
        if (OpeningFocus::Note(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (const DataError &e) {
        ReportEscaped(e);
        return false;
    }
}

void GuardedApplication::ReportEscaped(const DataError &e) {
    QString text = "Error " + QString::number(e.Number);
    if (!e.Source.isEmpty())
        text += " in " + e.Source;
    text += "\r\n" + e.Description;
    PlatformLog::Write("Unhandled " + text.simplified());
    Dialogs::MsgBox(text, Msg::Exclamation | Msg::OKOnly, QCoreApplication::applicationName());
}
