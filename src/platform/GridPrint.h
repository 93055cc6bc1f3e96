#pragma once
// A grid drawn into a printed document, as the printer control rendered a
// list control: its heading row and its data rows as one table of the
// visible columns and rows, each cell as the grid shows it.
class Grid;
class PrintDocument;

namespace GridPrint {
// Draws the grid below the document's current position (starting the
// document when needed). Each column is as wide as on the screen; columns
// wider together than the space between the margins are narrowed in
// proportion, their texts wrapping. A continued table repeats its headings.
void RenderControl(PrintDocument &doc, const Grid &grid);
} // namespace GridPrint
