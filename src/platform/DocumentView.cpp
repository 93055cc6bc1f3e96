/*
 * Shows a print document in a preview widget and sends it to a printer. The document's signals
 * drive it: when a document ends, its preview switch decides between refreshing the preview and
 * printing at once. Both ways draw through DocumentPainter.
 */
#include "platform/DocumentView.h"
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

DocumentView::DocumentView(QWidget *parent)
    : QWidget(parent), m_doc(new PrintDocument(nullptr, this)) {
    m_preview = new QPrintPreviewWidget(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &DocumentView::Paint);
    connect(m_doc, &PrintDocument::PageCountChanged, this, &DocumentView::PageCountChanged);
    connect(m_doc, &PrintDocument::NewPageStarted, this, [this](int page) {
        // A new document is shown from its first page; resetting it here,
        // before its page count grows, keeps the paging buttons right.
        if (page == 1)
            m_page = 1;
        emit NewPage(page);
    });
    connect(m_doc, &PrintDocument::DocumentEnded, this, &DocumentView::DocumentEnded);
}

void DocumentView::Paint(QPrinter *printer) {
    printer->setFullPage(true);
    DocumentPainter::Render(*m_doc, *printer);
}

void DocumentView::DocumentEnded() {
    if (m_doc->Preview()) {
        m_page = 1;
        // updatePreview makes the widget emit paintRequested, which runs Paint; the page is set
        // afterwards, once the new pages exist. A hidden view only has its page number reset.
        if (isVisible()) {
            m_preview->updatePreview();
            m_preview->setCurrentPage(m_page);
        }
        return;
    }
    PrintDoc();
}

void DocumentView::SetZoom(int percent) {
    m_zoom = std::clamp(percent, 10, 400);
    m_preview->setZoomFactor(m_zoom / 100.0);
}

void DocumentView::SetPreviewPage(int page) {
    // An empty document would give an upper limit of 0, below the lower limit of 1, which
    // std::clamp does not allow; the inner max keeps page 1.
    m_page = std::clamp(page, 1, std::max(1, PageCount()));
    m_preview->setCurrentPage(m_page);
}

bool DocumentView::PrintDoc() {
    m_printed = DocumentPainter::Print(*m_doc, m_device, m_copies, m_bin);
    if (!m_printed)
        emit PrinterError(ErrPrinterNotAvailable);
    return m_printed;
}
