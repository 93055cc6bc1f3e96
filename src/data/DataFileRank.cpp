#include "data/DataFileRank.h"
#include "data/DataGlobals.h"
#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <vector>

namespace DataFileRank {
namespace {
// A file's place by its name alone.
int ByName(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    const QStringList &files = Files();
    for (int i = 0; i < files.size(); ++i)
        if (files[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Whether the file lies in the data folder itself, however either path is
// written (relative, through "..", through a link): both folders compared as
// the file system resolves them.
bool InDataFolder(const QString &path) {
    const QString data = QFileInfo(KVTGlobals::DataPath).canonicalFilePath();
    if (data.isEmpty())
        return false;
    return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() == data;
}
} // namespace

const QStringList &Files() {
    static const QStringList files = {
        QStringLiteral("LinkedDB.kv3"), QStringLiteral("Jobs.kv3"),
        QStringLiteral("Dests.kv3"),    QStringLiteral("Invoices.kv3"),
        QStringLiteral("Clients.kv3"),  QStringLiteral("SchdJobs.kv3"),
        QStringLiteral("Drivers.kv3"),  QStringLiteral("Prices.kv3"),
        QStringLiteral("Defaults.kv3"), QStringLiteral("ExternalJobs.kv3"),
        QStringLiteral("ChgNums.kv3"),
    };
    return files;
}

int Of(const QString &path) {
    const int rank = ByName(path);
    // LinkedDB.kv3 is the workstation's own, kept beside its settings: no
    // copy of it is ever made, so its name alone says which it is.
    if (rank <= 0)
        return rank;
    return InDataFolder(path) ? rank : -1;
}

QStringList Sorted(QStringList paths) {
    // A file outside the rank takes the counter file's place; the counter
    // file moves one on. Each file judged once: judging reads the disk.
    const int counters = int(Files().size()) - 1;
    std::vector<std::pair<int, QString>> keyed;
    keyed.reserve(size_t(paths.size()));
    for (const QString &p : paths) {
        const int r = Of(p);
        keyed.emplace_back(r < 0 ? counters : (r == counters ? r + 1 : r), p);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    paths.clear();
    for (auto &[key, p] : keyed)
        paths << p;
    return paths;
}
} // namespace DataFileRank
