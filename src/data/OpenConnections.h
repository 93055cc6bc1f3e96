#pragma once
// The connections of this program that count when it asks whether a write
// is open (see platform/OpenWrites.h). A test that plays another
// workstation on a connection of its own takes that connection out.
class SqliteDb;

namespace OpenConnections {
// The connection's writes are another workstation's, not this program's.
void PlaysAnotherWorkstation(const SqliteDb &db);

// The connection's reads outside a transaction, on the window thread, wait
// out a file another workstation holds as every step of the windows waits
// (HeldFile::WaitOut): the wait shown naming the file, the person asked
// whether to keep trying, the lock error named for the file when the wait
// is given up. Set for the connections the data layer hands to the windows;
// a connection opened for a purpose of its own keeps its own busy time and
// nothing more.
void WaitsOutHeldFiles(const SqliteDb &db);
bool WaitsOutHeldFilesOn(const SqliteDb &db);
} // namespace OpenConnections
