#pragma once
// Destination versions. A destination is never changed in place: each save
// adds a row with the destination's SerialNumber, the next Sequence (1 to
// 999) and IDSequence = SerialNumber x 1000 + Sequence, and leaves only that
// row active, so job stops keep the address version they were saved with.
#include <QString>
#include <cstdint>
#include <optional>

namespace DestinationVersions {

// What the editor's boxes hold for one save.
struct Entry {
    QString FullName, Addr1, Addr2, City, State, Zip, Phone, Lookup;
    bool Active = true;
    int32_t ZoneNumber = -1; // the chosen zone; -1 none (stored as Null)
};

enum class Outcome { Saved, NotFound, Refused, ChangedElsewhere };

// Saves Values as a new version of the destination whose version
// EditIDSequence was opened (0: a new destination) and sets IDSequence to
// the new row's. The next Sequence is read and the row added in one write
// transaction on Dests.kv3's own connection, so two workstations saving
// the same destination at once get two versions. NotFound: the opened
// version has gone ("Destination Sequence ID<n> not found !" shown).
// Refused: the destination has 999 versions (told; nothing written). Above
// 800 versions the user is warned and the save goes on. Database errors go
// to the caller. With LoadedChange (the highest change number among the
// destination's versions when the editor showed it) the save writes nothing
// and gives ChangedElsewhere when another version was saved since.
Outcome Save(int32_t EditIDSequence, const Entry &Values, int32_t &IDSequence,
             std::optional<int32_t> LoadedChange = std::nullopt);

// The lookup text the editor fills into an empty lookup box: the first 15
// characters of the name, trimmed, a blank and the first address line.
// A lookup that is not blank is returned as it is.
QString FilledLookup(const QString &Lookup, const QString &FullName, const QString &Addr1);

// A stored or given phone as the masked box takes it: a 7-character
// phone gets three blanks in front, an empty area code.
QString PhoneForMaskedBox(const QString &Phone);
// The phone to store from the masked box's shown text: the places left
// unfilled as blanks ("(   ) 555-1234"); empty when no place is filled.
QString PhoneFromMaskedBox(const QString &DisplayText, QChar PromptChar = u'_');

} // namespace DestinationVersions
