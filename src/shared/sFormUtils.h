#pragma once
// Placing task windows and setting up their grids, the same way in every
// window: cascade from the active window, stay on the screen, remember the
// place (and for some windows the size) in the per-user settings. All
// measures are twips.
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class QColor;
class QLineEdit;
class QSettings;
class QWidget;
class Grid;

namespace sFormUtils {
// 350 twips down and right of the active window when that window is in the
// normal state; with no active window, or the active one minimised or
// maximised, Frm keeps its own place. Then KeepFormOnScreen.
void CascadeForm(QWidget *frm);
// Pulls a window whose top or left lies within 1000 twips of the screen's
// bottom or right edge (or beyond) back to 1000 twips from it; then moves
// the whole window, its frame included, into the screen's available area
// (making one larger than the area fit it), now and again when it is shown
// and framed by the window manager.
void KeepFormOnScreen(QWidget *frm);
// Only in the normal state: "Top", "Left" and (WithSize) "Height", "Width"
// into the window's section (its objectName). The size is the one inside
// the window's frame, as RestoreFormPosition puts it back.
void SaveFormPosition(QWidget *frm, bool withSize);
// Reads the same values (0 when missing or not a number) and applies each
// that is above 0; then KeepFormOnScreen.
void RestoreFormPosition(QWidget *frm, bool withSize);
// Left 150, width the parent's inner width - 300, top Top, height the
// parent's inner height - (Top + BottomMargin - 150); nothing while the
// parent window is minimised.
void FillParentWidth(QWidget *ctl, int top, int bottomMargin);
// Equal gaps before, between and after the buttons (in index order) across
// their container; with BottomMargin given and not 0 their top is the
// container's inner height - BottomMargin.
void ArrangeButtonRow(const std::vector<QWidget *> &buttons, std::optional<int> bottomMargin = {});
// Columns of controls, left to right, each column's controls sharing one
// left edge: a column whose left lies within Gap of the right edge of the
// widest control of the column before it (a caption widened for its text)
// moves right, with the columns after it; no column moves left.
void KeepColumnsApart(const std::vector<std::vector<QWidget *>> &columns, int gap = 60);
// A row of controls, left to right, each starting at least Gap right of the
// one before (a button widened for its text pushes the rest right).
void KeepRowApart(const std::vector<QWidget *> &row, int gap = 60);
// Widens and heightens a window or frame (never narrows it) until each of
// the controls (with none given: every control in it that is not hidden)
// ends at least Margin inside its inner edges. A window of fixed size keeps
// a fixed size, the larger one.
void GrowToHoldControls(QWidget *frm, int margin, const std::vector<QWidget *> &controls = {});
// Characters of a text box: the least that keeps its text readable, and
// the width of Qt's usual box.
constexpr int ReadableChars = 12;
constexpr int UsualBoxChars = 17;
// A text box never narrower than Chars characters of its font, or its
// field's length when that is shorter (a mask: its whole length), and its
// frame; characters counted as Qt counts them for a box, in "x" widths. Its
// minimum width: a layout keeps it, and a box placed by hand is widened.
void KeepFieldWidth(QLineEdit *box, int chars = UsualBoxChars);
// Whole-row selection in light cyan, a single heading row, resizable
// columns; sorting and type-ahead search (read-only) or editing.
void SetupGrid(Grid *grid, bool editable, bool bound);
// Shows a modeless window and brings it to the front.
void ShowInFront(QWidget *frm);
// Fills a window's (or control's) background with Color.
void PaintBackground(QWidget *w, const QColor &color);
// Exchanges the two values.
void SwapValues(QVariant &a, QVariant &b);

// Where window positions are kept: QSettings("Quorvane", "Quorvane") unless a
// file was set (tests use an INI file in a temporary folder; "" restores).
std::unique_ptr<QSettings> PositionStore();
void SetPositionStoreFile(const QString &iniPath);
} // namespace sFormUtils
