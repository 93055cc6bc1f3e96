#include "accounting/InvoicingLock.h"
#include "data/DataGlobals.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/FileLock.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include <QDir>
#include <memory>
#include <utility>

namespace InvoicingLock {

namespace {
// The lock of this program's run, held while it runs; the marker it wrote.
std::unique_ptr<FileLock> g_run;
QString g_marker;

QString StationPrefix() {
    return QStringLiteral("Station: ") + KVTGlobals::DbUserName + QStringLiteral(" @ ");
}

QString RunLockFile() {
    return QDir(KVTGlobals::DataPath).filePath(Key + QStringLiteral(".lock"));
}
} // namespace

QString MarkerText() {
    return StationPrefix() + SharedFormats::GeneralDate(DayCount::Now());
}

QString Current() {
    return SharedSubs::GetStatusSetting(Key);
}

bool HeldHere() {
    return g_run != nullptr;
}

Result TryTake(bool force, const QString &expected) {
    auto run = std::make_unique<FileLock>(RunLockFile());
    const QString marker = MarkerText();
    Result r;
    r.Marker =
        SharedSubs::ChangeStatusSetting(Key, [&](const QString &found) -> std::optional<QString> {
            // A run that is alive holds its lock, whatever its marker says.
            if (!run->TryLock()) {
                r.outcome = Outcome::Busy;
                return std::nullopt;
            }
            if (found.isEmpty() || (force && found == expected)) {
                r.outcome = Outcome::Taken;
                return marker;
            }
            // The run that wrote the marker has ended. Only this station's own
            // marker is offered for clearing; another station's stays refused.
            r.outcome = found.startsWith(StationPrefix()) ? Outcome::Stale : Outcome::Busy;
            run->Unlock();
            return std::nullopt;
        });
    if (r.outcome == Outcome::Taken) {
        g_run = std::move(run);
        g_marker = marker;
    }
    return r;
}

void Release() {
    if (!g_run)
        return;
    // The lock goes with the run even when the marker cannot be cleared: the
    // marker left behind is then offered as stale, never taken for a live run.
    const std::unique_ptr<FileLock> run = std::move(g_run);
    const QString mine = std::exchange(g_marker, QString());
    SharedSubs::ChangeStatusSetting(Key, [&](const QString &found) -> std::optional<QString> {
        if (found != mine)
            return std::nullopt; // not ours: another run's marker stays
        return QString();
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
