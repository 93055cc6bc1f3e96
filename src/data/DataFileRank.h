#pragma once
// The one order in which every connection of every workstation reaches the
// data files: the workstation's own LinkedDB.kv3, then the shared files of
// the data folder in the linked connection's order, the counter file last.
// A file outside the data folder (a backup copy, a copy being compared) is
// outside the rank whatever its name.
//
// SQLite locks a transaction's files one by one (the main file first, then
// the attached files in attach order), and a reader keeps its lock on one
// file while it asks for the next; a writer commits its files in the same
// order. When every connection, read or write, takes its files in this one
// rank, no two connections (two workstations, or two threads of one
// program) ever hold one file each while waiting for the other's, so none
// waits on another in a circle until the busy time runs out.
//
// The rank holds by construction: SqliteDb::Attach refuses a data file that
// ranks at or below a data file the connection already reaches, and a read
// transaction that takes a file below one it holds fails at once.
#include <QString>
#include <QStringList>

namespace DataFileRank {
// The files in rank, lowest first.
const QStringList &Files();
// A file's place in the rank: by its name (case-insensitive) for a file in
// the data folder (KVTGlobals::DataPath, both folders compared as the file
// system resolves them) and for the workstation's own LinkedDB.kv3 wherever
// it lies; -1 for any other file (a backup copy or a copy being compared,
// whatever its name; a test's scratch file), which the rank does not
// govern.
int Of(const QString &path);
// The paths in rank order; files outside the rank keep their order and go
// just before the counter file.
QStringList Sorted(QStringList paths);
} // namespace DataFileRank
