/*
 * Lays text, lines, boxes and tables out on pages measured in twips, then draws the finished pages
 * on a PDF writer or a printer. The drawing calls append items to the last page and open a
 * document themselves when none is open; a page gets its header and footer only when it is closed.
 * EndDoc therefore has to run before rendering, or the last page lacks both. Line and page breaks
 * depend on the metrics object and not on the device drawn to later. Printing looks its printer up
 * in the list at the end, which can be replaced by a fixed one.
 */
#include "platform/PrintDocument.h"
#include "platform/WholeFile.h"
#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {
constexpr double CellPadding = 60; // twips left and right of a table cell's text

QFont QtFont(const DocFont &f, double sizeScale = 1.0) {
    QFont font(f.Name);
    font.setPointSizeF(std::max(1.0, f.Size * sizeScale));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    return font;
}

// A device of 1440 dots to the inch, so that font metrics come in twips.
const QImage &TwipsDevice() {
    // Built at the first call and kept; only its resolution matters, nothing is drawn on it. 1440
    // / 0.0254 is 56692.9, which the added half rounds to 56693 dots per metre.
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = static_cast<int>(1440 / 0.0254 + 0.5);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return image;
}
} // namespace

// The texts come in the order they were added, not by position: on a closed page the header and
// footer follow the body.
QStringList DocPage::Texts() const {
    QStringList out;
    for (const PageItem &item : items)
        if (item.kind == PageItem::Text)
            out << item.text;
    return out;
}

// Each character counts as half the font size wide, whatever the character: "abc" at 10 points is
// 3 * 10 * 10 = 300 twips. No installed font is consulted, so the layout is the same on every
// machine.
double FixedMetrics::TextWidth(const QString &text, const DocFont &font) const {
    return text.size() * font.Size * 10;
}

// 1.2 times the font size in twips: 10 points give 240.
double FixedMetrics::LineHeight(const DocFont &font) const {
    return font.Size * 24;
}

double PainterMetrics::TextWidth(const QString &text, const DocFont &font) const {
    return QFontMetricsF(QtFont(font), &TwipsDevice()).horizontalAdvance(text);
}

double PainterMetrics::LineHeight(const DocFont &font) const {
    return QFontMetricsF(QtFont(font), &TwipsDevice()).lineSpacing();
}

// --- the layout engine ---------------------------------------------------------

PrintDocument::PrintDocument(std::unique_ptr<DocumentMetrics> metrics, QObject *parent)
    : QObject(parent),
      m_metrics(metrics ? std::move(metrics) : std::make_unique<PainterMetrics>()) {
    m_headerFont.Size = 9;
}

// Items already placed keep their positions, so the size has to be set before the document is
// started.
void PrintDocument::SetPageSize(double widthTwips, double heightTwips) {
    m_pageWidth = widthTwips;
    m_pageHeight = heightTwips;
}

// Turns "1in", "2.54cm", "25.4mm" or "72pt" into 1440 twips. A bare number is taken as twips
// already, and text that does not match, the empty string included, gives 0.
double PrintDocument::ParseMeasure(const QString &measure) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+))\\s*(in|cm|mm|pt|tw)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(measure);
    if (!m.hasMatch())
        return 0;
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2).toLower();
    if (unit == QLatin1String("in"))
        return v * 1440;
    if (unit == QLatin1String("cm"))
        return v * 1440 / 2.54;
    if (unit == QLatin1String("mm"))
        return v * 144 / 2.54;
    if (unit == QLatin1String("pt"))
        return v * 20;
    return v;
}

void PrintDocument::StartDoc() {
    m_pages.clear();
    // Set before BeginPage: a NewPageStarted handler that draws would otherwise find no open
    // document and start another one, again and again.
    m_drawing = true;
    BeginPage();
}

void PrintDocument::EndDoc() {
    if (!m_drawing)
        return;
    FinishPage();
    // Cleared before the signal, so its handlers find the document closed. The next drawing call
    // starts a new document and discards these pages.
    m_drawing = false;
    emit DocumentEnded();
}

