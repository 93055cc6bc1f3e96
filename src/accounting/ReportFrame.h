#pragma once
// The frame every client and driver report document shares: its name,
// half-inch side margins, a page header "|title|today's date", a footer
// "left||Page n", tables without borders whose headings the report repeats
// itself, and the owner letterhead from the top of the first page; and the
// thin rule under the listing's heading.
#include <QString>
#include <QStringList>

class PrintDocument;

namespace ReportFrame {

// Starts the document and prints the letterhead, left-aligned.
void Start(PrintDocument &Doc, const QString &DocName, const QString &Title,
           const QString &FooterLeft, const QStringList &Letterhead);
// Under the letterhead: two blank lines and a client's address block, the
// firm name, the address lines that are not empty and the city line.
void AddressBlock(PrintDocument &Doc, const QString &FirmName, const QString &Addr1,
                  const QString &Addr2, const QString &City, const QString &State,
                  const QString &Zip);
// Under the letterhead or the address: two blank lines, the period line on the right,
// "ITEMIZED LISTING" in bold on the right, a blank line and the rule; the
// listing's tables follow at 10 points.
void Listing(PrintDocument &Doc, const QString &PeriodLine);
// A thin rule at the current line from the left to the right margin.
void Rule(PrintDocument &Doc);

} // namespace ReportFrame
