#include "shared/sWebBrowserCode.h"
#include "shared/SHARED_StringUtilities.h"

namespace sWebBrowserCode {

QString NullToEmpty(const Value &value) {
    return ::NullToEmpty(value);
}

QString TrimNullToEmpty(const Value &value) {
    if (value.IsNull())
        return QString();
    const QString t = value.ToText();
    auto trimmable = [](QChar ch) { return ch == QChar(0) || ch == QLatin1Char(' '); };
    qsizetype start = 0, end = t.size();
    while (start < end && trimmable(t[start]))
        ++start;
    while (end > start && trimmable(t[end - 1]))
        --end;
    return t.mid(start, end - start);
}

QString ProperCaseName(QString text) {
    CapitalizeText(text, 0);
    return text;
}

QString SentenceCase(QString text) {
    CapitalizeText(text, 1);
    return text;
}

namespace {
// Upper-cases the character after every occurrence of the separator; each
// search goes on one character after the start of the last occurrence.
void CapitalAfter(QString &s, const QString &separator) {
    for (qsizetype pos = s.indexOf(separator); pos >= 0; pos = s.indexOf(separator, pos + 1)) {
        const qsizetype next = pos + separator.size();
        if (next < s.size())
            s[next] = s[next].toUpper();
    }
}

void ReplaceEach(QString &s, const QString &found, const QString &replacement) {
    for (qsizetype pos = s.indexOf(found); pos >= 0; pos = s.indexOf(found, pos + 1))
        s.replace(pos, found.size(), replacement);
}
} // namespace

void CapitalizeText(QString &text, int16_t sentenceMode) {
    if (text.isEmpty())
        return;
    text = SHARED_StringUtilities::LeftTrimBlanks(text);
    text += QLatin1Char(' ');
    // Character by character: a whole-text case change may change the
    // length ("\u00DF" to "SS"), which the positions of the steps below and
    // the callers' column sizes do not expect.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = i == 0 ? text[i].toUpper() : text[i].toLower();

    if (sentenceMode != 0) {
        bool sentenceEnded = false;
        for (QChar &ch : text) {
            if (QStringLiteral(".?!\r\n").contains(ch)) {
                sentenceEnded = true;
            } else if (ch != QLatin1Char(' ') && sentenceEnded) {
                ch = ch.toUpper();
                sentenceEnded = false;
            }
        }
    } else {
        // The order matters: "Mc" and "O'" only match where a blank, a hyphen
        // or the start has already made the M or the O a capital.
        static const QString separators[] = {
            QStringLiteral(" "), QStringLiteral("-"),  QStringLiteral("Mc"), QStringLiteral("O'"),
            QStringLiteral("."), QStringLiteral("\""), QStringLiteral("/"),  QStringLiteral("(")};
        for (const QString &sep : separators)
            CapitalAfter(text, sep);
        text = SHARED_StringUtilities::LeftTrimBlanks(text);
        text += QLatin1Char(' ');
        static const std::pair<QString, QString> exceptions[] = {
            {QStringLiteral("Iv "), QStringLiteral("IV ")},
            {QStringLiteral("Ii"), QStringLiteral("II")},
            {QStringLiteral("A1a"), QStringLiteral("A1A")},
            {QStringLiteral("Dubo"), QStringLiteral("DuBo")},
            {QStringLiteral("Lefe"), QStringLiteral("LeFe")},
            {QStringLiteral("Lej"), QStringLiteral("LeJ")},
            {QStringLiteral("Dega"), QStringLiteral("deGa")},
            {QStringLiteral("De La "), QStringLiteral("de la ")},
            {QStringLiteral("Dearr"), QStringLiteral("DeArr")},
            {QStringLiteral("Decle"), QStringLiteral("DeCle")},
        };
        for (const auto &[found, replacement] : exceptions)
            ReplaceEach(text, found, replacement);
    }

    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    text.truncate(end);
}

} // namespace sWebBrowserCode
