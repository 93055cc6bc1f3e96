#pragma once
// Reading one printer slot of the program settings file back for a printer.
// The slots are kept by the printer set-up window (sfrmPrinterSetup); the job
// ticket printer reads slot 0.
#include <QString>
#include <cstdint>

namespace sWebBrowserCode {
// PrinterName: "Printer" & Slot ("" when missing). Copies: the leading
// number of "Printer" & Slot & "Copies", 1 when below 1 or above 5. Bin: the
// leading number of the "Bin" value when that is not empty, else as the
// caller set it. FontSize: the leading number of the "FontSize" value, 10
// when empty. A number too large for its 16-bit field counts as out of
// range: Copies 1, FontSize 10, Bin as the caller set it.
void GetPrinterSettings(int16_t slot, int16_t &fontSize, int16_t &copies, int16_t &bin,
                        QString &printerName);
} // namespace sWebBrowserCode
