#pragma once
// "Edit Prices for Zone Pairs": a from-zone list, a to-zone list and, for
// the pair chosen in the two, every priority with its base (first-leg) and
// extra-leg price. A row whose prices differ from those read is marked and
// written when the selection leaves the pair and when the window closes;
// Copy and Paste carry the prices of one pair to another. A pair whose
// prices could not be read says so and is read again before its prices are
// typed, copied or pasted over: its blanks are not its prices.
//
// Price grid columns: 0 priority serial (hidden), 1 name, 2 base price,
// 3 extra-leg price, 4 changed mark "1" (hidden), 5 and 6 the copied prices
// (hidden).
#include "platform/Currency.h"
#include "platform/Value.h"
#include "shared/CloseQuery.h"
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class DataError;
class Grid;
class QLabel;

class frmPriceEdits : public QWidget, public CloseQuery {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }
    // Shows the window modeless, loading it when needed (the menu entry).
    static void Launch();

    Grid *vsfgFromZone;
    Grid *vsfgToZone;
    Grid *vsfgPrice;
    // 0 "Close Window", 1 "Cancel Changes", 2 "&Copy Prices", 3 "&Paste Prices".
    std::array<QPushButton *, 4> Command1;
    // Shown while the pair's prices could not be read.
    QLabel *lblPairNotRead;

    // Shows the prices of the selected pair (blank without one).
    void FillGrid();
    // Writes the marked rows of the pair shown, whose prices then count as
    // read; false after a message when the data file refused them (the
    // marks are then kept).
    bool WriteGrid();
    void Command1_Click(int Index);
    // Writes the edits; when they cannot be written, asks whether to lose them.
    bool QueryClose() override;
    void CloseAsked() override;

    // The zone a list stands on: column 0 of its current row, 0 without one.
    static int32_t SelectedZone(const Grid *list);

  protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmPriceEdits *Instance();
    frmPriceEdits();
    ~frmPriceEdits() override;
    void Form_Load();
    void SetupZoneList(Grid *list, const QString &heading);
    void ZoneChanged(Grid *list);
    // The stored base and extra-leg prices of a pair per price row (null
    // where it has no link); raises the data file's error.
    std::vector<std::array<Value, 2>> ReadPrices(int32_t from, int32_t to) const;
    // Shows the prices of the pair the lists select. A read given up shows
    // the pair blank as not read, or, Moving (the lists moved to it), is
    // told as not done and leaves the window on the pair shown before.
    void ShowSelectedPair(bool moving);
    // A move of the lists to another pair given up on E: the lists back on
    // the pair shown, and the step not done told (Typed: the edits of the
    // pair shown were not saved).
    void GiveUpMove(const DataError &e, bool typed);
    // A list's highlight moved: kept on the pair shown unless a move of the
    // list is under way.
    void ZoneSelectionChanged(Grid *list);
    // Both lists back on the pair the grid shows, current row and highlight.
    void PutListsBack();
    // Writes the marked rows of the pair shown (and makes the pair's row);
    // raises the data file's error, the marks then kept.
    void StoreMarkedRows();
    void PriceBeforeEdit(int row, int col, bool *cancel);
    void PriceValidateEdit(int row, int col, QString *text, bool *cancel);
    void PriceAfterEdit(int row, int col);
    // Says so and answers true when Text is no amount for price column Col.
    bool RefuseAmount(int col, const QString &text);
    bool HasMarks() const;
    // The base and extra-leg amounts a price row shows.
    std::array<Currency, 2> RowPrices(int row) const;
    // Marks the row when its prices differ from those read, and offers
    // Cancel Changes while any row is marked.
    void MarkRow(int row);
    // Reads the pair again when its prices could not be read; true when
    // the grid shows the pair's prices.
    bool PairRead();
    void PlaceControls();

    bool m_closeAsked = false; // the edits' question answered for this close
    int32_t m_fromZone = 0;    // the pair whose prices the grid shows
    int32_t m_toZone = 0;
    int m_fromRow = -1; // the list rows of that pair
    int m_toRow = -1;
    // Per grid row, as read or written: the amounts shown (a row differing
    // from them is marked) and the amounts stored, which a row writes back
    // exactly for an amount not changed.
    struct ReadRow {
        std::array<Currency, 2> shown, stored;
    };
    std::vector<ReadRow> m_read;
    bool m_pairUnread = false; // the pair's prices could not be read
    bool m_listsRead = false;  // the zones and priorities were read
    QString m_editBefore;      // a price cell's text when its edit began
    bool m_loading = true;
    bool m_restoring = false;
    static frmPriceEdits *s_instance;
};
