/*
 * Reads a printer slot's settings, each under a key made from the slot number, and lets a number
 * through to its 16-bit field only after LeadingInt16 has rounded and range-checked it.
 */
#include "shared/sWebBrowserCodePrinter.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include <cmath>
#include <optional>

namespace sWebBrowserCode {

namespace {
// The leading number of a text rounded half to even, when it fits 16 bits.
std::optional<int16_t> LeadingInt16(const QString &text) {
    const double v = std::nearbyint(SharedFormats::Val(text));
    // The test comes before the cast, since converting a double outside the target's range is
    // undefined in C++.
    if (!std::isfinite(v) || v < -32768 || v > 32767)
        return std::nullopt;
    return static_cast<int16_t>(v);
}
} // namespace

void GetPrinterSettings(int16_t slot, int16_t &fontSize, int16_t &copies, int16_t &bin,
                        QString &printerName) {
    const QString key = QStringLiteral("Printer") + QString::number(slot);
    printerName = SharedSubs::GetProgramSetting(key);

    const std::optional<int16_t> n =
        LeadingInt16(SharedSubs::GetProgramSetting(key + QStringLiteral("Copies")));
    // Rounding comes first: "5.4" gives 5 copies, while "5.6" becomes 6 and falls back to 1.
    copies = n && *n >= 1 && *n <= 5 ? *n : 1;

    const QString binText = SharedSubs::GetProgramSetting(key + QStringLiteral("Bin"));
    if (!binText.isEmpty())
        if (const auto b = LeadingInt16(binText))
            bin = *b;

    fontSize = 10;
    const QString sizeText = SharedSubs::GetProgramSetting(key + QStringLiteral("FontSize"));
    if (!sizeText.isEmpty())
        if (const auto s = LeadingInt16(sizeText))
            fontSize = *s;
}

} // namespace sWebBrowserCode
