#pragma once
// A report run that sends one document per client or driver: its wait
// window with Cancel, and where each document goes. A preview is shown
// modally; printing goes to the printer, or without one each document
// becomes a PDF file of its own, "<document name> <number> <yyyy-mm-dd>.pdf",
// in a folder chosen once for the run, so a run of fifty documents asks
// once and no document of it writes over another.
#include <QString>
#include <cstdint>

class DataError;
class PrintDocument;

class ReportRun {
  public:
    ReportRun(bool Preview, const QString &DocumentName);
    // Drops a document under way and closes the wait window.
    ~ReportRun();
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    // Asks for the PDF folder when the run needs one, then opens the wait
    // window with Text; false when the user refused the folder.
    bool Start(const QString &Text);
    // Shows Text in the wait window, opening it again after a preview
    // closed it; true once the user has cancelled.
    bool Cancelled(const QString &Text);
    bool WasCancelled() const { return m_cancelled; }

    // The document for the run's next client or driver.
    PrintDocument &Begin();
    // Sends the ended document, Number naming its PDF file; false, after
    // saying so, when that file could not be written.
    bool Send(int32_t Number);
    // Drops the document under way, if any.
    void Abandon();
    // Closes the wait window.
    void Close();

    // A read that failed: the document under way is dropped, the wait
    // window closes, and What is said with the error.
    void Failed(const QString &What, const DataError &Error);
    // The run's end: a cancelled document never goes out, the wait window
    // closes, and the user reads "Report Aborted by User", NoMatch when
    // nothing matched the selection, or NothingToPrint when nothing had a
    // document; only a run that sent its documents writes the StampKey
    // stamp into the shared status file.
    void End(bool Matched, const QString &NoMatch, bool Printed, const QString &NothingToPrint,
             const QString &StampKey);

  private:
    bool m_preview;
    QString m_name;
    QString m_folder; // set when the documents become PDF files
    bool m_waitShown = false;
    bool m_documentOpen = false;
    bool m_cancelled = false;
};
