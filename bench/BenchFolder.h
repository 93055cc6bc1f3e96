#pragma once
// A data folder of the benchmark's own with the data layer started on it:
// every data file created, or only the counters where that is all a
// benchmark takes.
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include <QTemporaryDir>

struct BenchFolder {
    enum class Files { All, CountersOnly };
    QTemporaryDir dir;
    explicit BenchFolder(Files files = Files::All) {
        KVTGlobals::DataPath = dir.path() + "/";
        KVTGlobals::DbUserName = "S1";
        MSAccessLayerShared::InitDataLayer();
        MSAccessLayerKVT::CreateWorkspaces();
        if (files == Files::All)
            DBDefinition::CreateDatabasesAt(KVTGlobals::DataPath);
        else
            MSAccessLayerShared::CreateNumbersDB();
    }
    ~BenchFolder() { MSAccessLayerShared::CloseAllDatabases(); }
};
