// Stores three web jobs of two stops each into the data folder given as
// the first argument and kills itself, without any clean-up, once the
// stops of job 2 are written and before its job row is.
#include "webstatus/frmWSPMain.h"
#include <QCoreApplication>
#include <csignal>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    WSPResultSet jobs, stops;
    jobs.Columns = {"serialNumber", "clientNumber", "Requestor", "dateTimeReceived",
                    "releaseDateTime", "reference", "specialInst", "priorityNumber"};
    stops.Columns = {"serialNumber", "externalJobNumber", "destinationID", "fullName", "addr1",
                     "addr2", "city", "state", "zip", "phone", "sortOrder"};
    for (int j = 1; j <= 3; ++j) {
        jobs.Rows.push_back({Value::Long(j), Value::Long(100), Value::Text("web"),
                             Value::Date(46000.5), Value::Null(), Value::Text("R" + QString::number(j)),
                             Value::Null(), Value::Long(1)});
        for (int s = 1; s <= 2; ++s)
            stops.Rows.push_back({Value::Long(j * 10 + s), Value::Long(j), Value::Long(0),
                                  Value::Text("Stop"), Value::Null(), Value::Null(), Value::Null(),
                                  Value::Null(), Value::Null(), Value::Null(), Value::Long(s)});
    }
    ExternalJobStore::Store(QString::fromLocal8Bit(argv[1]), jobs, stops, [](int32_t job) {
        if (job == 2)
            std::raise(SIGKILL);
    });
    return 0;
}
