#pragma once
// The client condition of the client selection panel: which clients a run
// or a report covers, always in firm-name order. Built from the panel's
// state as a condition with bound values; typed text never becomes
// statement text.
#include "platform/Value.h"
#include <QString>
#include <cstdint>
#include <vector>

namespace ClientFilter {

enum class Mode { AllClients, NameRange, OneClient };
enum class ClientType { Weekly, Monthly, Both };
// How an asterisk typed into a name box is read: as a run of any
// characters, or (the check report and the statements) as a percent sign
// that matches only itself; Literal reads every character as typed.
enum class Wildcards { StarMatchesAny, StarIsPercent, Literal };

struct PanelState {
    Mode mode = Mode::AllClients;
    QString FirstName, LastName;
    int32_t HeldNumber = 0; // the client picked for the first box; 0 none
    ClientType Type = ClientType::Both;
};

struct Condition {
    QString Where; // without "WHERE"; empty for every client
    std::vector<Value> Params;
};

Condition Build(const PanelState &State, Wildcards Star = Wildcards::StarMatchesAny);
// "SELECT * FROM Client[ WHERE ...] ORDER BY FirmName".
QString ClientQuery(const Condition &Where);

} // namespace ClientFilter
