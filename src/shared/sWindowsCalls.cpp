/*
 * Cuts text at its first NUL: "abc", NUL, "xyz" gives "abc".
 */
#include "shared/sWindowsCalls.h"

namespace sWindowsCalls {
QString TrimAtNul(const QString &text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}
} // namespace sWindowsCalls
