#pragma once
// Window and control measures are kept in twips, as the windows were
// designed: 1440 to the inch, 15 to a pixel at 96 dpi.
#include <QColor>
#include <cmath>

namespace Twips {
constexpr int PerPixel = 15;
inline int ToPixels(double twips) { return static_cast<int>(std::lround(twips / PerPixel)); }
inline int FromPixels(int pixels) { return pixels * PerPixel; }
} // namespace Twips

// Colours written in the blue-green-red order of the original forms
// (&H00BBGGRR&), as the windows give them.
inline QColor ColorFromBGR(unsigned int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
inline unsigned int ColorToBGR(const QColor &c)
{
    return static_cast<unsigned int>(c.red()) | (static_cast<unsigned int>(c.green()) << 8) |
           (static_cast<unsigned int>(c.blue()) << 16);
}
