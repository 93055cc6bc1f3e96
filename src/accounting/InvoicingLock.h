#pragma once
// The invoicing marker: the key KVTInvoicingNow of the shared status file
// names the station that is invoicing ("Station: S12 @ 3/14/2005 2:05:33
// PM"), empty while nobody is. It is checked and written as one step across
// workstations under the status file's lock, so two stations starting at
// the same moment cannot both pass.
//
// A run also holds, for its whole life, the operating system's lock on the
// lock file beside the status file ("KVTInvoicingNow.lock"). The system
// lets go of it when the run's process ends, however it ends, so a marker
// whose lock is free was left by a run that died; a marker whose lock is
// held belongs to a live run, even when it names this station (a second
// copy of the program, or workstations sharing one station number).
#include <QString>

namespace InvoicingLock {

inline const QString Key = QStringLiteral("KVTInvoicingNow");

enum class Outcome {
    Taken, // the marker now names this run
    Busy,  // a live run holds it, or another station's marker stands (Marker says whose)
    Stale, // it names this station, but the run that wrote it has ended
};
struct Result {
    Outcome outcome = Outcome::Busy;
    QString Marker; // the marker found (empty when it was free)
};

// Writes this station's marker when it is free, or when Force is set, the
// marker found is Expected and its run has ended (a stale marker the user
// chose to clear).
Result TryTake(bool Force = false, const QString &Expected = QString());
// Ends this program's run: empties the marker when it is still the one this
// run wrote, then lets go of the run's lock.
void Release();
// The marker as it stands; empty when nobody invoices.
QString Current();
// Whether this program holds a run now.
bool HeldHere();
// "Station: " & the station & " @ " & now.
QString MarkerText();

// Takes the marker for the life of the object: asks about a stale marker of
// this station, refuses with "Someone else is already invoicing!" when another run holds it,
// and ends the run on every way out once it was taken.
class Guard {
  public:
    Guard();
    ~Guard();
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
    bool Taken() const { return m_taken; }

  private:
    bool m_taken = false;
};

} // namespace InvoicingLock
