#pragma once
// The printed document of every report, ticket and invoice: one layout
// engine that lays out paragraphs, text at a position, lines, boxes, tables
// from a format string, page headers and footers with the page number, and
// page breaks, into pages of items measured in twips (1440 to the inch).
//
// The engine keeps each page's items, so it is itself the recorder: with
// FixedMetrics (every character FontSize x 10 twips wide, a line FontSize x
// 24 twips high) tests read the pages' texts and positions. The Qt painter
// back-end (DocumentPainter) draws the same pages on a printer, a PDF file or
// the preview; the program lays documents out with PainterMetrics so that
// what is measured is what is drawn.
//
// Typical use, as the printers draw:
//   doc.SetMarginLeft(".5in"); doc.SetHeader("Invoices||Page %d");
//   doc.StartDoc(); doc.Paragraph("..."); doc.AddTable("<2000|>1000", "Client|Amount", "A|1;B|2");
//   doc.EndDoc();
#include <QColor>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPagedPaintDevice;

struct DocFont {
    QString Name = QStringLiteral("Arial");
    double Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

struct PageItem {
    enum Kind { Text, Line, Box };
    Kind kind = Text;
    QRectF rect; // twips; a line runs from rect's top-left to its bottom-right
    QString text;
    DocFont font;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black; // text or line colour
    QColor fill;              // a box's fill; invalid for none
    double penWidth = 15;     // twips
};

struct DocPage {
    std::vector<PageItem> items;
    // The texts of the page's text items, one a line, in the order drawn.
    QStringList Texts() const;
};

// How wide a text is and how high a line is, in twips.
class DocumentMetrics {
  public:
    virtual ~DocumentMetrics() = default;
    virtual double TextWidth(const QString &text, const DocFont &font) const = 0;
    virtual double LineHeight(const DocFont &font) const = 0;
};

// Fixed metrics for tests: FontSize x 10 twips a character, FontSize x 24 a line.
class FixedMetrics : public DocumentMetrics {
  public:
    double TextWidth(const QString &text, const DocFont &font) const override;
    double LineHeight(const DocFont &font) const override;
};

// The metrics of the fonts Qt draws with.
class PainterMetrics : public DocumentMetrics {
  public:
    double TextWidth(const QString &text, const DocFont &font) const override;
    double LineHeight(const DocFont &font) const override;
};

class PrintDocument : public QObject {
    Q_OBJECT
  public:
    // Tables: "<" left, "^" centre, ">" right, then the width ("1440",
    // "1in", "2.5cm"); columns separated by "|".
    explicit PrintDocument(std::unique_ptr<DocumentMetrics> metrics = nullptr,
                           QObject *parent = nullptr);

    // --- the page --------------------------------------------------------------
    double PageWidth() const { return m_pageWidth; } // twips; Letter by default
    double PageHeight() const { return m_pageHeight; }
    void SetPageSize(double widthTwips, double heightTwips);
    double MarginLeft() const { return m_marginLeft; }
    double MarginRight() const { return m_marginRight; }
    double MarginTop() const { return m_marginTop; }
    double MarginBottom() const { return m_marginBottom; }
    void SetMarginLeft(double twips) { m_marginLeft = twips; }
    void SetMarginRight(double twips) { m_marginRight = twips; }
    void SetMarginTop(double twips) { m_marginTop = twips; }
    void SetMarginBottom(double twips) { m_marginBottom = twips; }
    // Margins as text with units: ".5in", "1cm", "10mm", "36pt", "720" (twips).
    void SetMarginLeft(const QString &measure) { m_marginLeft = ParseMeasure(measure); }
    void SetMarginRight(const QString &measure) { m_marginRight = ParseMeasure(measure); }
    void SetMarginTop(const QString &measure) { m_marginTop = ParseMeasure(measure); }
    void SetMarginBottom(const QString &measure) { m_marginBottom = ParseMeasure(measure); }
    static double ParseMeasure(const QString &measure);

    // "left|centre|right"; "%d" becomes the page number; "\n" starts another
    // line of the band. Drawn in the top and bottom margins of every page.
    QString Header() const { return m_header; }
    void SetHeader(const QString &h) { m_header = h; }
    QString Footer() const { return m_footer; }
    void SetFooter(const QString &f) { m_footer = f; }
    DocFont HeaderFont() const { return m_headerFont; }
    void SetHeaderFont(const DocFont &f) { m_headerFont = f; }
    QString DocName() const { return m_docName; }
    void SetDocName(const QString &n) { m_docName = n; }
    // The preview switch: on, a finished document waits to be looked at;
    // off, it goes to the printer when it ends.
    bool Preview() const { return m_preview; }
    void SetPreview(bool on) { m_preview = on; }

