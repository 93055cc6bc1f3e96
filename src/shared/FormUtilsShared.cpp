/*
 * Places and sizes windows and adjusts a grid's column widths and row colours, mostly in twips;
 * only the fit to the screen works in pixels. The functions keep no state, so each result depends
 * on the control's position, size or current row at the moment of the call. Stretching a window
 * ends in the same screen fit that callers can ask for directly.
 */
#include "shared/FormUtilsShared.h"
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include "platform/Grid.h"
#include "platform/Twips.h"
#include <QWidget>
#include <cmath>

namespace FormUtilsShared {

void CenterForm(QWidget *frm) {
    Twips::SetTop(frm, Twips::ScreenHeight() / 2 - Twips::Height(frm) / 2);
    Twips::SetLeft(frm, Twips::ScreenWidth() / 2 - Twips::Width(frm) / 2);
}

void StretchFormToWorkArea(QWidget *frm) {
    if (frm->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    // The height is measured from the present Top, so the window must be moved to its place before
    // it is stretched.
    Twips::SetHeight(frm, Twips::WorkAreaHeight() - Twips::Top(frm));
    KeepWithinWorkArea(frm);
}

void KeepWithinWorkArea(QWidget *frm) {
    const QScreen *screen = frm->screen() ? frm->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame (title bar and borders) counts too: Print and Close at the
    // bottom of a window stay on the screen.
    const QRect area = screen->availableGeometry();
    const int extraW = std::max(0, frm->frameGeometry().width() - frm->width());
    const int extraH = std::max(0, frm->frameGeometry().height() - frm->height());
    // The size set is without the frame: in an area 1040 high with 30 of frame, the window gets at
    // most 1010. A smaller window is never enlarged.
    const QSize fit(std::min(frm->width(), area.width() - extraW),
                    std::min(frm->height(), area.height() - extraH));
    if (fit != frm->size())
        frm->resize(fit);
}

void CenterInParent(QWidget *ctl) {
    const QWidget *parent = ctl->parentWidget();
    if (!parent)
        return;
    Twips::SetLeft(ctl, (Twips::Width(parent) - Twips::Width(ctl)) / 2);
}

void FitGridColumns(Grid *grid) {
    grid->SetRedraw(false);
    // Starting at 600 also keeps the divisor above zero when no column is visible. The margin
    // scales too: columns of 1000 and 2000 in a grid 7200 wide give factor 2, so 2000 and 4000,
    // leaving 1200.
    int total = 600;
    for (int c = 0; c < grid->Cols(); ++c)
        if (!grid->ColHidden(c))
            total += grid->ColWidth(c);
    const float factor = float(grid->Width()) / float(total);
    for (int c = 0; c < grid->Cols(); ++c)
        if (!grid->ColHidden(c))
            grid->SetColWidth(c, static_cast<int>(std::nearbyint(grid->ColWidth(c) * factor)));
    grid->SetRedraw(true);
}

namespace {
void PaintCurrentRow(Grid *grid, const QColor &color) {
    if (grid->Row() <= 0)
        return;
    for (int c = 0; c < grid->Cols(); ++c)
        grid->SetCellBackColor(grid->Row(), c, color);
}
} // namespace

void HighlightGridRow(Grid *grid) {
    PaintCurrentRow(grid, ColorFromBGR(0xFFFF00));
}
void UnhighlightGridRow(Grid *grid) {
    // Acts on the row current now, so call it before the current row moves, or the old row stays
    // highlighted.
    PaintCurrentRow(grid, grid->BackColor());
}

} // namespace FormUtilsShared
