#pragma once
// Where a laid-out report goes: the print-preview window shown modally
// (through the same hook the invoices use, so tests read the pages), or
// the printer, which without a printer is a PDF file the user names.
class PrintDocument;
class QString;

namespace ReportOutput {

// The preview window's document, emptied and set to wait for the output.
PrintDocument &BeginDocument();
// Shows (Preview) or prints the ended document, then releases the window.
void Finish(bool Preview);
// Writes the ended document to the PDF file Path (a run without a printer
// that chose its folder once), then releases the window; false, the person
// having been told which file and why, when it could not be written whole.
bool FinishToPdf(const QString &Path);
// Drops a document that was begun but is not to go out.
void Abandon();

} // namespace ReportOutput
