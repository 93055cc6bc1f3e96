#include "platform/GridPrint.h"
#include "platform/Grid.h"
#include "platform/PrintDocument.h"

namespace GridPrint {

void RenderControl(PrintDocument &doc, const Grid &grid) {
    std::vector<int> cols;
    double total = 0;
    for (int c = 0; c < grid.Cols(); ++c) {
        if (grid.ColHidden(c))
            continue;
        cols.push_back(c);
        total += grid.ColWidth(c);
    }
    if (cols.empty())
        return;
    const double room = doc.PageWidth() - doc.MarginLeft() - doc.MarginRight();
    const double scale = total > room && total > 0 ? room / total : 1.0;
    QStringList format, headings;
    for (int c : cols) {
        format << "<" + QString::number(qRound(grid.ColWidth(c) * scale));
        headings << (grid.FixedRows() > 0 ? grid.TextMatrix(0, c) : QString());
    }
    std::vector<QStringList> rows;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        if (grid.RowHidden(r))
            continue;
        QStringList cells;
        for (int c : cols)
            cells << grid.TextDisplay(r, c);
        rows.push_back(cells);
    }
    const bool repeat = doc.TableRepeatHeader();
    doc.SetTableRepeatHeader(true);
    doc.AddTable(format.join('|'), grid.FixedRows() > 0 ? headings : QStringList(), rows);
    doc.SetTableRepeatHeader(repeat);
}

} // namespace GridPrint
