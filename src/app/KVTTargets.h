#pragma once
// Operations of windows that are not part of the application shell but that
// the shell's own commands call: the job editor, the lookups, the web status
// window. Each is empty until the module that builds it sets it here (at
// program start, in MainOne::WireLaterTargets); a menu entry that needs one
// stays disabled while it is empty. Entries and Special Functions words that
// only open a window of such a module are wired with KVTMenu::WireMenuEntry
// and KVTGeneral::WireSpecialFunction from the same place.
#include <QString>
#include <cstdint>
#include <functional>

namespace KVTTargets {
// EditJob.LoadEditJob (JobSerialNumber, FromWhere, EditJobMode): the main
// menu passes FromWhere 3; modes 1 edit, 2 new or copy, 3 erase, 7 by web
// confirmation number.
inline std::function<void(int32_t JobSerialNumber, int16_t FromWhere, int16_t EditJobMode)>
    LoadEditJob;

// LookupList.StartLookupByClientRefrence (Reference) and
// LookupList.StartLookupByDateReleased (StartDate, EndDate): the job lists of
// the lookups.
inline std::function<void(const QString &Reference)> StartLookupByClientRefrence;
inline std::function<void(double &StartDate, double &EndDate)> StartLookupByDateReleased;


// The web status window: whether it is open and visible with its Close
// button disabled (its update cycle runs), and bringing it to the front.
inline std::function<bool()> IsWspUpdateRunning;
inline std::function<void()> BringWspToFront;

// The stale-update alert window frmWSPStatus: sets its label lblStatus to
// the text and shows it modeless.
inline std::function<void(const QString &text)> ShowWspStatusAlert;

} // namespace KVTTargets
