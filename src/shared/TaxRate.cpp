/*
 * Turns the number at the start of a text into a count of millionths, and such a count into a
 * percentage. One pattern splits sign, whole digits and fraction for both the parser and the count
 * of decimals, so the two agree on where the number ends.
 */
#include "shared/TaxRate.h"
#include <QRegularExpression>

namespace TaxRate {

namespace {
// The sign, whole digits and fraction digits of a text's leading number.
QRegularExpressionMatch LeadingNumber(const QString &text) {
    // Every part may be empty, so "abc" still matches, with empty captures that count as 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?)\\s*(\\d*)(?:\\.(\\d*))?"));
    return leading.match(text);
}
} // namespace

std::optional<int64_t> LeadingMillionths(const QString &text) {
    const QRegularExpressionMatch m = LeadingNumber(text);
    const QString whole = m.captured(2), fraction = m.captured(3);
    __int128 scaled = 0;
    for (QChar c : whole) {
        scaled = scaled * 10 + c.digitValue();
        // Checked at each digit, so that __int128 cannot overflow however long the number is.
        if (scaled > INT64_MAX)
            return std::nullopt;
    }
    for (QChar c : fraction.left(Decimals).leftJustified(Decimals, QLatin1Char('0')))
        scaled = scaled * 10 + c.digitValue();
    const QString rest = fraction.mid(Decimals);
    if (!rest.isEmpty()) {
        const int next = rest.front().digitValue();
        const bool beyond = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // "0.0712345" stops at 71234, which is even and stays; "0.0712355" goes from 71235 to
        // 71236.
        if (next > 5 || (next == 5 && (beyond || scaled % 2 != 0)))
            ++scaled;
    }
    if (scaled > INT64_MAX)
        return std::nullopt;
    return m.captured(1) == QStringLiteral("-") ? -static_cast<int64_t>(scaled)
                                                : static_cast<int64_t>(scaled);
}

int DecimalsNeeded(const QString &text) {
    QString fraction = LeadingNumber(text).captured(3);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return static_cast<int>(fraction.size());
}

QString PercentText(int64_t millionths) {
    // A millionth of a whole is a ten-thousandth of a percent.
    const uint64_t size =
        millionths < 0 ? 0 - static_cast<uint64_t>(millionths) : static_cast<uint64_t>(millionths);
    // 70500 splits into 7 and 500; the padding to "0500" keeps the zero after the point, giving
    // "7.05%".
    QString decimals = QStringLiteral("%1").arg(size % 10000, 4, 10, QLatin1Char('0'));
    while (decimals.size() > 2 && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return (millionths < 0 ? QStringLiteral("-") : QString()) + QString::number(size / 10000) +
           QLatin1Char('.') + decimals + QLatin1Char('%');
}

} // namespace TaxRate
