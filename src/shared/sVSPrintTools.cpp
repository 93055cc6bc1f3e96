/*
 * Rewrites the caller's own string, so "12 Main St" becomes "12+Main+St".
 */
#include "shared/sVSPrintTools.h"

namespace sVSPrintTools {
void SpacesToPlus(QString &text) {
    text.replace(QLatin1Char(' '), QLatin1Char('+'));
}
} // namespace sVSPrintTools
