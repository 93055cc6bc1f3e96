#pragma once
// Fills a read-only result list from a recordset just opened (from its
// current row on): a heading row of
// the query's column names, then one row of display text per record
// (Null shows as empty), with drawing suspended while it fills.
class Grid;
class Recordset;

namespace SearchListFill {
void Load(Grid *List, Recordset &RS);
} // namespace SearchListFill
