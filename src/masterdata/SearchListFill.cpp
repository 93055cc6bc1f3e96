/*
 * Copies a recordset into a grid, adding a row for each record as it moves forward, so the record
 * count need not be known; an empty recordset leaves the heading row alone.
 */
#include "masterdata/SearchListFill.h"
#include "data/Recordset.h"
#include "platform/Grid.h"
#include "shared/sWebBrowserCode.h"

namespace SearchListFill {

void Load(Grid *List, Recordset &RS) {
    List->SetRedraw(false);
    List->SetFixedRows(1);
    List->SetRows(1);
    List->SetCols(RS.FieldCount());
    for (int c = 0; c < RS.FieldCount(); ++c)
        List->SetTextMatrix(0, c, RS.FieldName(c));
    int row = 1;
    for (; !RS.Eof(); RS.MoveNext(), ++row) {
        List->SetRows(row + 1);
        for (int c = 0; c < RS.FieldCount(); ++c)
            List->SetTextMatrix(row, c, sWebBrowserCode::NullToEmpty(RS.Field(c)));
    }
    List->SetRedraw(true);
}

} // namespace SearchListFill
