#pragma once
// The words for a data file another workstation holds, in one place: the
// data layer names its lock errors with them, and a step given up because
// another window waits for that file is told in the same words.
#include <QString>

namespace HeldWords {
// The file in words: "the counter file (ChgNums.kv3)", "the data file
// Jobs.kv3"; "a data file" for none.
QString Describe(const QString &File);
// The description of a lock error named for File (a path or a name).
QString Named(const QString &File);
} // namespace HeldWords
