#pragma once
// A report run: its turn (one report at a time), its wait window with
// Cancel, and where its documents go. A preview is shown modally; printing
// goes to the printer. Without a printer a run of one document per client
// or driver writes each document to a PDF file of its own,
// "<document name> <number> <yyyy-mm-dd>.pdf", in a folder chosen once for
// the run, so a run of fifty documents asks once and no document of it
// writes over another; a run of one document asks for its file as the
// print preview's Print does.
#include "shared/FormUtilsShared.h"
#include "shared/sfrmPPreview.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class DataError;
class PrintDocument;

class ReportRun {
  public:
    enum class Documents { PerItem, One };
    ReportRun(bool Preview, const QString &DocumentName, Documents Kind = Documents::PerItem);
    // Drops a document under way, closes the wait window and gives up the turn.
    ~ReportRun();
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    // Every report draws into the one print-preview document, and a run's
    // wait window lets other windows' events through: while a report runs
    // or a list's preview is shown, this says so, naming it, and answers
    // true.
    static bool Busy() { return sfrmPPreview::Busy(); }
    // The report under way; empty when none.
    static QString Running() { return sfrmPPreview::Running(); }

    // The turn of a run that draws into the one print-preview document
    // without being a report run (invoicing, reprinting invoices): held
    // while it lives, so that neither a report, a list's Print nor another
    // such run draws over its document.
    using Turn = sfrmPPreview::Turn;

    // Takes the run's turn (refused while another report runs), asks for
    // the PDF folder when the run needs one ("Report Aborted by User" when
    // it is refused), then opens the wait window with Text; false when the
    // run cannot go on, the user having been told why.
    bool Start(const QString &Text);
    // Shows Text in the wait window, opening it again after a preview
    // closed it; true once the user has cancelled.
    bool Cancelled(const QString &Text);
    bool WasCancelled() const { return m_cancelled; }

    // The document for the run's next client or driver.
    PrintDocument &Begin();
    // Sends the ended document, Number naming its PDF file. False when it
    // did not go out (the file choice cancelled, the printer or the file
    // failing, each said): the run stops there and writes no stamp.
    bool Send(int32_t Number = 0);
    // For documents the invoice printer lays out and sends itself: the PDF
    // file to write for Number, empty when it prints or previews as asked ...
    QString PdfFile(int32_t Number) const;
    // ... and whether the document went out; false (the run stops) when it
    // did not or when the user cancelled during it.
    bool Sent(bool Cancelled);
    // Drops the document under way, if any.
    void Abandon();
    // Closes the wait window.
    void Close();

    // The owner's letterhead the documents start with.
    static QStringList Letterhead();

    // A read that failed: the document under way is dropped, the wait
    // window closes, and What is said with the error.
    void Failed(const QString &What, const DataError &Error);
    // The run's end: a cancelled document never goes out, the wait window
    // closes, and the user reads "Report Aborted by User", NoMatch when
    // nothing matched the selection, or NothingToPrint when nothing had a
    // document; only a run whose documents all went out writes the
    // StampKey stamp (when it has one) into the shared status file.
    void End(bool Matched, const QString &NoMatch, bool Printed, const QString &NothingToPrint,
             const QString &StampKey);

  private:
    bool m_preview;
    QString m_name;
    Documents m_kind;
    QString m_folder; // set when the documents become PDF files
    std::optional<Turn> m_turn;
    std::optional<FormUtilsShared::ScopedWaitWindow> m_wait;
    bool m_documentOpen = false;
    bool m_cancelled = false;
    bool m_failed = false; // a document that did not go out, already said
};
