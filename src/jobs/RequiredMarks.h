#pragma once
// The "REQUIRED" marks with which the job editor shows what a save still
// needs: the reference of a client that requires one, the contact person
// of every stop after the first for a client that wants signatures, and
// the arrival of the last stop. A box or cell holding the mark counts as
// empty everywhere. Screen-free: the window hands over the active stops'
// cell texts and writes back texts and colours.
#include <QString>
#include <vector>

namespace RequiredMarks {

inline const QString Mark = QStringLiteral("REQUIRED");

// True when the text, trimmed, is exactly the mark.
bool IsMark(const QString &text);

// The cells of one active stop, in stop order.
struct StopCells {
    QString DateArrived;
    QString TimeArrived;
    QString ContactPerson;
    bool ContactRed = false; // the colour the indication gives the cell
    bool ArrivalRed = false; // both arrival cells
};

// The reference box: its text and whether it shows red.
struct ReferenceBox {
    QString Text;
    bool Red = false;
};

bool IsReferenceDone(const QString &reference, bool refRequired);
ReferenceBox ReferenceIndication(const QString &reference, bool refRequired);

// Every stop after the first needs a contact person when the client wants
// signatures: an empty cell gets the mark (red); elsewhere a mark goes.
void UpdateContactPersons(std::vector<StopCells> &stops, bool signatureRequired);
// Only the last stop asks for its arrival: its empty cells get the mark,
// the earlier stops lose theirs.
void UpdateArrivals(std::vector<StopCells> &stops);
// False when a stop after the first still shows the mark.
bool IsContactPersonDone(const std::vector<StopCells> &stops, bool signatureRequired);

} // namespace RequiredMarks
