#pragma once
// The stop commands of the job editor without its screen: what Remove,
// Round Trip, Move Up and Down and Arrived Now do to the stop rows, which
// stop buttons may be used, which stop cells may be typed into, and the
// prompting for the first two stops of a new job. The commands that change
// the legs ask first (EditJobModel::IsOkToUpdateRunPricing) and do nothing
// when the answer is No; then they price the legs again.
#include <QString>
#include <cstdint>

class EditJobModel;

namespace StopCommands {

// One stop row out of the job: a stop stored in JobStop stays as a hidden,
// inactive row at the end without destination (the save rewrites it); a
// stop made in the window is deleted. No question, no pricing.
void RemoveStop(EditJobModel &M, int Row);
// Remove with the question and the pricing; false when nothing changed.
bool Remove(EditJobModel &M, int Row);
// Appends a copy of the first active stop (A, B becomes A, B, A); false when
// nothing changed.
bool RoundTrip(EditJobModel &M);
// Moves Row before the previous active stop (Up) or after the next one;
// NewRow is its new position, or -1 when it did not move. False only when
// the question was answered No.
bool Move(EditJobModel &M, int Row, bool Up, int &NewRow);
// The moment Now (a day count) into both arrival cells of Row.
void ArrivedNow(EditJobModel &M, int Row, double Now);

// Which stop buttons may be used on the current row (Add is not decided here).
struct Buttons {
    bool Add = false, RoundTrip = false, Remove = false, ShowMap = false, ArrivedNow = false,
         Reselect = false, Edit = false, CleanUp = false, MoveDown = false, MoveUp = false;
};
Buttons ButtonsFor(const EditJobModel &M, int Row);
// Only the contact and the two arrival cells, and never in erase mode.
bool MayEditCell(const EditJobModel &M, int Col);

// The picker's heading for the next stop of a new job, "" when no prompt is
// due; counts the prompt. DestinationWindowOpen: the picker or the
// destination editor is showing.
QString NextDestinationPrompt(EditJobModel &M, bool DestinationWindowOpen);

// The stop's own name and address as loaded (the temporary columns).
struct StopAddress {
    QString Name, Addr1, Addr2, City, State, Zip, Phone;
};
StopAddress LoadedAddress(const EditJobModel &M, int Row);

} // namespace StopCommands
