#include "webstatus/WSPCycleFiles.h"
#include "data/DataFileRank.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "data/sfrmCalcC2.h"
#include <QFileInfo>
#include <sqlite3.h>

WSPCycleFiles::WSPCycleFiles(std::function<bool()> GiveUp) : m_giveUp(std::move(GiveUp)) {}

WSPCycleFiles::~WSPCycleFiles() = default;

bool WSPCycleFiles::IsHeld(int ErrorNumber) {
    return ErrorNumber == ErrNo::TableLocked || ErrorNumber == ErrNo::CouldNotUpdateLocked;
}

DataError WSPCycleFiles::Named(const DataError &e) const {
    QStringList files;
    for (const auto *db : {&m_defaults, &m_linked, &m_externalJobs})
        if (*db && (*db)->IsOpen())
            files << HeldFile::FilesOf(**db);
    files = DataFileRank::Sorted(files);
    // Then the rest of the data folder: a connection whose open failed (an
    // attach finds its file kept even from readers) left no list behind.
    for (const QString &name : DataFileRank::Files()) {
        const QString file = KVTGlobals::DataPath + name;
        if (QFileInfo::exists(file))
            files << file;
    }
    files.removeDuplicates();
    return HeldFile::NamedAmong(e, files);
}

// Polls the held file every millisecond, as the connection's own wait does,
// for the usual busy time; gives up at once when the cycle must end.
int WSPCycleFiles::OnBusy(void *self, int count) {
    const auto *files = static_cast<const WSPCycleFiles *>(self);
    if (count >= SqliteDb::DefaultBusyTimeoutMs || (files->m_giveUp && files->m_giveUp()))
        return 0;
    sqlite3_sleep(1);
    return 1;
}

void WSPCycleFiles::Watch(SqliteDb &db) {
    db.SetBusyHandler(&WSPCycleFiles::OnBusy, this);
}

const std::shared_ptr<SqliteDb> &WSPCycleFiles::Defaults() {
    if (!m_defaults) {
        m_defaults = SqliteDb::Open(sfrmCalcC2::DefaultsPath());
        Watch(*m_defaults);
    }
    return m_defaults;
}

const std::shared_ptr<SqliteDb> &WSPCycleFiles::Linked() {
    if (!m_linked)
        m_linked = MSAccessLayerShared::OpenLinkedConnection(
            MSAccessLayerShared::LinkedDBPath(), [this](SqliteDb &db) {
                db.Exec(QStringLiteral("PRAGMA query_only = 1"));
                Watch(db);
            });
    return m_linked;
}

const std::shared_ptr<SqliteDb> &WSPCycleFiles::ExternalJobs() {
    if (!m_externalJobs) {
        m_externalJobs = SqliteDb::Open(KVTGlobals::DataPath + "ExternalJobs.kv3");
        Watch(*m_externalJobs);
    }
    return m_externalJobs;
}