// Unlike the drawing calls, this does not open a document when none is open.
void PrintDocument::NewPage() {
    if (!m_drawing)
        return;
    FinishPage();
    BeginPage();
}

void PrintDocument::BeginPage() {
    m_pages.emplace_back();
    // The page is already in the list, so handlers can draw on it. The cursor is set only
    // afterwards: margins changed by a handler count for this page, while what it draws does not
    // shift where the body starts.
    emit NewPageStarted(PageCount());
    m_x = m_marginLeft;
    m_y = m_marginTop;
    emit PageCountChanged(PageCount());
}

// The header and footer are added as the page closes, so the texts in force at that moment count.
// With a top margin of 1440 and a line of 216, a one-line header starts at (1440 - 216) / 2 = 612;
// one taller than the margin starts at the page's top edge.
void PrintDocument::FinishPage() {
    const double lh = m_metrics->LineHeight(m_headerFont);
    // A header of several lines ("\n" in its text) stays centred in the margin.
    const double headerHeight = lh * (m_header.count(QLatin1Char('\n')) + 1);
    if (!m_header.isEmpty())
        AddBand(m_header, std::max(0.0, (m_marginTop - headerHeight) / 2));
    if (!m_footer.isEmpty())
        AddBand(m_footer, m_pageHeight - m_marginBottom + std::max(0.0, (m_marginBottom - lh) / 2));
}

// The band is split at "|" into left, centre and right; further parts are ignored. "%d" becomes
// the number of the page being closed, which is still the last in the list: "Report||Page %d" on
// page 3 puts "Report" at the left and "Page 3" at the right.
void PrintDocument::AddBand(const QString &band, double y) {
    const QStringList parts =
        QString(band).replace(QStringLiteral("%d"), QString::number(PageCount())).split('|');
    const double lh = m_metrics->LineHeight(m_headerFont);
    const QRectF rect(m_marginLeft, y, m_pageWidth - m_marginLeft - m_marginRight, lh);
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < std::min<qsizetype>(3, parts.size()); ++i) {
        const QStringList lines = parts[i].split(QLatin1Char('\n'));
        for (int l = 0; l < lines.size(); ++l)
            if (!lines[l].isEmpty())
                AddText(rect.translated(0, l * lh), lines[l], m_headerFont, aligns[i]);
    }
}

// Adds to the last page without looking at the room left, so a document must be open and callers
// do their own page breaks.
void PrintDocument::AddText(const QRectF &rect, const QString &text, const DocFont &font,
                            Qt::Alignment align) {
    PageItem item;
    item.kind = PageItem::Text;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.align = align;
    m_pages.back().items.push_back(item);
}

// Breaks the page when the next Height would run into the bottom margin,
// unless nothing has been placed on this page yet (an item taller than a
// page then goes where it must).
void PrintDocument::EnsureRoom(double height) {
    // An item ending exactly at the limit still fits. NewPage moves m_y back to the top, so
    // callers must read m_y only after this call.
    if (m_y + height > BottomLimit() && m_y > m_marginTop)
        NewPage();
}

