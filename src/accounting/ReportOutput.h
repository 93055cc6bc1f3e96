#pragma once
// Where a laid-out report goes: the print-preview window shown modally
// (through the same hook the invoices use, so tests read the pages), or
// the printer, which without a printer is a PDF file the user names.
class PrintDocument;

namespace ReportOutput {

// The preview window's document, emptied and set to wait for the output.
PrintDocument &BeginDocument();
// Shows (Preview) or prints the ended document, then releases the window.
void Finish(bool Preview);
// Drops a document that was begun but is not to go out.
void Abandon();

} // namespace ReportOutput
