// The two settings files: KVT.INI in the program folder and TVNStat.INI in
// the data folder.
#include "platform/DataError.h"
#include "platform/Seams.h"
#include "shared/SharedSubs.h"
#include "shared/SharedVars.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class SettingsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("data");
        Seams::SetProgramFolder(m_dir.path());
        m_savedDataPath = KVTGlobals::DataPath;
        KVTGlobals::DataPath = m_dir.path() + "/data/";
    }
    void TearDown() override {
        KVTGlobals::DataPath = m_savedDataPath;
        Seams::ResetAll();
    }
    QString ProgramIni() const { return m_dir.path() + "/KVT.INI"; }
    QString StatusIni() const { return m_dir.path() + "/data/TVNStat.INI"; }
    static void WriteRaw(const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray ReadRaw(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_savedDataPath;
};
} // namespace

TEST_F(SettingsFiles, ReadsKeysOfTheProgramFile) {
    WriteRaw(ProgramIni(),
             "MAINTOP=120\r\nDataPath\r\nTitle= a = b \r\nPrinter1Copies=2\r\nPrinter1=HP\r\n"
             "Dup=a\r\nDup=b\r\n=lead\r\n");
    struct Case {
        const char *key;
        const char *value;
    } cases[] = {
        {"MainTop", "120"},                    // keys compare without case
        {"DataPath", ""},                      // a key alone on its line holds nothing
        {"Title", " a = b "},                  // values are taken literally
        {"Printer1", "HP"},                    // a longer key's line is not this key's
        {"Printer1Copies", "2"}, {"Dup", "a"}, // the first line wins
        {"Missing", ""},         {"", "lead"}, // the empty key: the first line starting with "="
    };
    for (const auto &c : cases) {
        QString value = "junk";
        SharedSubs::GetProgramSetting(c.key, value);
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST_F(SettingsFiles, MissingFilesReadEmpty) {
    QString value = "junk";
    SharedSubs::GetProgramSetting("DataPath", value);
    EXPECT_EQ(value, "");
    value = "junk";
    SharedSubs::GetStatusSetting("LastWSPUpdate", value);
    EXPECT_EQ(value, "");
    KVTGlobals::DataPath = m_dir.path() + "/nowhere/";
    EXPECT_EQ(SharedSubs::GetStatusSetting("LastWSPUpdate"), "");
}

TEST_F(SettingsFiles, WriteCreatesReplacesAppendsAndCollapsesDuplicates) {
    SharedSubs::SetProgramSetting("StationNumber", "07");
    EXPECT_EQ(ReadRaw(ProgramIni()), "StationNumber=07\r\n");

    WriteRaw(StatusIni(), "A=1\r\nLastWSPUpdate=a\r\nB=2\r\nlastwspupdate=b\r\nC=3\r\n");
    SharedSubs::SetStatusSetting("LastWSPUpdate", "c");
    EXPECT_EQ(ReadRaw(StatusIni()), "A=1\r\nLastWSPUpdate=c\r\nB=2\r\nC=3\r\n");
    SharedSubs::SetStatusSetting("KVTInvoicingNow", "");
    EXPECT_EQ(ReadRaw(StatusIni()), "A=1\r\nLastWSPUpdate=c\r\nB=2\r\nC=3\r\nKVTInvoicingNow=\r\n");
    EXPECT_EQ(SharedSubs::GetStatusSetting("LastWSPUpdate"), "c");
}

TEST_F(SettingsFiles, SlotKeyAndSubKeysStayApart) {
    WriteRaw(ProgramIni(), "Printer1Copies=2\r\nPrinter1=Old\r\nPrinter1Bin=15\r\n");
    SharedSubs::SetProgramSetting("Printer1", "New");
    EXPECT_EQ(ReadRaw(ProgramIni()), "Printer1Copies=2\r\nPrinter1=New\r\nPrinter1Bin=15\r\n");
    SharedSubs::SetProgramSetting("Printer1Copies", "3");
    EXPECT_EQ(SharedSubs::GetProgramSetting("Printer1Copies"), "3");
    EXPECT_EQ(SharedSubs::GetProgramSetting("Printer1"), "New");
}

TEST_F(SettingsFiles, FullFileRefusesTheWriteAndStaysUnchanged) {
    QByteArray full;
    for (int i = 1; i <= 100; ++i)
        full += "K" + QByteArray::number(i) + "=v\r\n";
    WriteRaw(ProgramIni(), full);
    try {
        SharedSubs::SetProgramSetting("New", "x");
        FAIL() << "a 101st line was written";
    } catch (const DataError &e) {
        EXPECT_EQ(e.Number, 9);
    }
    EXPECT_EQ(ReadRaw(ProgramIni()), full);
    // Replacing a line of a full file still works.
    SharedSubs::SetProgramSetting("K50", "changed");
    EXPECT_EQ(SharedSubs::GetProgramSetting("K50"), "changed");
}

TEST_F(SettingsFiles, DuplicatesDroppedBeforeTheLineLimit) {
    QByteArray bytes;
    for (int i = 1; i <= 99; ++i)
        bytes += "K" + QByteArray::number(i) + "=v\r\n";
    bytes += "K1=again\r\nK1=more\r\n"; // 101 lines, two of them later duplicates
    WriteRaw(ProgramIni(), bytes);
    SharedSubs::SetProgramSetting("K1", "one");
    EXPECT_EQ(SharedSubs::GetProgramSetting("K1"), "one");
    EXPECT_EQ(ReadRaw(ProgramIni()).count("\r\n"), 99);
}

// A file an older program wrote in Windows-1252 is read as such, and the
// next write keeps every value, now in UTF-8.
TEST_F(SettingsFiles, Windows1252TextAndOtherLineEnds) {
    WriteRaw(ProgramIni(), "Name=Caf\xe9 \x80\nOther=1\rLast=2");
    EXPECT_EQ(SharedSubs::GetProgramSetting("Name"), QString::fromUtf8("Café €"));
    EXPECT_EQ(SharedSubs::GetProgramSetting("Other"), "1");
    EXPECT_EQ(SharedSubs::GetProgramSetting("Last"), "2");
    SharedSubs::SetProgramSetting("Other", QString::fromUtf8("Œ"));
    EXPECT_EQ(ReadRaw(ProgramIni()), QString::fromUtf8("Name=Café €\r\nOther=Œ\r\nLast=2\r\n").toUtf8());
    EXPECT_EQ(SharedSubs::GetProgramSetting("Name"), QString::fromUtf8("Café €"));
}

// A data folder named in any script is stored and found again; a file edited
// in a UTF-8 editor (with or without its byte order mark) reads as written.
TEST_F(SettingsFiles, FolderNamesOutsideTheOldCodePageSurviveARewrite) {
    for (const char *folder : {"/srv/Łódź/kvt/", "/home/Данные/kvt/", "/data/東京/"}) {
        const QString path = QString::fromUtf8(folder);
        SharedSubs::SetProgramSetting("DataPath", path);
        SharedSubs::SetStatusSetting("LastPath", path);
        EXPECT_EQ(SharedSubs::GetProgramSetting("DataPath"), path);
        EXPECT_EQ(SharedSubs::GetStatusSetting("LastPath"), path);
        EXPECT_TRUE(ReadRaw(ProgramIni()).contains(path.toUtf8()));
    }
    for (const QByteArray &bom : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        WriteRaw(ProgramIni(), bom + QString::fromUtf8("DataPath=/srv/café/\r\n").toUtf8());
        EXPECT_EQ(SharedSubs::GetProgramSetting("DataPath"), QString::fromUtf8("/srv/café/"));
    }
}

// In a shared data folder the status file is rewritten by whoever saves; the
// new file keeps the old one's permission bits and group, so no other user
// loses access to it.
TEST_F(SettingsFiles, ARewriteKeepsTheFilesPermissionsAndGroup) {
    WriteRaw(StatusIni(), "A=1\r\n");
    const QByteArray path = QFile::encodeName(StatusIni());
    ASSERT_EQ(::chmod(path.constData(), 0664), 0);
    const gid_t group = 100; // another group than the writer's own
    const bool grouped = ::chown(path.constData(), uid_t(-1), group) == 0;
    SharedSubs::SetStatusSetting("A", "2");
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    if (grouped)
        EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(SharedSubs::GetStatusSetting("A"), "2");
}

TEST_F(SettingsFiles, FilesFoundWithoutRegardToCaseAndUpLevel) {
    WriteRaw(m_dir.path() + "/data/tvnstat.ini", "LastStatements=x\r\n");
    EXPECT_EQ(SharedSubs::GetStatusSetting("LastStatements"), "x");
    SharedSubs::SetStatusSetting("LastStatements", "y", true);
    EXPECT_EQ(ReadRaw(m_dir.path() + "/TVNStat.INI"), "LastStatements=y\r\n");
    EXPECT_EQ(SharedSubs::GetStatusSetting("LastStatements"), "x");
}

TEST_F(SettingsFiles, UnwritableFolderRaisesToTheCaller) {
    KVTGlobals::DataPath = m_dir.path() + "/missing/folder/";
    EXPECT_THROW(SharedSubs::SetStatusSetting("A", "1"), DataError);
}

// Two workstations writing their own keys of the status file as fast as they
// can: neither ever finds one of its keys put back by the other's write, and
// the file ends with the last value each wrote.
TEST_F(SettingsFiles, TwoWorkstationsWritingAtOnceLoseNoKey) {
    const QString go = m_dir.path() + "/go";
    std::vector<std::unique_ptr<QProcess>> workers;
    for (const char *prefix : {"StationA", "StationB"}) {
        workers.push_back(std::make_unique<QProcess>());
        workers.back()->start(QV_SETTINGS_WORKER, {KVTGlobals::DataPath, prefix, "2500", go});
        ASSERT_TRUE(workers.back()->waitForStarted());
    }
    WriteRaw(go, "");
    int keys = 0;
    for (auto &w : workers) {
        ASSERT_TRUE(w->waitForFinished(60000));
        ASSERT_EQ(w->exitCode(), 0) << w->readAllStandardError().toStdString();
        for (const QByteArray &line : w->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f[0] == "LOST")
                EXPECT_EQ(f[1], "0");
            if (f[0] == "KEY") {
                EXPECT_EQ(SharedSubs::GetStatusSetting(f[1]), f[2]) << f[1].toStdString();
                ++keys;
            }
        }
    }
    EXPECT_EQ(keys, 20);
}
