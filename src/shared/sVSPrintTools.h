#pragma once
// Text for the query of a web map request.
#include <QString>

namespace sVSPrintTools {
// Every blank of Text becomes "+", in place.
void SpacesToPlus(QString &text);
} // namespace sVSPrintTools
