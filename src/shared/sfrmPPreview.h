#pragma once
// The print-preview window. Every printed document is drawn into its
// document control VSPrinter1: a printer refers to the window (which loads
// it, hidden), draws, and then shows it for the user to look at and print,
// or ends the document with the preview switch off to print directly.
//
// Print records in KVTGlobals::InvoicePrinted that the document really went
// to the printer (or, without a printer, into a PDF file the user chose);
// Close does not.
#include "platform/DocumentView.h"
#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <array>

class sfrmPPreview : public QDialog {
    Q_OBJECT
  public:
    // The loaded window (loaded hidden, with its load handler, when needed).
    static sfrmPPreview *Instance();
    static bool IsLoaded() { return s_instance != nullptr; }
    // Releases the window; the next Instance has an empty document.
    static void Unload();
    // Where PDF files go when there is no printer: one remembered folder
    // for every document's "Save as PDF" and every run that writes a file
    // per document. Each dialog starts in the folder used last (while it
    // exists; else the user's documents folder) and remembers the choice.
    // "" when the user cancels.
    static QString ChoosePdfFile(const QString &documentName);
    static QString ChoosePdfFolder(const QString &title);

    DocumentView *VSPrinter1;
    QFrame *Frame1;
    // 0 Zoom In, 1 Previous, 2 Next, 3 Print, 4 Close, 5 Zoom Out.
    std::array<QPushButton *, 6> Command1;

    void Command1_Click(int index);
    void SetNextPrevButtons();
    // The document control's printer error, by its code.
    void VSPrinter1_Error(int code);

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void reject() override { Command1_Click(4); }

  private:
    sfrmPPreview();
    ~sfrmPPreview() override;
    void Form_Load();
    void PrintDocument();
    static sfrmPPreview *s_instance;
};
