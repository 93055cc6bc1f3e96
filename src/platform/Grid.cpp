/*
 * Builds a grid with heading row, combo lists, check boxes and fitted columns on top of
 * QTableWidget. Row numbers count the heading: with one fixed row, row 0 is the horizontal header
 * and row 1 is table row 0. Changes of contents are noted in m_changed and m_changedRows and
 * handled later by one queued refit, which measures rows, sets widths and wraps texts when the
 * columns need more than the room. SetRedraw(false) holds that refit back until the fill is over.
 * Editors hand their texts back through GridDelegate.
 */
#include "platform/Grid.h"
#include "platform/Twips.h"
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <numeric>

namespace {
// The row's data sits under this role on the item in column 0, so it travels with the row when
// Sort moves the items.
constexpr int RowDataRole = Qt::UserRole + 1;

// An id missing from the list is shown as it is, and of entries with the same id the first wins.
QString ComboText(const QString &list, const QString &id) {
    for (const auto &[key, text] : ParseComboList(list))
        if (key == id)
            return text;
    return id;
}
} // namespace

// Splits a combo list into pairs of id and text. "#1;Open |#2;Closed" gives ("1", "Open") and
// ("2", "Closed"); an entry without "#" serves as both its id and its text, and so does the part
// after "#" when no semicolon follows.
std::vector<std::pair<QString, QString>> ParseComboList(const QString &list) {
    std::vector<std::pair<QString, QString>> out;
    if (list.isEmpty())
        return out;
    const QStringList entries = list.split('|');
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The program joins its items with " |": the blank before each bar
        // belongs to the separator, not to the item's id or text.
        QString entry = entries[i];
        if (i + 1 < entries.size() && entry.endsWith(' '))
            entry.chop(1);
        if (entry.startsWith('#')) {
            const int semi = entry.indexOf(';');
            if (semi < 0)
                out.emplace_back(entry.mid(1), entry.mid(1));
            else
                out.emplace_back(entry.mid(1, semi - 1), entry.mid(semi + 1));
        } else {
            out.emplace_back(entry, entry);
        }
    }
    return out;
}

// Editors for the cells: a combo box in a column with a combo list, a line
// edit elsewhere. What the user typed is handed to the grid, which stores it
// and raises the grid's own events.
class GridDelegate : public QStyledItemDelegate {
  public:
    explicit GridDelegate(Grid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString list = m_grid->ColComboList(index.column());
        // Cells under such a list store ids, so the text is looked up here. sizeHint uses this
        // option too, which is why columns are fitted to the shown text and not to the id.
        if (list.startsWith('#'))
            option->text = ComboText(list, index.data().toString());
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QWidget *editor = nullptr;
        const QString list = m_grid->ColComboList(index.column());
        if (!list.isEmpty()) {
            // Each entry carries its id as user data: setEditorData finds the current entry by it,
            // and setModelData hands the id back instead of the text.
            auto *combo = new QComboBox(parent);
            for (const auto &[id, text] : ParseComboList(list))
                combo->addItem(text, id);
            editor = combo;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        // The index counts table rows; adding the fixed rows turns it into the grid's own row
        // number.
        m_grid->EditorOpened(editor, index.row() + m_grid->FixedRows(), index.column());
        return editor;
    }

    // A merged cell (a client over its invoices) is drawn as selected only
    // over the rows it covers that are selected: the current row stands out
    // on its own, and the merged cell's text is still drawn once.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const int rows = m_grid->rowSpan(index.row(), index.column());
        const int cols = m_grid->columnSpan(index.row(), index.column());
        if (rows <= 1 && cols <= 1) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // A merged cell is drawn twice: first whole and unselected, then again as selected but
        // clipped to the rectangles collected here. They are in viewport coordinates, the same as
        // option.rect.
        QRegion selected;
        for (int r = index.row(); r < index.row() + rows; ++r)
            for (int c = index.column(); c < index.column() + cols; ++c)
                if (m_grid->selectionModel()->isSelected(index.siblingAtRow(r).siblingAtColumn(c)))
                    selected += QRect(m_grid->columnViewportPosition(c),
                                      m_grid->rowViewportPosition(r), m_grid->columnWidth(c),
                                      m_grid->rowHeight(r));
        QStyleOptionViewItem plain = option;
        // The focus state goes too, since its frame would surround the whole merged cell.
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        // The table has already filled the whole merged cell as selected
        // when its first row is.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.base());
        QStyledItemDelegate::paint(painter, plain, index);
        if (selected.isEmpty())
            return;
        QStyleOptionViewItem marked = plain;
        marked.state |= QStyle::State_Selected;
        painter->save();
        // Intersecting keeps the clip the painter already has, so the second drawing stays within
        // the area being repainted.
        painter->setClipRegion(selected & option.rect, Qt::IntersectClip);
        QStyledItemDelegate::paint(painter, marked, index);
        painter->restore();
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // An id the list does not hold gives index -1, and the combo box then opens with no
            // entry chosen.
            combo->setCurrentIndex(combo->findData(index.data().toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Leaves the model alone and passes the id or the typed text to CommitFromEditor. An editor
    // that is neither a combo box nor a line edit commits nothing.
    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override {
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentData().toString();
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            text = line->text();
        else
            return;
        m_grid->CommitFromEditor(index.row() + m_grid->FixedRows(), index.column(), text);
    }

    // A text its cell cuts shows whole in a tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override {
        // A cell with a tooltip of its own keeps it.
        if (event->type() != QEvent::ToolTip || !index.isValid() ||
            index.data(Qt::ToolTipRole).isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        // Wrapped within the cell's width where the grid wraps: cut by a
        // word wider than the cell or by more lines than its row holds.
        const QSize need = sizeHint(shown, index);
        QStyleOptionViewItem oneLine = shown;
        oneLine.features &= ~QStyleOptionViewItem::WrapText;
        // In a cell 80 px wide and 20 px high, a hint 95 px wide is cut by its width. A hint of 80
        // by 34 px is cut when a single line needs less than 34 px. A one-line text in a row
        // slightly too low is not counted as cut.
        const bool cut = need.width() > option.rect.width() ||
                         (need.height() > sizeHint(oneLine, index).height() &&
                          need.height() > option.rect.height());
        if (shown.text.isEmpty() || !cut) {
            QToolTip::hideText();
            return false;
        }
        QToolTip::showText(event->globalPos(), shown.text, view, option.rect);
        return true;
    }

  private:
    Grid *m_grid;
};

Grid::Grid(QWidget *parent) : QTableWidget(parent) {
    setItemDelegate(new GridDelegate(this));
    SetUpEditing();
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    setRowCount(0);
    SetEditable(EditNone);
    SetAllowUserResizing(0);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (m_explorerBar == 0)
            return;
        const Qt::SortOrder next =
            horizontalHeader()->sortIndicatorSection() == col &&
                    horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        // The grid's own Sort is used, not the table's, because ids have to be compared by their
        // shown texts and hidden rows have to stay hidden.
        Sort(col, next == Qt::AscendingOrder);
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this] { emit RowColChange(); });
    // What a cell shows changed: its text, check, font or its row's being.
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                // An empty role list means that anything may have changed, so it counts. A write
                // of nothing but colour, alignment or row data is passed over, as it cannot change
                // the width a text needs.
                static const QList<int> shown = {Qt::DisplayRole, Qt::EditRole, Qt::FontRole,
                                                 Qt::CheckStateRole};
                if (!roles.isEmpty() && std::none_of(roles.begin(), roles.end(),
                                                     [](int role) { return shown.contains(role); }))
                    return;
                for (int c = from.column(); c <= to.column(); ++c)
                    ContentsChanged(c, from.row(), to.row());
            });
    connect(model(), &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation o, int first, int last) {
                if (o == Qt::Horizontal)
                    for (int c = first; c <= last; ++c)
                        ContentsChanged(c);
            });
    // Column -1 marks all columns as changed. Inserted rows are named so that the refit measures
    // them; after a removal there are no rows left to name.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { ContentsChanged(-1, first, last); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { ContentsChanged(-1); });
    // Rows come into view: those a refit did not measure are measured now.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { QueueViewCheck(); });
    ApplyHeaderVisibility();
}

