#pragma once
// The price sheet of one base zone, without a screen: one line for every
// zone pair that holds the base zone and has a price, in ascending order of
// (ZoneA, ZoneB), and one column for each priority priced on any of those
// pairs, in ascending order of the priority serial. A cell holds the price
// level serial of its pair and priority (0 when the pair has no price for
// it); the sheet shows each level's base price.
//
// A link whose level is 0 (a cleared price) counts as no price: it adds no
// column, and a pair with only such links has no line.
#include "platform/Currency.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <vector>

class PrintDocument;

namespace PriceSheet {

struct Line {
    int32_t ZoneA = 0;
    int32_t ZoneB = 0;
    std::vector<int32_t> Levels; // one per priority column; 0 none
};

struct Sheet {
    int32_t BaseZone = 0;
    std::vector<int32_t> Priorities; // the priority of each price column
    std::vector<Line> Lines;
};

// Reads the links of every pair that holds the base zone (one query of
// Prices.kv3) and lays them out as rows and priority columns.
Sheet Build(int32_t BaseZone);

// The display lists of the sheet's columns, "#serial;text" joined by "|":
// every level with its base price "$.00", every zone with its name.
QString PriceList();
QString ZoneList();
// The heading of a priority column: its Name, or "Priority n" when the
// priority has no row.
QString PriorityHeading(int32_t Priority);

// The printed sheet: the company name and the base zone's name in a centred
// two-line page header, then the grid's headings and texts as one table.
void Draw(PrintDocument &doc, const QString &CompanyName, const QString &ZoneName,
          const QStringList &Headings, const std::vector<QStringList> &Rows,
          const std::vector<double> &ColumnTwips);

} // namespace PriceSheet
