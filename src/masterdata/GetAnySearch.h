#pragma once
// What the search window does without its screen: its captions, the search
// query of each table, the phone mask of its list, and where an accepted row
// or Add New goes, decided by the caller's FindFromWhere code.
//
// FindFromWhere codes: 2 main menu Setup, 4 job editor client, 6 main menu
// Lookup, 8 clients to invoice, 9 drivers' reports, 10 clients' report,
// 13 clients' checks report, 14 invoices for payments, 15 job default sales
// items, 16 driver editor rate, 17 driver editor copy rates, 18 job editor
// sales or credit item.
#include "platform/Value.h"
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace GetAnySearch {

// Table numbers the window searches.
constexpr int16_t DestinationTable = 103;
constexpr int16_t ClientTable = 105;
constexpr int16_t DriverTable = 106;
constexpr int16_t SalesItemTable = 120;

struct Request {
    int16_t TableNum = 0;
    int16_t FromWhere = 0;
    int32_t WhichOne = 0; // 120: 0 sales items, else credit items; selectors: 2 first, 3 last
};

inline bool SameRequest(const Request &A, const Request &B) {
    return A.TableNum == B.TableNum && A.FromWhere == B.FromWhere && A.WhichOne == B.WhichOne;
}

// What the person is told when a search is asked for (Asked) while the one
// search window is in use for another (InUse): "The search window is still
// finding a Client for Setup, so the Client search for the job was not
// started. ..."
QString InUseText(const Request &InUse, const Request &Asked);

struct Captions {
    QString Window;
    QString Heading;
    QString Box0;
    QString Box1; // empty: the second box is hidden
    QString Kind;
};
Captions CaptionsFor(const Request &R);

// The search of box ActiveSearchBox for the typed Text: the data file it
// runs on (database number), its query with the typed text bound as a LIKE
// prefix pattern, and the key field of its rows (column 0).
struct Query {
    int16_t DatabaseNumber = 0;
    QString Sql;
    std::vector<Value> Params;
    QString KeyField;
};
// The list columns shown in the phone mask.
inline constexpr const char *PhoneFields[] = {"Phone Number", "Pager Number"};
Query QueryFor(const Request &R, int ActiveSearchBox, const QString &Text);

// Text in the mask "(@@@) @@@-@@@@", its characters filling the places
// from the right, places left over shown as blanks. A text longer than the
// ten places is shown as it is.
QString FormatPhoneMask(const QString &Text);

// The accepted row: Serial (column 0), Name (column 1) and Description
// (column 2) of the list's current row. Routes by R.FromWhere and, for the
// codes not routed by themselves, by R.TableNum. Returns false when nothing
// was called.
bool RouteAccept(const Request &R, int32_t Serial, const QString &Name,
                 const QString &Description);
// Add New: opens the editor of R.TableNum for a new row with the two boxes'
// texts, whatever the caller.
void RouteAddNew(const Request &R, const QString &Box0, const QString &Box1);

} // namespace GetAnySearch
