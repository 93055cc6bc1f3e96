// The program's own small files on a disk that takes nothing more: the two
// settings files, a page for the paging program and a line of the message
// log. Each is left as it was, nothing half written stays behind, and the
// writer is told which file and why, so that no caller goes on as if the
// file were written.
#include "FullDisk.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "shared/FormUtilsShared.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedSubs.h"
#include "shared/SharedVars.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
class FullDiskWrites : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("Data/KVT");
        QDir(m_dir.path()).mkpath("Data/TVNPage/Queue");
        Seams::SetProgramFolder(m_dir.path());
        Seams::SetEnv("TVNFLAGS", std::nullopt);
        m_savedDataPath = KVTGlobals::DataPath;
        KVTGlobals::DataPath = m_dir.filePath("Data/KVT") + "/";
    }
    void TearDown() override {
        KVTGlobals::DataPath = m_savedDataPath;
        Seams::ClearEnvOverrides();
        Seams::ResetAll();
    }
    static void WriteRaw(const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    QString m_savedDataPath;
    ScopedScriptedDialogs m_dialogs;
};

// What a settings write that failed throws, as the person is told it.
std::function<QString()> Told(const std::function<void()> &write) {
    return [write] {
        try {
            write();
        } catch (const DataError &e) {
            return e.Description;
        }
        return QString();
    };
}
} // namespace

TEST_F(FullDiskWrites, EveryFileIsLeftAsItWasAndTheWriterIsTold) {
    SharedSubs::SetProgramSetting("DataPath", KVTGlobals::DataPath);
    SharedSubs::SetProgramSetting("StationNumber", "7");
    SharedSubs::SetProgramSetting("Printer1", "Front Desk");
    SharedSubs::SetStatusSetting("LastWSPUpdate", "12/18/2026 9:15:00 AM");
    WriteRaw(m_dir.filePath("Data/TVNPage/Queue/701.pag"), "the page sent earlier");
    WriteRaw(KVTGlobals::DataPath + "MessageLog.txt", "\"an earlier line\"\r\n");

    struct Case {
        const char *what;
        QString folder;
        // Makes the write; what the writer was told ("" when nothing).
        std::function<QString()> write;
        QStringList told;
    };
    const Case cases[] = {
        {"KVT.INI",
         m_dir.path(),
         Told([] { SharedSubs::SetProgramSetting("MainTop", "1200"); }),
         {"KVT.INI", "File too large"}},
        {"TVNStat.INI",
         KVTGlobals::DataPath,
         Told([] { SharedSubs::SetStatusSetting("LastWSPUpdate", "12/18/2026 9:16:00 AM"); }),
         {"TVNStat.INI", "File too large"}},
        {"a page",
         m_dir.filePath("Data/TVNPage/Queue"),
         [this] {
             QString name = "701", message = "Pick up at 5 Main St";
             bool failed = false;
             FormUtilsShared::WritePagerFile(name, "Courier 7", message, failed);
             return failed && !m_dialogs->prompts.empty() ? m_dialogs->prompts.back().text
                                                          : QString();
         },
         {"File too large", "Page was not sent!"}},
        {"a log line",
         KVTGlobals::DataPath,
         [] {
             return SHARED_DebugLogModule::AppendMessageLogFile("Startup Time = 2")
                        ? QString()
                        : QString("not written");
         },
         {"not written"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = FullDisk::Everything(c.folder);
        QString told;
        {
            const FullDisk::FileSizeLimit full(0);
            told = c.write();
        }
        for (const QString &part : c.told)
            EXPECT_TRUE(told.contains(part)) << told.toStdString();
        EXPECT_EQ(FullDisk::Everything(c.folder), before);
    }
    EXPECT_EQ(SharedSubs::GetProgramSetting("StationNumber"), "7");
    EXPECT_EQ(SharedSubs::GetProgramSetting("Printer1"), "Front Desk");
}
