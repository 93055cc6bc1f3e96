/*
 * Keeps the owner's letterhead details in shared variables and turns them into paragraphs.
 * LoadOwnerRecord reads the newest row and AssignOwnerVariables spreads it over the variables; the
 * letterhead functions load on demand, so callers need no prior call.
 */
#include "app/OwnerRecord.h"
#include "app/AppVars.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "platform/PrintDocument.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedSubs.h"
#include "shared/sWebBrowserCode.h"

namespace OwnerRecord {

namespace {
using SHARED_StringUtilities::TrimBlanks;
QString Text(const Recordset &rs, const char *field) {
    return sWebBrowserCode::NullToEmpty(rs.Field(field));
}
} // namespace

void AssignOwnerVariables(const Recordset &rs) {
    using namespace KVTGlobals;
    // A Null field clears its line: a reload must not keep an older row's
    // text for a field the newest row left empty.
    OwnerLines[1] = Text(rs, "FirmName");
    OwnerLines[2] = Text(rs, "Addr1");
    OwnerLines[3] = Text(rs, "Addr2");
    OwnerLines[4] = Text(rs, "City") + ", " + Text(rs, "State") + "  " + Text(rs, "Zip");
    if (TrimBlanks(OwnerLines[3]).isEmpty()) {
        OwnerLines[3] = OwnerLines[4];
        OwnerLines[4].clear();
    }
    OwnerCompanyCode = Text(rs, "TVNCode");
    OwnerPhone = TrimBlanks(Text(rs, "Phone"));
    OwnerFax = TrimBlanks(Text(rs, "Fax"));
    OwnerTaxNumber = TrimBlanks(Text(rs, "TaxNum"));
}

void LoadOwnerRecord(bool Force) {
    // The firm name line doubles as the loaded mark, so a changed owner row is picked up only with
    // Force, and a row without a firm name is read again at each call.
    if (!Force && !KVTGlobals::OwnerLines[1].isEmpty())
        return;
    Recordset rs;
    MSAccessLayerShared::DbPtr conn;
    MSAccessLayerShared::OpenJetADO_RS(rs, OwnerQuery, false, false, true, false, conn);
    // The query sorts by SerialNumber descending, so the first row is the newest.
    if (!rs.Eof())
        AssignOwnerVariables(rs);
    rs.Close();
}

} // namespace OwnerRecord

namespace KVTGeneral {

QStringList OwnerLetterheadLines() {
    using namespace KVTGlobals;
    OwnerRecord::LoadOwnerRecord();
    QStringList lines = {OwnerLines[1], OwnerLines[2], OwnerLines[3]};
    if (!OwnerLines[4].isEmpty())
        lines << OwnerLines[4];
    // The label only tells two numbers apart: with a fax the line starts "Phone: ", without one it
    // is the formatted number alone.
    if (!OwnerPhone.isEmpty())
        lines << (OwnerFax.isEmpty() ? QString() : QString("Phone: ")) +
                     SharedSubs::FormatPhone(Value(OwnerPhone));
    if (!OwnerFax.isEmpty())
        lines << "Fax: " + SharedSubs::FormatPhone(Value(OwnerFax));
    if (!OwnerTaxNumber.isEmpty())
        lines << OwnerTaxNumber;
    return lines;
}

void PrintOwnerLetterhead(const std::function<void(const QString &)> &Paragraph) {
    for (const QString &line : OwnerLetterheadLines())
        Paragraph(line);
}

void PrintOwnerLetterhead(PrintDocument &Doc) {
    PrintOwnerLetterhead([&Doc](const QString &line) { Doc.Paragraph(line); });
}

} // namespace KVTGeneral
