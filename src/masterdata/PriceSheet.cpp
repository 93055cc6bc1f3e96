/*
 * Turns the zone, priority and price tables into the rows and columns of one base zone's sheet,
 * and prints a grid handed to it. Build works in two passes, because the set of priority columns
 * is known only once every link has been seen. The levels it returns are serial numbers, for which
 * PriceList holds the texts. Draw reads no data itself: it takes finished headings, texts and
 * widths.
 */
#include "masterdata/PriceSheet.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "platform/PrintDocument.h"
#include "shared/SharedFormats.h"
#include <algorithm>
#include <utility>

namespace PriceSheet {

namespace {
constexpr int16_t PricesDb = 104;

// Reads Null as 0, so a sum over nothing but Null levels comes out as 0 and Build drops it as no
// price.
int32_t LongOrZero(const Value &v) {
    return v.IsNull() ? 0 : v.ToLong();
}

// A query of Prices.kv3 read whole.
SqliteResult Read(const QString &sql, const std::vector<Value> &params = {}) {
    return MSAccessLayerShared::DBHandles(MSAccessLayerKVT::OpenDB(PricesDb))->Query(sql, params);
}

// "#serial;text" entries joined by "|".
QString ListOf(const QString &sql, const QString &field, bool money) {
    QStringList entries;
    const SqliteResult rows = Read(sql);
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const Value &v = rows.At(i, field);
        const QString text =
            money ? SharedFormats::PriceText(v.IsNull() ? Currency() : v.ToCurrency())
                  : (v.IsNull() ? QString() : v.ToText());
        // Serials 1 "North" and 2 with a Null name give "#1;North|#2;".
        entries << "#" + QString::number(LongOrZero(rows.At(i, "SerialNumber"))) + ";" + text;
    }
    return entries.join('|');
}
} // namespace

Sheet Build(int32_t BaseZone) {
    // One row per (pair, priority); the sum stands for the level, as a pair
    // has one link per priority.
    const SqliteResult rows =
        Read("SELECT G.ZoneA AS ZoneA, G.ZoneB AS ZoneB, Z.Priority AS Priority, "
             "SUM(Z.PriceLevel) AS Level FROM ZonePriorityPrice Z "
             "LEFT JOIN ZoneGrid G ON Z.ZoneGrid = G.SerialNumber "
             "WHERE Z.ZoneGrid IN (SELECT SerialNumber FROM ZoneGrid WHERE ZoneA = ? OR ZoneB = ?) "
             "GROUP BY G.ZoneA, G.ZoneB, Z.Priority ORDER BY G.ZoneA, G.ZoneB, Z.Priority",
             {Value::Long(BaseZone), Value::Long(BaseZone)});
    Sheet sheet;
    sheet.BaseZone = BaseZone;
    struct Link {
        int32_t a, b, priority, level;
    };
    // Example: links (1,2) priority 3 level 7 and (1,5) priority 1 level 4 give Priorities {1,3},
    // then Levels {0,7} and {4,0}.
    std::vector<Link> links;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        Link l{LongOrZero(rows.At(i, "ZoneA")), LongOrZero(rows.At(i, "ZoneB")),
               LongOrZero(rows.At(i, "Priority")), LongOrZero(rows.At(i, "Level"))};
        if (l.level == 0)
            continue;
        links.push_back(l);
        if (std::find(sheet.Priorities.begin(), sheet.Priorities.end(), l.priority) ==
            sheet.Priorities.end())
            sheet.Priorities.push_back(l.priority);
    }
    // Must come before any line is made, as a level's place in Levels is its priority's place in
    // this list.
    std::sort(sheet.Priorities.begin(), sheet.Priorities.end());
    for (const Link &l : links) {
        // The query's ORDER BY puts the links of a pair next to each other, so comparing with the
        // last line is enough to find its row.
        if (sheet.Lines.empty() || sheet.Lines.back().ZoneA != l.a ||
            sheet.Lines.back().ZoneB != l.b)
            sheet.Lines.push_back({l.a, l.b, std::vector<int32_t>(sheet.Priorities.size(), 0)});
        // The search cannot miss: the first pass entered the priority of every link it kept.
        const auto at = std::find(sheet.Priorities.begin(), sheet.Priorities.end(), l.priority);
        sheet.Lines.back().Levels[at - sheet.Priorities.begin()] = l.level;
    }
    return sheet;
}

QString PriceList() {
    return ListOf("SELECT SerialNumber, Price FROM PriceLevel ORDER BY SerialNumber", "Price",
                  true);
}

QString ZoneList() {
    return ListOf("SELECT SerialNumber, Name FROM ZoneName ORDER BY SerialNumber", "Name", false);
}

QString PriorityHeading(int32_t Priority) {
    const SqliteResult rows =
        Read("SELECT Name FROM Priority WHERE SerialNumber = ?", {Value::Long(Priority)});
    if (rows.rows.empty())
        return "Priority " + QString::number(Priority);
    // A row with a Null name gives an empty heading, not the numbered one.
    const Value &name = rows.At(0, "Name");
    return name.IsNull() ? QString() : name.ToText();
}

void Draw(PrintDocument &doc, const QString &CompanyName, const QString &ZoneName,
          const QStringList &Headings, const std::vector<QStringList> &Rows,
          const std::vector<double> &ColumnTwips) {
    doc.SetDocName("KVT Customer Price Sheet");
    doc.SetHeaderFont(doc.Font());
    doc.SetHeader("|" + CompanyName + " Price Sheet\nfor Zone " + ZoneName);
    doc.SetMarginLeft(QStringLiteral("1in"));
    doc.SetMarginRight(QStringLiteral("1in"));
    doc.StartDoc();
    if (!Headings.isEmpty()) {
        QStringList format;
        for (int c = 0; c < Headings.size(); ++c) {
            // A column without a given width gets 1440 twips, one inch. Four headings with widths
            // 2000, 2000 and 900 give "<2000|<2000|>900|>1440".
            const double width = c < int(ColumnTwips.size()) ? ColumnTwips[c] : 1440;
            format << (c < 2 ? "<" : ">") + QString::number(qRound(width));
        }
        doc.AddTable(format.join('|'), Headings, Rows);
    }
    doc.EndDoc();
}

} // namespace PriceSheet
