/*
 * Gives date and time cells one shared path for keys and one for the check on leaving. The public
 * functions pick the Subs key handler, or the test and message, and CellKeys or ValidateCell does
 * the work on the cell's displayed text. No state is kept between calls; a failed check is visible
 * only as the cell's colour.
 */
#include "shared/SHARED_DateGridCells.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/Subs.h"

namespace SHARED_DateUtilities {

namespace {
void CellKeys(Grid *grid, int32_t row, int32_t col, int &keyCode, int shift,
              void (*handle)(int &, QString &)) {
    if (shift != 2 || keyCode == Subs::KeyCode::Ctrl)
        return;
    QString text = grid->TextDisplay(row, col);
    handle(keyCode, text);
    // Runs for a key the handler left alone too, so the cell's text becomes its displayed text
    // either way.
    grid->SetTextMatrix(row, col, text);
}

void ValidateCell(Grid *grid, int32_t row, int32_t col, bool (*makesSense)(const QString &),
                  const QString &message) {
    const QString text = grid->TextDisplay(row, col);
    if (!text.isEmpty() && !makesSense(text)) {
        Dialogs::MsgBox(message);
        grid->SetRow(row);
        grid->SetCol(col);
        grid->setFocus();
        grid->SetCellBackColor(row, col, ColorFromBGR(0x00FFFF));
    } else {
        // This also takes away the yellow of an earlier failed check.
        grid->SetCellBackColor(row, col, ColorFromBGR(0xFFFFFF));
    }
}
} // namespace

void GridDateCellKeyDown(Grid *grid, int32_t row, int32_t col, int &keyCode, int shift) {
    CellKeys(grid, row, col, keyCode, shift, &Subs::HandleDateKeys);
}

void GridTimeCellKeyDown(Grid *grid, int32_t row, int32_t col, int &keyCode, int shift) {
    CellKeys(grid, row, col, keyCode, shift, &Subs::HandleTimeKeys);
}

void ValidateGridDateCell(Grid *grid, int32_t row, int32_t col) {
    ValidateCell(grid, row, col, &IsDateText, BadDateMessage);
}

void ValidateGridTimeCell(Grid *grid, int32_t row, int32_t col) {
    ValidateCell(grid, row, col, &IsTimeText, BadTimeMessage);
}

} // namespace SHARED_DateUtilities
