#pragma once
// Creating a complete set of empty data files with the rows the rest of the
// system takes for granted, and rebuilding the workstation's linked
// database so that its links point at the current data folder.
#include "data/MSAccessLayerKVT.h"
#include <QString>
#include <cstdint>
#include <vector>

namespace CreateDBs {
// Which 0: the data folder, then the linked database, the built-in rows and
// the counters; 1 and 2: the live backup set LiveBac1 or LiveBac2, files
// only. Existing files are skipped (and listed in a box); no folder is
// created. The wait window "Creating Databases" is shown through wait (the
// windows layer passes it down; empty shows nothing) from start to end, also
// when the creation fails part-way.
void CreateDatabases(int16_t Which, const MSAccessLayerKVT::WaitWindowFn &wait = {});

// The built-in rows of a new data folder (drivers -1 and 0, priorities 0 to
// 2, zone 0, sales item 1), each written only when it is missing, except the
// zone row, which is always set again.
void CreateDefaultRecords();

// One link of the linked database.
struct LinkEntry {
    QString Table;    // link name = source table name
    QString FileName; // data file in the data folder
    QString Version;  // data version that added the table; empty = the first
};
// The 21 links in the order in which they are made.
const std::vector<LinkEntry> &LinkTable();
// The links made for a version: empty links all; a version leaves out the
// tables added after it ("3.3a" leaves out ExternalJob and ExternalJobStop).
std::vector<LinkEntry> LinksFor(const QString &Version);

// Replaces LinkedDB.kv3 in the program folder with one holding the links of
// Version, each pointing at the data folder. The program's own connections
// to the old file are closed first.
void CreateLinkedDB(const QString &Version);
} // namespace CreateDBs
