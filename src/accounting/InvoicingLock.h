#pragma once
// The invoicing marker: the key KVTInvoicingNow of the shared status file
// names the station that is invoicing ("Station: S12 @ 3/14/2005 2:05:33
// PM"), empty while nobody is. It is checked and written as one step across
// workstations, under the counter file's exclusive transaction, which
// every workstation already waits for; two stations starting at the same
// moment cannot both pass.
#include <QString>

namespace InvoicingLock {

inline const QString Key = QStringLiteral("KVTInvoicingNow");

enum class Outcome {
    Taken, // the marker now names this station
    Busy,  // another run holds it (Marker says whose)
    Stale, // it names this station, but this program runs no invoicing
};
struct Result {
    Outcome outcome = Outcome::Busy;
    QString Marker; // the marker found (empty when it was free)
};

// Writes this station's marker when it is free, or when Force is set and the
// marker found is Expected (a stale marker the user chose to clear).
Result TryTake(bool Force = false, const QString &Expected = QString());
// Empties the marker (only while this program holds it).
void Release();
// The marker as it stands; empty when nobody invoices.
QString Current();
// Whether this program holds the marker now.
bool HeldHere();
// "Station: " & the station & " @ " & now.
QString MarkerText();

// Takes the marker for the life of the object: asks about a stale marker of
// this station, refuses with the Part's message when another run holds it,
// and empties the marker on every way out once it was taken.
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
