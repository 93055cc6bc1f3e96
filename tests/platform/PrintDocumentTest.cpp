/*
 * Checks how a paged document lays out its content and how the result reaches a PDF, a preview or
 * a printer. The layout tests measure text with fixed metrics, so each expected position can be
 * worked out by hand in twips, 1440 to the inch, and read back from the recorded page items. The
 * painter tests hand a finished document to WritePdf and look at the file and at what a failed
 * write leaves. The view tests fill the document the view owns, through Doc(), and then question
 * the view or listen to its signal. Content goes in after StartDoc, and EndDoc comes before a
 * document is written or shown.
 */
#include "platform/PrintDocument.h"
#include "FullDisk.h"
#include "platform/DocumentView.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Letter paper, 1-inch margins, 10-point text: 100 twips a character, 240 a
// line, so the 12960-twip body holds 54 lines.
std::unique_ptr<PrintDocument> Recorder() {
    auto doc = std::make_unique<PrintDocument>(std::make_unique<FixedMetrics>());
    // Bars divide the line into left, centre and right parts, so two leading bars put the text on
    // the right. The %d becomes the number of the page it stands on.
    doc->SetFooter("||Page %d");
    doc->SetHeader("Client List");
    return doc;
}

std::vector<QStringList> Rows(int n) {
    std::vector<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({QString("Client %1").arg(i), QString::number(i * 10)});
    return rows;
}

// Matches the whole text, so "Client" finds the heading cell but neither "Client 52" nor the page
// header "Client List". Returns the first match in recorded order, or null; the pointer leads into
// the page's own items and lasts no longer than they do.
const PageItem *FindText(const DocPage &page, const QString &text) {
    for (const PageItem &item : page.items)
        if (item.kind == PageItem::Text && item.text == text)
            return &item;
    return nullptr;
}

// Counts page objects in the raw file, or gives -1 when it cannot be opened. Latin-1 turns each
// byte into one character, so binary stretches do not upset the search. The lookahead skips "/Type
// /Pages", the node of the page tree, which would otherwise count as one page too many.
int PdfPageCount(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString data = QString::fromLatin1(f.readAll());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    int n = 0;
    for (auto it = page.globalMatch(data); it.hasNext(); it.next())
        ++n;
    return n;
}
} // namespace

// Results are in twips: 36pt is 36 * 20 = 720, and 2.54cm is one inch, 1440. A bare number is
// already in twips, a blank before the unit is allowed, and text without a number gives 0.
TEST(PrintDocument, MeasuresWithUnits) {
    EXPECT_DOUBLE_EQ(PrintDocument::ParseMeasure(".5in"), 720);
    EXPECT_DOUBLE_EQ(PrintDocument::ParseMeasure("1 in"), 1440);
    EXPECT_DOUBLE_EQ(PrintDocument::ParseMeasure("2.54cm"), 1440);
    EXPECT_DOUBLE_EQ(PrintDocument::ParseMeasure("36pt"), 720);
    EXPECT_DOUBLE_EQ(PrintDocument::ParseMeasure("1000"), 1000);
    EXPECT_DOUBLE_EQ(PrintDocument::ParseMeasure("wide"), 0);
}

