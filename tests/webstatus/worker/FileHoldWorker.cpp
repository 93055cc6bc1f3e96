// Another workstation holding a data file's write lock, as a long write
// does, until the release file exists.
//   qv_file_hold_worker DATAFOLDER/ hold FILE HELDFILE RELEASEFILE
#include "../../TestWorkstation.h"

int main(int argc, char **argv) {
    return TestWorkstation::Run(argc, argv, [](const TestWorkstation &station) {
        if (station.Mode() != QLatin1String("hold"))
            return 2;
        TestWorkstation::HoldFile(station.Arg(3), station.Arg(4), station.Arg(5));
        return 0;
    });
}
