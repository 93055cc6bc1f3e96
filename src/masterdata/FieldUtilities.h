#pragma once
// Turning the numbers of other rows into display text and back: the
// driver, priority or zone of a job in drop-downs bound to serial numbers
// (from the lookup caches), the client as an address block with its
// job-entry rules, a destination as an address block with its zone. A
// number that matches no row gives a visible text beginning with "Unknown"
// instead of an error.
#include "masterdata/DataCombo.h"
#include "masterdata/JobDataCacheModule.h"
#include "platform/Currency.h"
#include "shared/SharedField.h"
#include <QString>
#include <cstdint>

class Recordset;

namespace FieldUtilities {

// Fills Combo with the cache's entries (text cut to 50 characters, tag the
// ID) and chooses SelectedId; an ID the cache lacks is added at the end with
// its text looked up from its table, or "Unknown".
void FillDataCombo(DataCombo *Combo, int32_t SelectedId, const DataCacheList &Cache);
// The combo list of a grid column: "#" ID ";" text for every entry in cache
// order, joined by " |"; an empty text is written as one blank. IDs are
// written whole (32-bit).
QString BuildComboListFromCache(const DataCacheList &Cache);
// The ID bound to the chosen entry; -1 when nothing is chosen or the bound
// number is negative or beyond 32 bits; a bound text without a number is 0.
int32_t GetDataComboId(const DataCombo *Combo);
// Fld = the ID GetDataComboId gives, or Null where it gives -1.
void SetFieldFromDataCombo(const DataCombo *Combo, IField &Fld);

// The client's address block and rules. Client 0 or a missing client
// leaves DriverAdjust as it was and the flags false; a missing client other
// than 0 gives "Unknown Client: " and its number.
void LoadClientSummary(int32_t ClientNumber, QString &Text, bool &IsRefRequired,
                       bool &IsAcceptedSigRequired, bool &IsCODOnly, Currency &DriverAdjust);
// The same from an open client recordset (its first row).
void ReadClientSummary(Recordset &RS, int32_t ClientNumber, QString &Text, bool &IsRefRequired,
                       bool &IsAcceptedSigRequired, bool &IsCODOnly, Currency &DriverAdjust);
// The address block of the recordset's current Destination row: fullName,
// addr1, addr2 and the city-state-zip line, blank lines left out. No phone.
QString FormatDestinationAddress(const Recordset &RS);
// Reads the destination version IDSequence. A missing one gives
// "Unknown Destination: " and its number and leaves Addr1 to Zip as they
// were; FullName is then empty and ZoneNumber 0.
void LoadDestination(QString &FullName, QString &Text, QString &Addr1, QString &Addr2,
                     QString &City, QString &State, QString &Zip, int32_t &ZoneNumber,
                     int32_t IDSequence);

// The zone's or priority's name; "Unknown Zone: n" / "Unknown Priority: n".
QString GetZoneName(int32_t SerialNumber);
QString GetPriorityName(int32_t SerialNumber);

} // namespace FieldUtilities
