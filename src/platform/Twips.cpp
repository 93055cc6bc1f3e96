#include "platform/Twips.h"
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Twips {
namespace {
// The twips last set for one measure, when the widget still has the pixel
// measure they gave; otherwise the pixels converted.
int Read(const QWidget *w, const char *name, int pixels) {
    const QVariant stored = w->property(name);
    if (stored.isValid() && ToPixels(stored.toInt()) == pixels)
        return stored.toInt();
    return FromPixels(pixels);
}

QRect Outer(const QWidget *w) {
    return w->isWindow() ? w->frameGeometry() : w->geometry();
}
int FrameExtraWidth(const QWidget *w) {
    return w->isWindow() ? w->frameGeometry().width() - w->width() : 0;
}
int FrameExtraHeight(const QWidget *w) {
    return w->isWindow() ? w->frameGeometry().height() - w->height() : 0;
}
} // namespace

int Left(const QWidget *w) {
    return Read(w, "twipsLeft", Outer(w).x());
}
int Top(const QWidget *w) {
    return Read(w, "twipsTop", Outer(w).y());
}
int Width(const QWidget *w) {
    return Read(w, "twipsWidth", Outer(w).width());
}
int Height(const QWidget *w) {
    return Read(w, "twipsHeight", Outer(w).height());
}
int InnerWidth(const QWidget *w) {
    return Width(w) - FromPixels(FrameExtraWidth(w));
}
int InnerHeight(const QWidget *w) {
    return Height(w) - FromPixels(FrameExtraHeight(w));
}

void SetLeft(QWidget *w, int twips) {
    w->setProperty("twipsLeft", twips);
    w->move(ToPixels(twips), Outer(w).y());
}

void SetTop(QWidget *w, int twips) {
    w->setProperty("twipsTop", twips);
    w->move(Outer(w).x(), ToPixels(twips));
}

void SetWidth(QWidget *w, int twips) {
    w->setProperty("twipsWidth", twips);
    w->resize(std::max(0, ToPixels(twips) - FrameExtraWidth(w)), w->height());
}

void SetHeight(QWidget *w, int twips) {
    w->setProperty("twipsHeight", twips);
    w->resize(w->width(), std::max(0, ToPixels(twips) - FrameExtraHeight(w)));
}

void SetGeometry(QWidget *w, int left, int top, int width, int height) {
    SetWidth(w, width);
    SetHeight(w, height);
    SetLeft(w, left);
    SetTop(w, top);
}

int CaptionRoom(const QWidget *w, const QString &caption) {
    // The title bar's font is usually a little larger and bolder than the
    // window's: a fifth more, and the icon and three buttons beside it.
    const int text = QFontMetrics(w->font()).horizontalAdvance(caption);
    return text + text / 5 + 140;
}

void MakeRoomForCaption(QWidget *w) {
    const int room = CaptionRoom(w, w->windowTitle());
    if (w->width() < room) {
        w->setProperty("twipsWidth", QVariant());
        w->resize(room, w->height());
    }
    w->setMinimumWidth(std::max(w->minimumWidth(), room));
}

static QRect ScreenRect(bool available) {
    const QScreen *s = QGuiApplication::primaryScreen();
    if (!s)
        return QRect(0, 0, 1024, 768);
    return available ? s->availableGeometry() : s->geometry();
}

int ScreenWidth() {
    return FromPixels(ScreenRect(false).width());
}
int ScreenHeight() {
    return FromPixels(ScreenRect(false).height());
}
int WorkAreaHeight() {
    return FromPixels(ScreenRect(true).height());
}
} // namespace Twips