TEST(PrintDocument, TwoPagesWithHeaderFooterAndATableContinuedWithoutItsHeading) {
    auto doc = Recorder();
    std::vector<int> newPages;
    // Connected before the document starts because page 1 is announced as well as page 2.
    QObject::connect(doc.get(), &PrintDocument::NewPageStarted,
                     [&](int p) { newPages.push_back(p); });
    doc->StartDoc();
    doc->Paragraph("Clients as of 3/4/2024");
    doc->AddTable("<3000|>1500", QStringList{"Client", "Amount"}, Rows(60));
    doc->EndDoc();

    ASSERT_EQ(doc->PageCount(), 2);
    EXPECT_EQ(newPages, (std::vector<int>{1, 2}));
    const DocPage &p1 = doc->Pages()[0];
    const DocPage &p2 = doc->Pages()[1];
    // Paragraph, heading and 52 rows fill the 54 lines of page 1.
    ASSERT_NE(FindText(p1, "Client 52"), nullptr);
    EXPECT_EQ(FindText(p1, "Client 53"), nullptr);
    EXPECT_EQ(FindText(p1, "Clients as of 3/4/2024")->rect.top(), 1440);
    EXPECT_EQ(FindText(p1, "Client")->rect.top(), 1680);
    EXPECT_TRUE(FindText(p1, "Client")->font.Bold);
    // The amount column is right-aligned inside its cell, past the padding.
    const PageItem *amount = FindText(p1, "10");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->align, Qt::AlignRight);
    // Left margin 1440, first column 3000 and cell padding 60 put the text at 4500.
    EXPECT_EQ(amount->rect.left(), 1440 + 3000 + 60);
    // Page 2 goes on with row 53 at the top margin and no heading row.
    EXPECT_EQ(FindText(p2, "Client"), nullptr);
    ASSERT_NE(FindText(p2, "Client 53"), nullptr);
    EXPECT_EQ(FindText(p2, "Client 53")->rect.top(), 1440);
    EXPECT_NE(FindText(p2, "Client 60"), nullptr);
    // Header and footer on both pages, with their own page numbers.
    EXPECT_NE(FindText(p1, "Page 1"), nullptr);
    EXPECT_NE(FindText(p2, "Page 2"), nullptr);
    EXPECT_EQ(FindText(p2, "Page 2")->align, Qt::AlignRight);
    EXPECT_GT(FindText(p2, "Page 2")->rect.top(), doc->BottomLimit());
    EXPECT_LT(FindText(p2, "Client List")->rect.bottom(), doc->MarginTop());
}

TEST(PrintDocument, AHeaderOfTwoLinesStaysInTheTopMargin) {
    auto doc = Recorder();
    // The leading bar centres the text, and the newline makes two items, each with its own
    // rectangle. At 216 twips a line the block is 432 high, so it starts at (1440 - 432) / 2 = 504
    // and ends at 936, above the body.
    doc->SetHeader("|Acme Couriers Price Sheet\nfor Zone North");
    doc->StartDoc();
    doc->Paragraph("body");
    doc->EndDoc();
    const DocPage &page = doc->Pages()[0];
    const PageItem *first = FindText(page, "Acme Couriers Price Sheet");
    const PageItem *second = FindText(page, "for Zone North");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->align, Qt::AlignHCenter);
    EXPECT_EQ(second->align, Qt::AlignHCenter);
    EXPECT_EQ(second->rect.top(), first->rect.bottom());
    EXPECT_EQ(first->rect.top(), (1440 - 2 * 216) / 2); // two 9-point lines, centred
    EXPECT_LE(second->rect.bottom(), doc->MarginTop());
}

TEST(PrintDocument, RepeatedHeadingWhenAsked) {
    auto doc = Recorder();
    doc->SetTableRepeatHeader(true);
    // The positions checked below hold only if this table, added before StartDoc, takes no line in
    // the document started next.
    doc->AddTable("<3000|>1500", "Client|Amount", "a|1;b|2"); // one page only
    doc->StartDoc();
    doc->AddTable("<3000|>1500", QStringList{"Client", "Amount"}, Rows(60));
    doc->EndDoc();
    ASSERT_EQ(doc->PageCount(), 2);
    ASSERT_NE(FindText(doc->Pages()[1], "Client"), nullptr);
    EXPECT_EQ(FindText(doc->Pages()[1], "Client")->rect.top(), 1440);
    // Page 1 holds the heading and 53 rows, one row fewer than its 54 lines. Row 54 therefore
    // comes first on page 2, one line of 240 below the repeated heading at 1440.
    EXPECT_EQ(FindText(doc->Pages()[1], "Client 54")->rect.top(), 1680);
}

