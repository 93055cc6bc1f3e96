#pragma once
// What a printed document shows of its texts, seen two ways:
//
// - CutTexts: its pages as the layout engine laid them out with the fonts
//   the painter draws with (the pages the printer, the preview and a PDF
//   file all get): a text wider than its box, which the painter cuts at
//   the box's edge; a text running past the page's margins; two texts
//   drawn over each other.
// - PdfWords and WordsOutsideTheirText: a PDF file's words where they stand
//   on its pages, read with pdftotext (scripts/install-deps installs it). A
//   PDF keeps a cut text's hidden end among its words, so its words are
//   checked against the boxes of the document's texts they were drawn in.
//
// Texts joins a page's texts without blanks or line breaks, so a name
// wrapped over two lines is found whole in it.
#include "platform/PrintDocument.h"
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <algorithm>
#include <vector>

namespace PrintedTexts {

namespace Detail {
// Where a text item's characters stand: its box, narrowed to the text's
// width as its alignment places it.
inline QRectF Drawn(const PageItem &item, double width) {
    double left = item.rect.left();
    if (item.align & Qt::AlignRight)
        left = item.rect.right() - width;
    else if (item.align & Qt::AlignHCenter)
        left = item.rect.center().x() - width / 2;
    return QRectF(left, item.rect.top(), width, item.rect.height());
}
} // namespace Detail

inline QStringList CutTexts(const PrintDocument &doc) {
    const PainterMetrics metrics;
    const double slack = 1; // twips of rounding
    QStringList out;
    for (size_t p = 0; p < doc.Pages().size(); ++p) {
        std::vector<std::pair<QRectF, QString>> drawn;
        for (const PageItem &item : doc.Pages()[p].items) {
            if (item.kind != PageItem::Text || item.text.trimmed().isEmpty())
                continue;
            const double width = metrics.TextWidth(item.text, item.font);
            const QString where = QString("page %1: \"%2\"").arg(p + 1).arg(item.text);
            if (width > item.rect.width() + slack)
                out << QString("%1 is %2 twips wide, its box %3")
                           .arg(where)
                           .arg(width)
                           .arg(item.rect.width());
            const QRectF shown = Detail::Drawn(item, std::min(width, item.rect.width()));
            if (shown.left() < doc.MarginLeft() - slack ||
                shown.right() > doc.PageWidth() - doc.MarginRight() + slack)
                out << QString("%1 runs from %2 to %3 twips, past the margins")
                           .arg(where)
                           .arg(shown.left())
                           .arg(shown.right());
            for (const auto &[other, text] : drawn) {
                const QRectF both = other & shown;
                if (both.width() > slack && both.height() > slack)
                    out << QString("%1 is drawn over \"%2\"").arg(where, text);
            }
            drawn.emplace_back(shown, item.text);
        }
    }
    return out;
}

inline QString Texts(const DocPage &page) {
    return page.Texts().join(QString()).remove(QRegularExpression(QStringLiteral("\\s")));
}
inline QString Texts(const PrintDocument &doc) {
    QString all;
    for (const DocPage &page : doc.Pages())
        all += Texts(page);
    return all;
}

struct PdfWord {
    int page = 0; // from 0
    QRectF box;   // twips, from the page's top left corner
    QString text;
};

// The words of a PDF file, page by page; empty when pdftotext cannot read
// it (Error says why).
inline std::vector<PdfWord> PdfWords(const QString &path, QString *error = nullptr) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftotext did not read ") + path + QStringLiteral(": ") +
                     p.errorString() + QLatin1Char(' ') +
                     QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    int page = -1;
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        // Points to twips.
        const QRectF box(QPointF(m.captured(1).toDouble() * 20, m.captured(2).toDouble() * 20),
                         QPointF(m.captured(3).toDouble() * 20, m.captured(4).toDouble() * 20));
        words.push_back({page, box, QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText()});
    }
    return words;
}

// The words of a PDF written from Pages that stand out of the box of the
// text they were drawn in (the text whose box holds the word's first
// letter): the painter cut them off there, where a reader does not see them.
inline QStringList WordsOutsideTheirText(const std::vector<DocPage> &pages,
                                         const std::vector<PdfWord> &words) {
    const double slack = 10; // twips: a glyph's side bearing
    QStringList out;
    for (const PdfWord &w : words) {
        if (w.page < 0 || size_t(w.page) >= pages.size())
            continue;
        const QPointF start(w.box.left() + slack, w.box.center().y());
        for (const PageItem &item : pages[size_t(w.page)].items)
            if (item.kind == PageItem::Text && item.rect.contains(start) &&
                w.box.right() > item.rect.right() + slack)
                out << QString("page %1: \"%2\" of \"%3\" ends at %4 twips, past its box at %5")
                           .arg(w.page + 1)
                           .arg(w.text, item.text)
                           .arg(w.box.right())
                           .arg(item.rect.right());
    }
    return out;
}

} // namespace PrintedTexts
