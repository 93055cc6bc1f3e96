/*
 * Decides which boxes and cells show the mark, and in red, working only on the texts handed in.
 * The two Update functions rewrite the whole stop list in place and may be run again after any
 * change, since they treat an old mark as an empty cell. IsContactPersonDone reads what
 * UpdateContactPersons left behind, so that one has to run first.
 */
#include "jobs/RequiredMarks.h"

namespace RequiredMarks {

bool IsMark(const QString &text) {
    return text.trimmed() == Mark;
}

bool IsReferenceDone(const QString &reference, bool refRequired) {
    if (!refRequired)
        return true;
    const QString t = reference.trimmed();
    return !t.isEmpty() && t != Mark;
}

ReferenceBox ReferenceIndication(const QString &reference, bool refRequired) {
    ReferenceBox box{reference, false};
    if (refRequired) {
        if (!IsReferenceDone(reference, true)) {
            box.Red = true;
            box.Text = Mark;
        }
    } else if (IsMark(reference)) {
        // A mark left from a client that required a reference is taken away; any other text stays
        // as typed.
        box.Text.clear();
    }
    return box;
}

void UpdateContactPersons(std::vector<StopCells> &stops, bool signatureRequired) {
    for (size_t i = 0; i < stops.size(); ++i) {
        QString t = stops[i].ContactPerson.trimmed();
        stops[i].ContactRed = false;
        // With signatures wanted, contacts "", "", "Ann" become "", REQUIRED in red, "Ann".
        if (i > 0 && signatureRequired) {
            if (t.isEmpty() || t == Mark) {
                t = Mark;
                stops[i].ContactRed = true;
            }
        } else if (t == Mark) {
            t.clear();
        }
        stops[i].ContactPerson = t;
    }
}

void UpdateArrivals(std::vector<StopCells> &stops) {
    for (size_t i = 0; i < stops.size(); ++i) {
        QString d = stops[i].DateArrived.trimmed();
        QString t = stops[i].TimeArrived.trimmed();
        bool red = false;
        if (i + 1 < stops.size()) {
            if (d == Mark)
                d.clear();
            if (t == Mark)
                t.clear();
        } else {
            // A single stop is also the last one and gets the marks. One missing cell is enough to
            // redden both.
            if (d.isEmpty() || d == Mark) {
                d = Mark;
                red = true;
            }
            if (t.isEmpty() || t == Mark) {
                t = Mark;
                red = true;
            }
        }
        stops[i].DateArrived = d;
        stops[i].TimeArrived = t;
        stops[i].ArrivalRed = red;
    }
}

bool IsContactPersonDone(const std::vector<StopCells> &stops, bool signatureRequired) {
    if (!signatureRequired)
        return true;
    // Looks for the mark only, so an empty cell passes until UpdateContactPersons has marked it.
    for (size_t i = 1; i < stops.size(); ++i)
        if (IsMark(stops[i].ContactPerson))
            return false;
    return true;
}

} // namespace RequiredMarks