// Fills each line with as many words as fit. With 100 twips a character and a width of 500, "ab
// cdefghi" gives "ab", "cdefg" and "hi". An empty paragraph yields one empty line, so blank lines
// keep their height and the result is not empty.
QStringList PrintDocument::Wrap(const QString &text, double width, const DocFont &font) const {
    QStringList lines;
    for (const QString &para :
         QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n')) {
        QString line;
        for (const QString &word : para.split(' ')) {
            // Spaces at the start of a line are dropped here, while several spaces between words
            // are kept.
            const QString candidate = line.isEmpty() ? word : line + ' ' + word;
            if (m_metrics->TextWidth(candidate, font) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // A word wider than the whole line is broken where the line
            // ends: drawn whole, its end would be cut off at the edge.
            line = word;
            // Each round takes at least one character off, so the loop ends even when the width is
            // zero or negative. The remainder stays in line, and the next word may join it.
            while (line.size() > 1 && m_metrics->TextWidth(line, font) > width) {
                qsizetype fits = 1;
                while (fits + 1 < line.size() &&
                       m_metrics->TextWidth(line.left(fits + 1), font) <= width)
                    ++fits;
                lines << line.left(fits);
                line.remove(0, fits);
            }
        }
        lines << line;
    }
    return lines;
}

// Room is checked line by line, so a long paragraph can run on over several pages.
void PrintDocument::Paragraph(const QString &text) {
    if (!m_drawing)
        StartDoc();
    const double width = m_pageWidth - m_marginLeft - m_marginRight;
    const double lh = LineHeight();
    for (const QString &line : Wrap(text, width, m_font)) {
        EnsureRoom(lh);
        AddText(QRectF(m_marginLeft, m_y, width, lh), line, m_font, m_textAlign);
        m_y += lh;
    }
    m_x = m_marginLeft;
}

// Neither wraps nor breaks the page. m_y stays at the top of this text, so a Paragraph that
// follows starts at the same height.
void PrintDocument::TextAt(double x, double y, const QString &text) {
    if (!m_drawing)
        StartDoc();
    const double w = m_metrics->TextWidth(text, m_font);
    AddText(QRectF(x, y, w, LineHeight()), text, m_font, Qt::AlignLeft);
    m_x = x + w;
    m_y = y;
}

void PrintDocument::DrawLine(double x1, double y1, double x2, double y2) {
    if (!m_drawing)
        StartDoc();
    PageItem item;
    item.kind = PageItem::Line;
    // Left as given, not normalized: Render draws between these two corners, and normalizing a
    // line that rises to the right would turn it into a falling one.
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    m_pages.back().items.push_back(item);
}

void PrintDocument::DrawRectangle(double x1, double y1, double x2, double y2, const QColor &fill) {
    if (!m_drawing)
        StartDoc();
    PageItem item;
    item.kind = PageItem::Box;
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    item.fill = fill;
    m_pages.back().items.push_back(item);
}

// Marks may stand in any order before the width, and the last alignment mark wins. "^2in|>~720|"
// gives three columns: centred 2880 wide, right-aligned 720 wide without wrapping, and, from the
// empty last part, left-aligned with the default 1440.
std::vector<PrintDocument::Column> PrintDocument::ParseFormat(const QString &format) {
    std::vector<Column> cols;
    for (QString part : format.split('|')) {
        Column c{Qt::AlignLeft, 1440};
        part = part.trimmed();
        while (!part.isEmpty() && QStringLiteral("<^>~").contains(part[0])) {
            if (part[0] == '~')
                c.noWrap = true;
            else
                c.align = part[0] == '<'   ? Qt::AlignLeft
                          : part[0] == '^' ? Qt::AlignHCenter
                                           : Qt::AlignRight;
            part.remove(0, 1);
        }
        if (!part.isEmpty())
            c.width = ParseMeasure(part);
        cols.push_back(c);
    }
    return cols;
}

// Rows are separated by ";" and cells by "|", so "a|b;c|d" is two rows of two. Neither sign can be
// escaped; cells that contain one need the other overload.
void PrintDocument::AddTable(const QString &format, const QString &header, const QString &body) {
    std::vector<QStringList> rows;
    // Splitting an empty body would yield one row with an empty cell instead of no rows.
    if (!body.isEmpty())
        for (const QString &row : body.split(';'))
            rows.push_back(row.split('|'));
    AddTable(format, header.isEmpty() ? QStringList() : header.split('|'), rows);
}

// Only measures, so the caller can decide on a page break before anything is drawn. Missing cells
// count as empty and cells beyond the last column are dropped. The tallest cell sets the height:
// one of 3 lines at 240 makes the row 720 high.
PrintDocument::RowLayout PrintDocument::LayoutRow(const std::vector<Column> &cols,
                                                  const QStringList &cells, bool heading) const {
    RowLayout row;
    row.font = m_font;
    if (heading)
        row.font.Bold = true;
    int lines = 1;
    for (size_t c = 0; c < cols.size(); ++c) {
        const QString cell = c < static_cast<size_t>(cells.size()) ? cells[c] : QString();
        row.wrapped.push_back(cols[c].noWrap ? QStringList{cell}
                                             : Wrap(cell, cols[c].width - 2 * CellPadding, row.font));
        lines = std::max<int>(lines, row.wrapped.back().size());
    }
    row.height = lines * m_metrics->LineHeight(row.font);
    return row;
}

// Needs a row laid out with the same columns, since it reads one wrapped cell for each. Empty
// lines add no item, but the lines after them keep their offset.
void PrintDocument::DrawRow(const std::vector<Column> &cols, const RowLayout &row) {
    const double lh = m_metrics->LineHeight(row.font);
    double x = m_marginLeft;
    for (size_t c = 0; c < cols.size(); ++c) {
        if (m_tableBorder)
            DrawRectangle(x, m_y, x + cols[c].width, m_y + row.height);
        for (int i = 0; i < row.wrapped[c].size(); ++i)
            if (!row.wrapped[c][i].isEmpty())
                AddText(QRectF(x + CellPadding, m_y + i * lh, cols[c].width - 2 * CellPadding, lh),
                        row.wrapped[c][i], row.font, cols[c].align);
        x += cols[c].width;
    }
    m_y += row.height;
}

void PrintDocument::AddTable(const QString &format, const QStringList &header,
                             const std::vector<QStringList> &rows) {
    if (!m_drawing)
        StartDoc();
    const std::vector<Column> cols = ParseFormat(format);
    const bool hasHeading = !header.isEmpty();
    const RowLayout heading = LayoutRow(cols, header, true);
    if (hasHeading) {
        // The heading row stays with the first body row.
        EnsureRoom(heading.height +
                   (rows.empty() ? 0 : LayoutRow(cols, rows.front(), false).height));
        DrawRow(cols, heading);
    }
    for (const QStringList &cells : rows) {
        const RowLayout row = LayoutRow(cols, cells, false);
        // Tested here rather than through EnsureRoom because the heading has to be repeated right
        // after the break. A row is not split: one taller than a page starts at the top of a page
        // and runs past the limit.
        if (m_y + row.height > BottomLimit() && m_y > m_marginTop) {
            NewPage();
            if (hasHeading && m_repeatHeader)
                DrawRow(cols, heading);
        }
        DrawRow(cols, row);
    }
    m_x = m_marginLeft;
}

// --- the painter back-end ------------------------------------------------------

namespace DocumentPainter {

bool Render(const PrintDocument &doc, QPagedPaintDevice &device) {
    device.setPageSize(QPageSize(QSizeF(doc.PageWidth() / 1440.0, doc.PageHeight() / 1440.0),
                                 QPageSize::Inch, QString(), QPageSize::ExactMatch));
    // The positions already include the document's margins and count from the edge of the paper.
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&device))
        return false;
    // Factors from twips to device dots: at 600 dots to the inch, 1440 twips become 600.
    const double sx = device.logicalDpiX() / 1440.0, sy = device.logicalDpiY() / 1440.0;
    auto toDevice = [&](const QRectF &r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };
    bool first = true;
    for (const DocPage &page : doc.Pages()) {
        // A device that has begun is already on its first page; asking for another there would
        // leave a blank sheet in front.
        if (!first && !device.newPage())
            return false;
        first = false;
        for (const PageItem &item : page.items) {
            switch (item.kind) {
            case PageItem::Text:
                p.setPen(item.color);
                p.setFont(QtFont(item.font));
                // Lines were broken during layout, so the painter must not break them again.
                p.drawText(toDevice(item.rect), int(item.align | Qt::AlignTop) | Qt::TextSingleLine,
                           item.text);
                break;
            case PageItem::Line:
                // At least one dot wide, so that a thin line does not fade on a coarse device.
                p.setPen(QPen(item.color, std::max(1.0, item.penWidth * sx)));
                p.drawLine(toDevice(item.rect).topLeft(), toDevice(item.rect).bottomRight());
                break;
            case PageItem::Box:
                p.setPen(QPen(item.color, std::max(1.0, item.penWidth * sx)));
                // The brush is cleared for a box without a fill colour, or the one of the box
                // before would still be set.
                p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
                p.drawRect(toDevice(item.rect));
                break;
            }
        }
    }
    return p.end();
}

