#pragma once
// Where a laid-out report goes: the print-preview window shown modally
// (through the same hook the invoices use, so tests read the pages), or
// the printer, which without a printer is a PDF file the user names.
#include <QString>
#include <QStringList>

class PrintDocument;

namespace ReportOutput {

// The preview window's document, emptied and set to wait for the output.
PrintDocument &BeginDocument();
// Shows (Preview) or prints the ended document, then releases the window.
void Finish(bool Preview);
// Drops a document that was begun but is not to go out.
void Abandon();

// The frame the client reports share, started on Doc: half-inch side
// margins, the title centred in the header beside today's date and on the
// left of the footer beside the page number, the letterhead, the period
// line on the right, "ITEMIZED LISTING" in bold and a rule. Tables follow
// at 10 points, headings not repeated on later pages.
void StartReportFrame(PrintDocument &Doc, const QString &Title, const QStringList &Letterhead,
                      const QString &PeriodLine);
// A thin rule across the page at the current position.
void Rule(PrintDocument &Doc);

} // namespace ReportOutput
