#pragma once
// The application object of the program (and of its tests). A DataError
// that escapes a slot or an event handler would otherwise leave Qt's event
// loop and abort the process, losing every open window's work: here, where
// Qt delivers every event, it is shown in a box naming the error, logged,
// and the program goes on; a window's close whose handler it escaped does
// not happen. Windows still catch what they can report better themselves;
// the program ends only where it is meant to end.
//
// It is also where the rules every window keeps without wiring of its own
// are applied: access keys (AccessKeys), the focus of a window that opens
// (OpeningFocus), a window's close while its own code waits (HeldCloses) and
// one step at a time in a window whose step waits (WindowSteps).
#include <QApplication>
#include <QString>
#include <functional>

class DataError;

class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // The box and the log line for an error that escaped: the error's own
    // plain words where the program has them (PlainWords), else its number
    // and description.
    static void ReportEscaped(const DataError &e);

    // What the program says plainly of an error (a data file another
    // workstation holds, named), empty where it has nothing plainer than the
    // error's number. Set at start-up by the program, which knows its data
    // files; this layer does not.
    using PlainWords = std::function<QString(const DataError &)>;
    static void SetPlainWords(PlainWords words);
};
