#include "platform/GridPrint.h"
#include "platform/Grid.h"
#include "platform/PrintDocument.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace GridPrint {

namespace {
// A table cell's text stands this far from either side (as the document
// draws it), and a little more so no glyph touches the border.
constexpr double CellRoom = 2 * 60 + 30;
constexpr double SmallestFontSize = 6;

double WidestWord(const PrintDocument &doc, const QString &text, const DocFont &font) {
    double widest = 0;
    for (const QString &word : QString(text).replace('\n', ' ').split(' '))
        widest = std::max(widest, doc.Metrics().TextWidth(word, font));
    return widest;
}
} // namespace

void RenderControl(PrintDocument &doc, const Grid &grid) {
    std::vector<int> cols;
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.ColHidden(c))
            cols.push_back(c);
    if (cols.empty())
        return;
    QStringList headings;
    std::vector<QStringList> rows;
    for (int c : cols)
        headings << (grid.FixedRows() > 0 ? grid.TextMatrix(0, c) : QString());
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        if (grid.RowHidden(r))
            continue;
        QStringList cells;
        for (int c : cols)
            cells << grid.TextDisplay(r, c);
        rows.push_back(cells);
    }

    // Each column is as wide as on the screen and at least as wide as its
    // widest text. When the page is too narrow, columns give up room down
    // to their widest word (their texts wrap); when even that does not fit,
    // the table's font shrinks. No number or word is ever cut.
    const DocFont bodyFont = doc.Font();
    DocFont headingFont = bodyFont;
    headingFont.Bold = true;
    const size_t n = cols.size();
    std::vector<double> full(n), word(n);
    for (size_t i = 0; i < n; ++i) {
        full[i] = doc.Metrics().TextWidth(headings[int(i)], headingFont);
        word[i] = WidestWord(doc, headings[int(i)], headingFont);
        for (const QStringList &cells : rows) {
            full[i] = std::max(full[i], doc.Metrics().TextWidth(cells[int(i)], bodyFont));
            word[i] = std::max(word[i], WidestWord(doc, cells[int(i)], bodyFont));
        }
        full[i] = std::max(double(grid.ColWidth(cols[i])), full[i] + CellRoom);
        word[i] += CellRoom;
    }
    const double room = doc.PageWidth() - doc.MarginLeft() - doc.MarginRight();
    double sumFull = 0, sumWord = 0;
    for (size_t i = 0; i < n; ++i) {
        sumFull += full[i];
        sumWord += word[i];
    }
    std::vector<double> widths = full;
    DocFont tableFont = bodyFont;
    if (sumFull > room && sumWord <= room) {
        const double give = (room - sumWord) / (sumFull - sumWord);
        for (size_t i = 0; i < n; ++i)
            widths[i] = word[i] + (full[i] - word[i]) * give;
    } else if (sumWord > room) {
        const double factor = room / sumWord;
        tableFont.Size = std::max(SmallestFontSize, std::floor(bodyFont.Size * factor * 2) / 2);
        const double shrink = tableFont.Size / bodyFont.Size;
        for (size_t i = 0; i < n; ++i)
            widths[i] = (word[i] - CellRoom) * shrink + CellRoom;
    }
    QStringList format;
    for (double w : widths)
        format << "<" + QString::number(std::floor(w));

    const bool repeat = doc.TableRepeatHeader();
    doc.SetTableRepeatHeader(true);
    doc.SetFont(tableFont);
    doc.AddTable(format.join('|'), grid.FixedRows() > 0 ? headings : QStringList(), rows);
    doc.SetFont(bodyFont);
    doc.SetTableRepeatHeader(repeat);
}

} // namespace GridPrint