// --- shape ---------------------------------------------------------------

int Grid::Rows() const {
    return rowCount() + m_fixedRows;
}

void Grid::SetRows(int rows) {
    const int old = rowCount();
    // The count includes the heading: SetRows(5) with one fixed row keeps four table rows. A count
    // below the fixed rows leaves no table rows instead of a negative number.
    setRowCount(std::max(0, rows - m_fixedRows));
    for (int r = old; r < rowCount(); ++r)
        for (int c = 0; c < m_fixedCols && c < columnCount(); ++c)
            ApplyFixedLook(r + m_fixedRows, c);
}

void Grid::SetCols(int cols) {
    cols = std::max(0, cols);
    const int old = columnCount();
    setColumnCount(cols);
    // These vectors must stay as long as the column count, because the setters check a column
    // against columnCount() and then index them directly. A value of -1 means not set: no twips
    // given, never fitted, no width kept.
    m_colKeys.resize(cols);
    m_comboLists.resize(cols);
    m_colAlign.resize(cols, Qt::AlignLeft | Qt::AlignVCenter);
    m_colTwips.resize(cols, -1);
    m_fittedPx.resize(cols, -1);
    m_keptPx.resize(cols, -1);
    m_changed.resize(cols, false);
    for (int c = old; c < cols; ++c)
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    UpdateStretch();
}

void Grid::SetFixedRows(int n) {
    n = std::clamp(n, 0, 1);
    if (n == m_fixedRows)
        return;
    // The number of rows stays: a heading row taken away becomes a data row
    // and the other way round.
    const int total = Rows();
    m_fixedRows = n;
    setRowCount(std::max(0, total - m_fixedRows));
    ApplyHeaderVisibility();
}

