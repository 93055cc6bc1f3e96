// An import and the saves of the same program's windows: a client's save
// (its row and change number in one counted write on Clients.kv3), a sales
// item's save (the same on Jobs.kv3) and a stop added in the job editor (a
// stop serial reserved), asked for while a client import runs. Window
// events run between the import's batches, so each save goes through
// without waiting on the import; one that reaches the counter file while a
// batch holds it is refused at once with the lock error, nothing written,
// and never ends the program.
#include "ImportFixture.h"
#include "data/MSAccessLayerShared.h"
#include "data/WriteTransaction.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace {
struct ImportAndSavesTest : ImportTest {
    void SetUp() override {
        ImportTest::SetUp();
        NewDataFolder();
        Run("Clients.kv3", "INSERT INTO Client (SerialNumber, ChangeNumber, FirmName) VALUES "
                           "(90000, 1, 'Acme Freight')");
        Run("Jobs.kv3", "INSERT INTO SalesItem (SerialNumber, ChangeNumber, Name) VALUES "
                        "(9, 1, 'Wait')");
        QStringList lines;
        for (int i = 1; i <= 20000; ++i)
            lines << QString("%1|Client %1").arg(i);
        ImportFile("Clients.140", lines);
    }

    // A window's save of one field of one row, as the editors write it.
    static void Save(const QString &file, int16_t counter, const QString &sql) {
        auto db = SqliteDb::Open(KVTGlobals::DataPath + file);
        WriteTransaction tx(*db, WithCounters{});
        db->Execute(sql, {Value::Long(MSAccessLayerShared::TakeChangeNumbersIn(*db, counter, 1))});
        tx.Commit();
    }

    // One save: how it ended and how long it took.
    struct Saved {
        QString name, outcome; // "saved", "error <n>" or "ended"
        bool duringImport = false;
        qint64 ms = -1;
    };
    bool importing = false;
    std::vector<Saved> saved;
    int32_t stopSerial = 0;

    const std::vector<std::pair<QString, std::function<void()>>> saves = {
        {"client",
         [] {
             Save("Clients.kv3", 105,
                  "UPDATE Client SET FirmName = 'Acme Renamed', ChangeNumber = ? WHERE "
                  "SerialNumber = 90000");
         }},
        {"sales item",
         [] {
             Save("Jobs.kv3", 120,
                  "UPDATE SalesItem SET Name = 'Wait Renamed', ChangeNumber = ? WHERE "
                  "SerialNumber = 9");
         }},
        {"stop", [this] { stopSerial = MSAccessLayerShared::ReserveSerialNumbers(122, 1); }},
    };

    void Do(const QString &name, const std::function<void()> &save) {
        Saved s{name, "saved", importing};
        QElapsedTimer t;
        t.start();
        try {
            save();
        } catch (const DataError &e) {
            s.outcome = "error " + QString::number(e.Number);
        } catch (const ProgramEnded &) {
            s.outcome = "ended";
        }
        s.ms = t.elapsed();
        saved.push_back(s);
    }

    // Every save ran during the import, ended as expected and waited for
    // nothing; no question was asked.
    void ExpectSaves(const QString &outcome) {
        ASSERT_EQ(saved.size(), saves.size());
        for (const Saved &s : saved) {
            SCOPED_TRACE(s.name.toStdString());
            EXPECT_TRUE(s.duringImport);
            EXPECT_EQ(s.outcome, outcome);
            EXPECT_LT(s.ms, 3000) << "waited on the import";
        }
        EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    }
    QString Stored(const QString &file, const QString &sql) const {
        return Scalar(file, sql).ToText();
    }
};
} // namespace

TEST_F(ImportAndSavesTest, SavesDuringAnImportOfTheSameProgramNeverWaitOnIt) {
    ScopedEndProgramThrows ends;
    const int32_t stops = Counter(122, "SerialNum");
    // A question, were one asked, is answered No.
    dialogs->answers = {Msg::No, Msg::No, Msg::No};

    // Reached while a batch holds the counter file (from a box the import
    // shows, say): refused at once, nothing written.
    bool once = false;
    ImportRun::SetProgressObserver([&](const QString &) {
        if (!std::exchange(once, true))
            for (const auto &[name, save] : saves)
                Do(name, save);
    });
    importing = true;
    Imports::ImportClients();
    importing = false;
    ExpectSaves("error 3260");
    EXPECT_EQ(Stored("Clients.kv3", "SELECT FirmName FROM Client WHERE SerialNumber = 90000"),
              "Acme Freight");
    EXPECT_EQ(Stored("Jobs.kv3", "SELECT Name FROM SalesItem WHERE SerialNumber = 9"), "Wait");
    EXPECT_EQ(Counter(122, "SerialNum"), stops);
    EXPECT_EQ(Count("Clients.kv3", "Client"), 20001);

    // Asked for as window events during the import: they run between its
    // batches, short enough here that several commit while the file is read.
    Run("Clients.kv3", "DELETE FROM Client WHERE SerialNumber < 90000");
    saved.clear();
    dialogs->answers.clear();
    ImportRun::BatchMilliseconds = 10;
    once = false;
    ImportRun::SetProgressObserver([&](const QString &) {
        if (!std::exchange(once, true))
            for (const auto &[name, save] : saves)
                QMetaObject::invokeMethod(
                    qApp, [this, name, save] { Do(name, save); }, Qt::QueuedConnection);
    });
    importing = true;
    Imports::ImportClients();
    importing = false;
    ExpectSaves("saved");
    EXPECT_EQ(Stored("Clients.kv3", "SELECT FirmName FROM Client WHERE SerialNumber = 90000"),
              "Acme Renamed");
    EXPECT_EQ(Stored("Jobs.kv3", "SELECT Name FROM SalesItem WHERE SerialNumber = 9"),
              "Wait Renamed");
    EXPECT_EQ(stopSerial, stops + 1);
    EXPECT_EQ(Count("Clients.kv3", "Client"), 20001);
}
