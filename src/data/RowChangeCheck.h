#pragma once
// Lost updates between workstations: a window that loads a row for editing
// keeps the row's change number, and its Accept writes only while the
// stored row still carries that number. Another workstation's save takes a
// fresh number, so a different number means the row was changed since the
// window opened; the window then writes nothing and asks before
// overwriting.
//
// Read the stored number inside the write's own transaction, so that no
// other save can come between the check and the write; ask only after that
// transaction has ended (no lock is held while a person decides).
#include "platform/Value.h"
#include <QString>
#include <cstdint>
#include <optional>

class SqliteDb;

namespace RowChangeCheck {

// A change number as loaded: Null (a row never given one) counts as 0.
int32_t NumberOf(const Value &ChangeNumber);

// The highest change number among the rows of Table whose KeyField holds
// Key (one row for a serial number; every version of a destination);
// nullopt when there is no such row.
std::optional<int32_t> Stored(SqliteDb &Db, const QString &Table, const Value &Key,
                              const QString &KeyField = QStringLiteral("SerialNumber"));

// True when the stored number is still Loaded. Rows that are gone count as
// unchanged: the write reports them as not found in its own words.
bool Unchanged(SqliteDb &Db, const QString &Table, const Value &Key, int32_t Loaded,
               const QString &KeyField = QStringLiteral("SerialNumber"));

// "This <Record> was changed on another workstation since you opened it.
// Overwrite those changes?"
QString Question(const QString &Record);

// Asks the question (Yes/No, exclamation, No the default button, so Enter
// and Esc both keep the other workstation's change): true when the user
// answers Yes.
bool AskOverwrite(const QString &Record);

} // namespace RowChangeCheck
