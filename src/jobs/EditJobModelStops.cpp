// The stop rows of the job editor: filled from the JobStop rows of a job (or
// the ExternalJobStop rows of a web job), their address cells, new rows with
// their JobStop serials, the destination call-back and the walk over the
// active stops.
#include "data/MSAccessLayerShared.h"
#include "jobs/EditJobModel.h"
#include "masterdata/FieldUtilities.h"
#include "masterdata/JobDataCacheModule.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include <climits>
#include <cmath>

namespace {
// The short names that both stop queries give to the address fields. They stay in the grid as
// hidden columns, and RefreshStopAddressInfoFromTemporaryColumns reads them by name.
const char *const TempColumns[] = {"FN", "A1", "A2", "CY", "ST", "ZP", "PH", "ZN"};

// The job stops of a job with their destinations as loaded, or the stops
// a client typed on the web; the job number is bound.
QString StopsQuery(bool external) {
    // Both queries must return the same column names, since the grid is built from them. The web
    // form fills what a typed stop cannot have with constants: no arrival, zone 0, and NewStop
    // already 1.
    if (external)
        return "Select SerialNumber, DestinationID, 1 as NewStop, "
               " '' as [Date Arrived], "
               " '' as [Time Arrived], "
               " '' as ContactPerson, "
               " FullName as [FN], Addr1 as [A1], Addr2 as [A2], "
               " City as [CY], State as [ST], Zip as [ZP], Phone as [PH], 0 as [ZN] "
               " from ExternalJobStop "
               " where ExternalJobNumber = ? "
               " order by SortOrder ";
    // The left join keeps a stop whose destination is not found, with its address fields null. The
    // arrival moment is selected twice so that LoadedText can show its date in one column and its
    // time in the other.
    return "Select J.SerialNumber, J.DestinationID, 0 as NewStop, "
           " J.DateTimeArrived as [Date Arrived], "
           " J.DateTimeArrived as [Time Arrived], "
           " J.ContactPerson,"
           " D.FullName as [FN], D.Addr1 as [A1], D.Addr2 as [A2], "
           " D.City as [CY], D.State as [ST], D.Zip as [ZP], D.Phone as [PH], D.ZoneNumber as [ZN] "
           " from JobStop J LEFT JOIN Destination D ON J.DestinationID = D.IDSequence "
           " where JobNumber = ? "
           " order by J.SortOrder ";
}

// A cell's text as loaded; the arrival columns show the date part and the
// time part of the stored moment.
QString LoadedText(const QString &key, const Value &v) {
    if (v.IsNull())
        return QString();
    if (key == "Date Arrived" || key == "Time Arrived") {
        // The web query supplies these columns as text, which is passed on without reading it as a
        // date.
        if (v.type() == Value::Type::Text)
            return v.ToText();
        const double day = v.ToDate();
        // A stored 0 counts as no arrival and is shown as blank.
        if (day == 0)
            return QString();
        return key == "Date Arrived" ? SharedFormats::ShortDate(day) : SharedFormats::Time12(day);
    }
    return v.ToText();
}
} // namespace

