/*
 * Event filters and helper functions that let a window with a grid show a hint label beside the
 * current cell, react to left clicks and keep its controls in place. The filters pass on what they
 * watch, so Qt's normal handling still follows, and each is a child of the widget it serves and
 * dies with it. Layout is computed in twips by KeepLayout on resize and layout events, while
 * SizeForReading picks column widths in pixels and may widen the window once.
 */
#include "dispatch/JobListInfo.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "shared/ListBanner.h"
#include "shared/sFormUtils.h"
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace JobListInfo {

namespace {
class HideOnHover : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            static_cast<QWidget *>(watched)->hide();
        return false;
    }
};

// Remembers which button went down last, because the Click signal connected in OnLeftClick carries
// no button. It has to sit on the grid's viewport, where the mouse events arrive.
class LeftPress : public QObject {
  public:
    explicit LeftPress(QObject *parent) : QObject(parent) {}
    bool pressed = false;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress)
            pressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        return false;
    }
};
// Sees the window's own show and resize events before the window does.
class KeepLayout : public QObject {
  public:
    KeepLayout(QWidget *window, ListLayout layout)
        : QObject(window), m_window(window), m_layout(std::move(layout)) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show && m_layout.focusGridOnShow)
            m_layout.grid->setFocus();
        // A child's text or visibility changed: the banner may need
        // another number of lines.
        else if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            LayOut();
        return false;
    }

  private:
    // Places everything from the window's inner size, so repeated calls give the same result. In a
    // window of 10000 by 8000 twips the grid gets 9800 by 7300 from top 240 and ends at 7540, and
    // the bottom row starts at 7575. The floor of 300 keeps the grid's size positive in a tiny
    // window.
    void LayOut() {
        if (m_window->isMinimized())
            return;
        const int w = Twips::InnerWidth(m_window), h = Twips::InnerHeight(m_window);
        Twips::SetGeometry(m_layout.grid, 100, 240, std::max(w - 200, 300), std::max(h - 700, 300));
        if (QLabel *banner = m_layout.banner) {
            Twips::SetGeometry(banner, 100, 0, std::max(w - 200, 300), 240);
            // A note of more lines than one takes them from the grid's top.
            const int height = ListBanner::Height(banner, banner->width());
            if (banner->isVisibleTo(m_window) && height > banner->height()) {
                const int more = height - banner->height();
                banner->resize(banner->width(), height);
                QRect grid = m_layout.grid->geometry();
                // Moving only the top edge shrinks the grid and leaves its bottom where it was,
                // clear of the bottom row. The grid was set back to its full height above, so the
                // extra lines never add up from one pass to the next.
                grid.setTop(grid.top() + more);
                m_layout.grid->setGeometry(grid);
            }
        }
        for (QWidget *b : m_layout.bottomRow)
            Twips::SetTop(b, h - 425);
        if (m_layout.afterResize)
            m_layout.afterResize();
    }
    QWidget *m_window;
    ListLayout m_layout;
};
} // namespace

QLabel *MakeLabel(QWidget *window) {
    auto *label = new QLabel(QStringLiteral("Information"), window);
    label->setObjectName(QStringLiteral("lblInformation"));
    label->setFrameShape(QFrame::Box);
    label->setMargin(4);
    sFormUtils::PaintBackground(label, window->palette().color(QPalette::Window));
    label->installEventFilter(new HideOnHover(label));
    label->hide();
    return label;
}

