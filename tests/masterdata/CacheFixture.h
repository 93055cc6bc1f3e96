#pragma once
// A data folder of its own with the lookup caches back at their program-start
// state, the message log written to the folder's MessageLog.txt, and every
// opening of the wait window recorded.
#include "data/DataAccessFixture.h"
#include "masterdata/JobDataCacheModule.h"
#include "shared/SharedVars.h"
#include "shared/frmWinWait.h"
#include <QFile>
#include <QLabel>

struct CacheTest : LookupsDataTest {
    QStringList waitWindows; // the text of each wait window shown

    void SetUp() override {
        LookupsDataTest::SetUp();
        JobDataCacheModule::ResetDataCaches();
        KVTGlobals::LogToFile = true;
        frmWinWait::SetMainWindowEnabler([this](bool enable) {
            if (!enable)
                waitWindows << frmWinWait::Instance()->lblStatus->text().trimmed();
        });
    }
    void TearDown() override {
        frmWinWait::SetMainWindowEnabler(nullptr);
        KVTGlobals::LogToFile = false;
        JobDataCacheModule::ResetDataCaches();
        LookupsDataTest::TearDown();
    }

    // The texts logged so far, without their date stamps.
    QStringList Logged() const {
        QFile file(dataPath + "MessageLog.txt");
        QStringList texts;
        if (!file.open(QIODevice::ReadOnly))
            return texts;
        for (const QString &line :
             QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts)) {
            int at = line.indexOf(":  ");
            texts << line.mid(at + 3).chopped(1);
        }
        return texts;
    }
    void SetCounter(int16_t tableNum, int32_t changeNum) const {
        File("ChgNums.kv3")
            ->Execute(
                "INSERT OR REPLACE INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (?, ?, 0)",
                {Value::Integer(tableNum), Value::Long(changeNum)});
    }
    void Exec(const QString &file, const QString &sql) const { File(file)->Exec(sql); }
};
