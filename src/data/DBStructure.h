#pragma once
// Creation, validation and repair of the data files from the schema
// definition (data/schema/DBDefinition.h holds the definition, its builders
// and finders). Paths are folders ending with a separator.
//
// Every report line starts "FILE " & file name & "   " and ends with CRLF;
// each line is also sent to the message log (PlatformLog) without the CRLF.
#include "data/schema/DBDefinition.h"
#include <functional>

class SqliteDb;

namespace DBStructure {
// Writes every table, field and index of file, with the file's metadata,
// into an empty database; the caller holds the transaction. Whatever makes
// a data file (also the counter service's own ChgNums.kv3) makes it here,
// so validation finds what it expects.
void WriteFileStructure(SqliteDb &db, const SchemaFile &file);

// Creates each file of Def that does not exist under Path, with every table,
// field and index whatever its data version. Existing files are neither
// opened nor changed: they are listed in one box titled
// "Create " & Def.Name & " Database".
void CreateDatabasesFromDef(SchemaDefinition &Def, const QString &Path);

// Compares the files under Path with Def, setting the Status of each table,
// field and index (empty when found and equal, mismatch texts appended,
// "Missing" when not found). Valid is True only without findings; Report is
// appended to.
void ValidateDatabaseStructure(SchemaDefinition &Def, const QString &Path, bool &Valid,
                               QString &Report);

// Adds what the validation of Def against Path left "Missing": files,
// tables, fields and indexes; with a Version, only the elements that
// version added (a missing file is created whatever the Version; a missing
// table of an earlier version is reported as skipped). Never removes or
// changes an existing element. Any failure shows
// "Error " & number & " in AddMissingDatabaseElements" and ends the program.
void AddMissingDatabaseElements(SchemaDefinition &Def, const QString &Path, QString &Report,
                                const QString &Version);
} // namespace DBStructure

namespace DBDefinition {
// Builds a fresh definition and creates its missing files under Path.
void CreateDatabasesAt(const QString &Path);

// Validates Path; shows the report when ShowAlways or when it found
// something, titled "Validate " & Def.Name & " Database".
void ValidateDatabase(const QString &Path, bool ShowAlways);

// Validates Path, then adds what is missing (Version empty: everything);
// shows the combined report when ShowReport, titled Def.Name & " Database".
// The program's own connections to the data files are closed first.
void RepairDatabase(const QString &Path, const QString &Version, bool ShowReport);

// The windows layer brings the message log window up through this hook
// before the first line of a shown validation or repair; empty does nothing.
void SetShowMessageLog(std::function<void()> show);
} // namespace DBDefinition
