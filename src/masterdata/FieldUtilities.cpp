/*
 * Converts between the serial numbers kept in rows and the text a person reads. Drop-downs and
 * grid lists are built from the lookup caches, while client, destination, zone and priority text
 * is queried again on each call, so no state is kept here between calls. A drop-down's round trip
 * starts in FillDataCombo, which binds the ID, and ends in GetDataComboId or
 * SetFieldFromDataCombo, which read it back. A number without a row gives readable text, so
 * callers need no error path for it.
 */
#include "masterdata/FieldUtilities.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedSubs.h"
#include "shared/sWebBrowserCode.h"

namespace FieldUtilities {

namespace {
// The standard read of a text field: Null as the empty text.
QString TextOf(const Value &v) {
    return sWebBrowserCode::NullToEmpty(v);
}

constexpr int ComboTextLength = 50;

// Lines joined by CR LF, blank ones left out.
QString Block(const QStringList &lines) {
    QStringList kept;
    // Trimming only decides whether a line is kept; a kept line goes in with its own blanks. An
    // empty Addr2 therefore leaves no gap between Addr1 and the city line.
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            kept << line;
    return kept.join("\r\n");
}

MemoryField FieldOf(const Recordset &rs, const QString &name) {
    return MemoryField(rs.Field(name));
}

// The Name of the row, or "Unknown <what>: n".
QString NameOf(const QString &table, const QString &what, int32_t serial) {
    // The table name is joined into the SQL, so it has to be a fixed name from the code; only the
    // serial is bound as a parameter. A row whose Name is Null gives empty text, not "Unknown".
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, "Select Name from " + table + " where SerialNumber = ?",
                                      {Value::Long(serial)});
    if (rs.Eof())
        return "Unknown " + what + ": " + QString::number(serial);
    return TextOf(rs.Field("Name"));
}
} // namespace

void FillDataCombo(DataCombo *Combo, int32_t SelectedId, const DataCacheList &Cache) {
    // Must come before the loop: Cache is a reference, so entries loaded by this call are seen
    // below.
    JobDataCacheModule::EnsureDataCaches();
    DataComboList list;
    list.Fields = {"txt", "tag"};
    bool found = false;
    for (const DataCacheEntry &entry : Cache.Entries) {
        list.AddRow({Value(entry.Txt.left(ComboTextLength)), Value::Long(entry.ID)});
        found = found || entry.ID == SelectedId;
    }
    // An inactive or unavailable driver, a removed priority: shown at the
    // end so that the row keeps its value.
    if (!found) {
        // This also covers an ID such as 0 that stands for no row: it gets a line of its own,
        // "Unknown" when the lookup finds no text.
        QString text = JobDataCacheModule::LookupCacheText(Cache, SelectedId);
        list.AddRow({Value(text.isEmpty() ? QStringLiteral("Unknown") : text.left(ComboTextLength)),
                     Value::Long(SelectedId)});
    }
    // The bound value is set last, once the list holds a row whose tag equals SelectedId.
    Combo->SetListField("txt");
    Combo->SetBoundColumn("tag");
    Combo->SetRowSource(list);
    Combo->SetBoundText(Value::Long(SelectedId));
}

QString BuildComboListFromCache(const DataCacheList &Cache) {
    JobDataCacheModule::EnsureDataCaches();
    QString list;
    for (const DataCacheEntry &entry : Cache.Entries) {
        // The separator goes before each entry but the first. Entries 3 "Rush" and 7 with no text
        // give "#3;Rush |#7; ".
        if (!list.isEmpty())
            list += " |";
        list += "#" + QString::number(entry.ID) + ";" +
                (entry.Txt.isEmpty() ? QStringLiteral(" ") : entry.Txt);
    }
    return list;
}

int32_t GetDataComboId(const DataCombo *Combo) {
    Value bound = Combo->BoundText();
    if (bound.IsNull())
        return -1;
    int32_t id = 0;
    bool ok = false;
    SHARED_StringUtilities::TryParseLong(bound.ToText(), id, ok);
    // 0 passes as a real ID, so SetFieldFromDataCombo stores it as 0 and not as Null.
    return ok && id >= 0 ? id : -1;
}

void SetFieldFromDataCombo(const DataCombo *Combo, IField &Fld) {
    int32_t id = GetDataComboId(Combo);
    Fld.SetValue(id == -1 ? Value() : Value::Long(id));
}