    // --- drawing state -----------------------------------------------------------
    DocFont &Font() { return m_font; }
    void SetFont(const DocFont &f) { m_font = f; }
    Qt::Alignment TextAlign() const { return m_textAlign; }
    void SetTextAlign(Qt::Alignment a) { m_textAlign = a; }
    double CurrentX() const { return m_x; }
    double CurrentY() const { return m_y; }
    void SetCurrentX(double x) { m_x = x; }
    void SetCurrentY(double y) { m_y = y; }
    // Tables: cell borders, and whether a table continued on a new page
    // repeats its heading row there (off: the rows go on without it).
    bool TableBorder() const { return m_tableBorder; }
    void SetTableBorder(bool on) { m_tableBorder = on; }
    bool TableRepeatHeader() const { return m_repeatHeader; }
    void SetTableRepeatHeader(bool on) { m_repeatHeader = on; }

    // --- building --------------------------------------------------------------
    void StartDoc();
    void EndDoc();
    void NewPage();
    // Text wrapped between the margins from CurrentY down; breaks pages.
    void Paragraph(const QString &text);
    // One line at a position (no wrap); CurrentX moves past it.
    void TextAt(double x, double y, const QString &text);
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawRectangle(double x1, double y1, double x2, double y2, const QColor &fill = QColor());
    // A table below CurrentY: Header "A|B" (empty for none), Body rows
    // separated by ";" and cells by "|".
    void AddTable(const QString &format, const QString &header, const QString &body);
    void AddTable(const QString &format, const QStringList &header,
                  const std::vector<QStringList> &rows);

    // --- the result ------------------------------------------------------------
    bool IsDrawing() const { return m_drawing; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    const std::vector<DocPage> &Pages() const { return m_pages; }
    const DocumentMetrics &Metrics() const { return *m_metrics; }
    double LineHeight() const { return m_metrics->LineHeight(m_font); }
    double BottomLimit() const { return m_pageHeight - m_marginBottom; }
    // Text broken at blanks and line breaks into lines no wider than Width;
    // a word wider than Width is broken within itself.
    QStringList Wrap(const QString &text, double width, const DocFont &font) const;

  signals:
    // A page has begun (handlers may change the margins for it).
    void NewPageStarted(int page);
    void PageCountChanged(int count);
    void DocumentEnded();

  private:
    void BeginPage();
    void FinishPage();
    void EnsureRoom(double height);
    void AddText(const QRectF &rect, const QString &text, const DocFont &font, Qt::Alignment align);
    void AddBand(const QString &band, double y);
    struct Column {
        Qt::Alignment align;
        double width;
        bool noWrap = false; // "~": the cell stays on one line
    };
    static std::vector<Column> ParseFormat(const QString &format);
    struct RowLayout {
        std::vector<QStringList> wrapped; // each cell's lines
        double height = 0;
        DocFont font;
    };
    RowLayout LayoutRow(const std::vector<Column> &cols, const QStringList &cells,
                        bool heading) const;
    void DrawRow(const std::vector<Column> &cols, const RowLayout &row);

    std::unique_ptr<DocumentMetrics> m_metrics;
    std::vector<DocPage> m_pages;
    double m_pageWidth = 12240, m_pageHeight = 15840;
    double m_marginLeft = 1440, m_marginRight = 1440, m_marginTop = 1440, m_marginBottom = 1440;
    QString m_header, m_footer, m_docName;
    DocFont m_font, m_headerFont;
    Qt::Alignment m_textAlign = Qt::AlignLeft;
    double m_x = 0, m_y = 0;
    bool m_preview = true;
    bool m_drawing = false;
    bool m_tableBorder = true;
    bool m_repeatHeader = false;
};

// The Qt painter back-end: draws finished pages on any paged device.
namespace DocumentPainter {
// Draws every page (device pages follow the document's page size).
bool Render(const PrintDocument &doc, QPagedPaintDevice &device);
// Writes the document as a PDF file, whole or not at all: true only when
// every byte reached the file. Otherwise false, Why saying why in the
// system's words ("No space left on device"), no part-written file left
// behind and a file already at Path left as it was. A device at Path (or
// where its link leads) is written to as it is.
bool WritePdf(const PrintDocument &doc, const QString &path, QString &why);
// Sends the document to the named printer ("" the default) with Copies
// copies and paper tray Bin (0 the printer's own); false when no such
// printer can be opened or the printer did not take the job.
bool Print(const PrintDocument &doc, const QString &printerName, int copies = 1, int bin = 0);
} // namespace DocumentPainter

// The installed printers, by device name, through Qt's printer information.
// Tests may fix the list (and the default) instead.
namespace Printers {
QStringList Names();
QString DefaultName();
void SetListForTests(const QStringList &names, const QString &defaultName);
void ClearListForTests();
} // namespace Printers
