#pragma once
// Which drivers the driver report covers: every driver, a name range, or
// one driver (picked with the search, or a typed name prefix in which an
// asterisk matches any run of characters). The built-in rows -1 and 0
// ("(Not Assigned)") are always left out; drivers come in name order.
// Typed text is bound, never placed in the statement.
#include "platform/Value.h"
#include <QString>
#include <cstdint>
#include <vector>

namespace DriverFilter {

enum class Mode { AllDrivers, NameRange, OneDriver };

struct PanelState {
    Mode mode = Mode::AllDrivers;
    QString FirstName, LastName;
    int32_t HeldNumber = 0; // the driver picked for the first box; 0 none
};

struct Condition {
    QString Where; // without "WHERE"
    std::vector<Value> Params;
};

Condition Build(const PanelState &State);
// "SELECT * FROM Driver WHERE ... ORDER BY DriverName".
QString DriverQuery(const Condition &Where);

} // namespace DriverFilter
