/*
 * Saves a destination by adding a new version row, never by overwriting the old one. Versions of
 * one destination share a SerialNumber and count up in Sequence; IDSequence combines the two. Save
 * looks up the serial of the edited version, then in one transaction checks for changes made
 * elsewhere, takes the numbers, adds the row and makes the older versions inactive. The functions
 * at the end prepare the lookup and phone texts and touch no data.
 */
#include "masterdata/DestinationVersions.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerKVTLookups.h"
#include "data/MSAccessLayerShared.h"
#include "data/OpenConnections.h"
#include "data/RowChangeCheck.h"
#include "data/WriteTransaction.h"
#include "platform/Dialogs.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SharedField.h"
#include <limits>
#include <vector>

namespace DestinationVersions {

namespace {
constexpr int16_t DestsDb = 103;
constexpr int16_t DestinationTable = 103;
constexpr int32_t LastSequence = 999;
// The highest sequence that fits the three digits IDSequenceOf leaves for it; 1000 would run into
// the next serial's numbers.
constexpr int32_t WarnAboveSequence = 800;

void RefuseLastVersion() {
    Dialogs::MsgBox("This Destination has been saved " + QString::number(LastSequence) +
                        " times and cannot be saved again.  Nothing was changed; add it as a "
                        "new Destination instead.",
                    Msg::OKOnly | Msg::Exclamation);
}

void WarnManyVersions(int32_t sequence) {
    Dialogs::MsgBox("You have edited this Destination " + QString::number(sequence) +
                        " times.  Contact Tolvane with this message.",
                    Msg::OKOnly);
}

// Serial 1234 with sequence 7 gives 1234007. The sum is made in 64 bits so that the range test
// sees the true value; the largest that fits is serial 2147483 with sequence 647.
int32_t IDSequenceOf(int32_t serial, int32_t sequence) {
    int64_t id = int64_t(serial) * 1000 + sequence;
    if (id > std::numeric_limits<int32_t>::max())
        throw DataError(ErrNo::Overflow, "Overflow");
    return int32_t(id);
}

void Fill(Recordset &rs, const Entry &e) {
    const std::pair<const char *, const QString *> texts[] = {
        {"FullName", &e.FullName}, {"Addr1", &e.Addr1}, {"Addr2", &e.Addr2}, {"City", &e.City},
        {"State", &e.State},       {"Zip", &e.Zip},     {"Phone", &e.Phone}, {"Lookup", &e.Lookup}};
    for (const auto &[name, text] : texts) {
        RecordsetField fld(rs, name);
        SHARED_FieldUtilities::SetTextField(*text, fld);
    }
    rs.SetField("Active", Value::Bool(e.Active));
    // A negative zone means none and is stored as Null; zone 0 is stored as 0.
    rs.SetField("ZoneNumber", e.ZoneNumber < 0 ? Value() : Value::Long(e.ZoneNumber));
}
} // namespace

// EditIDSequence above 0 adds a version to that destination; otherwise a new destination starts at
// sequence 1. IDSequence is meaningful only when the outcome is Saved.
Outcome Save(int32_t EditIDSequence, const Entry &entry, int32_t &IDSequence,
             std::optional<int32_t> LoadedChange) {
    using namespace MSAccessLayerShared;
    // A connection of the save's own: its write has the counter file attached.
    DbPtr db = SqliteDb::Open(MSAccessLayerKVT::DatabasePath(DestsDb));
    // Its look-up before the write waits out a held file and names it.
    OpenConnections::WaitsOutHeldFiles(*db);
    int32_t serial = 0, change = 0;
    std::vector<int32_t> olderChanges;
    if (EditIDSequence > 0) {
        SqliteResult found = db->Query("Select SerialNumber from Destination where IDSequence = ?",
                                       {Value::Long(EditIDSequence)});
        if (found.rows.empty()) {
            Dialogs::MsgBox("Destination Sequence ID" + QString::number(EditIDSequence) +
                                " not found !",
                            Msg::OKOnly);
            return Outcome::NotFound;
        }
        serial = found.rows[0][0].IsNull() ? 0 : found.rows[0][0].ToLong();
        // Told before anything is written; the number is read again below,
        // where no other workstation can take it meanwhile.
        int32_t next = MSAccessLayerKVT::NextDestinationSequenceOn(*db, serial);
        // Versions 801 to 999 bring a warning and are still saved; 1000 is refused. The messages
        // stand outside the write, so a repeated try cannot show them twice.
        if (next > LastSequence) {
            RefuseLastVersion();
            return Outcome::Refused;
        }
        if (next > WarnAboveSequence)
            WarnManyVersions(next);
    }

    int32_t sequence = 1;
    bool changedElsewhere = false;
    // Run again whole should its commit be refused: nothing of a try
    // refused is kept.
    const int32_t serialRead = serial;
    HeldFile::RunWrite([&] {
        // A refused try may already have set these three. The list above all must be emptied, or
        // its numbers would be added a second time.
        serial = serialRead;
        change = 0;
        olderChanges.clear();
        WriteTransaction transaction(*db, WithCounters{});
        // Checked inside the transaction, so no other save can slip in between the check and the
        // write. Without a LoadedChange there is no check.
        changedElsewhere =
            EditIDSequence > 0 && LoadedChange &&
            !RowChangeCheck::Unchanged(*db, "Destination", Value::Long(serial), *LoadedChange);
        if (EditIDSequence > 0)
            sequence = MSAccessLayerKVT::NextDestinationSequenceOn(*db, serial);
        // Past the last version, or changed elsewhere, the transaction ends unused.
        if (!changedElsewhere && sequence <= LastSequence) {
            // The numbers are taken inside the write: the new version's,
            // then one for each older version it makes inactive.
            int32_t newSerial = 0;
            // A change number is taken for either kind of save, a serial only for a new
            // destination.
            TakeNumberIn(*db, DestinationTable, change, newSerial, EditIDSequence <= 0);
            if (EditIDSequence <= 0)
                serial = newSerial;
            else if (const int32_t older =
                         MSAccessLayerKVT::CountActiveDestinationVersions(*db, serial);
                     older > 0) {
                // Counted before the new row is added, so that row is not among them. Two older
                // versions with first 51 get 51 and 52.
                const int32_t first = TakeChangeNumbersIn(*db, DestinationTable, older);
                for (int32_t i = 0; i < older; ++i)
                    olderChanges.push_back(first + i);
            }
            Recordset rs;
            // No row can meet both conditions, so the recordset opens empty and serves only to add
            // one.
            rs.Open(db, "Select * from Destination where IDSequence=1 AND IDSequence=2");
            rs.AddNew();
            rs.SetField("SerialNumber", Value::Long(serial));
            rs.SetField("Sequence", Value::Integer(int16_t(sequence)));
            rs.SetField("ChangeNumber", Value::Long(change));
            IDSequence = IDSequenceOf(serial, sequence);
            rs.SetField("IDSequence", Value::Long(IDSequence));
            Fill(rs, entry);
            rs.Update();
            rs.Close();
            // One save, one transaction: a failure here leaves no second
            // active version behind.
            MSAccessLayerKVT::DeactivateOtherDestinationVersions(*db, serial, int16_t(sequence),
                                                                 olderChanges, change);
            transaction.Commit();
        }
    });
    // Tested before the sequence, so a row changed elsewhere is reported as that even when its
    // versions have also run out.
    if (changedElsewhere)
        return Outcome::ChangedElsewhere;
    // Reached when another workstation took the last version after the first check: that check saw
    // 999 free, the read inside the write found 1000.
    if (sequence > LastSequence) {
        RefuseLastVersion();
        return Outcome::Refused;
    }
    return Outcome::Saved;
}

QString FilledLookup(const QString &Lookup, const QString &FullName, const QString &Addr1) {
    if (!Lookup.trimmed().isEmpty())
        return Lookup;
    // Trimmed again after the cut: "First National Bank" is cut to "First National " and with "12
    // Elm St" gives "First National 12 Elm St".
    return FullName.trimmed().left(15).trimmed() + " " + Addr1;
}

QString PhoneForMaskedBox(const QString &Phone) {
    // Three blanks take the place of the area code, so "5551234" fills the last seven of ten
    // places.
    return Phone.size() == 7 ? "   " + Phone : Phone;
}

QString PhoneFromMaskedBox(const QString &DisplayText, QChar PromptChar) {
    bool filled = false;
    for (QChar ch : DisplayText)
        filled = filled || ch.isLetterOrNumber();
    // A box with only prompts and punctuation counts as empty. Otherwise prompts become blanks and
    // each digit keeps its place: with "_" as prompt, "(___) 555-1234" gives "(   ) 555-1234".
    if (!filled)
        return QString();
    QString phone = DisplayText;
    phone.replace(PromptChar, u' ');
    return phone;
}

} // namespace DestinationVersions
