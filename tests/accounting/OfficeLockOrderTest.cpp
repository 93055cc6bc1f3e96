// Workstations of one office writing and reading the same data folder at
// once, each as the program does: no step of either may fail, and none may
// wait out the whole busy time, which is how two connections waiting on
// each other in a circle end.
#include "data/DataAccessFixture.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {
struct Side {
    int steps = 0;
    QStringList failed;
    QStringList waitedOut; // steps that waited the whole busy time
    std::map<QString, int> kinds;
    qint64 longest = 0;
    QString longestKind;
};

Side ReadSide(const QString &file) {
    Side s;
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList w = line.split(' ');
        if (w.size() < 3)
            continue;
        ++s.steps;
        const qint64 ms = w[2].toLongLong();
        if (w[0] == "FAIL")
            s.failed << line;
        else
            ++s.kinds[w[1]];
        if (ms >= SqliteDb::DefaultBusyTimeoutMs)
            s.waitedOut << line;
        if (ms > s.longest) {
            s.longest = ms;
            s.longestKind = w[1];
        }
    }
    return s;
}

struct OfficeLockOrderTest : LookupsDataTest {
    std::vector<std::unique_ptr<QTemporaryDir>> programs;

    void SetUp() override {
        LookupsDataTest::SetUp();
        File("Clients.kv3")->Exec("INSERT INTO Client (SerialNumber, FirmName) VALUES (7, 'Acme')");
    }

    // Runs each workstation (its mode and what follows it) at once, with a
    // program folder of its own, and reads back what each step did.
    std::vector<Side> RunTogether(const std::vector<QStringList> &stations) {
        const QString go = dataPath + "go";
        std::vector<std::unique_ptr<QProcess>> running;
        std::vector<QString> outputs;
        for (size_t i = 0; i < stations.size(); ++i) {
            programs.push_back(std::make_unique<QTemporaryDir>());
            QFile::copy(MSAccessLayerShared::LinkedDBPath(),
                        programs.back()->path() + "/LinkedDB.kv3");
            outputs.push_back(programs.back()->path() + "/steps.txt");
            auto p = std::make_unique<QProcess>();
            // A file, not a pipe: a full pipe would hold a workstation up.
            p->setStandardOutputFile(outputs.back());
            p->start(QV_OFFICE_WORKER, QStringList{dataPath, programs.back()->path(),
                                                   "S" + QString::number(i + 1)} +
                                           stations[i] + QStringList{go});
            EXPECT_TRUE(p->waitForStarted());
            running.push_back(std::move(p));
        }
        QFile(go).open(QIODevice::WriteOnly);
        std::vector<Side> sides;
        for (size_t i = 0; i < running.size(); ++i) {
            EXPECT_TRUE(running[i]->waitForFinished(600000));
            EXPECT_EQ(running[i]->exitCode(), 0)
                << running[i]->readAllStandardError().toStdString();
            sides.push_back(ReadSide(outputs[i]));
        }
        return sides;
    }

    static void ExpectSmooth(const std::vector<Side> &sides, const std::vector<QStringList> &kinds) {
        for (size_t i = 0; i < sides.size(); ++i) {
            const Side &s = sides[i];
            std::printf("workstation %zu: %d steps, longest %lld ms (%s)\n", i + 1, s.steps,
                        static_cast<long long>(s.longest), qPrintable(s.longestKind));
            EXPECT_TRUE(s.failed.isEmpty()) << s.failed.join('\n').toStdString();
            EXPECT_TRUE(s.waitedOut.isEmpty()) << s.waitedOut.join('\n').toStdString();
            for (const QString &kind : kinds[i])
                EXPECT_GT(s.kinds.count(kind) ? s.kinds.at(kind) : 0, 0) << kind.toStdString();
        }
    }
};
} // namespace

// Invoices recorded (a setting written every third step) on one workstation
// while another reads a job, an invoice and a setting in a loop.
TEST_F(OfficeLockOrderTest, InvoicingBesideAReadingWorkstationNeverWaitsInACircle) {
    const QStringList writes{"invoice", "invoice", "setting"}, reads{"job", "invoice", "setting"};
    const auto sides = RunTogether({{"write", writes.join(','), "20000"},
                                    {"read", reads.join(','), "20000"}});
    ExpectSmooth(sides, {writes, reads});
}

// Every kind of write the program makes beside every kind of read.
TEST_F(OfficeLockOrderTest, EveryKindOfWriteBesideEveryKindOfReadNeverWaitsInACircle) {
    const QStringList writes{"job",     "web",    "invoice", "payment",
                             "erase",   "setting", "import", "daily"};
    const QStringList reads{"job", "invoice", "client", "setting", "lookup", "board", "report"};
    const auto sides = RunTogether({{"write", writes.join(','), "20000"},
                                    {"read", reads.join(','), "20000"}});
    ExpectSmooth(sides, {writes, reads});
}

// In one program: the web status cycle's writes on its own thread beside the
// window thread's reads.
TEST_F(OfficeLockOrderTest, TheCycleThreadBesideTheWindowThreadNeverWaitsInACircle) {
    const auto sides = RunTogether({{"threads", "15000"}});
    ExpectSmooth(sides, {{"cycle-setting", "cycle-download", "job", "setting", "invoice",
                          "client", "board"}});
}
