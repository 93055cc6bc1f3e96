#include "data/DataFileRank.h"
#include <QFileInfo>
#include <algorithm>

namespace DataFileRank {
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
    const QString name = QFileInfo(path).fileName();
    const QStringList &files = Files();
    for (int i = 0; i < files.size(); ++i)
        if (files[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Sorted(QStringList paths) {
    // A file outside the rank takes the counter file's place; the counter
    // file moves one on.
    const int counters = int(Files().size()) - 1;
    auto key = [&](const QString &p) {
        const int r = Of(p);
        return r < 0 ? counters : (r == counters ? r + 1 : r);
    };
    std::stable_sort(paths.begin(), paths.end(),
                     [&](const QString &a, const QString &b) { return key(a) < key(b); });
    return paths;
}
} // namespace DataFileRank
