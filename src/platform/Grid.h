#pragma once
// The grid of every list and editing window: a QTableWidget behind the
// properties and events the windows were written against.
//
// Rows and columns are counted as the windows count them: row 0 is the
// heading row when FixedRows is 1, and Rows includes it. The heading row is
// shown as the table's horizontal header; FixedRows is 0 or 1. Fixed columns
// are ordinary columns that cannot be edited and are painted grey.
//
// Cell text is what the program stores in the cell (TextMatrix). In a column
// with a combo list of the form "#id;text|#id;text" the cell holds the id and
// shows the text (TextDisplay); a plain list "a|b|c" is offered as choices.
//
// Edit events, in the order they happen for one user edit:
//   BeforeEdit(row, col, &cancel)  cancel vetoes the edit (also for check cells)
//   StartEdit(row, col)
//   ChangeEdit()                   each change of the editor's text (EditText)
//   ValidateEdit(row, col, &text, &cancel)
//                                  the typed text is about to be stored; a
//                                  handler may change what is stored, or
//                                  cancel: the editor then stays open on the
//                                  cell with the typed text, for correction
//   CellChanged(row, col)          the stored text changed
//   AfterEdit(row, col)
// CellChanged also fires when the program writes a cell's text or check
// state, but never when the write leaves the value as it was.
//
// A click on a cell of the selected row opens its editor once it is sure
// no double click follows; a key typed before then opens it at once. Every
// key typed reaches the editor in order, and the first replaces the cell's
// text however the editor was opened (see GridEditing.cpp). A click on a
// cell whose editor is open but not yet typed in (the editor Tab opens on
// the next cell, or one an earlier click opened) is a click on the cell
// too: its text stays whole for the first key to replace. In a grid that
// edits, a key typed on a cell that refuses editing goes nowhere: it neither
// searches the list nor moves to another row.
//
// A text its cell cuts (in a column sized narrower than the text) shows
// whole in a tooltip.
//
// Tab and Shift+Tab move from cell to cell and leave the grid from its last
// (first) cell; Ctrl+Tab and Ctrl+Shift+Tab leave it from any cell, so the
// keyboard reaches the window's other controls.
//
// A text typed in an open editor is never dropped by a close of the grid's
// window, however the close comes (a button, the window manager, the exit,
// a close held during a wait and carried out after it): the close first
// stores it as leaving the cell does (ValidateEdit ... AfterEdit). Should
// the text be refused, EditKeptAtClose asks whether to close all the same;
// unless a handler says so the window stays, the editor open on the text.
#include <QColor>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>
#include <vector>

class QKeyEvent;

