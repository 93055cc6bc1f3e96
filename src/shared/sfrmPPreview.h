#pragma once
// The print-preview window. Every printed document is drawn into its
// document control VSPrinter1: a printer refers to the window (which loads
// it, hidden), draws, and then shows it for the user to look at and print,
// or ends the document with the preview switch off to print directly.
//
// Print records in KVTGlobals::InvoicePrinted that the document really went
// to the printer (or, without a printer, whole into a PDF file the user
// chose); Close does not.
//
// One window serves every printer, so other windows reach it only through
// the operations below, and it belongs to one run at a time (its Turn): a
// run (a report, the invoicing, a reprint) holds the turn while it lives,
// a list's or a sheet's Print while its preview stays loaded. Asked for
// meanwhile, either is told which run has the window. So a run draws only
// into a window it opened, hidden until the document is laid out, which no
// Close of the person's can take away under it (what it records as printed
// went out whole), and no list is shown between, or drawn over, a run's
// documents. Within its turn a run takes the window for each document it
// lays out and then shows, prints or files (TakeDocument) until Unload; a
// list's or a sheet's Print asked while a step of the window waits is
// drawn and shown once that step is over.
#include "platform/DocumentView.h"
#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <array>
#include <functional>

class sfrmPPreview : public QDialog {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }

    // The turn of a run at the window, held while it lives. Held() is false
    // when another run or a list's preview had the turn, the person having
    // been told which (Busy).
    class Turn {
      public:
        explicit Turn(const QString &Name);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        bool Held() const { return m_held; }

      private:
        bool m_held = false;
    };
    // While a run or a list's preview has the turn, says so, naming it, and
    // answers true.
    static bool Busy();
    // What has the turn; empty when none.
    static QString Running();

    // Releases the window, a caller's taking of it and a list's turn; the
    // next document starts empty.
    static void Unload();

    // A list's or a sheet's Print: Draw lays its document out in the window,
    // which is then shown, modeless, in front, and keeps the turn (in place
    // of another list's) until it is unloaded. Told (Busy) while a run has
    // the turn; held while a step of the window waits or while it is taken
    // for another caller, and should For have closed by then, the person is
    // told that What was not shown.
    static void ShowDocument(QWidget *For, const QString &What,
                             std::function<void(::PrintDocument &)> Draw);

    // A run's document, for the run that has the turn: the window, loaded
    // hidden when needed, is taken for the caller until Unload; its document
    // is set to wait for the output (the preview switch on, so that a
    // missing printer becomes a PDF file).
    static ::PrintDocument &TakeDocument();
    // The taken document shown modally: by Show when given (the program's
    // stand-in for the person in tests), else by the window's own loop.
    static void ShowTaken(const std::function<void(sfrmPPreview *)> &Show);
    // The taken document printed, or without a printer filed as a PDF file
    // the person names (the window's Print).
    static void PrintTaken();
    // The taken document written to the PDF file Path, as WritePdf writes it.
    static bool SaveTakenPdf(const QString &Path);
    // Writes Doc to the PDF file Path, whole or not at all; when it cannot,
    // tells the person which file could not be written and why, and
    // answers false. Every document filed as a PDF goes through here.
    static bool WritePdf(const ::PrintDocument &Doc, const QString &Path);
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
    friend struct WindowAccess;
    // The loaded window (loaded hidden, with its load handler, when needed).
    static sfrmPPreview *Instance();
    sfrmPPreview();
    ~sfrmPPreview() override;
    void Form_Load();
    void PrintDocument();
    static sfrmPPreview *s_instance;
};