bool WritePdf(const PrintDocument &doc, const QString &path, QString &why) {
    why.clear();
    // Drawn whole in memory first: a document that cannot be drawn touches
    // no file.
    QByteArray bytes;
    {
        // The writer is declared after the buffer it writes to, so it is destroyed first, and both
        // are gone before the bytes are written to the file.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Makes one dot one twip, so Render scales by 1.
        writer.setResolution(1440);
        writer.setTitle(doc.DocName());
        writer.setCreator(QStringLiteral("Quorvane"));
        if (!Render(doc, writer)) {
            why = QStringLiteral("the document could not be drawn");
            return false;
        }
    }
    return WholeFile::Write(path, bytes, why);
}

namespace {
// The original's tray numbers (1 upper or only one, 2 lower, 3 middle, 4
// manual, ...) as Qt's paper sources.
std::optional<QPrinter::PaperSource> PaperSourceOf(int bin) {
    switch (bin) {
    case 1:
        return QPrinter::OnlyOne;
    case 2:
        return QPrinter::Lower;
    case 3:
        return QPrinter::Middle;
    case 4:
        return QPrinter::Manual;
    case 5:
        return QPrinter::Envelope;
    case 6:
        return QPrinter::EnvelopeManual;
    case 7:
        return QPrinter::Auto;
    case 8:
        return QPrinter::Tractor;
    case 9:
        return QPrinter::SmallFormat;
    case 10:
        return QPrinter::LargeFormat;
    case 11:
        return QPrinter::LargeCapacity;
    case 14:
        return QPrinter::Cassette;
    case 15:
        return QPrinter::FormSource;
    default:
        // Numbers without a match, such as 12 and 13, leave the printer's own paper source
        // unchanged.
        return std::nullopt;
    }
}
} // namespace

