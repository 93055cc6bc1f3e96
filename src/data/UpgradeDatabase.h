#pragma once
// The upgrade driver: the data-version steps, applied in order to data
// files of an older version. Part of the creation module's procedures; its
// own header keeps the creation code apart from the upgrade.
#include <QString>
#include <vector>

namespace CreateDBs {

// One upgrade step: its version and the label that a failure names.
struct UpgradeStep {
    QString Version;
    QString Label;
};
// The ten steps in the order they are tested.
const std::vector<UpgradeStep> &UpgradeSteps();
// The versions of the steps that an upgrade from FromVersion runs.
std::vector<QString> StepsAfter(const QString &FromVersion);

// Closes every database of the data layer and runs each step whose version
// sorts after FromVersion, under the wait window "Adding/Checking Indexes in
// Databases". An action failing with 3191 (field exists) or 3284 (index
// exists) is passed over; any other failure shows "Error " & number &
// " in Add Indexes - " & the step's label, CR LF and the description, and
// the program ends. Each step that runs is logged as "Upgrade step " &
// version & ": " & label.
void UpgradeDatabase(const QString &FromVersion);

} // namespace CreateDBs
