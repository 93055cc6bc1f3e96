#pragma once
// The document control of the print-preview window: it holds the document
// the printers draw into, shows its pages (zoom, page shown), and sends the
// finished document to the printer when the preview switch is off.
#include "platform/PrintDocument.h"
#include <QWidget>

class QPrintPreviewWidget;
class QPrinter;

class DocumentView : public QWidget {
    Q_OBJECT
  public:
    // Error codes reported through PrinterError, as the preview window reads them.
    enum { ErrPrinterNotAvailable = 3, ErrPrinterNotResponding = 4 };

    explicit DocumentView(QWidget *parent = nullptr);

    PrintDocument &Doc() { return *m_doc; }
    const PrintDocument &Doc() const { return *m_doc; }

    // Zoom percentage and the step of the zoom buttons.
    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);
    int ZoomStep() const { return m_zoomStep; }
    void SetZoomStep(int step) { m_zoomStep = step; }
    // The page shown, 1 to PageCount.
    int PreviewPage() const { return m_page; }
    void SetPreviewPage(int page);
    int PageCount() const { return m_doc->PageCount(); }

    // The printer the document goes to ("" the default one), copies and tray.
    QString Device() const { return m_device; }
    void SetDevice(const QString &name) { m_device = name; }
    int Copies() const { return m_copies; }
    void SetCopies(int n) { m_copies = n; }
    int PaperBin() const { return m_bin; }
    void SetPaperBin(int bin) { m_bin = bin; }

    // Sends the finished document to the printer; false (and PrinterError
    // with ErrPrinterNotAvailable) when there is no such printer or it did
    // not take the job.
    bool PrintDoc();
    // Whether the last PrintDoc (also the one at the end of a document drawn
    // with the preview switch off) reached the printer.
    bool Printed() const { return m_printed; }

  signals:
    void PageCountChanged(int count);
    void NewPage(int page);
    void PrinterError(int code);

  private:
    void DocumentEnded();
    void Paint(QPrinter *printer);

    PrintDocument *m_doc;
    QPrintPreviewWidget *m_preview;
    int m_zoom = 100;
    int m_zoomStep = 25;
    int m_page = 1;
    QString m_device;
    int m_copies = 1;
    int m_bin = 0;
    bool m_printed = false;
};