// Builds the stops grid anew: the query's columns and rows come first, then the serials for new
// stops, the display columns and their order, and last the address cells and the active marks. The
// later steps find cells through SC, so the column positions must be settled before them.
void EditJobModel::FillEditJobStops(int32_t JobSerialNumber, bool UseExternalJobStops) {
    Stops.Reset();
    Recordset rs;
    // A job of 0 or less has no stops: the query matches nothing and only
    // gives the columns.
    MSAccessLayerShared::OpenLinkedRS(
        rs, StopsQuery(UseExternalJobStops),
        {Value::Long(JobSerialNumber > 0 || UseExternalJobStops ? JobSerialNumber : INT32_MIN)},
        false, false, true);
    // Columns are added even when no row matches, so an empty job still has a complete grid. A
    // column's index equals its field's index here, which the loop below relies on.
    for (int i = 0; i < rs.FieldCount(); ++i)
        Stops.AddColumn(rs.FieldName(i));
    for (; !rs.Eof(); rs.MoveNext()) {
        const int row = Stops.AddRow();
        for (int i = 0; i < rs.FieldCount(); ++i)
            Stops.SetText(row, i, LoadedText(rs.FieldName(i), rs.Field(i)));
    }
    rs.Close();
    // A copy's stops and a web job's are new rows: their serials are
    // reserved in one take before any cell changes, so a counter file held
    // elsewhere costs one wait and a failed take reserves nothing.
    const bool newStops = UseExternalJobStops || State.IsSimilarJob;
    // Rows() counts the heading row too, so a grid of 4 rows reserves 3 serials. If the first is
    // 501, the stops get 501, 502 and 503 in row order.
    const int32_t firstSerial = newStops && Stops.Rows() > 1 ? NewStopSerials(Stops.Rows() - 1) : 0;
    CacheStopColumns(false);

    Stops.AddColumn("Modified");
    Stops.AddColumn("Active");
    Stops.AddColumn("Name", "Destination");
    Stops.AddColumn("FullAddress", "Address");
    Stops.AddColumn("AddressLine1");
    Stops.AddColumn("CityStateZip");
    const int zone = Stops.AddColumn("Zone");
    Stops.SetColComboList(
        zone, FieldUtilities::BuildComboListFromCache(JobDataCacheModule::ZoneNameCache()));
    Stops.SetColHeader(Stops.ColIndex("ContactPerson"), "Contact Person");
    for (const char *key : {"SerialNumber", "FullAddress", "AddressLine1", "CityStateZip",
                            "DestinationID", "NewStop", "Modified", "Active"})
        Stops.SetColHidden(Stops.ColIndex(key), true);
    for (const char *key : TempColumns)
        Stops.SetColHidden(Stops.ColIndex(key), true);
    // The shown columns are placed from left to right starting at 1, so each move leaves those
    // already placed where they are.
    int position = 1;
    for (const char *key : {"Name", "FullAddress", "Zone", "Date Arrived", "Time Arrived",
                            "ContactPerson", "AddressLine1", "CityStateZip"}) {
        Stops.MoveColumn(Stops.ColIndex(key), position);
        Stops.SetColAlign(position, Qt::AlignLeft | Qt::AlignTop);
        ++position;
        // A move shifts the indexes of other columns, so the ones kept in SC are read again.
        CacheStopColumns(true);
    }

    for (int row = 1; row < Stops.Rows(); ++row) {
        RefreshStopAddressInfoFromTemporaryColumns(row);
        // A copied job keeps its destinations but not its history: arrivals and contact persons
        // are cleared, and the rows are marked as new and modified so that they are saved under
        // their own serials.
        if (newStops) {
            Stops.SetText(row, SC.Modified, "1");
            Stops.SetText(row, SC.SerialNumber, QString::number(firstSerial + row - 1));
            Stops.SetText(row, SC.NewStop, "1");
            Stops.SetText(row, SC.DateArrived, QString());
            Stops.SetText(row, SC.TimeArrived, QString());
            Stops.SetText(row, SC.ContactPerson, QString());
            MarkStopsReordered();
        } else {
            Stops.SetText(row, SC.Modified, "0");
        }
    }
    for (int row = 1; row < Stops.Rows(); ++row) {
        // Without a destination, a stored stop is hidden and inactive, while a web stop stays
        // active with a yellow name until one is picked. AreAllStopsClean holds up the save while
        // such a stop is left.
        if (Stops.Number(row, SC.DestinationID) > 0) {
            Stops.SetText(row, SC.Active, "1");
            // A web stop that already has a destination takes its address and zone from there,
            // replacing the typed text and the zone of 0.
            if (UseExternalJobStops)
                RefreshStopAddressInfo(row);
        } else if (UseExternalJobStops) {
            Stops.SetText(row, SC.Active, "1");
            Stops.SetBackColor(row, SC.Name, Yellow());
        } else {
            Stops.SetText(row, SC.Active, "0");
            Stops.SetRowHidden(row, true);
        }
    }
    ResizeStops();
}

