#pragma once
// Window and control measures are kept in twips, as the windows were
// designed: 1440 to the inch, 15 to a pixel at 96 dpi.
//
// A widget's place and size in twips are remembered with it when they are
// set here, so a value written is read back exactly (1000 stays 1000 rather
// than becoming 67 pixels, 1005 twips) for as long as the widget has not been
// moved or resized otherwise. For a window, Left and Top are its outer
// corner, Width and Height its outer size, InnerWidth and InnerHeight its
// client area; for a control all four are its own rectangle.
#include <QColor>
#include <QString>
#include <cmath>

class QWidget;

namespace Twips {
constexpr int PerPixel = 15;
inline int ToPixels(double twips) {
    return static_cast<int>(std::lround(twips / PerPixel));
}
inline int FromPixels(int pixels) {
    return pixels * PerPixel;
}

int Left(const QWidget *w);
int Top(const QWidget *w);
int Width(const QWidget *w);
int Height(const QWidget *w);
int InnerWidth(const QWidget *w);
int InnerHeight(const QWidget *w);
void SetLeft(QWidget *w, int twips);
void SetTop(QWidget *w, int twips);
void SetWidth(QWidget *w, int twips);
// Widens a caption control (button, check box, one-line label) to the
// width its text needs in its font, when its text was set after its size.
void FitToText(QWidget *w);
// The same for a caption control a layout places: its layout never makes it
// narrower than its text needs (a layout's own least is a button's bare
// size hint, which leaves the text touching the frame).
void KeepTextRoom(QWidget *w);
void SetHeight(QWidget *w, int twips);
// Left, top, width and height in one call.
void SetGeometry(QWidget *w, int left, int top, int width, int height);

// The primary screen and its work area (without panels), in twips.
// The width in pixels a window needs for its caption to show whole in the
// window manager's title bar (the text, the icon and the title buttons).
int CaptionRoom(const QWidget *w, const QString &caption);
// Widens a window whose caption would be cut (never narrows it).
void MakeRoomForCaption(QWidget *w);

int ScreenWidth();
int ScreenHeight();
int WorkAreaHeight();
} // namespace Twips

// Colours written in the blue-green-red order of the original forms
// (&H00BBGGRR&), as the windows give them.
inline QColor ColorFromBGR(unsigned int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
inline unsigned int ColorToBGR(const QColor &c) {
    return static_cast<unsigned int>(c.red()) | (static_cast<unsigned int>(c.green()) << 8) |
           (static_cast<unsigned int>(c.blue()) << 16);
}
