#include "shared/sFormUtils.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "shared/TextFieldLength.h"
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMoveEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace sFormUtils {

namespace {
QString g_storeFile;

bool IsNormal(const QWidget *w) {
    return !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// A stored measure as a 32-bit whole number (half to even); 0 when missing or
// not a number, which is then not applied.
int StoredMeasure(QSettings &s, const QString &key) {
    bool ok = false;
    const double v = s.value(key, QStringLiteral("0")).toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 2147483647.0)
        return 0;
    return static_cast<int>(std::nearbyint(v));
}

QString MeasureText(int twips) {
    return QString::number(static_cast<float>(twips));
}
} // namespace

std::unique_ptr<QSettings> PositionStore() {
    if (!g_storeFile.isEmpty())
        return std::make_unique<QSettings>(g_storeFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
}

void SetPositionStoreFile(const QString &iniPath) {
    g_storeFile = iniPath;
}

void CascadeForm(QWidget *frm) {
    const QWidget *active = QApplication::activeWindow();
    if (active && active != frm && IsNormal(active)) {
        Twips::SetTop(frm, Twips::Top(active) + 350);
        Twips::SetLeft(frm, Twips::Left(active) + 350);
    }
    KeepFormOnScreen(frm);
}

namespace {
// A shown window's frame as the widget knows it is brought up to the frame
// the window system knows now. The widget learns its frame when it moves or
// is resized, and a window manager may wrap a window without moving it:
// a window placed or saved by the frame from before would stand off by it.
void RefreshFrame(QWidget *frm) {
    QWindow *handle = frm->windowHandle();
    if (!handle || !frm->isWindow() || !frm->isVisible())
        return;
    const QRect frame = frm->frameGeometry(), inside = frm->geometry();
    const QMargins known(inside.left() - frame.left(), inside.top() - frame.top(),
                         frame.right() - inside.right(), frame.bottom() - inside.bottom());
    if (handle->frameMargins() == known)
        return;
    // The window's own move event is what brings the widget its frame.
    QMoveEvent moved(handle->position(), handle->position());
    QCoreApplication::sendEvent(handle, &moved);
}

// A window is moved wholly into the screen's available area (its frame
// included). A framed one larger than the area is first made to fit it, as
// far as its least size allows: its grids and document views shrink with it.
void MoveWhollyOnScreen(QWidget *frm) {
    const QScreen *screen = frm->screen() ? frm->screen() : QGuiApplication::primaryScreen();
    if (!screen || !frm->isWindow())
        return;
    RefreshFrame(frm);
    // A window sized by its layout has no size of its own until it is
    // shown; it is kept on the screen then.
    if (!frm->isVisible() && frm->layout() && !frm->testAttribute(Qt::WA_Resized))
        return;
    const QRect area = screen->availableGeometry();
    // Only a framed window is fitted: without a window manager (the
    // headless test screen of 800 x 600) there is no frame to count, and a
    // window laid out for the smallest supported desktop keeps its size.
    const QSize frameExtra = frm->frameGeometry().size() - frm->size();
    const QSize fit =
        frm->size().boundedTo(area.size() - frameExtra).expandedTo(frm->minimumSize());
    if (!frameExtra.isNull() && fit != frm->size())
        frm->resize(fit);
    const QRect frame = frm->frameGeometry();
    int x = std::min(frame.x(), area.x() + area.width() - frame.width());
    int y = std::min(frame.y(), area.y() + area.height() - frame.height());
    x = std::max(x, area.x());
    y = std::max(y, area.y());
    if (x != frame.x())
        Twips::SetLeft(frm, Twips::FromPixels(x));
    if (y != frame.y())
        Twips::SetTop(frm, Twips::FromPixels(y));
}

// A window placed before it is shown has neither its final size nor its
// frame (the window manager adds the title bar and borders when it maps
// the window, a moment after the show): the window is put back onto the
// screen when shown, and again as the frame arrives.
class OnScreenKeeper : public QObject {
  public:
    explicit OnScreenKeeper(QWidget *frm) : QObject(frm), m_frm(frm) {
        setObjectName(QStringLiteral("OnScreenKeeper"));
        frm->installEventFilter(this);
        // The frame can arrive without any event reaching the window (the
        // window manager wraps it where it stands), and the manager can
        // place the window again after the frame is first known: the
        // window is looked at for a while after each show.
        m_look.setSingleShot(true);
        m_look.setInterval(LookInterval);
        connect(&m_look, &QTimer::timeout, this, [this] {
            --m_looksLeft;
            KeepWhileSettling();
        });
    }
    static OnScreenKeeper *Watch(QWidget *frm) {
        for (QObject *child : frm->children())
            if (auto *keeper = dynamic_cast<OnScreenKeeper *>(child))
                return keeper;
        return new OnScreenKeeper(frm);
    }
    // The place of the window's outer corner, frame included, once it is
    // framed: a window placed before the window manager frames it may be
    // put there with its inside instead, and would creep by its frame at
    // every opening.
    void StandAt(QPoint corner) {
        m_corner = corner;
        m_cornerKept = false;
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_frm)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_framed = false;
            m_looksLeft = LooksAfterShow;
            Keep();
            // The show completes after this event: look again once it has.
            QMetaObject::invokeMethod(
                this, [this] { KeepWhileSettling(); }, Qt::QueuedConnection);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            KeepWhileSettling();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    // Until the window is framed, and while it has a corner to stand at,
    // for a while after its show and again after its frame arrives.
    void KeepWhileSettling() {
        if ((m_framed && !m_corner) || !m_frm->isVisible())
            return;
        const bool wasFramed = m_framed;
        Keep();
        if (m_framed && !wasFramed)
            m_looksLeft = LooksAfterFrame;
        if (m_looksLeft > 0) {
            if (!m_look.isActive())
                m_look.start();
        } else if (m_framed) {
            m_corner.reset();
        }
    }
    void Keep() {
        if (m_frm->windowState() &
            (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        RefreshFrame(m_frm);
        const QRect frame = m_frm->frameGeometry(), inside = m_frm->geometry();
        m_framed = frame != inside;
        // Once framed the window is put at its corner; later only when the
        // manager has put its inside there (a window the user moves since
        // is left where it is put).
        if (m_framed && m_corner && frame.topLeft() != *m_corner &&
            (!m_cornerKept || inside.topLeft() == *m_corner))
            m_frm->move(*m_corner);
        m_cornerKept = m_cornerKept || m_framed;
        MoveWhollyOnScreen(m_frm);
    }
    static constexpr int LookInterval = 50;   // milliseconds
    static constexpr int LooksAfterShow = 60;  // three seconds: no window manager frames
    static constexpr int LooksAfterFrame = 20; // a second for the manager to place it
    QWidget *m_frm;
    bool m_framed = false; // the window manager's frame is known since the last show
    std::optional<QPoint> m_corner;
    bool m_cornerKept = false; // the corner was kept once the frame was known
    QTimer m_look;
    int m_looksLeft = 0;
};
} // namespace

void KeepFormOnScreen(QWidget *frm) {
    if (Twips::Top(frm) > Twips::ScreenHeight() - 1000)
        Twips::SetTop(frm, Twips::ScreenHeight() - 1000);
    if (Twips::Left(frm) > Twips::ScreenWidth() - 1000)
        Twips::SetLeft(frm, Twips::ScreenWidth() - 1000);
    // The rule above leaves 1000 twips of a window on the screen, whatever
    // its size, and nothing of one placed above or left of it (a stored
    // position far outside): the whole window is kept on the screen, now
    // and when it is shown.
    if (!frm->isWindow())
        return;
    MoveWhollyOnScreen(frm);
    OnScreenKeeper::Watch(frm);
}

void SaveFormPosition(QWidget *frm, bool withSize) {
    if (!IsNormal(frm))
        return;
    RefreshFrame(frm);
    auto s = PositionStore();
    s->beginGroup(frm->objectName());
    s->setValue(QStringLiteral("Top"), MeasureText(Twips::Top(frm)));
    s->setValue(QStringLiteral("Left"), MeasureText(Twips::Left(frm)));
    // The size kept is the inside of the frame: a window is restored while it
    // loads, before the window manager has framed it, so an outer size put
    // back then would make the window grow by its frame at every run.
    if (withSize) {
        s->setValue(QStringLiteral("Height"), MeasureText(Twips::InnerHeight(frm)));
        s->setValue(QStringLiteral("Width"), MeasureText(Twips::InnerWidth(frm)));
    }
    s->endGroup();
}

void RestoreFormPosition(QWidget *frm, bool withSize) {
    auto s = PositionStore();
    s->beginGroup(frm->objectName());
    const int top = StoredMeasure(*s, QStringLiteral("Top"));
    const int left = StoredMeasure(*s, QStringLiteral("Left"));
    const int width = withSize ? StoredMeasure(*s, QStringLiteral("Width")) : 0;
    const int height = withSize ? StoredMeasure(*s, QStringLiteral("Height")) : 0;
    s->endGroup();
    if (top > 0)
        Twips::SetTop(frm, top);
    if (left > 0)
        Twips::SetLeft(frm, left);
    if (width > 0)
        Twips::SetWidth(frm, width + Twips::Width(frm) - Twips::InnerWidth(frm));
    if (height > 0)
        Twips::SetHeight(frm, height + Twips::Height(frm) - Twips::InnerHeight(frm));
    KeepFormOnScreen(frm);
    if ((top > 0 || left > 0) && frm->isWindow() && !frm->isVisible())
        OnScreenKeeper::Watch(frm)->StandAt(frm->frameGeometry().topLeft());
}

void FillParentWidth(QWidget *ctl, int top, int bottomMargin) {
    const QWidget *parent = ctl->parentWidget();
    if (!parent || parent->window()->isMinimized())
        return;
    Twips::SetLeft(ctl, 150);
    Twips::SetWidth(ctl, Twips::InnerWidth(parent) - 300);
    Twips::SetTop(ctl, top);
    Twips::SetHeight(ctl, Twips::InnerHeight(parent) - (top + bottomMargin - 150));
}

void ArrangeButtonRow(const std::vector<QWidget *> &buttons, std::optional<int> bottomMargin) {
    if (buttons.empty())
        return;
    const QWidget *container = buttons.front()->parentWidget();
    if (!container)
        return;
    const bool placeTop = bottomMargin && *bottomMargin != 0;
    if (buttons.size() == 1) {
        QWidget *b = buttons.front();
        if (placeTop)
            Twips::SetTop(b, Twips::InnerHeight(container) - *bottomMargin);
        Twips::SetLeft(b, Twips::Width(container) / 2 - Twips::Width(b) / 2);
        return;
    }
    int total = 0;
    for (QWidget *b : buttons) {
        if (placeTop)
            Twips::SetTop(b, Twips::InnerHeight(container) - *bottomMargin);
        total += Twips::Width(b);
    }
    const int gap = static_cast<int>(
        std::nearbyint(double(Twips::Width(container) - total) / double(buttons.size() + 1)));
    int left = gap;
    for (QWidget *b : buttons) {
        Twips::SetLeft(b, left);
        left += Twips::Width(b) + gap;
    }
}

void KeepColumnsApart(const std::vector<std::vector<QWidget *>> &columns, int gap) {
    int reach = 0; // the right edge of the column before, pixels
    for (const std::vector<QWidget *> &column : columns) {
        if (column.empty())
            continue;
        int left = column.front()->x();
        if (reach > 0)
            left = std::max(left, reach + Twips::ToPixels(gap));
        reach = 0;
        for (QWidget *c : column) {
            if (c->x() != left)
                c->move(left, c->y());
            reach = std::max(reach, c->geometry().right() + 1);
        }
    }
}

void KeepRowApart(const std::vector<QWidget *> &row, int gap) {
    std::vector<std::vector<QWidget *>> columns;
    for (QWidget *c : row)
        columns.push_back({c});
    KeepColumnsApart(columns, gap);
}

void GrowToHoldControls(QWidget *frm, int margin, const std::vector<QWidget *> &controls) {
    const int room = Twips::ToPixels(margin);
    QSize need = frm->size();
    const QList<QWidget *> all = frm->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *c :
         controls.empty() ? std::vector<QWidget *>(all.begin(), all.end()) : controls) {
        if (c->isWindow() || c->isHidden())
            continue;
        need = need.expandedTo(
            QSize(c->geometry().right() + 1 + room, c->geometry().bottom() + 1 + room));
    }
    if (need == frm->size())
        return;
    // A window of fixed size stays fixed, at the larger size.
    if (frm->minimumSize() == frm->maximumSize())
        frm->setFixedSize(need);
    else
        frm->resize(need.boundedTo(frm->maximumSize()).expandedTo(frm->minimumSize()));
}

void KeepFieldWidth(QLineEdit *box, int chars) {
    // Qt's own hint of a box is UsualBoxChars "x" widths and its frame and
    // margins.
    const int x = box->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    const int frame = std::max(0, box->sizeHint().width() - UsualBoxChars * x);
    int length = box->maxLength();
    if (const int stored = TextFieldLength::OfBox(box); stored > 0)
        length = std::min(length, stored);
    const int field = box->inputMask().isEmpty() ? std::min(length, chars) : length;
    box->setMinimumWidth(std::max(box->minimumWidth(), field * x + frame));
}

void SetupGrid(Grid *grid, bool editable, bool bound) {
    grid->SetSelectionModeValue(Grid::SelByRow);
    grid->SetAllowSelection(false);
    grid->SetForeColorSel(grid->ForeColor());
    grid->SetBackColorSel(ColorFromBGR(0xFFFF80));
    grid->SetExtendLastCol(true);
    grid->SetRows(1);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    if (editable) {
        grid->SetEditable(Grid::EditKbdMouse);
        grid->SetDataMode(bound ? 2 : 1);
    } else {
        grid->SetEditable(Grid::EditNone);
        grid->SetDataMode(0);
        grid->SetExplorerBar(1);
        grid->SetAutoSearch(1);
    }
    grid->SetAllowUserResizing(1);
    grid->SetAllowUserFreezing(1);
    grid->SetWordWrap(true);
}

void ShowInFront(QWidget *frm) {
    frm->show();
    frm->raise();
    frm->activateWindow();
}

void PaintBackground(QWidget *w, const QColor &color) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Button, color);
    w->setPalette(p);
}

void SwapValues(QVariant &a, QVariant &b) {
    std::swap(a, b);
}

} // namespace sFormUtils
