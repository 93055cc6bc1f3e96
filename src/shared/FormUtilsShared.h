#pragma once
// Shared window services: centring and stretching windows, fitting and
// highlighting grid columns and rows, the wait window WinWaitWin driven by
// action codes, the self-sizing message box, the browser window and the
// pager-file writer.
#include "platform/ClosesAtEnd.h"
#include <QString>
#include <cstdint>

class QWidget;
class Grid;

namespace FormUtilsShared {
// --- placement ---------------------------------------------------------------
// Top = screen height / 2 - Height / 2; Left = screen width / 2 - Width / 2.
void CenterForm(QWidget *frm);
// Only in the normal state: Height = the work area's height - Top.
void StretchFormToWorkArea(QWidget *frm);
// Shrinks a window, frame included, to the available screen area.
void KeepWithinWorkArea(QWidget *frm);
// Left = (the parent's outer width - Width) / 2.
void CenterInParent(QWidget *ctl);

// --- grids -----------------------------------------------------------------
// Scales the visible columns so that they and 600 twips (scroll bar and
// borders) fill the grid's width; hidden columns keep theirs.
void FitGridColumns(Grid *grid);
// The current data row (above 0) in cyan &HFFFF00 / back to the grid's colour.
void HighlightGridRow(Grid *grid);
void UnhighlightGridRow(Grid *grid);

// --- the wait window WinWaitWin ----------------------------------------------
// Action 1 open, 2 close, 3 update, 4 cancel, 5 hold and open, 6 release and
// close, 10 the retry layout; values above 4 are lowered by 4 in the
// caller's variable. Result: read by 4, set to the continue flag by 1 to 3.
void WaitWindow(int16_t &action, const QString &text, bool &result);
void ShowWaitWindow(const QString &text);
void UpdateWaitWindow(const QString &text);
// Hides and unloads WinWaitWin whatever the hold flag; the continue flag stays.
void CloseWaitWindow();
// Sets Cancelled true when the user pressed Cancel; never sets it false.
void CheckWaitCancel(bool &cancelled);
// WinWaitWin shown with Text for as long as the object lives, so that no way
// out of the work it covers, a failure included, leaves it on the screen.
// Close() closes it sooner (before a message). It is the one shared window:
// whichever of two nested ones closes first closes it for both.
class ScopedWaitWindow : public ClosesAtEnd {
  public:
    explicit ScopedWaitWindow(const QString &text) : ClosesAtEnd(CloseWaitWindow) {
        ShowWaitWindow(text);
    }
};

// --- message box and browser --------------------------------------------------
// MyMessageBox, modal, sized to the text; returns when OK is pressed.
void ShowMessageBox(const QString &text);
// Shows sfrmWebPage (modeless) on the address; returns at once.
void ShowWebPage(const QString &url);

// --- pager files -------------------------------------------------------------
// Writes a page for the paging program into its queue folder (see
// FormUtilsSharedPager.cpp). FileName and Message may be filled in; Failed is
// set true when the page could not be written, never set false.
void WritePagerFile(QString &fileName, const QString &pagerId, QString &message, bool &failed);
} // namespace FormUtilsShared