// An empty name means the default printer. The name has to be in the Printers list and also known
// to Qt, so a name that exists only in a fixed list fails here instead of printing.
bool Print(const PrintDocument &doc, const QString &printerName, int copies, int bin) {
    const QString name = printerName.isEmpty() ? Printers::DefaultName() : printerName;
    if (name.isEmpty() || !Printers::Names().contains(name))
        return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    // Puts the origin at the corner of the paper instead of the printable area, as the page
    // positions expect.
    printer.setFullPage(true);
    printer.setDocName(doc.DocName());
    printer.setCopyCount(std::max(1, copies));
    if (const auto source = PaperSourceOf(bin))
        printer.setPaperSource(*source);
    if (!Render(doc, printer))
        return false;
    // Drawn is not yet taken: a printer that failed or dropped the job says
    // so in its state.
    const QPrinter::PrinterState state = printer.printerState();
    return state != QPrinter::Error && state != QPrinter::Aborted;
}

} // namespace DocumentPainter

// --- the printer list ------------------------------------------------------------

namespace Printers {
namespace {
// While this holds a value, both the names and the default come from it; otherwise the system is
// asked at each call.
std::optional<std::pair<QStringList, QString>> g_fixed;
}

QStringList Names() {
    return g_fixed ? g_fixed->first : QPrinterInfo::availablePrinterNames();
}
QString DefaultName() {
    return g_fixed ? g_fixed->second : QPrinterInfo::defaultPrinterName();
}
// An empty list counts as set too: Print then finds no printer, whatever the system has installed.
void SetListForTests(const QStringList &names, const QString &defaultName) {
    g_fixed = {names, defaultName};
}
void ClearListForTests() {
    g_fixed.reset();
}
} // namespace Printers