TEST(PrintDocument, ParagraphsWrapTextAtAPositionLinesAndBoxes) {
    auto doc = Recorder();
    doc->SetMarginLeft(".5in");
    doc->SetMarginRight(".5in"); // 11040 twips: 110 characters a line
    doc->StartDoc();
    // With the blank this is 121 characters, too wide for one line, so it breaks at the blank,
    // which is dropped. The newline then starts a third line, two lines of 240 below the top
    // margin.
    doc->Paragraph(QString(60, 'a') + " " + QString(60, 'b') + "\nnext");
    doc->TextAt(5000, 8000, "Total");
    // Five characters of 100 twips move the position from 5000 to 5500.
    EXPECT_EQ(doc->CurrentX(), 5500);
    doc->DrawLine(720, 9000, 11520, 9000);
    // The arguments are two opposite corners, given here bottom first. The recorded box is put in
    // order: top 9000, width 2000 - 720 = 1280, height 9500 - 9000 = 500.
    doc->DrawRectangle(720, 9500, 2000, 9000, Qt::gray);
    doc->NewPage();
    doc->EndDoc();
    const DocPage &p = doc->Pages()[0];
    // Only the first four texts are compared, because the page also carries the header and footer
    // after EndDoc.
    EXPECT_EQ(p.Texts().mid(0, 4),
              (QStringList{QString(60, 'a'), QString(60, 'b'), "next", "Total"}));
    EXPECT_EQ(FindText(p, "next")->rect.top(), 1440 + 480);
    EXPECT_EQ(FindText(p, "Total")->rect.topLeft(), QPointF(5000, 8000));
    int lines = 0, boxes = 0;
    for (const PageItem &item : p.items) {
        lines += item.kind == PageItem::Line;
        if (item.kind == PageItem::Box) {
            ++boxes;
            EXPECT_EQ(item.rect, QRectF(720, 9000, 1280, 500));
        }
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(boxes, 1);
    // The page begun by NewPage counts although nothing was drawn on it.
    EXPECT_EQ(doc->PageCount(), 2);
}

// A word wider than its column (a name typed without blanks) is broken
// where the column ends, so no part of it lies past the column's edge; the
// words after it wrap as ever.
TEST(PrintDocument, AWordWiderThanItsColumnIsBrokenWithinIt) {
    auto doc = Recorder(); // 100 twips a character; a cell's text 120 twips narrower
    doc->StartDoc();
    // The empty list means no heading row. The first column leaves 1000 - 120 = 880 twips, or 8
    // characters, so the 20 letters split 8, 8 and 4. "QRST short" would need 10, so "short" gets
    // its own line.
    doc->AddTable("<1000|>1000", QStringList(), {{"ABCDEFGHIJKLMNOPQRST short", "1"}});
    const DocPage &p = doc->Pages()[0];
    // The whole list can be compared because EndDoc has not been called and no header or footer
    // text is on the page yet.
    EXPECT_EQ(p.Texts(), (QStringList{"ABCDEFGH", "IJKLMNOP", "QRST", "short", "1"}));
    for (const PageItem &item : p.items)
        if (item.kind == PageItem::Text)
            EXPECT_LE(doc->Metrics().TextWidth(item.text, item.font), item.rect.width())
                << item.text.toStdString();
}

TEST(PrintDocument, NewPageHandlerMayMoveTheTopMargin) {
    auto doc = Recorder();
    doc->SetMarginLeft(".5in");
    // The handler must run before the first paragraph is placed: the text then starts at 720, not
    // at the default 1440.
    QObject::connect(doc.get(), &PrintDocument::NewPageStarted,
                     [&](int) { doc->SetMarginTop(doc->MarginLeft()); });
    doc->StartDoc();
    doc->Paragraph("first");
    EXPECT_EQ(FindText(doc->Pages()[0], "first")->rect.top(), 720);
}

TEST(DocumentPainter, PdfHasThePagesOfTheDocument) {
    QTemporaryDir dir;
    PrintDocument doc; // the painter's own metrics
    doc.SetDocName("Statements");
    doc.SetFooter("|Page %d|");
    doc.StartDoc();
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            doc.NewPage();
        doc.Paragraph(QString("Statement %1").arg(i));
        doc.DrawRectangle(1440, 3000, 5000, 4000);
    }
    doc.EndDoc();
    const QString path = dir.filePath("statements.pdf");
    QString why;
    ASSERT_TRUE(DocumentPainter::WritePdf(doc, path, why)) << why.toStdString();
    EXPECT_EQ(PdfPageCount(path), 3);
    EXPECT_FALSE(DocumentPainter::WritePdf(doc, dir.filePath("no/such/folder/x.pdf"), why));
    EXPECT_FALSE(why.isEmpty());
}

