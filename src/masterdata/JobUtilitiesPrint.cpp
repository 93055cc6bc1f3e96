// The texts and sums that printed documents show of one job.
#include "data/Recordset.h"
#include "masterdata/JobUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedSubs.h"
#include "shared/sWebBrowserCode.h"

namespace JobUtilities {

namespace {
// A column the query did not select reads the same as a Null one, so recordsets with different
// column lists can share the two readers below. HasField must come before Field for that to hold.
QString TextOf(const Recordset &rs, const QString &name) {
    return rs.HasField(name) ? sWebBrowserCode::NullToEmpty(rs.Field(name)) : QString();
}
Value ValueOf(const Recordset &rs, const QString &name) {
    return rs.HasField(name) ? rs.Field(name) : Value();
}
Currency MoneyOf(const Recordset &rs, const QString &name) {
    const Value v = ValueOf(rs, name);
    return v.IsNull() ? Currency() : v.ToCurrency();
}
} // namespace

PrintStop ReadPrintStop(const Recordset &rs) {
    PrintStop s;
    const Value id = ValueOf(rs, QStringLiteral("DestinationID"));
    // A Null or absent serial becomes 0, which LoadStopAddresses passes over like a removed stop.
    s.DestinationID = id.IsNull() ? 0 : id.ToLong();
    s.ContactPerson = TextOf(rs, QStringLiteral("ContactPerson"));
    s.FullName = TextOf(rs, QStringLiteral("FullName"));
    s.Addr1 = TextOf(rs, QStringLiteral("Addr1"));
    s.Addr2 = TextOf(rs, QStringLiteral("Addr2"));
    s.City = TextOf(rs, QStringLiteral("City"));
    s.State = TextOf(rs, QStringLiteral("State"));
    s.Zip = TextOf(rs, QStringLiteral("Zip"));
    const Value arrived = ValueOf(rs, QStringLiteral("DateTimeArrived"));
    s.DateTimeArrived = arrived.IsNull() ? 0 : arrived.ToDate();
    return s;
}

PrintLineItem ReadPrintLineItem(const Recordset &rs) {
    PrintLineItem li;
    li.Amount = MoneyOf(rs, QStringLiteral("Amount"));
    const Value method = ValueOf(rs, QStringLiteral("PricingMethod"));
    li.PricingMethod = method.IsNull() ? 0 : method.ToInteger();
    li.Description = TextOf(rs, QStringLiteral("Description"));
    li.Name = TextOf(rs, QStringLiteral("Name"));
    const Value taxable = ValueOf(rs, QStringLiteral("IsTaxable"));
    li.IsTaxable = !taxable.IsNull() && taxable.ToBool();
    li.DriverAmt = MoneyOf(rs, QStringLiteral("DriverAmt"));
    const Value manual = ValueOf(rs, QStringLiteral("IsManualDriverAmt"));
    li.IsManualDriverAmt = !manual.IsNull() && manual.ToBool();
    return li;
}

// Every part is trimmed before joining, so padding in the stored texts never reaches the paper.
// The comma belongs to the city: "Dallas", "TX", "75201" give "Dallas, TX  75201", while an empty
// city gives "TX  75201" without a leading comma.
QString FormatDestinationLine(const PrintStop &stop) {
    const QString city = stop.City.trimmed();
    const QString cityText = (city.isEmpty() ? QString() : city + QStringLiteral(", ")) +
                             stop.State.trimmed() + QStringLiteral("  ") + stop.Zip.trimmed();
    const QString addr2 = stop.Addr2.trimmed();
    return stop.FullName.trimmed() + QStringLiteral(" - ") + stop.Addr1.trimmed() +
           (addr2.isEmpty() ? QString() : QStringLiteral(" - ") + addr2) +
           SharedSubs::WrapIfNotEmpty(Value(cityText), QStringLiteral(" - "), QString());
}

// Addresses and Contacts stay parallel: an empty contact is still appended, so index i means the
// same stop in both. With destinations 12, 0, 30, 12 the second is skipped, StopCount is 3, and
// first and last are both 12, a round trip.
StopAddresses LoadStopAddresses(const std::vector<PrintStop> &stops) {
    StopAddresses out;
    int32_t first = 0, last = 0;
    for (const PrintStop &stop : stops) {
        if (stop.DestinationID <= 0)
            continue;
        ++out.StopCount;
        out.Addresses << FormatDestinationLine(stop);
        const QString contact = stop.ContactPerson.trimmed();
        out.Contacts << contact;
        if (out.StopCount == 1)
            first = stop.DestinationID;
        else
            last = stop.DestinationID;
        if (!contact.isEmpty())
            out.LastContact = contact;
    }
    // With one stop, last is still 0 while first is above 0, so the two differ. With no stops both
    // are 0, which is why the count is tested too.
    out.IsRoundTrip = out.StopCount > 0 && first == last;
    return out;
}

// Credits keep their minus sign, so Charges + Credits is the net amount. A service fee of 100.00,
// taxable, and another priced line of -20.00 give LineCount 2, Charges 100.00, Credits -20.00, and
// ServiceFeeTotal and TaxableAmount 100.00 each.
LineItemSummary SummarizeLineItems(const std::vector<PrintLineItem> &items) {
    LineItemSummary out;
    for (const PrintLineItem &li : items) {
        if (li.PricingMethod == 0)
            continue;
        if (li.Amount != Currency()) {
            ++out.LineCount;
            const QString description = li.Description.trimmed();
            out.Lines << (description.isEmpty() ? QStringLiteral("?") : description) +
                             QStringLiteral(": ") + SHARED_StringUtilities::FormatMoney(li.Amount);
            if (li.PricingMethod == 1) {
                ++out.ServiceFeeLineCount;
                out.ServiceFeeTotal += li.Amount;
            }
            // Added with its sign, so a taxable credit lowers the taxable amount.
            if (li.IsTaxable)
                out.TaxableAmount += li.Amount;
        }
        if (li.Amount < Currency())
            out.Credits += li.Amount;
        else
            out.Charges += li.Amount;
    }
    return out;
}

// Names, Amounts, DriverAmts and IsManual get one entry per counted item and must be filled
// together, as they share an index. Only a driver amount of exactly zero drops a line: a negative
// one is listed and lowers DriverTotal, and a line whose own Amount is zero still counts.
DriverItemSummary SummarizeDriverItems(const std::vector<PrintLineItem> &items) {
    DriverItemSummary out;
    for (const PrintLineItem &li : items) {
        if (li.DriverAmt == Currency() || li.PricingMethod == 0)
            continue;
        ++out.ItemCount;
        QString name = li.Description.trimmed();
        if (name.isEmpty())
            name = li.Name.trimmed();
        if (name.isEmpty())
            name = QStringLiteral("Item");
        out.Names << name;
        out.Amounts.push_back(li.Amount);
        out.DriverAmts.push_back(li.DriverAmt);
        out.IsManual.push_back(li.IsManualDriverAmt);
        out.DriverTotal += li.DriverAmt;
        out.AnyManual = out.AnyManual || li.IsManualDriverAmt;
    }
    return out;
}

} // namespace JobUtilities
