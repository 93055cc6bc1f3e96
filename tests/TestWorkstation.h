#pragma once
// The start and end of a test workstation: a process of its own working on
// the data folder named first on its command line, with its mode second.
// Boxes are answered with their default button and ending the program
// throws, so the exit code tells the test how the work ended: 2 bad
// arguments, 3 the program ended, 4 a data error, else what the work says.
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Seams.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <memory>

struct TestWorkstation {
    int argc;
    char **argv;

    QString Arg(int i) const { return i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); }
    QString Mode() const { return Arg(2); }

    // Lets several workstations start together: waits until the file exists.
    static void WaitFor(const QString &file) {
        while (!QFileInfo::exists(file))
            Seams::Sleep(1);
    }

    // How long a hold lasts at the most. A test whose release never comes
    // (a step it waits for that never came, below a wait of the program on
    // this very file) would otherwise stand still until it is killed: let
    // go by then, the program's wait returns and the test ends, failing.
    static constexpr qint64 kLongestHoldMs = 180000;

    // Holds a data file's write lock, as a long write of another workstation
    // does: makes the held file once the lock is taken, lets go once the
    // release file exists. Exclusive: readers are kept out too, as by a
    // write that is committing. Read: only a read lock, as a long read (a
    // backup copying the file) holds it, which keeps every commit out.
    static void HoldFile(const QString &file, const QString &held, const QString &release,
                         bool exclusive = false, bool read = false) {
        auto db = SqliteDb::Open(KVTGlobals::DataPath + file);
        if (read) {
            db->Begin(false);
            db->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } else if (exclusive) {
            db->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
        } else {
            db->Begin(true);
        }
        QFile(held).open(QIODevice::WriteOnly);
        QElapsedTimer since;
        since.start();
        while (!QFileInfo::exists(release) && since.elapsed() < kLongestHoldMs)
            Seams::Sleep(1);
        db->Rollback();
    }

    static void Say(const char *what, int32_t number) {
        std::printf("%s %d\n", what, number);
        std::fflush(stdout);
    }
    static void Say(const char *what) {
        std::printf("%s\n", what);
        std::fflush(stdout);
    }

    // Boxes are answered by `dialogs` (each with its default button unless
    // told otherwise) and ending the program throws.
    static std::shared_ptr<ScriptedDialogs>
    AnswerBoxes(std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>()) {
        Dialogs::Install(dialogs);
        SetEndProgramThrows(true);
        return dialogs;
    }

    // The data layer of a workstation: its data folder, its station name and,
    // when given, the program folder that holds its LinkedDB.kv3.
    static void OpenData(const QString &data, const QString &user = QStringLiteral("S9"),
                         const QString &program = QString()) {
        KVTGlobals::DataPath = data;
        KVTGlobals::DbUserName = user;
        if (!program.isEmpty())
            Seams::SetProgramFolder(program);
        MSAccessLayerShared::InitDataLayer();
        MSAccessLayerKVT::CreateWorkspaces();
    }

    static int Run(int argc, char **argv, const std::function<int(const TestWorkstation &)> &work) {
        QCoreApplication app(argc, argv);
        if (argc < 3)
            return 2;
        const TestWorkstation station{argc, argv};
        AnswerBoxes();
        OpenData(station.Arg(1));
        int code = 0;
        try {
            code = work(station);
        } catch (const ProgramEnded &e) {
            std::fprintf(stderr, "ended: %s\n", qPrintable(e.Text));
            return 3;
        } catch (const DataError &e) {
            std::fprintf(stderr, "data error %d: %s\n", e.Number, qPrintable(e.Description));
            return 4;
        }
        std::fflush(stdout);
        MSAccessLayerShared::CloseAllDatabases();
        return code;
    }
};