void Grid::SetFixedCols(int n) {
    m_fixedCols = std::max(0, n);
    // All data cells are gone through, not just the new fixed columns, so that cells leaving the
    // fixed area can be selected and edited again.
    for (int r = m_fixedRows; r < Rows(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            ApplyFixedLook(r, c);
}

void Grid::ApplyHeaderVisibility() {
    horizontalHeader()->setVisible(m_fixedRows > 0);
}

// --- cells ---------------------------------------------------------------

QTableWidgetItem *Grid::ItemAt(int row, int col) const {
    // The heading row, a column out of range and a cell never written all give null, and so does a
    // row past the end. The readers built on this turn null into a default such as an empty text,
    // NoCheckbox or an invalid colour.
    if (row < m_fixedRows || col < 0 || col >= columnCount())
        return nullptr;
    return item(row - m_fixedRows, col);
}

QTableWidgetItem *Grid::HeaderItem(int col) {
    QTableWidgetItem *h = horizontalHeaderItem(col);
    if (!h) {
        h = new QTableWidgetItem(QString());
        setHorizontalHeaderItem(col, h);
    }
    return h;
}

// Makes the item when a cell is first written, with its column's alignment and the look of a fixed
// or a data cell; the table owns it after setItem. Null comes back for the heading row or a cell
// outside the grid, so callers that can be given such a cell have to check.
QTableWidgetItem *Grid::EnsureItem(int row, int col) {
    if (row < m_fixedRows || row >= Rows() || col < 0 || col >= columnCount())
        return nullptr;
    QTableWidgetItem *it = item(row - m_fixedRows, col);
    if (!it) {
        it = new QTableWidgetItem(QString());
        it->setTextAlignment(m_colAlign[col]);
        setItem(row - m_fixedRows, col, it);
        ApplyFixedLook(row, col);
    }
    return it;
}

bool Grid::IsFixedCell(int row, int col) const {
    return row < m_fixedRows || col < m_fixedCols;
}

void Grid::ApplyFixedLook(int row, int col) {
    QTableWidgetItem *it = ItemAt(row, col);
    if (!it)
        return;
    if (col < m_fixedCols) {
        // Enabled alone: a cell in a fixed column can be neither selected nor edited.
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(m_backColorFixed);
    } else {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
}

QString Grid::TextMatrix(int row, int col) const {
    if (row < m_fixedRows) {
        const QTableWidgetItem *h =
            col >= 0 && col < columnCount() ? horizontalHeaderItem(col) : nullptr;
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *it = ItemAt(row, col);
    return it ? it->text() : QString();
}

void Grid::SetTextMatrix(int row, int col, const QString &text) {
    if (col < 0 || col >= columnCount() || row < 0 || row >= Rows())
        return;
    // Writing the text already there ends here, without CellChanged and without making an item for
    // an empty cell. A CellChanged handler that writes the same value back therefore does not
    // start a loop.
    if (TextMatrix(row, col) == text)
        return;
    if (row < m_fixedRows) {
        HeaderItem(col)->setText(text);
        // A fitted column is fitted again to the new heading (see AutoSize).
        if (m_fittedPx[col] < 0 && !isColumnHidden(col) && columnWidth(col) > 0 &&
            columnWidth(col) < HeadingWidth(col))
            setColumnWidth(col, HeadingWidth(col));
    } else
        EnsureItem(row, col)->setText(text);
    emit CellChanged(row, col);
}

QString Grid::TextDisplay(int row, int col) const {
    const QString raw = TextMatrix(row, col);
    if (row < m_fixedRows || col < 0 || col >= columnCount())
        return raw;
    // With the list "#1;Open |#2;Closed", a cell storing "2" shows "Closed", while TextMatrix
    // still gives "2".
    const QString &list = m_comboLists[col];
    return list.startsWith('#') ? ComboText(list, raw) : raw;
}

void Grid::AddItem(const QString &tabbedTexts, int row) {
    // A row before the data or past the end means append. With one fixed row and four data rows,
    // Rows() is 5: rows 0 and 9 both append as row 5, while row 3 is inserted at table row 2.
    const int at = row < m_fixedRows || row > Rows() ? Rows() : row;
    insertRow(at - m_fixedRows);
    const QStringList texts = tabbedTexts.split('\t');
    // Each column gets an item, also those for which no text was given, and texts beyond the last
    // column are dropped. The items are written directly, so CellChanged is not emitted.
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem *it = EnsureItem(at, c);
        if (c < texts.size())
            it->setText(texts[c]);
    }
}

void Grid::RemoveItem(int row) {
    if (row >= m_fixedRows && row < Rows())
        removeRow(row - m_fixedRows);
}

void Grid::ClearData() {
    // Only the texts are emptied: rows, headings, check boxes, colours and row data stay.
    // CellChanged is not emitted, as the items are written directly.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c))
                it->setText(QString());
}

Grid::CheckState Grid::CellChecked(int row, int col) const {
    const QTableWidgetItem *it = ItemAt(row, col);
    if (!it)
        return NoCheckbox;
    // A cell without a check box is told by the missing value, not by an unchecked one. Removing a
    // box therefore means storing an empty QVariant, as SetCellChecked does.
    const QVariant v = it->data(Qt::CheckStateRole);
    if (!v.isValid())
        return NoCheckbox;
    return v.toInt() == Qt::Checked ? Checked : Unchecked;
}

void Grid::SetCellChecked(int row, int col, CheckState state) {
    // Comparing first also means that asking for no check box on a cell never written makes no
    // item.
    if (CellChecked(row, col) == state)
        return;
    QTableWidgetItem *it = EnsureItem(row, col);
    if (!it)
        return;
    if (state == NoCheckbox)
        it->setData(Qt::CheckStateRole, QVariant());
    else
        it->setData(Qt::CheckStateRole, state == Checked ? Qt::Checked : Qt::Unchecked);
    emit CellChanged(row, col);
}

QColor Grid::CellBackColor(int row, int col) const {
    const QTableWidgetItem *it = ItemAt(row, col);
    if (!it)
        return QColor();
    const QVariant v = it->data(Qt::BackgroundRole);
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

void Grid::SetCellBackColor(int row, int col, const QColor &color) {
    QTableWidgetItem *it = EnsureItem(row, col);
    if (!it)
        return;
    // An invalid colour removes the cell's own background, so the grid's colour shows again and
    // CellBackColor returns an invalid colour.
    if (color.isValid())
        it->setBackground(color);
    else
        it->setData(Qt::BackgroundRole, QVariant());
}

QColor Grid::CellForeColor(int row, int col) const {
    const QTableWidgetItem *it = ItemAt(row, col);
    if (!it)
        return QColor();
    const QVariant v = it->data(Qt::ForegroundRole);
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

void Grid::SetCellForeColor(int row, int col, const QColor &color) {
    QTableWidgetItem *it = EnsureItem(row, col);
    if (!it)
        return;
    if (color.isValid())
        it->setForeground(color);
    else
        it->setData(Qt::ForegroundRole, QVariant());
}

void Grid::SetCellFontBold(int row, int col, bool bold) {
    QTableWidgetItem *it = EnsureItem(row, col);
    if (!it)
        return;
    QFont f = it->font();
    f.setBold(bold);
    it->setFont(f);
}

bool Grid::CellFontBold(int row, int col) const {
    const QTableWidgetItem *it = ItemAt(row, col);
    return it && it->font().bold();
}

void Grid::SetCellAlignment(int row, int col, Qt::Alignment align) {
    if (QTableWidgetItem *it = EnsureItem(row, col))
        it->setTextAlignment(align);
}

void Grid::SetColAlignment(int col, Qt::Alignment align) {
    if (col < 0 || col >= columnCount())
        return;
    // Remembered for the items EnsureItem makes later; those already there are changed now, which
    // replaces an alignment set on a single cell.
    m_colAlign[col] = align;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem *it = item(r, col))
            it->setTextAlignment(align);
}

QVariant Grid::RowData(int row) const {
    const QTableWidgetItem *it = ItemAt(row, 0);
    return it ? it->data(RowDataRole) : QVariant();
}

void Grid::SetRowData(int row, const QVariant &data) {
    if (QTableWidgetItem *it = EnsureItem(row, 0))
        it->setData(RowDataRole, data);
}

void Grid::SetCellSpan(int row, int col, int rows, int cols) {
    if (row < m_fixedRows)
        return;
    // Counts below 1 are raised to 1, and a span of 1 by 1 undoes a merge.
    setSpan(row - m_fixedRows, col, std::max(1, rows), std::max(1, cols));
}

// --- colours ---------------------------------------------------------------

void Grid::SetBackColor(const QColor &c) {
    m_backColor = c;
    QPalette p = palette();
    // Base is also the colour with which GridDelegate::paint clears a merged cell that the table
    // has filled as selected.
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

void Grid::SetForeColor(const QColor &c) {
    m_foreColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Text, c);
    setPalette(p);
}

void Grid::SetBackColorSel(const QColor &c) {
    m_backColorSel = c;
    QPalette p = palette();
    p.setColor(QPalette::Highlight, c);
    setPalette(p);
}

void Grid::SetForeColorSel(const QColor &c) {
    m_foreColorSel = c;
    QPalette p = palette();
    p.setColor(QPalette::HighlightedText, c);
    setPalette(p);
}

// --- columns and rows ----------------------------------------------------

QString Grid::ColKey(int col) const {
    return col >= 0 && col < static_cast<int>(m_colKeys.size()) ? m_colKeys[col] : QString();
}

void Grid::SetColKey(int col, const QString &key) {
    if (col >= 0 && col < columnCount())
        m_colKeys[col] = key;
}

// Keys are compared without regard to case, and the first match wins; -1 means that no column has
// the key.
int Grid::ColIndex(const QString &key) const {
    for (int c = 0; c < static_cast<int>(m_colKeys.size()); ++c)
        if (m_colKeys[c].compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool Grid::RowHidden(int row) const {
    return row >= m_fixedRows && row < Rows() && isRowHidden(row - m_fixedRows);
}

void Grid::SetRowHidden(int row, bool hidden) {
    if (row < m_fixedRows || row >= Rows() || hidden == isRowHidden(row - m_fixedRows))
        return;
    setRowHidden(row - m_fixedRows, hidden);
    // Hidden rows are not measured, so hiding or showing one can change the width any column
    // needs.
    ContentsChanged(-1, row - m_fixedRows, row - m_fixedRows);
}

// The twips last set are read back as long as the column keeps their pixels.
int Grid::ColWidth(int col) const {
    const int px = columnWidth(col);
    const bool set = col >= 0 && col < static_cast<int>(m_colTwips.size()) && m_colTwips[col] >= 0;
    // A hidden column keeps the width it had, for when it is shown again.
    if (isColumnHidden(col) && set)
        return m_colTwips[col];
    // The last column is only drawn wider to fill the grid (ExtendLastCol):
    // its width is still the one it was given, so that code summing the
    // widths (fitting columns to the grid) does not count the filler.
    if (m_extendLastCol && col >= 0 && col == LastVisibleCol())
        return set ? m_colTwips[col] : Twips::FromPixels(horizontalHeader()->defaultSectionSize());
    // Whole pixels cannot give back all twips values: where 15 twips make a pixel, 1000 twips
    // would come back as 990 or 1005. The stored value is returned while the column still has the
    // pixels it stands for; after a drag, or where the heading forced more width, the actual
    // pixels count.
    if (set && Twips::ToPixels(m_colTwips[col]) == px)
        return m_colTwips[col];
    return Twips::FromPixels(px);
}

int Grid::LastVisibleCol() const {
    // Goes by the order on screen, from the right, which can differ from the logical order; the
    // result is the logical index, or -1 when no column is visible.
    const QHeaderView *h = horizontalHeader();
    for (int v = h->count() - 1; v >= 0; --v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            return h->logicalIndex(v);
    return -1;
}

void Grid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= columnCount())
        return;
    m_colTwips[col] = twips;
    // A width given by a caller ends the automatic fitting of this column, since -1 takes it out
    // of the refits. Code that fits through this method must therefore set m_fittedPx again
    // afterwards, as FitColumn and CheckRowsInView do.
    m_fittedPx[col] = -1;
    // A hidden column only stores its twips; SetColHidden applies them when the column is shown
    // again.
    if (!isColumnHidden(col))
        setColumnWidth(col, std::max(Twips::ToPixels(twips), HeadingWidth(col)));
}

int Grid::HeadingWidth(int col) const {
    // A column is never narrower than its heading: the given width counts
    // as the least, the heading's text in the header's font as the need.
    const QTableWidgetItem *h = horizontalHeaderItem(col);
    // A result of 0 puts no lower limit on the column. isHidden is used because it is true only
    // for a header hidden on purpose, so headings count even before the grid itself is on screen.
    if (!h || h->text().isEmpty() || horizontalHeader()->isHidden())
        return 0;
    int widest = 0;
    // A heading may have several lines, and the widest decides.
    for (const QString &line : h->text().split(QLatin1Char('\n')))
        widest = std::max(widest, horizontalHeader()->fontMetrics().horizontalAdvance(line));
    return widest + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 6;
}

void Grid::SetColHidden(int col, bool hidden) {
    if (col < 0 || col >= columnCount())
        return;
    if (hidden == isColumnHidden(col))
        return;
    // The width is read before the column is hidden, because a hidden section reports 0 pixels.
    if (hidden)
        m_colTwips[col] = ColWidth(col);
    setColumnHidden(col, hidden);
    if (!hidden && m_colTwips[col] >= 0)
        setColumnWidth(col, std::max(Twips::ToPixels(m_colTwips[col]), HeadingWidth(col)));
}

int Grid::RowHeight(int row) const {
    if (row < m_fixedRows)
        return Twips::FromPixels(horizontalHeader()->height());
    return Twips::FromPixels(rowHeight(row - m_fixedRows));
}

void Grid::SetRowHeight(int row, int twips) {
    if (row < m_fixedRows)
        horizontalHeader()->setFixedHeight(Twips::ToPixels(twips));
    else
        setRowHeight(row - m_fixedRows, Twips::ToPixels(twips));
}

int Grid::Width() const {
    return Twips::Width(this);
}

QString Grid::ColComboList(int col) const {
    return col >= 0 && col < static_cast<int>(m_comboLists.size()) ? m_comboLists[col] : QString();
}

void Grid::SetColComboList(int col, const QString &list) {
    if (col < 0 || col >= columnCount())
        return;
    m_comboLists[col] = list;
    // No cell changes here, so the model sends no signal, yet the shown texts may differ: the
    // column has to be marked for a refit and the view repainted by hand.
    ContentsChanged(col);
    viewport()->update();
}

// Gives the columns of the range the width their contents ask for. From then on they count as
// fitted, so later changes refit them until a caller or the user sets a width. The rows are chosen
// once and shared by the columns, and KeepColumnsInView comes last because it needs all the
// widths.
void Grid::AutoSize(int col1, int col2) {
    const std::vector<int> rows = MeasuredRows();
    for (int c = std::max(0, col1); c <= col2 && c < columnCount(); ++c)
        FitColumn(c, rows);
    KeepColumnsInView();
}

// m_fittedPx is the width the contents ask for, m_keptPx the width the grid last gave the column.
// They are equal here and part when KeepColumnsInView narrows the column. Both are set after
// SetColWidth, which clears the first.
void Grid::FitColumn(int col, const std::vector<int> &rows) {
    // As resizeColumnToContents, but through SetColWidth so the width is
    // also the one the column reports (ExtendLastCol draws the last wider).
    const int header =
        horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sectionSizeHint(col);
    SetColWidth(col, Twips::FromPixels(std::max(MeasuredWidth(col, rows), header)));
    // The last column's own width: ExtendLastCol may draw it wider.
    m_fittedPx[col] = m_keptPx[col] = OwnWidth(col);
    m_changed[col] = false;
}

int Grid::MeasuredWidth(int col, const std::vector<int> &rows) const {
    // As the table's own sizeHintForColumn, over the rows given.
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int hint = 0;
    for (int r : rows) {
        if (isRowHidden(r))
            continue;
        const QModelIndex index = model()->index(r, col);
        hint = std::max(hint, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    // The extra pixel is for the grid line, which takes its place out of the column's width.
    return showGrid() ? hint + 1 : hint;
}

std::pair<int, int> Grid::RowsInView() const {
    if (rowCount() == 0)
        return {-1, -1};
    // rowAt gives -1 for a point below the last row, so a table shorter than the viewport ends at
    // its last row. The range includes both ends and is capped at MostRowsInView, which bounds the
    // measuring in a very tall view.
    const int top = std::max(0, rowAt(0));
    int bottom = rowAt(viewport()->height() - 1);
    if (bottom < 0)
        bottom = rowCount() - 1;
    return {top, std::min(bottom, top + MostRowsInView - 1)};
}

std::vector<int> Grid::MeasuredRows() const {
    const int n = rowCount();
    std::vector<int> rows;
    // A table this short is measured whole; for a longer one the width is an estimate, which
    // CheckRowsInView corrects as rows scroll into view.
    if (n <= SampledRows + MostRowsInView) {
        rows.resize(size_t(n));
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    // Three sources are joined: the rows in view, the rows written since the last refit and an
    // even sample. A noted row may have been removed since, hence the check against n. The
    // sample's last step gives exactly row n - 1, and its product is taken in 64 bits so that a
    // long table cannot overflow it.
    const auto [top, bottom] = RowsInView();
    for (int r = top; r <= bottom; ++r)
        rows.push_back(r);
    for (int r : m_changedRows)
        if (r < n)
            rows.push_back(r);
    // Spread evenly from the first row to the last.
    for (int i = 0; i < SampledRows; ++i)
        rows.push_back(int(int64_t(i) * (n - 1) / (SampledRows - 1)));
    // The sources can overlap, and unique drops only neighbours, so the rows are sorted first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void Grid::ContentsChanged(int col, int firstRow, int lastRow) {
    // SetCols changes the column count before it resizes m_changed, so a column that m_changed
    // does not have yet is passed over.
    if (col >= static_cast<int>(m_changed.size()))
        return;
    if (col < 0)
        std::fill(m_changed.begin(), m_changed.end(), true);
    else
        m_changed[col] = true;
    // The rows written are measured by the refit while they are few; a
    // fill's many are left to the sample.
    if (firstRow >= 0 && !m_changedRowsTooMany) {
        if (m_changedRows.size() + size_t(lastRow - firstRow + 1) > size_t(SampledRows)) {
            // Once there are too many, the list stays empty and further rows are ignored until the
            // next refit resets the flag. The columns remain marked all the same.
            m_changedRowsTooMany = true;
            m_changedRows.clear();
        } else
            for (int r = firstRow; r <= lastRow; ++r)
                m_changedRows.push_back(r);
    }
    // During a fill the marks only pile up; SetRedraw(true) queues the refit for them.
    if (!m_filling)
        QueueRefit();
}

// Runs the step once from the event loop, however often it is asked for before then. The step has
// to clear its own flag, or it could never be queued again. With the grid as the context object, a
// call still waiting is dropped when the grid is destroyed.
void Grid::Later(bool &pending, void (Grid::*step)()) {
    if (pending)
        return;
    pending = true;
    QMetaObject::invokeMethod(
        this, [this, step] { (this->*step)(); }, Qt::QueuedConnection);
}

void Grid::QueueRefit() {
    // Once for all the writes of one edit, load or pricing.
    Later(m_refitPending, &Grid::RefitChangedColumns);
}

// A fitted column counts as sized by the user when its width is no longer the one the grid gave
// it: kept at 90 px and dragged to 100, it is left alone from then on. ColWidth is asked, not the
// header, because a stretched last column is drawn wider without anybody having sized it.
bool Grid::UserSized(int col) const {
    return m_fittedPx[col] >= 0 && Twips::ToPixels(ColWidth(col)) != m_keptPx[col];
}

bool Grid::Refittable(int col) const {
    return m_fittedPx[col] >= 0 && !isColumnHidden(col) && !UserSized(col);
}

void Grid::RefitChangedColumns() {
    // Cleared before the work, so that a change made during the refit, or by a handler of
    // ColumnsRefitted, can queue the next one.
    m_refitPending = false;
    if (m_filling)
        return; // the fill's end asks again
    const std::vector<int> rows = MeasuredRows();
    bool fitted = false, refitted = false;
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_changed[c] || !Refittable(c))
            continue;
        const int before = m_fittedPx[c];
        FitColumn(c, rows);
        fitted = true;
        // Compares the widths the contents ask for, so a refit that ends at the same width is not
        // announced.
        refitted = refitted || m_fittedPx[c] != before;
    }
    // All marks go, also those of columns passed over because they are hidden, sized by the user
    // or never fitted.
    std::fill(m_changed.begin(), m_changed.end(), false);
    m_changedRows.clear();
    m_changedRowsTooMany = false;
    // Also a text that keeps its column's width may wrap onto more lines.
    if (fitted)
        KeepColumnsInView();
    // Sent last, when the widths have been settled, so that a handler reads the final ones.
    if (refitted)
        emit ColumnsRefitted();
}

void Grid::QueueViewCheck() {
    Later(m_viewCheckPending, &Grid::CheckRowsInView);
}

// Corrects widths that were measured from a sample, now that other rows are on screen. It only
// ever widens the fitted width, so columns do not shrink back and forth while the user scrolls.
void Grid::CheckRowsInView() {
    m_viewCheckPending = false;
    if (m_filling)
        return; // the fill's end looks at them
    const auto [top, bottom] = RowsInView();
    if (top < 0)
        return;
    std::vector<int> rows(size_t(bottom - top + 1));
    std::iota(rows.begin(), rows.end(), top);
    bool grown = false, cut = false;
    for (int c = 0; c < columnCount(); ++c) {
        if (!Refittable(c))
            continue;
        const int need = MeasuredWidth(c, rows);
        // A column fitted at 120 px grows when a row in view needs 150 px, and stays at 120 when
        // the rows in view need only 90. A column already narrowed below its fitted width is
        // instead checked for a word that no longer fits.
        if (need > m_fittedPx[c]) {
            SetColWidth(c, Twips::FromPixels(need));
            m_fittedPx[c] = m_keptPx[c] = OwnWidth(c);
            grown = true;
        } else if (m_keptPx[c] < m_fittedPx[c] && LeastWrappedWidth(c, rows) > m_keptPx[c])
            cut = true; // a word wider than the wrapped column
    }
    // New widths mean sharing out the room again. When no width moves, rows that have just come
    // into view may still need their heights.
    if (grown || cut)
        KeepColumnsInView();
    else if (m_rowsFollowTexts)
        FitRowsInView();
    if (grown)
        emit ColumnsRefitted();
}

int Grid::OwnWidth(int col) const {
    // The header's pixels for a stretched last column include the filler, so its own width comes
    // from ColWidth.
    if (m_extendLastCol && col == LastVisibleCol())
        return Twips::ToPixels(ColWidth(col));
    return columnWidth(col);
}

int Grid::ColumnsNeed() const {
    int need = 0;
    // A fitted column counts with the width its contents ask for, even while it is narrowed; the
    // others count as they are. The excess is thus worked out afresh on each pass and not from the
    // last result.
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c))
            need += m_fittedPx[c] >= 0 ? m_fittedPx[c] : OwnWidth(c);
    return need;
}

int Grid::ColumnsRoom() const {
    // The vertical scroll bar is counted as shown: rows that wrap can call
    // it up after the columns were fitted.
    int room = maximumViewportSize().width();
    // A viewport 800 px wide with a 16 px scroll bar leaves 784 px, even while the bar is not
    // shown. Without this, the bar could appear after the rows have wrapped and cover part of the
    // last column.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::max(0, room);
}

QStringList Grid::WrapPieces(const QString &text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QStringList pieces = text.split(space, Qt::SkipEmptyParts);
    // Leading blanks stay with the first word, since they take up room in front of it: "  two
    // words" gives "  two" and "words".
    if (!pieces.isEmpty())
        pieces.first() = text.left(text.indexOf(pieces.first())) + pieces.first();
    return pieces;
}

// The narrowest width at which the column's texts can wrap without breaking a word, and never less
// than the heading needs.
int Grid::LeastWrappedWidth(int col, const std::vector<int> &rows) const {
    int least = horizontalHeader()->isHidden()
                    ? 0
                    : std::max(horizontalHeader()->sectionSizeHint(col), HeadingWidth(col));
    for (int r : rows) {
        // A cell merged over several columns has more room than this column, so it sets no limit
        // here.
        if (isRowHidden(r) || columnSpan(r, col) > 1)
            continue;
        const QModelIndex index = model()->index(r, col);
        const int hint = sizeHintForIndex(index).width();
        const QString text = TextDisplay(r + m_fixedRows, col);
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
        // With a hint of 130 px for a text 120 px wide whose longest word takes 50, the padding is
        // 10 and the cell needs 60 px, or 61 with the grid line.
        int line = 0, word = 0;
        for (const QString &l : text.split(QLatin1Char('\n')))
            line = std::max(line, metrics.horizontalAdvance(l));
        for (const QString &w : WrapPieces(text))
            word = std::max(word, metrics.horizontalAdvance(w));
        // The hint less the text's own width is the cell's padding; the
        // column's width also holds the grid line.
        least = std::max(least, hint - line + word + (showGrid() ? 1 : 0));
    }
    return least;
}

// Collects the fitted columns, caps their widths when all columns together exceed the room, then
// sets the widths and the row heights. Narrowing changes m_keptPx but not m_fittedPx, so the full
// widths are still known when more room comes. Columns that are not fitted are never narrowed,
// though they count in the need.
void Grid::KeepColumnsInView() {
    // Start again from the fitted widths, so a grid grown wider unwraps.
    struct Fitted {
        int col, width, least;
    };
    std::vector<Fitted> fitted;
    for (int c = 0; c < columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        // A column the user has sized since keeps the width given.
        if (UserSized(c))
            m_fittedPx[c] = -1;
        if (m_fittedPx[c] >= 0)
            fitted.push_back({c, m_fittedPx[c], 0});
    }
    const int excess = ColumnsNeed() - ColumnsRoom();
    std::vector<int> widths;
    if (excess > 0) {
        const std::vector<int> rows = MeasuredRows();
        for (Fitted &f : fitted)
            f.least = std::min(f.width, LeastWrappedWidth(f.col, rows));
        // The narrowest common cap on the fitted widths that frees enough
        // room; when even the least widths do not, every column its least.
        auto freed = [&](int cap) {
            int sum = 0;
            for (const Fitted &f : fitted)
                sum += f.width - std::max(f.least, std::min(f.width, cap));
            return sum;
        };
        int low = 0, high = 0;
        for (const Fitted &f : fitted)
            high = std::max(high, f.width);
        // With fitted widths of 200, 120 and 60, least widths of 50 and an excess of 70, a cap of
        // 131 frees 69 and a cap of 130 frees 70, so the widths become 130, 120 and 60. The search
        // works because a higher cap never frees more. If no cap frees enough, low ends at 0 and
        // the least widths apply.
        while (low < high) { // the largest cap that frees the excess
            // Rounded up, so that low still moves on when it is just one below high.
            const int mid = (low + high + 1) / 2;
            if (freed(mid) >= excess)
                low = mid;
            else
                high = mid - 1;
        }
        for (const Fitted &f : fitted)
            widths.push_back(std::max(f.least, std::min(f.width, low)));
    } else
        for (const Fitted &f : fitted)
            widths.push_back(f.width);
    bool narrowed = false;
    for (size_t i = 0; i < fitted.size(); ++i) {
        narrowed = narrowed || widths[i] < fitted[i].width;
        if (columnWidth(fitted[i].col) != widths[i]) {
            // Set directly and not through SetColWidth, which would clear the fitted width that
            // the next pass starts from. The twips are stored along with it so that ColWidth
            // reports the narrowed width.
            setColumnWidth(fitted[i].col, widths[i]);
            m_colTwips[fitted[i].col] = Twips::FromPixels(widths[i]);
        }
        m_keptPx[fitted[i].col] = widths[i];
    }
    // m_wrappedForRoom still tells how the last pass ended: when the texts no longer wrap, the
    // rows have to be fitted once more to lose their extra lines.
    if (narrowed || m_wrappedForRoom) {
        setWordWrap(true);
        // The rows out of view are fitted as they come into view.
        m_rowsFollowTexts = true;
        FitRowsInView();
    }
    m_wrappedForRoom = narrowed;
}

// The table's own fitting counts only the columns in its viewport, and
// none while the grid was never shown.
void Grid::FitRowsToContents() {
    for (int r = 0; r < rowCount(); ++r)
        if (!isRowHidden(r))
            FitRowHeight(r);
}

void Grid::FitRowHeight(int r) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int line = showGrid() ? 1 : 0;
    int high = 0;
    for (int c = 0; c < columnCount(); ++c) {
        // A merged cell's text spreads over several rows or columns, so it must not stretch the
        // one row it starts in.
        if (isColumnHidden(c) || columnSpan(r, c) > 1 || rowSpan(r, c) > 1)
            continue;
        const QModelIndex index = model()->index(r, c);
        // The style wraps only within a valid rect; its height is no limit.
        option.rect = QRect(0, 0, columnWidth(c) - line, 1 << 16);
        high = std::max(high, itemDelegateForIndex(index)->sizeHint(option, index).height());
    }
    // A row without a cell to measure keeps the height it has.
    if (high > 0)
        setRowHeight(r, high + line);
}

void Grid::FitRowsInView() {
    // From the top row down until the view is full, each row at its height.
    const int room = viewport()->height();
    int fitted = 0;
    for (int r = std::max(0, rowAt(0)), y = 0;
         r < rowCount() && y < room && fitted < MostRowsInView; ++r) {
        if (isRowHidden(r))
            continue;
        FitRowHeight(r);
        // The height is read back after the fit, so rows that wrap onto many lines fill the view
        // sooner and fewer of them are measured. Hidden rows count neither in height nor in
        // number.
        y += rowHeight(r);
        ++fitted;
    }
}

void Grid::resizeEvent(QResizeEvent *e) {
    QTableWidget::resizeEvent(e);
    if (std::none_of(m_fittedPx.begin(), m_fittedPx.end(), [](int w) { return w >= 0; }))
        return;
    // Only a change of width alters the room for the columns. A change of height can still bring
    // more rows into view, so the check below is queued either way.
    if (e->size().width() != e->oldSize().width())
        KeepColumnsInView();
    QueueViewCheck();
}

void Grid::showEvent(QShowEvent *e) {
    QTableWidget::showEvent(e);
    // Until now the viewport may not have had its final size, so the rows really in view are
    // measured once more.
    QueueViewCheck();
}

// --- current cell ----------------------------------------------------------

int Grid::Row() const {
    return currentRow() < 0 ? -1 : currentRow() + m_fixedRows;
}
int Grid::Col() const {
    return currentColumn();
}

void Grid::SetRow(int row) {
    if (row < m_fixedRows || row >= Rows())
        return;
    // Keeps the current column. Without a current cell column 0 is taken, because an index of -1
    // would leave the grid with no current cell.
    setCurrentCell(row - m_fixedRows, std::max(0, currentColumn()));
}

void Grid::SetCol(int col) {
    if (col < 0 || col >= columnCount())
        return;
    setCurrentCell(std::max(0, currentRow()), col);
}

int Grid::TopRow() const {
    const int r = rowAt(0);
    return r < 0 ? m_fixedRows : r + m_fixedRows;
}

void Grid::SetTopRow(int row) {
    // Scrolling needs an item to aim at, so an empty one is made in column 0 where the row has
    // none.
    if (row >= m_fixedRows && row < Rows())
        scrollToItem(EnsureItem(row, 0), QAbstractItemView::PositionAtTop);
}

// --- behaviour -------------------------------------------------------------

void Grid::SetSelectionModeValue(int mode) {
    m_selectionMode = mode;
    setSelectionBehavior(mode == SelByRow ? SelectRows : SelectItems);
}

void Grid::SetAllowSelection(bool allow) {
    m_allowSelection = allow;
    setSelectionMode(allow ? ExtendedSelection : SingleSelection);
}

void Grid::SetEditable(int mode) {
    // Kept besides the triggers because check boxes do not open an editor: keyPressEvent and
    // mousePressEvent read this value to decide whether a box may be toggled.
    m_editable = mode;
    if (mode == EditKbdMouse)
        setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    else if (mode == EditKbd)
        setEditTriggers(EditKeyPressed | AnyKeyPressed);
    else
        setEditTriggers(NoEditTriggers);
}

void Grid::SetExtendLastCol(bool extend) {
    m_extendLastCol = extend;
    UpdateStretch();
}

void Grid::UpdateStretch() {
    horizontalHeader()->setStretchLastSection(m_extendLastCol);
}

void Grid::SetAllowUserResizing(int v) {
    m_allowUserResizing = v;
    horizontalHeader()->setSectionResizeMode(v == 0 ? QHeaderView::Fixed
                                                    : QHeaderView::Interactive);
    UpdateStretch();
}

void Grid::SetRedraw(bool on) {
    setUpdatesEnabled(on);
    // Only the step from off to on ends a fill; a repeated SetRedraw(true) just repaints. The
    // calls do not nest, so a single true ends the fill after several calls with false.
    const bool fillEnds = m_filling && on;
    m_filling = !on;
    if (!on)
        return;
    viewport()->update();
    if (!fillEnds)
        return;
    // What the fill changed is fitted once, now that it is over.
    if (std::find(m_changed.begin(), m_changed.end(), true) != m_changed.end())
        QueueRefit();
    QueueViewCheck();
}

void Grid::Sort(int col, bool ascending) {
    if (col < 0 || col >= columnCount())
        return;
    const int n = rowCount();
    const int cols = columnCount();
    // The items are taken out whole, so that text, check box, colours and row data move together.
    // Until they are set back, the table does not own them.
    std::vector<std::vector<QTableWidgetItem *>> rows(n, std::vector<QTableWidgetItem *>(cols));
    std::vector<bool> hidden(n);
    for (int r = 0; r < n; ++r) {
        hidden[r] = isRowHidden(r);
        for (int c = 0; c < cols; ++c)
            rows[r][c] = takeItem(r, c);
    }
    // An id is replaced by its shown text, so the rows are ordered by what the user sees; a cell
    // without an item compares as an empty text.
    auto key = [&](int r) {
        return rows[r][col] ? (m_comboLists[col].startsWith('#')
                                   ? ComboText(m_comboLists[col], rows[r][col]->text())
                                   : rows[r][col]->text())
                            : QString();
    };
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QString ka = key(a), kb = key(b);
        bool okA = false, okB = false;
        const double da = ka.trimmed().toDouble(&okA), db = kb.trimmed().toDouble(&okB);
        int cmp;
        if (okA && okB)
            cmp = da < db ? -1 : (da > db ? 1 : 0);
        else if (okA != okB)
            cmp = okA ? -1 : 1; // in a mixed column numbers come before texts
        else
            cmp = ka.compare(kb, Qt::CaseInsensitive);
        return ascending ? cmp < 0 : cmp > 0;
    });
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < cols; ++c)
            if (rows[order[r]][c])
                setItem(r, c, rows[order[r]][c]);
        // Whether a row is hidden belongs to the table's row and not to its items, so it is
        // carried over separately from the row the items came from.
        setRowHidden(r, hidden[order[r]]);
    }
    horizontalHeader()->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    emit AfterSort(col);
}