void ShowAtCurrentCell(Grid *grid, QLabel *label, QString text) {
    const int row = grid->Row();
    if (row < grid->FixedRows())
        return;
    // Stop lists keep their CR LF line breaks; the label breaks on LF.
    text.remove(QLatin1Char('\r'));
    label->setText(text);
    // The label must have its final size before the position is worked out, because placing it
    // above the cell subtracts its height.
    label->adjustSize();
    const int col = std::max(grid->Col(), 0);
    // visualRect answers in viewport coordinates, so the corner is mapped to the grid, which adds
    // the headings' offset, and later to the label's parent. That parent must be an ancestor of
    // the grid. In a grid 600 pixels high, a cell whose top is at 400 lies below the limit of 396
    // and gets the label above it.
    const QRect cell = grid->visualRect(grid->model()->index(grid->ModelRow(row), col));
    const QPoint cellTopLeft = grid->viewport()->mapTo(grid, cell.topLeft());
    const int gap = Twips::ToPixels(30);
    const int top = cellTopLeft.y() > 0.66 * grid->height()
                        ? cellTopLeft.y() - label->height() - gap
                        : cellTopLeft.y() + cell.height() + gap;
    label->move(grid->mapTo(label->parentWidget(), QPoint(cellTopLeft.x(), top)));
    label->raise();
    label->show();
}

void OnLeftClick(Grid *grid, QWidget *window, const std::function<void()> &onLeftClick) {
    auto *press = new LeftPress(window);
    grid->viewport()->installEventFilter(press);
    QObject::connect(grid, &Grid::Click, window, [press, onLeftClick] {
        if (press->pressed)
            onLeftClick();
        // Cleared after use, so a later Click without a left press of its own does nothing.
        press->pressed = false;
    });
}

void KeepListLayout(QWidget *window, ListLayout layout) {
    window->installEventFilter(new KeepLayout(window, std::move(layout)));
}

void KeepBottomRowApart(QWidget *window, const std::vector<QWidget *> &bottomRow) {
    const int margin = 100;
    sFormUtils::KeepRowApart(bottomRow, 120);
    sFormUtils::GrowToHoldControls(window, margin, {bottomRow.back()});
    // The last entry of bottomRow is taken as the right end of the row, so the list must not be
    // empty. QRect::right() is one pixel short of the true edge, hence the 1.
    window->setMinimumWidth(std::max(window->minimumWidth(), bottomRow.back()->geometry().right() +
                                                                 1 + Twips::ToPixels(margin)));
}

void SizeForReading(QWidget *window, Grid *grid, const std::vector<ColumnSample> &samples,
                    const std::vector<int> &givingWay) {
    const QFontMetrics cells(grid->font());
    QHeaderView *header = grid->horizontalHeader();
    std::vector<std::pair<int, int>> widths; // column, pixels
    int total = 0;
    for (const ColumnSample &s : samples) {
        // The cell's margins and grid line, and the combo columns' arrow.
        const int width =
            std::max(cells.horizontalAdvance(s.sample) + 24, header->sectionSizeHint(s.col));
        widths.emplace_back(s.col, width);
        total += width;
    }
    const int chrome = 2 * grid->frameWidth() +
                       grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    // The list layout gives the grid the window's width less 200 twips.
    const int around = Twips::ToPixels(200);
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Room is kept for the window manager's frame, not yet known.
    const int most = screen ? screen->availableGeometry().width() - Twips::ToPixels(120)
                            : total + chrome + around;
    int excess = total + chrome + around - most;
    for (size_t i = 0; excess > 0 && i < givingWay.size(); ++i) {
        // Each column that gives way takes its share of what is still missing.
        const int left = int(givingWay.size() - i);
        // Rounded up so that no pixel is left over. With 100 pixels missing and three columns the
        // first is asked for 34; if its heading lets it give only 10, the other two give 45 each.
        const int share = (excess + left - 1) / left;
        for (auto &[col, width] : widths)
            if (col == givingWay[i]) {
                const int cut = std::max(0, std::min(share, width - header->sectionSizeHint(col)));
                width -= cut;
                total -= cut;
                excess -= cut;
            }
    }
    for (const auto &[col, width] : widths)
        grid->SetColWidth(col, Twips::FromPixels(width));
    // The window only ever grows here: one already wider than the screen allows keeps its width,
    // and a narrower one stops at that limit even if the columns could not give way enough.
    const int inner = std::min(total + chrome + around, std::max(most, window->width()));
    if (inner > window->width())
        window->resize(inner, window->height());
}

} // namespace JobListInfo