class Grid : public QTableWidget {
    Q_OBJECT
  public:
    // Check cells, as the grid constants: no box, ticked, not ticked.
    enum CheckState { NoCheckbox = 0, Checked = 1, Unchecked = 2 };
    // Editable: 0 none, 1 keyboard only, 2 keyboard and mouse.
    enum EditMode { EditNone = 0, EditKbd = 1, EditKbdMouse = 2 };
    // SelectionMode: 0 free (cells), 1 whole rows.
    enum SelMode { SelFree = 0, SelByRow = 1 };

    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // --- shape -------------------------------------------------------------
    int Rows() const;
    void SetRows(int rows); // keeps FixedRows; never below it
    int Cols() const { return columnCount(); }
    void SetCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int n); // 0 or 1
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int n);

    // --- cells -------------------------------------------------------------
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString &text);
    // The text shown: for a "#id;text" combo column the text of the cell's id.
    QString TextDisplay(int row, int col) const;
    // A row from TAB-separated texts, appended (row -1) or inserted at row.
    void AddItem(const QString &tabbedTexts, int row = -1);
    void RemoveItem(int row);
    // Empties the data rows' cells (keeps the heading row and the shape).
    void ClearData();

    CheckState CellChecked(int row, int col) const;
    void SetCellChecked(int row, int col, CheckState state);

    QColor CellBackColor(int row, int col) const;                 // invalid when the grid's own
    void SetCellBackColor(int row, int col, const QColor &color); // invalid: the grid's own
    QColor CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, const QColor &color);
    void SetCellFontBold(int row, int col, bool bold);
    bool CellFontBold(int row, int col) const;
    // Alignment of one cell or a whole column (Qt::Alignment flags).
    void SetCellAlignment(int row, int col, Qt::Alignment align);
    void SetColAlignment(int col, Qt::Alignment align);

    // Any extra value the program keeps with a row (RowData) or cell.
    QVariant RowData(int row) const;
    void SetRowData(int row, const QVariant &data);

    // Spans: the cell at row, col covers rows x cols cells.
    void SetCellSpan(int row, int col, int rows, int cols);

    // --- grid colours ------------------------------------------------------
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor &c);
    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor &c);
    QColor BackColorSel() const { return m_backColorSel; }
    void SetBackColorSel(const QColor &c);
    QColor ForeColorSel() const { return m_foreColorSel; }
    void SetForeColorSel(const QColor &c);
    QColor BackColorFixed() const { return m_backColorFixed; }

    // --- columns and rows --------------------------------------------------
    QString ColKey(int col) const;
    void SetColKey(int col, const QString &key);
    int ColIndex(const QString &key) const; // -1 when no column has the key
    bool ColHidden(int col) const { return isColumnHidden(col); }
    void SetColHidden(int col, bool hidden);
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    // Twips; for the last column its own width, however wide ExtendLastCol draws it.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int RowHeight(int row) const; // twips
    void SetRowHeight(int row, int twips);
    int Width() const; // twips, the whole control
    // Combo list of a column: "#1;One|#2;Two" (ids and texts) or "a|b|c".
    QString ColComboList(int col) const;
    void SetColComboList(int col, const QString &list);
    // Sizes columns col1..col2 to their contents. When the shown columns
    // then need more than the grid's width, the fitted columns holding
    // several words per cell are narrowed, the widest first, and their text
    // wraps onto more lines (rows grow to hold it): never below the heading
    // or the longest word. A column past the grid's right edge is otherwise
    // seen only by scrolling. The grid fits them again when its width
    // changes, and fits a column again whenever what it shows changes (a
    // typed or written text, a row added, removed or shown), once the
    // changes of the moment are done (a fill: at its end, see Redraw);
    // then ColumnsRefitted is emitted. A column sized since (SetColWidth,
    // or by the user) keeps its width.
    // A fit measures the rows in view, the rows written since the last fit
    // while they are few, and an even sample of the rest, as many however
    // long the list (a short list: every row); a row that comes into view
    // later widens its column, or grows to show its wrapped text, if it
    // needs to. So no cell in view is cut, and no fit costs more for a
    // longer list.
    void AutoSize(int col1, int col2);
    // Pixels: what the shown columns need as fitted, unwrapped, and what
    // the grid has for them (its inside, less a vertical scroll bar).
    int ColumnsNeed() const;
    int ColumnsRoom() const;
    // Every shown row as high as its tallest cell, wrapped text included,
    // whether or not its columns are in view.
    void FitRowsToContents();
    // The pieces a text wraps into at most: its words, the first with the
    // spaces before it.
    static QStringList WrapPieces(const QString &text);

    // --- current cell and selection ----------------------------------------
    int Row() const; // -1 when none
    int Col() const;
    void SetRow(int row);
    void SetCol(int col);
    int TopRow() const;
    void SetTopRow(int row);
    bool IsEditing() const { return m_editor != nullptr; }
    QString EditText() const; // the open editor's text

    // --- behaviour (the names of the set-up procedures) --------------------
    int SelectionModeValue() const { return m_selectionMode; }
    void SetSelectionModeValue(int mode);
    bool AllowSelection() const { return m_allowSelection; }
    void SetAllowSelection(bool allow);
    int Editable() const { return m_editable; }
    void SetEditable(int mode);
    int DataMode() const { return m_dataMode; }
    void SetDataMode(int mode) { m_dataMode = mode; }
    bool ExtendLastCol() const { return m_extendLastCol; }
    void SetExtendLastCol(bool extend);
    int ExplorerBar() const { return m_explorerBar; } // 1: a heading click sorts
    void SetExplorerBar(int v) { m_explorerBar = v; }
    int AutoSearch() const { return m_autoSearch; } // 1: typing searches the column
    void SetAutoSearch(int v) { m_autoSearch = v; }
    int AllowUserResizing() const { return m_allowUserResizing; }
    void SetAllowUserResizing(int v);
    int AllowUserFreezing() const { return m_allowUserFreezing; }
    void SetAllowUserFreezing(int v) { m_allowUserFreezing = v; }
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool wrap) { setWordWrap(wrap); }
    // Off while the program fills the grid: nothing is drawn, and no column
    // is fitted again until it is on again, once for the whole fill
    // however often window events run during it.
    bool Redraw() const { return !m_filling; }
    void SetRedraw(bool on);

    // Sorts the data rows by a column: numbers by value and before texts,
    // other text without
    // case; stable. Rows keep their colours, checks and RowData.
    void Sort(int col, bool ascending = true);

    // The key code and shift state of a key event, as the windows' key
    // handlers take them (PageUp 33, PageDown 34, Up 38, Down 40, T 84, F5
    // 116; shift 1 Shift, 2 Ctrl, 4 Alt).
    static int VbKeyCode(const QKeyEvent *e);
    static int VbShift(const QKeyEvent *e);

    // Qt model row of a grid row (the heading row has none: -1).
    int ModelRow(int row) const { return row - m_fixedRows; }

    // Starts editing the current cell as a user would (with the veto).
    bool EditCell();
    // Stores the open editor's text as leaving its cell does and closes the
    // editor; false when the text was refused (the editor stays open on it).
    // True when no editor is open.
    bool CommitEdit();
    // CommitEdit for every grid of Window: false when one refused its text.
    // What a window that asks before it closes (CloseQuery) is asked about
    // includes the texts typed in its grids.
    static bool CommitEditsOf(QWidget *window);
    // Whether the editor's text is being stored for a close of the window.
    bool Closing() const { return m_closing; }
    // The view's search of the list for typed text; a grid that edits
    // searches nothing.
    void keyboardSearch(const QString &search) override;

  signals:
    void BeforeEdit(int row, int col, bool *cancel);
    void StartEdit(int row, int col);
    void ChangeEdit();
    void ValidateEdit(int row, int col, QString *text, bool *cancel);
    void AfterEdit(int row, int col);
    // The window is closing and the open editor's text was refused: a
    // handler that sets *close lets the window close, the text given up.
    void EditKeptAtClose(int row, int col, bool *close);
    void CellChanged(int row, int col);
    void RowColChange();
    // Key down while the grid (not an editor) has the focus; a handler that
    // sets *keyCode to 0 consumes the key.
    void KeyDown(int *keyCode, int shift);
    // Key down in an open cell editor.
    void KeyDownEdit(int row, int col, int *keyCode, int shift);
    // A cell's editor made, before it shows the cell's text.
    void EditorCreated(QWidget *editor, int row, int col);
    void AfterSort(int col);
    // Fitted columns were fitted again after what they show changed.
    void ColumnsRefitted();
    void Click();
    void DblClick();

  protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

  private:
    friend class GridDelegate;
    QTableWidgetItem *ItemAt(int row, int col) const; // nullptr for the heading row
    QTableWidgetItem *EnsureItem(int row, int col);
    QTableWidgetItem *HeaderItem(int col);
    // The width (pixels) the column's heading needs; 0 without one.
    int HeadingWidth(int col) const;
    bool IsFixedCell(int row, int col) const;
    void ApplyFixedLook(int row, int col);
    void CommitFromEditor(int row, int col, const QString &text);
    void ToggleCheck(int row, int col);
    void ApplyHeaderVisibility();
    void SetUpEditing();
    void EditorOpened(QWidget *editor, int row, int col);
    // Disconnects the grid from the last editor it opened.
    void DropEditorLinks();
    // The window is closing with an editor open: its text is stored, or,
    // refused, kept unless EditKeptAtClose gives it up. True when the
    // window stays.
    bool StaysForEdit();
    // The timer of a click on a selected cell ran out: its editor opens.
    void OpenClickedCell();
    // A key while a click's editor waits ends the wait. Backspace or
    // Delete opens the editor here and goes into it (true); any other key
    // is left to the view, which opens the editor with a typed text.
    bool TypeIntoClickedCell(QKeyEvent *e);
    // A mouse event on the open editor before a key has reached it: the
    // click is the cell's, and the editor keeps its whole text selected
    // (true: the event is taken).
    bool ClickOnUntypedEditor(QEvent *event);
    void UpdateStretch();
    int LastVisibleCol() const; // the column ExtendLastCol widens; -1 when none
    // The pixels a shown column takes of the grid's width: for the last
    // column under ExtendLastCol its own width, not the filler.
    int OwnWidth(int col) const;
    // The least width (pixels) of a column whose text wraps: its heading,
    // its longest word, a cell that does not wrap.
    int LeastWrappedWidth(int col, const std::vector<int> &rows) const;
    // Narrows fitted columns until all lie within the grid (see AutoSize).
    void KeepColumnsInView();
    // Sizes one column to its heading and its cells in the given rows.
    void FitColumn(int col, const std::vector<int> &rows);
    // The width (pixels) the column's cells in the given rows need.
    int MeasuredWidth(int col, const std::vector<int> &rows) const;
    // The Qt model rows a fit measures (see AutoSize), in order.
    std::vector<int> MeasuredRows() const;
    // The first and last Qt model rows in view; -1, -1 without rows.
    std::pair<int, int> RowsInView() const;
    // A column's shown texts changed (-1: every column's), in the Qt model
    // rows firstRow..lastRow when known: it is fitted again once the
    // program is back in the event loop, or at the end of a fill.
    void ContentsChanged(int col, int firstRow = -1, int lastRow = -1);
    // Runs step once the program is back in the event loop, once however
    // often it is asked for meanwhile (pending: asked for, not yet run).
    void Later(bool &pending, void (Grid::*step)());
    void QueueRefit();
    void RefitChangedColumns();
    // The rows in view changed (a scroll, a resize): their cells are
    // measured once the program is back in the event loop.
    void QueueViewCheck();
    void CheckRowsInView();
    bool UserSized(int col) const;
    // A column the grid fitted, shown and not sized since.
    bool Refittable(int col) const;
    // One row as high as its tallest cell; the rows in view so.
    void FitRowHeight(int row);
    void FitRowsInView();
    // True when Tab (Next) or Shift+Tab would wrap round from the current cell.
    bool AtTabEnd(bool next);
    bool LeaveGrid(bool next);

    // The widths AutoSize gave (pixels; -1: not fitted, or set since), the
    // widths last given to those columns to keep them in view, and whether
    // columns were narrowed to wrap within the grid.
    std::vector<int> m_fittedPx;
    std::vector<int> m_keptPx;
    bool m_wrappedForRoom = false;
    // Columns whose shown texts changed since they were last fitted, and
    // the rows written meanwhile (unless too many to measure).
    std::vector<bool> m_changed;
    std::vector<int> m_changedRows;
    bool m_changedRowsTooMany = false;
    bool m_refitPending = false;
    bool m_viewCheckPending = false;
    // Redraw is off: a fill is running.
    bool m_filling = false;
    // Rows are as high as their wrapped texts, each fitted as it comes
    // into view.
    bool m_rowsFollowTexts = false;
    // How many rows a fit samples besides those in view, and the most rows
    // counted as in view.
    static constexpr int SampledRows = 200;
    static constexpr int MostRowsInView = 200;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    int m_editable = EditNone;
    int m_dataMode = 0;
    int m_selectionMode = SelFree;
    bool m_allowSelection = true;
    bool m_extendLastCol = false;
    int m_explorerBar = 0;
    int m_autoSearch = 0;
    int m_allowUserResizing = 0;
    int m_allowUserFreezing = 0;
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
    QColor m_backColorSel;
    QColor m_foreColorSel;
    QColor m_backColorFixed = QColor(0xC0, 0xC0, 0xC0);
    std::vector<QString> m_colKeys;
    std::vector<QString> m_comboLists;
    std::vector<Qt::Alignment> m_colAlign;
    std::vector<int> m_colTwips;
    QWidget *m_editor = nullptr;
    int m_editRow = -1;
    int m_editCol = -1;
    bool m_editRefused = false; // the open editor's text was just refused
    bool m_closing = false;     // the editor's text is stored for a close
    // The window whose close first stores the open editor's text.
    QPointer<QWidget> m_closingWindow;
    // A key has reached the open editor; a click on it that began before
    // then is still under way (its moves and release are the cell's too).
    bool m_editTyped = false;
    bool m_clickOnCell = false;
    // The grid's links to the last editor it opened (its signals, its
    // key filter), dropped when it closes or the grid goes.
    std::vector<QMetaObject::Connection> m_editorLinks;
    QPointer<QWidget> m_linkedEditor;
    // A click on a cell of the selected row: the cell, and the wait for a
    // double click before its editor opens.
    QPersistentModelIndex m_clickedCell;
    QTimer m_clickEdit;
};

// The choices of a combo list "#id;text|..." or "a|b|c": (id, text) pairs;
// a plain list gives each text as its own id. Items may also be joined by
// " |" (a blank, then the bar), as the program's list builders write them.
std::vector<std::pair<QString, QString>> ParseComboList(const QString &list);
