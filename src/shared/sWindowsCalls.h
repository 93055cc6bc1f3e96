#pragma once
// Text handed back by the operating system.
#include <QString>

namespace sWindowsCalls {
// Text before its first NUL character; all of it when it has none.
QString TrimAtNul(const QString &text);
} // namespace sWindowsCalls
