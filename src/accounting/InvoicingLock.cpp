#include "accounting/InvoicingLock.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"

namespace InvoicingLock {

namespace {
bool g_held = false;

QString StationPrefix() {
    return QStringLiteral("Station: ") + KVTGlobals::DbUserName + QStringLiteral(" @ ");
}

// Runs f while this program holds the counter file exclusively.
template <typename F> auto Exclusively(F f) {
    auto db = SqliteDb::Open(MSAccessLayerShared::ChgNumsPath());
    db->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        auto result = f();
        db->Exec(QStringLiteral("COMMIT"));
        return result;
    } catch (...) {
        try {
            db->Exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}
} // namespace

QString MarkerText() {
    return StationPrefix() + SharedFormats::GeneralDate(DayCount::Now());
}

QString Current() {
    return SharedSubs::GetStatusSetting(Key);
}

bool HeldHere() {
    return g_held;
}

Result TryTake(bool force, const QString &expected) {
    Result r = Exclusively([&] {
        Result found;
        found.Marker = Current();
        const bool free = found.Marker.isEmpty() || (force && found.Marker == expected);
        if (free) {
            SharedSubs::SetStatusSetting(Key, MarkerText());
            found.outcome = Outcome::Taken;
        } else if (!g_held && found.Marker.startsWith(StationPrefix())) {
            found.outcome = Outcome::Stale;
        } else {
            found.outcome = Outcome::Busy;
        }
        return found;
    });
    if (r.outcome == Outcome::Taken)
        g_held = true;
    return r;
}

void Release() {
    if (!g_held)
        return;
    g_held = false;
    Exclusively([] {
        SharedSubs::SetStatusSetting(Key, QString());
        return 0;
    });
}

Guard::Guard() {
    Result r = TryTake();
    if (r.outcome == Outcome::Stale) {
        const int answer = Dialogs::MsgBox(
            QStringLiteral("The invoicing marker says this station is invoicing (") + r.Marker +
                QStringLiteral("), but no invoicing is running here: a run ended without "
                               "clearing it.  Clear the marker and go on?"),
            Msg::YesNo | Msg::Question | Msg::DefaultButton2);
        if (answer != Msg::Yes)
            return;
        r = TryTake(true, r.Marker);
    }
    if (r.outcome != Outcome::Taken) {
        Dialogs::MsgBox(QStringLiteral("Someone else is already invoicing! ") + r.Marker);
        return;
    }
    m_taken = true;
}

Guard::~Guard() {
    if (!m_taken)
        return;
    try {
        Release();
    } catch (const DataError &e) {
        Dialogs::MsgBox(QStringLiteral("The invoicing marker could not be cleared: ") +
                            e.Description,
                        Msg::Exclamation);
    }
}

} // namespace InvoicingLock
