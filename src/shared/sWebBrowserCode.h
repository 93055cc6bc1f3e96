#pragma once
// Reading text fields that may be Null, and the capitalisation of names and
// prose.
#include "platform/Value.h"
#include <QString>
#include <cstdint>

namespace sWebBrowserCode {
// "" for Null, else the value's text, untrimmed (the standard read of a text field).
QString NullToEmpty(const Value &value);
// "" for Null, else the text without leading and trailing blanks and NULs.
QString TrimNullToEmpty(const Value &value);

// Names and addresses: "  mary-ann o'neil mcdonald iv" gives "Mary-Ann O'Neil McDonald IV".
QString ProperCaseName(QString text);
// Prose: the first letter of each sentence upper case, the rest lower case.
QString SentenceCase(QString text);
// The engine of both, on Text in place; SentenceMode non-zero for prose.
void CapitalizeText(QString &text, int16_t sentenceMode);
} // namespace sWebBrowserCode