static void WriteAddressCells(EditJobModel &m, int row, const QString &name, const QString &block,
                              const QString &addr1, const QString &city, const QString &state,
                              const QString &zip, int32_t zone) {
    m.Stops.SetText(row, m.SC.Name, name);
    m.Stops.SetText(row, m.SC.FullAddress, block);
    m.Stops.SetText(row, m.SC.AddressLine1, addr1);
    // The parts are joined with bars, as in "Austin|TX|78701", and an empty part keeps its bar, so
    // the positions stay fixed.
    m.Stops.SetText(row, m.SC.CityStateZip, city + "|" + state + "|" + zip);
    m.Stops.SetText(row, m.SC.Zone, QString::number(zone));
}

// Fills the address cells from the columns loaded with the stop, which spares a destination lookup
// per row while the grid is being filled.
void EditJobModel::RefreshStopAddressInfoFromTemporaryColumns(int Row) {
    auto temp = [&](const char *key) {
        return SHARED_StringUtilities::TrimBlanks(Stops.Text(Row, QString(key)));
    };
    QString name = temp("FN"), addr1 = temp("A1"), addr2 = temp("A2"), city = temp("CY"),
            state = temp("ST"), zip = temp("ZP"), phone = temp("PH");
    const int32_t zone = int32_t(std::nearbyint(Stops.Number(Row, QString("ZN"))));
    const QString cityLine = SHARED_FieldUtilities::FormatCityStateZip(city, state, zip);
    QString block;
    for (const QString &line :
         {name, addr1, addr2, cityLine, SharedSubs::FormatPhone(Value(phone))})
        SHARED_StringUtilities::AppendLine(block, line);
    WriteAddressCells(*this, Row, name, block, addr1, city, state, zip, zone);
    ResizeStops();
}

// Looks the address up by the row's DestinationID, so that cell must be set first. With an id of 0
// or less the address cells are blanked and the zone becomes 0, which leaves the legs at this stop
// unpriced.
void EditJobModel::RefreshStopAddressInfo(int Row) {
    const int32_t id = int32_t(Stops.Number(Row, SC.DestinationID));
    QString name, block, addr1, addr2, city, state, zip;
    int32_t zone = 0;
    if (id > 0)
        FieldUtilities::LoadDestination(name, block, addr1, addr2, city, state, zip, zone, id);
    WriteAddressCells(*this, Row, name, block, addr1, city, state, zip, zone);
    ResizeStops();
}

// Takes the first inactive row if there is one, and it keeps the serial it had; otherwise a row
// with a new serial is added. Returns the row, or -1 if no serial could be reserved. The row is
// not yet active on return: the caller fills it and sets Active, as AddDestination does.
int EditJobModel::AllocateStopRow(int AfterRow) {
    int row = -1;
    for (int r = 1; r < Stops.Rows(); ++r)
        if (Stops.Number(r, SC.Active) == 0) {
            row = r;
            break;
        }
    if (row < 0) {
        // The serial is reserved before the grid changes: a counter file
        // held elsewhere past the wait is told, and the stops stay as they
        // were, to try again.
        int32_t serial = 0;
        try {
            serial = NewStopSerials(1);
        } catch (const DataError &e) {
            Dialogs::MsgBox("The stop was not added: " + e.Description +
                                "\r\nThe job's stops are as they were.",
                            Msg::OKOnly | Msg::Exclamation);
            return -1;
        }
        row = Stops.AddRow();
        Stops.SetText(row, SC.SerialNumber, QString::number(serial));
        Stops.SetText(row, SC.NewStop, "1");
    }
    Stops.SetRowHidden(row, false);
    // A negative AfterRow leaves the row where it is. Otherwise the row is moved to that index,
    // and that index is what the caller gets back.
    if (AfterRow >= 0) {
        Stops.MoveRow(row, AfterRow);
        row = AfterRow;
    }
    if (Hooks.StopRowsChanged)
        Hooks.StopRowsChanged();
    JobChangedWhenNotLoading();
    MarkStopsReordered();
    return row;
}

bool EditJobModel::IsStopActive(int Row) const {
    return Stops.Number(Row, SC.Active) == 1;
}

int32_t EditJobModel::CountActiveStops() const {
    int32_t n = 0;
    for (int r = 1; r < Stops.Rows(); ++r)
        if (IsStopActive(r))
            ++n;
    return n;
}

