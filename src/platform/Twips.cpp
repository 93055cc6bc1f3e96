#include "platform/Twips.h"
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>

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

namespace {
// The pixels a caption control needs to show its whole text in its font:
// a button's, check box's or one-line label's text, its mnemonic "&" left
// out. 0 for every other control.
int TextRoom(const QWidget *w) {
    auto plain = [](QString text) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    };
    if (auto *c = qobject_cast<const QCheckBox *>(w))
        return c->text().isEmpty() ? 0 : c->sizeHint().width();
    if (auto *r = qobject_cast<const QRadioButton *>(w))
        return r->text().isEmpty() ? 0 : r->sizeHint().width();
    if (auto *b = qobject_cast<const QPushButton *>(w))
        return b->text().isEmpty() ? 0
                                   : b->fontMetrics().horizontalAdvance(plain(b->text())) + 14;
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()))
            return 0;
        int widest = 0;
        for (const QString &line : plain(l->text()).split(QLatin1Char('\n')))
            widest = std::max(widest, l->fontMetrics().horizontalAdvance(line));
        return widest + 2 * l->margin() + 2 * l->frameWidth() + std::max(0, l->indent()) + 2;
    }
    return 0;
}
} // namespace

void SetWidth(QWidget *w, int twips) {
    w->setProperty("twipsWidth", twips);
    // The given width is the least: a caption never gets less than its
    // text needs in the font in use.
    w->resize(std::max({0, ToPixels(twips) - FrameExtraWidth(w), TextRoom(w)}), w->height());
}

void FitToText(QWidget *w) {
    if (const int need = TextRoom(w); w->width() < need)
        w->resize(need, w->height());
}

void KeepTextRoom(QWidget *w) {
    w->setMinimumWidth(std::max(w->minimumWidth(), TextRoom(w)));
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
