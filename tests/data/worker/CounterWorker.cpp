// A second workstation for the counter tests: takes numbers from a data
// folder and prints each one as it gets it.
//   qv_counter_worker <data folder> <rounds> <table,table,...> [<go file>]
// Each round takes, for each table in turn, a serial number ("S table
// serial change") and a change number ("C table change"). With a go file it
// starts only once that file exists, so that several workers start at once.
// At the end each box it was shown is printed ("Q text").
//   qv_counter_worker <data folder> inwrite <rounds> <table,table,...> [<go file>]
// takes the same numbers inside writes instead: each round and table is one
// write on Clients.kv3 with the counter file attached, which stores both
// numbers in its Taken table (TableNum, SerialNumber, ChangeNumber) and
// prints them once committed.
//   qv_counter_worker <data folder> linkeddb <rounds> <program folder> [<go file>]
// rebuilds the program folder's LinkedDB.kv3 that many times instead, as a
// second copy of the program started from the same folder.
#include "../../TestWorkstation.h"
#include "data/CreateDBs.h"
#include "data/WriteTransaction.h"
#include <QStringList>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    // Boxes are answered with their default button (Yes to keep retrying).
    const auto dialogs = TestWorkstation::AnswerBoxes();
    const QString data = QString::fromLocal8Bit(argv[1]);
    if (QString::fromLocal8Bit(argv[2]) == "linkeddb") {
        if (argc < 5)
            return 2;
        TestWorkstation::OpenData(data, QStringLiteral("S9"), QString::fromLocal8Bit(argv[4]));
        if (argc > 5)
            TestWorkstation::WaitFor(QString::fromLocal8Bit(argv[5]));
        const int rebuilds = QString::fromLocal8Bit(argv[3]).toInt();
        for (int i = 0; i < rebuilds; ++i) {
            try {
                CreateDBs::CreateLinkedDB(QString());
            } catch (const DataError &e) {
                std::fprintf(stderr, "failed: %s\n", qPrintable(e.Description));
                return 3;
            }
        }
        return 0;
    }
    const bool inWrite = QString::fromLocal8Bit(argv[2]) == "inwrite";
    if (inWrite) {
        if (argc < 5)
            return 2;
        ++argv;
        --argc;
    }
    int rounds = QString::fromLocal8Bit(argv[2]).toInt();
    QList<int16_t> tables;
    for (const QString &t : QString::fromLocal8Bit(argv[3]).split(','))
        tables << int16_t(t.toInt());
    TestWorkstation::OpenData(data);
    if (argc > 4)
        TestWorkstation::WaitFor(QString::fromLocal8Bit(argv[4]));
    std::shared_ptr<SqliteDb> db;
    if (inWrite)
        db = SqliteDb::Open(KVTGlobals::DataPath + "Clients.kv3");
    try {
        for (int i = 0; i < rounds; ++i) {
            for (int16_t t : tables) {
                int32_t change = 0, serial = 0, change2 = 0;
                if (inWrite) {
                    WriteTransaction tx(*db, WithCounters{});
                    MSAccessLayerShared::TakeNumberIn(*db, t, change, serial, true);
                    change2 = MSAccessLayerShared::TakeChangeNumbersIn(*db, t, 1);
                    for (int32_t c : {change, change2})
                        db->Execute("INSERT INTO Taken VALUES (?, ?, ?)",
                                    {Value::Integer(t), Value::Long(serial), Value::Long(c)});
                    tx.Commit();
                } else {
                    MSAccessLayerShared::GetNextSerialNumber(t, change, serial);
                    MSAccessLayerShared::GetNextChangeNumber(t, change2);
                }
                std::printf("S %d %d %d\n", t, serial, change);
                std::printf("C %d %d\n", t, change2);
                std::fflush(stdout);
            }
        }
    } catch (const DataError &e) {
        std::fprintf(stderr, "failed: %d %s\n", e.Number, qPrintable(e.Description));
        return 3;
    } catch (const ProgramEnded &e) {
        std::fprintf(stderr, "ended: %s\n", qPrintable(e.Text));
        return 3;
    }
    MSAccessLayerShared::CloseAllDatabases();
    // Every box a dispatcher would have seen: "Q <text>".
    for (const auto &prompt : dialogs->prompts)
        std::printf("Q %s\n", qPrintable(prompt.text));
    return 0;
}