// A PDF counts as written only when every byte reached its file. A file
// that cannot take them (its name linked to a full device; a disk that
// fills part way through) is reported with the system's reason, leaves no
// part-written file behind and keeps what was at its name before.
TEST(DocumentPainter, APdfNotWrittenWholeIsReportedAndLeavesNothingBehind) {
    QTemporaryDir dir;
    PrintDocument doc;
    doc.SetDocName("Statements");
    doc.StartDoc();
    for (int i = 1; i <= 12; ++i) {
        if (i > 1)
            doc.NewPage();
        // Repeating the text makes the file large enough that a third of its size, used as the
        // limit below, stops the write after it has begun.
        doc.Paragraph(QString("Statement %1 ").arg(i).repeated(40));
    }
    doc.EndDoc();
    QString why;
    ASSERT_TRUE(DocumentPainter::WritePdf(doc, dir.filePath("whole.pdf"), why));
    const qint64 size = QFileInfo(dir.filePath("whole.pdf")).size();
    ASSERT_GT(size, 3000);

    const QString full = dir.filePath("full.pdf"), earlier = dir.filePath("earlier.pdf");
    ASSERT_TRUE(QFile::link("/dev/full", full));
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the statements printed last week");
    }
    struct Case {
        const char *what;
        std::function<bool()> write;
        std::string reason;
    };
    const Case cases[] = {
        {"linked to /dev/full", [&] { return DocumentPainter::WritePdf(doc, full, why); },
         "No space left on device"},
        {"a third of it fits",
         [&] {
             // The limit makes writes past a third of the whole file's size fail, which the system
             // reports as "File too large".
             return FullDisk::UnderFileSizeLimit(
                 rlim_t(size / 3), [&] { return DocumentPainter::WritePdf(doc, earlier, why); });
         },
         "File too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The folder holds the whole PDF, the link and the earlier file, so a leftover temporary
        // file or a changed old one would show in the comparison.
        const auto before = FullDisk::Everything(dir.path());
        // Cleared so that the reason from the previous case cannot pass for this one's.
        why.clear();
        EXPECT_FALSE(c.write());
        EXPECT_EQ(why.toStdString(), c.reason);
        EXPECT_EQ(FullDisk::Everything(dir.path()), before);
    }
    struct stat device {};
    // The device lies outside the temporary folder, so the comparison above does not cover it.
    ASSERT_EQ(::stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode)); // written through, never replaced
}

TEST(DocumentView, ShowsThePagesOfTheDocument) {
    DocumentView view;
    view.resize(600, 800);
    view.show();
    view.Doc().StartDoc();
    view.Doc().Paragraph("one");
    view.Doc().NewPage();
    view.Doc().Paragraph("two");
    view.Doc().EndDoc();
    QApplication::processEvents();
    auto *preview = view.findChild<QPrintPreviewWidget *>("preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 2);
    // A page past the end is brought back to the last one: 5 becomes 2.
    view.SetPreviewPage(5);
    EXPECT_EQ(view.PreviewPage(), 2);
    view.SetZoom(150);
    EXPECT_DOUBLE_EQ(preview->zoomFactor(), 1.5);
}

TEST(DocumentView, DirectPrintWithoutAPrinterReportsNotAvailable) {
    // The empty list stays in force until ClearListForTests. The checks in between are EXPECTs,
    // which do not leave the test; a failing ASSERT would return before the list is cleared.
    Printers::SetListForTests({}, QString());
    DocumentView view;
    std::vector<int> errors;
    QObject::connect(&view, &DocumentView::PrinterError, [&](int code) { errors.push_back(code); });
    // With the preview off, finishing the document sends it to the printer. The error is expected
    // exactly once and by the time EndDoc returns, since no events are processed before the check.
    view.Doc().SetPreview(false);
    view.Doc().StartDoc();
    view.Doc().Paragraph("ticket");
    view.Doc().EndDoc();
    EXPECT_EQ(errors, (std::vector<int>{DocumentView::ErrPrinterNotAvailable}));
    EXPECT_FALSE(view.Printed());
    Printers::ClearListForTests();
}
