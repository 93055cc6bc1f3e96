#pragma once
// The connections of this program that count when it asks whether a write
// is open (see platform/OpenWrites.h). A test that plays another
// workstation on a connection of its own takes that connection out.
class SqliteDb;

namespace OpenConnections {
// The connection's writes are another workstation's, not this program's.
void PlaysAnotherWorkstation(const SqliteDb &db);
} // namespace OpenConnections
