// Another workstation holding a data file's write lock, as a long write
// does, until the release file exists; hold-exclusive keeps readers out
// too, as a write that is committing does.
//   qv_file_hold_worker DATAFOLDER/ hold|hold-exclusive FILE HELDFILE RELEASEFILE
#include "../../TestWorkstation.h"

int main(int argc, char **argv) {
    return TestWorkstation::Run(argc, argv, [](const TestWorkstation &station) {
        const bool exclusive = station.Mode() == QLatin1String("hold-exclusive");
        if (station.Mode() != QLatin1String("hold") && !exclusive)
            return 2;
        TestWorkstation::HoldFile(station.Arg(3), station.Arg(4), station.Arg(5), exclusive);
        return 0;
    });
}