void LoadClientSummary(int32_t ClientNumber, QString &Text, bool &IsRefRequired,
                       bool &IsAcceptedSigRequired, bool &IsCODOnly, Currency &DriverAdjust) {
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(
        rs,
        "Select FirmName, Addr1, Addr2, City, State, Zip, Phone, IsRefRequired, "
        "IsAcceptedSigRequired, IsCODOnly, DriverAdjust "
        "from Client where SerialNumber = ?",
        {Value::Long(ClientNumber)});
    // The column list above must name every field ReadClientSummary reads.
    ReadClientSummary(rs, ClientNumber, Text, IsRefRequired, IsAcceptedSigRequired, IsCODOnly,
                      DriverAdjust);
    rs.Close();
}

void ReadClientSummary(Recordset &RS, int32_t ClientNumber, QString &Text, bool &IsRefRequired,
                       bool &IsAcceptedSigRequired, bool &IsCODOnly, Currency &DriverAdjust) {
    // Cleared before the row test, so a missing client can't keep the rules of the one shown
    // before.
    IsRefRequired = IsAcceptedSigRequired = IsCODOnly = false;
    if (RS.Eof()) {
        Text = ClientNumber == 0 ? QString() : "Unknown Client: " + QString::number(ClientNumber);
        return;
    }
    MemoryField city = FieldOf(RS, "City"), state = FieldOf(RS, "State"), zip = FieldOf(RS, "Zip");
    Text =
        Block({TextOf(RS.Field("FirmName")), TextOf(RS.Field("Addr1")), TextOf(RS.Field("Addr2")),
               SHARED_FieldUtilities::FormatCityStateZipFields(city, state, zip),
               SharedSubs::FormatPhone(RS.Field("Phone"))});
    IsRefRequired = SHARED_FieldUtilities::FieldIsTrue(FieldOf(RS, "IsRefRequired"));
    IsAcceptedSigRequired =
        SHARED_FieldUtilities::FieldIsTrue(FieldOf(RS, "IsAcceptedSigRequired"));
    IsCODOnly = SHARED_FieldUtilities::FieldIsTrue(FieldOf(RS, "IsCODOnly"));
    // A Null adjustment in a row that exists overwrites the caller's amount with 0, unlike a
    // missing row, which returns earlier.
    DriverAdjust = MSAccessLayerShared::NullToZero(RS.Field("DriverAdjust")).ToCurrency();
}

QString FormatDestinationAddress(const Recordset &RS) {
    return SHARED_FieldUtilities::FormatAddressBlock(FieldOf(RS, "FullName"), FieldOf(RS, "Addr1"),
                                                     FieldOf(RS, "Addr2"), FieldOf(RS, "City"),
                                                     FieldOf(RS, "State"), FieldOf(RS, "Zip"));
}

void LoadDestination(QString &FullName, QString &Text, QString &Addr1, QString &Addr2,
                     QString &City, QString &State, QString &Zip, int32_t &ZoneNumber,
                     int32_t IDSequence) {
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(
        rs,
        "Select FullName, Addr1, Addr2, City, State, Zip, Phone, ZoneNumber "
        "from Destination where IDSequence = ?",
        {Value::Long(IDSequence)});
    FullName.clear();
    Text.clear();
    ZoneNumber = 0;
    if (rs.Eof()) {
        Text = "Unknown Destination: " + QString::number(IDSequence);
        return;
    }
    Addr1 = TextOf(rs.Field("Addr1"));
    Addr2 = TextOf(rs.Field("Addr2"));
    City = TextOf(rs.Field("City"));
    State = TextOf(rs.Field("State"));
    Zip = TextOf(rs.Field("Zip"));
    QString cityLine = SHARED_FieldUtilities::FormatCityStateZip(City, State, Zip);
    FullName = TextOf(rs.Field("FullName"));
    Text = Block({FullName, Addr1, Addr2, cityLine, SharedSubs::FormatPhone(rs.Field("Phone"))});
    // A Null zone comes back as 0, the same as for a missing destination;
    // DestinationVersions::Entry uses -1 for no zone, so the two are not interchangeable.
    Value zone = rs.Field("ZoneNumber");
    ZoneNumber = zone.IsNull() ? 0 : zone.ToLong();
}

QString GetZoneName(int32_t SerialNumber) {
    return NameOf("ZoneName", "Zone", SerialNumber);
}

QString GetPriorityName(int32_t SerialNumber) {
    return NameOf("Priority", "Priority", SerialNumber);
}

} // namespace FieldUtilities
