/*
 * Answers the search window's questions from a Request passed in with each call: what to show,
 * which query to run, how to print a phone, and whom to tell about the result. TableNum picks the
 * captions, the query and the Add New target, while FromWhere mostly picks where an accepted row
 * goes. Results leave through hooks in StartEdit and EditJobLink, or straight to the destination
 * editor. No function here remembers anything between calls, so the same Request must be given to
 * the captions, the query and the routing of one search.
 */
#include "masterdata/GetAnySearch.h"
#include "data/QueryBuilderUtilities.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/StartEdit.h"
#include "masterdata/frmEditDestination.h"

namespace GetAnySearch {

namespace {
// Numbers of data files, not of tables: sales items are table 120 but are read from file 101.
constexpr int16_t DestsDb = 103;
constexpr int16_t ClientsDb = 105;
constexpr int16_t DriversDb = 106;
constexpr int16_t JobsDb = 101;

// Calls the hook when it is set; tells whether it was.
template <class Fn, class... Args> bool Call(const Fn &fn, Args &&...args) {
    // An unset hook is not an error; the false travels up to RouteAccept's result.
    if (!fn)
        return false;
    // The hook's own result is dropped, so true means that it was called, not that it succeeded.
    fn(std::forward<Args>(args)...);
    return true;
}

// The report selectors: the name, then for the first box the number (a
// change of the first name box empties the number label).
bool FillSelector(const Request &r, int32_t serial, const QString &name) {
    // Only box 2 (first) and box 3 (last) can be filled; any other WhichOne calls nothing.
    if (!StartEdit::ReportSelector || (r.WhichOne != 2 && r.WhichOne != 3))
        return false;
    StartEdit::ReportSelectorBoxes boxes = StartEdit::ReportSelector(r.FromWhere);
    if (r.WhichOne == 3)
        return Call(boxes.SetLastName, name);
    // Two statements rather than one joined by ||, which would stop after the first success and
    // leave the number unset. The name must go first, as setting it clears the number.
    bool named = Call(boxes.SetFirstName, name);
    bool numbered = Call(boxes.SetFirstNumber, QString::number(serial));
    return named || numbered;
}

// Setup and every code not routed by itself: the editor of the table.
bool RouteByTable(const Request &r, int32_t serial) {
    // FromWhere still matters for clients: 4 hands the serial to the job, 2 opens the client
    // editor, and any other code is refused with false.
    switch (r.TableNum) {
    case DestinationTable:
        // A direct call and not a hook, so there is no unset case and the result is true.
        frmEditDestination::Launch(nullptr, 0, serial);
        return true;
    case ClientTable:
        if (r.FromWhere == 4)
            return Call(EditJobLink::SetClient, serial);
        if (r.FromWhere == 2)
            return Call(StartEdit::EditClient, serial, r.FromWhere);
        return false;
    case DriverTable:
        return Call(StartEdit::EditDriver, serial);
    case SalesItemTable:
        return Call(StartEdit::EditSalesItem, serial, r.FromWhere);
    default:
        return false;
    }
}
} // namespace

// A table number outside the four leaves every caption empty.
Captions CaptionsFor(const Request &R) {
    Captions c;
    switch (R.TableNum) {
    case DestinationTable:
        c = {"Find a Destination in the Database", "Select the Destination", "&Lookup Field OR",
             "&Phone Number", "Destination"};
        break;
    case ClientTable:
        c = {"Find a Client in the Database", "Select the Client", "&Company Name OR",
             "&Phone Number", "Client"};
        break;
    case DriverTable:
        c = {"Find a Driver in the Database", "Select the Driver", "&Driver's Full Name", "",
             "Driver"};
        break;
    case SalesItemTable:
        if (R.WhichOne == 0)
            c = {"Find a Sales Item in the Database", "Select the Sales Item", "&Item Name OR",
                 "&Description", "Sales Item"};
        else
            c = {"Find a Credit Item in the Database", "Select the Credit Item", "&Item Name OR",
                 "&Description", "Credit Item"};
        break;
    default:
        break;
    }
    // Must follow the switch, which sets Kind. For clients the title becomes "Lookup Jobs by
    // Client"; the heading and box captions stay those of the table.
    if (R.FromWhere == 6)
        c.Window = "Lookup Jobs by " + c.Kind;
    return c;
}

namespace {
// The caller of a FindFromWhere code, as the person knows it.
QString CallerOf(int16_t FromWhere) {
    // Each text has to read well after "for " in InUseText.
    switch (FromWhere) {
    case 2:
        return "Setup";
    case 4:
    case 18:
        return "the job";
    case 6:
        return "a lookup";
    case 8:
        return "the clients to invoice";
    case 9:
        return "the drivers' reports";
    case 10:
        return "the clients' report";
    case 13:
        return "the clients' checks report";
    case 14:
        return "the invoices for payments";
    case 15:
        return "the job default sales items";
    case 16:
    case 17:
        return "the driver's rates";
    default:
        return "another window";
    }
}
} // namespace

// The fixed "a" before the kind works because every Kind set by CaptionsFor starts with a
// consonant.
QString InUseText(const Request &InUse, const Request &Asked) {
    return "The search window is still finding a " + CaptionsFor(InUse).Kind + " for " +
           CallerOf(InUse.FromWhere) + ", so the " + CaptionsFor(Asked).Kind + " search for " +
           CallerOf(Asked.FromWhere) +
           " was not started.  Accept or cancel that search, then ask again.";
}

// Each case leaves start ending in "where" or "and", so that one LIKE condition can be appended
// directly. A condition added to start must therefore end in AND too.
Query QueryFor(const Request &R, int ActiveSearchBox, const QString &Text) {
    Query q;
    QString start, field;
    // Any index other than 1 searches the first field.
    const bool box1 = ActiveSearchBox == 1;
    switch (R.TableNum) {
    case DestinationTable:
        q.DatabaseNumber = DestsDb;
        start = "Select IDSequence, Lookup as [Lookup Field], FullName as [Company Name], Addr1 "
                "as [Address Line 1], Phone as [Phone Number] from Destination where Active <> 0 "
                "and ";
        field = box1 ? "Phone" : "Lookup";
        break;
    case ClientTable:
        q.DatabaseNumber = ClientsDb;
        start = "Select SerialNumber, FirmName as [Company Name], Addr1 as [Address Line 1], "
                "Phone as [Phone Number] from Client where ";
        field = box1 ? "Phone" : "FirmName";
        break;
    case DriverTable:
        // Drivers active or not; 0 and -1 are the built-in rows.
        q.DatabaseNumber = DriversDb;
        start = "Select SerialNumber, DriverName as [Driver Name], Phone as [Phone Number], "
                "Pager as [Pager Number] from Driver where SerialNumber > 0 and ";
        // Drivers have one search box, so the active box is not looked at.
        field = "DriverName";
        break;
    case SalesItemTable:
        // Items active or not; the job editor never adds item 1, the
        // built-in "Service Fee", by hand.
        q.DatabaseNumber = JobsDb;
        // The column order matters to RouteAccept, which takes columns 0, 1 and 2 of the list as
        // serial, name and description.
        start = "Select SerialNumber, Name, Description from SalesItem where ";
        start += R.WhichOne == 0 ? " IsCredit = 0 AND " : " IsCredit <> 0 AND ";
        if (R.FromWhere == 18)
            start += " SerialNumber > 1 AND ";
        field = box1 ? "Description" : "Name";
        break;
    // An unknown table gives an empty Sql and database number 0, which the caller can test for.
    default:
        return q;
    }
    q.KeyField = R.TableNum == DestinationTable ? "IDSequence" : "SerialNumber";
    // Phones are stored with or without their punctuation: compared digits
    // with digits. Names compare without case, accented letters included.
    const bool phone = field == "Phone";
    // The rows are sorted by the field being searched, so switching boxes also changes the order
    // of the list.
    q.Sql = start +
            (phone ? QueryBuilderUtilities::DigitsLike(field)
                   : QueryBuilderUtilities::FoldedLike(field)) +
            " order by " + field;
    // The same phone flag has to choose both the condition and the pattern: a digits pattern
    // belongs with DigitsLike, a folded one with FoldedLike.
    q.Params = {Value(phone ? QueryBuilderUtilities::PhoneDigitsPattern(Text)
                            : QueryBuilderUtilities::SearchTextToLikePattern(Text, true))};
    return q;
}

// "5551234" gives "(   ) 555-1234", ten digits fill every place, and an empty text gives the mask
// with blanks only.
QString FormatPhoneMask(const QString &Text) {
    const QString mask = "(@@@) @@@-@@@@";
    constexpr int places = 10;
    // A longer text (a phone stored from a masked box already reads
    // "(555) 555-1234") is shown as it is.
    if (Text.size() > places)
        return Text;
    QString out = mask;
    int from = Text.size() - 1;
    // Mask and text are both walked from the end; the mask's own signs are skipped without using
    // up a character.
    for (int i = mask.size() - 1; i >= 0; --i) {
        if (mask[i] != u'@')
            continue;
        // Once from reaches -1 it is no longer lowered or used as an index, and the remaining
        // places become blanks.
        out[i] = from >= 0 ? Text[from--] : QChar(u' ');
    }
    return out;
}

// The codes listed here ignore the table, except that a lookup passes it on. Codes 2 and 4, and
// any unknown code, fall to RouteByTable.
bool RouteAccept(const Request &R, int32_t Serial, const QString &Name,
                 const QString &Description) {
    switch (R.FromWhere) {
    case 6:
        return Call(StartEdit::StartLookup, R.TableNum, Serial);
    case 8:
    case 9:
    case 10:
    case 13:
    case 14:
        return FillSelector(R, Serial, Name);
    case 15:
        return Call(StartEdit::PriceDefaultsAddSalesItem, Name, Description, Serial);
    case 16:
        // Only the serial comes from the row; the other two arguments are fixed.
        return Call(StartEdit::DriverAddSalesItem, Serial, int16_t(2), Currency());
    case 17:
        return Call(StartEdit::DriverCopyRateTable, Serial);
    case 18:
        return Call(EditJobLink::AddSalesItem, Serial, Currency::FromLong(1));
    default:
        return RouteByTable(R, Serial);
    }
}

// Box1 is used for sales items alone. Results of Call are dropped, so an unset hook makes Add New
// do nothing, without a message.
void RouteAddNew(const Request &R, const QString &Box0, const QString &Box1) {
    switch (R.TableNum) {
    case DestinationTable:
        frmEditDestination::LaunchNew(nullptr, 0, Box0, "", "", "", "", "", "");
        break;
    case ClientTable:
        Call(StartEdit::NewClient, R.FromWhere, Box0);
        break;
    case DriverTable:
        Call(StartEdit::NewDriver, Box0);
        break;
    case SalesItemTable:
        // WhichOne is narrowed to a flag: false for a sales item, true for a credit item.
        Call(StartEdit::NewSalesItem, R.WhichOne != 0, R.FromWhere, Box0, Box1);
        break;
    default:
        break;
    }
}

} // namespace GetAnySearch