// Row itself is not tested, so passing 0 starts at the first stop. The result is -1 at the end,
// which is why the walks run while the row is above 0.
int EditJobModel::NextActiveStopRow(int Row) const {
    for (int r = Row + 1; r < Stops.Rows(); ++r)
        if (IsStopActive(r))
            return r;
    return -1;
}

int EditJobModel::PreviousActiveStopRow(int Row) const {
    // The bound test lets Row lie beyond the last row; indexes outside the grid are passed over.
    for (int r = Row - 1; r >= 1; --r)
        if (r < Stops.Rows() && IsStopActive(r))
            return r;
    return -1;
}

bool EditJobModel::IsStopArrived(int Row) const {
    // Covers the -1 that stands for no active stop, so a job without stops has not arrived.
    if (Row < 1)
        return false;
    const QString date = Stops.Text(Row, SC.DateArrived).trimmed();
    const QString time = Stops.Text(Row, SC.TimeArrived).trimmed();
    auto value = [](const std::optional<double> &v) { return v && *v != 0; };
    // Both a date and a time are needed. Midnight has a time value of 0 and fails the first time
    // test, so the second accepts it if the text can be read as a moment.
    return value(SharedFormats::DateValue(date)) &&
           (value(SharedFormats::TimeValue(time)) || SharedFormats::ReadDateTime(time).has_value());
}

bool EditJobModel::IsFirstStopArrived() const {
    return IsStopArrived(FirstActiveStopRow());
}

bool EditJobModel::IsLastStopArrived() const {
    return IsStopArrived(LastActiveStopRow());
}

void EditJobModel::AddDestination(int32_t DestinationID) {
    MousePointer::BusyCursor busy;
    const int row = AllocateStopRow(-1);
    if (row < 0)
        return;
    // The destination comes first because the refresh reads it. A reused row still holds the
    // arrival and contact of its former stop, so those are cleared.
    Stops.SetText(row, SC.DestinationID, QString::number(DestinationID));
    RefreshStopAddressInfo(row);
    Stops.SetText(row, SC.DateArrived, QString());
    Stops.SetText(row, SC.TimeArrived, QString());
    Stops.SetText(row, SC.ContactPerson, QString());
    Stops.SetText(row, SC.Modified, "1");
    // Must be set before UpdateZonePricing, which walks active stops and would otherwise build no
    // leg to this one.
    Stops.SetText(row, SC.Active, "1");
    MarkStopsReordered();
    UpdateZonePricing();
    if (Hooks.StopRowsChanged)
        Hooks.StopRowsChanged();
    ResizeStops();
}

int EditJobModel::FindStopRowBySerial(int32_t Serial) const {
    const QString tag = QString::number(Serial);
    for (int r = 1; r < Stops.Rows(); ++r)
        if (Stops.Text(r, SC.SerialNumber).compare(tag, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

void EditJobModel::DestinationComplete(int32_t CallbackTag, int32_t DestinationID) {
    // A tag of 0 asks for a new stop; any other tag is the serial of the stop whose destination
    // was picked.
    if (CallbackTag == 0) {
        AddDestination(DestinationID);
        return;
    }
    // The picker and the editor are modeless: an answer for a stop removed
    // meanwhile must not bring it back.
    const int row = FindStopRowBySerial(CallbackTag);
    if (row < 0 || !IsStopActive(row))
        return;
    Stops.SetText(row, SC.DestinationID, QString::number(DestinationID));
    // Takes away the yellow that marks a web stop without a destination.
    Stops.SetBackColor(row, SC.Name, White());
    RefreshStopAddressInfo(row);
    UpdateZonePricing();
}

void EditJobModel::StopCellChanged(int Row, int) {
    // Cells filled by a load are not edits, so they must not mark the stop or the job as changed.
    if (State.Loading)
        return;
    Stops.SetText(Row, SC.Modified, "1");
    JobChangedWhenNotLoading();
}

int32_t EditJobModel::ZoneOfStop(int32_t StopSerial) const {
    const int row = FindStopRowBySerial(StopSerial);
    // A serial that is not in the grid gives 0, the same as a stop without a zone, so pricing
    // treats both alike.
    return row < 0 ? 0 : int32_t(Stops.Number(row, SC.Zone));
}
