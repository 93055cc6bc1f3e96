#pragma once
// The data files as they stood before data version 3.3a, when a job held its
// route and its charges in fields of its own. The upgrade steps of the older
// versions add their elements from here, the 3.3a conversion reads and drops
// the old fields named here, and the old-version imports fill these layouts.
//
// Job, ScheduledJob and Client have layouts of their own; every other table
// is the present one, less the tables and elements of 3.3a and later. Each
// old element carries the data version that added it, so the files of any
// version before 3.3a can be described (and made, for tests and tools).
#include "data/schema/DBDefinition.h"
#include <QString>
#include <vector>

namespace LegacyLayout {
// The data version that moved stops and charges into tables of their own.
inline const QString JobModelVersion = QStringLiteral("3.3a");

// A field that an upgrade step renamed: before Version it was OldName.
struct Rename {
    QString Table;
    QString OldName;
    QString NewName;
    QString Version;
};
const std::vector<Rename> &Renames();

// The table as it stood at data version Version (older than 3.3a; empty is
// the earliest layout): Job, ScheduledJob or Client. Fields and indexes keep
// the VersionAdded of the upgrade step that added them.
SchemaTable Table(const QString &Name, const QString &Version);

// The fields (or indexes) of a table that exactly the upgrade step of
// Version added, in the order the step appends them.
std::vector<SchemaField> FieldsAddedBy(const QString &TableName, const QString &Version);
std::vector<SchemaIndex> IndexesAddedBy(const QString &TableName, const QString &Version);

// The tables that data version 3.3a brought: SalesItem, JobStop and
// JobLineItem in Jobs.kv3, DriverRate in Drivers.kv3.
bool IsJobModelTable(const QString &TableName);

// Every data file as it stood at Version (older than 3.3a): the present
// definition less what 3.3a and later added, with the three old tables in
// place of the present ones. A file left without tables is left out.
SchemaDefinition Definition(const QString &Version);

// Creates the files of Definition(Version) under Path (a folder ending with
// a separator), each with its structure and metadata and no rows. A file
// that exists already raises DataError 3010.
void CreateFiles(const QString &Path, const QString &Version);
} // namespace LegacyLayout