// --- keys ----------------------------------------------------------------

int Grid::VbKeyCode(const QKeyEvent *e) {
    const int k = e->key();
    // Qt's codes for A to Z and 0 to 9 equal the Windows virtual-key codes and pass unchanged. The
    // function keys are counted from 112, so F5 gives 116. A key without an entry gives 0, and
    // keyPressEvent then emits no KeyDown for it.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

int Grid::VbShift(const QKeyEvent *e) {
    const Qt::KeyboardModifiers m = e->modifiers();
    // Shift counts 1, Ctrl 2 and Alt 4, added together: Ctrl+Shift gives 3.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

void Grid::keyPressEvent(QKeyEvent *e) {
    int code = VbKeyCode(e);
    const int shift = VbShift(e);
    if (code != 0) {
        // The handler gets the address of the code and swallows the key by setting it to 0. A
        // change to another value has no effect, since the steps below go by the event itself.
        emit KeyDown(&code, shift);
        if (code == 0) {
            e->accept();
            return;
        }
    }
    if (TypeIntoClickedCell(e))
        return;
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
        (e->modifiers() & Qt::ControlModifier)) {
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift held; both go back, and
        // only a Tab without Shift goes forward. With Ctrl the grid is left from whichever cell is
        // current.
        LeaveGrid(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        e->accept();
        return;
    }
    // Without a current cell Row() is -1, for which CellChecked reports no check box, so Space
    // then goes on to the table.
    if (e->key() == Qt::Key_Space && m_editable != EditNone &&
        CellChecked(Row(), Col()) != NoCheckbox) {
        ToggleCheck(Row(), Col());
        e->accept();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void Grid::mousePressEvent(QMouseEvent *e) {
    // The table handles the press first, so that the clicked cell is already the current one when
    // the box is toggled and Click is emitted. Click is also sent for a press beside the cells.
    QTableWidget::mousePressEvent(e);
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (idx.isValid() && m_editable == EditKbdMouse) {
        const int row = idx.row() + m_fixedRows;
        if (CellChecked(row, idx.column()) != NoCheckbox)
            ToggleCheck(row, idx.column());
    }
    emit Click();
}

void Grid::mouseDoubleClickEvent(QMouseEvent *e) {
    QTableWidget::mouseDoubleClickEvent(e);
    emit DblClick();
}

// Up and Down move one row at a time in every column. The table itself
// takes a merged cell (a client over its invoices) as one row: Down would
// jump past the rows it covers, and Up from below go back to its first row.
QModelIndex Grid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if ((action != MoveUp && action != MoveDown) || !current.isValid())
        return QTableWidget::moveCursor(action, modifiers);
    const int step = action == MoveDown ? 1 : -1;
    // Hidden rows are stepped over. When no visible row is left in that direction, the current
    // cell is returned and the cursor stays where it is.
    for (int r = current.row() + step; r >= 0 && r < rowCount(); r += step)
        if (!isRowHidden(r))
            return model()->index(r, current.column());
    return current;
}

// A move or click onto a merged cell selects the current cell under it (its
// row when whole rows are selected), not every row the merged cell covers:
// the table would widen the selection to the whole merged cell.
void Grid::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) {
    // Applies only while the rectangle lies within the current merged cell; a drag that reaches
    // beyond it is left to the table.
    const QModelIndex current = currentIndex();
    if (current.isValid() &&
        (rowSpan(current.row(), current.column()) > 1 ||
         columnSpan(current.row(), current.column()) > 1) &&
        visualRect(current).contains(rect.normalized())) {
        selectionModel()->select(current, command);
        return;
    }
    QTableWidget::setSelection(rect, command);
}

bool Grid::AtTabEnd(bool next) {
    const QModelIndex from = currentIndex();
    if (!from.isValid())
        return true;
    // moveCursor only works out where Tab would go; the current cell does not change.
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!to.isValid())
        return true;
    // The distance in cells, counted row by row. With four columns, going from row 2, column 3
    // round to row 0, column 0 gives -2 * 4 - 3 = -11: a forward step that leads back, so this was
    // the end. From row 0, column 3 to row 1, column 0 it gives 4 - 3 = 1 and Tab goes on. Zero
    // means there is nowhere to move.
    const int step = (to.row() - from.row()) * columnCount() + (to.column() - from.column());
    return next ? step <= 0 : step >= 0;
}

bool Grid::LeaveGrid(bool next) {
    // Calls QWidget's version by name, because the table's own would turn the step into a move
    // between cells again.
    return QWidget::focusNextPrevChild(next);
}

bool Grid::focusNextPrevChild(bool next) {
    // Tab walks the cells; from the last one (Shift+Tab: the first) it goes
    // on to the window's next control instead of wrapping round.
    if (tabKeyNavigation() && !m_editor && AtTabEnd(next))
        return LeaveGrid(next);
    return QTableWidget::focusNextPrevChild(next);
}
