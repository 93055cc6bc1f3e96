// Another workstation holding a data file's write lock, as a long write
// does, until the release file exists; hold-exclusive keeps readers out
// too, as a write that is committing does; hold-read holds only a read
// lock, as a long read does, which keeps every commit out.
//   qv_file_hold_worker DATAFOLDER/ hold|hold-exclusive|hold-read FILE HELDFILE RELEASEFILE
#include "../../TestWorkstation.h"

int main(int argc, char **argv) {
    return TestWorkstation::Run(argc, argv, [](const TestWorkstation &station) {
        const bool exclusive = station.Mode() == QLatin1String("hold-exclusive");
        const bool read = station.Mode() == QLatin1String("hold-read");
        if (station.Mode() != QLatin1String("hold") && !exclusive && !read)
            return 2;
        TestWorkstation::HoldFile(station.Arg(3), station.Arg(4), station.Arg(5), exclusive, read);
        return 0;
    });
}
