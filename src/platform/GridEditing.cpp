// The grid's cell editing: when an editor opens (a key, a double click, a
// click on a cell of the selected row, the program), the edit events in
// their order, the typed text stored or refused, and the editor's close.
#include "platform/Grid.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <utility>

namespace {
// A key that only comes with another: the other decides what it does.
bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}
} // namespace

void Grid::SetUpEditing() {
    m_clickEdit.setSingleShot(true);
    connect(&m_clickEdit, &QTimer::timeout, this, &Grid::OpenClickedCell);
}

Grid::~Grid() {
    // The editor, open or closed and not yet deleted, goes with the viewport
    // after this object has stopped being a grid: none of its signals may
    // reach the grid's handlers then.
    DropEditorLinks();
}

QString Grid::EditText() const {
    if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        return combo->currentData().toString();
    if (auto *line = qobject_cast<QLineEdit *>(m_editor))
        return line->text();
    return QString();
}

bool Grid::EditCell() {
    if (currentRow() < 0 || currentColumn() < 0)
        return false;
    return edit(currentIndex(), AllEditTriggers, nullptr);
}

void Grid::keyboardSearch(const QString &search) {
    // The view searches for a typed key that opened no editor. In a grid
    // that edits, that key was typed on a cell that refuses editing: the
    // search would move to a row starting with it, where the next keys
    // would open the editor and replace that row's value.
    if (m_editable == EditNone)
        QTableWidget::keyboardSearch(search);
}

bool Grid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    if (!index.isValid() || m_editor)
        return QTableWidget::edit(index, trigger, event);
    const bool wouldEdit = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (!wouldEdit)
        return QTableWidget::edit(index, trigger, event);
    if (m_editable == EditNone)
        return false;
    const int row = index.row() + m_fixedRows, col = index.column();
    if (IsFixedCell(row, col) || CellChecked(row, col) != NoCheckbox)
        return false;
    if (trigger == SelectedClicked) {
        // A click on a cell of the selected row opens its editor once no
        // double click follows. The wait is the grid's own, not the view's:
        // the view would take the keys typed meanwhile for its search of
        // the list, and then open the editor on the old text. Here a key
        // that comes first opens the editor at once (TypeIntoClickedCell),
        // with the cell's text selected for the key to replace.
        m_clickedCell = index;
        m_clickEdit.start(QApplication::doubleClickInterval());
        return true;
    }
    m_clickEdit.stop();
    bool cancel = false;
    emit BeforeEdit(row, col, &cancel);
    if (cancel)
        return false;
    EnsureItem(row, col);
    const bool started = QTableWidget::edit(index, trigger, event);
    if (started)
        emit StartEdit(row, col);
    return started;
}

void Grid::OpenClickedCell() {
    // The click's cell is still the one the user works on; a user who has
    // gone on to another control keeps the keys there.
    if (!m_editor && hasFocus() && m_clickedCell.isValid() && m_clickedCell == currentIndex())
        edit(m_clickedCell, AllEditTriggers, nullptr);
}

bool Grid::TypeIntoClickedCell(QKeyEvent *e) {
    if (!m_clickEdit.isActive() || IsModifierKey(e->key()))
        return false;
    // The wait is over. A key that types text now opens the editor through
    // the view, as it does on any cell, and goes into it; other keys (Enter,
    // Esc, Tab, arrows, shortcuts) act as they do without the click. The
    // keys that delete text, which the view leaves to the window, open the
    // editor here and go into it.
    m_clickEdit.stop();
    const bool deleting =
        (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!deleting || m_clickedCell != currentIndex() ||
        !edit(m_clickedCell, AllEditTriggers, nullptr) || !m_editor)
        return false;
    QCoreApplication::sendEvent(m_editor->focusProxy() ? m_editor->focusProxy() : m_editor, e);
    e->accept();
    return true;
}

void Grid::EditorOpened(QWidget *editor, int row, int col) {
    DropEditorLinks();
    m_editor = editor;
    m_editRow = row;
    m_editCol = col;
    m_editRefused = false;
    m_editTyped = false;
    m_clickOnCell = false;
    m_linkedEditor = editor;
    editor->installEventFilter(this);
    // The window's close stores the typed text first (see CommitEdit).
    m_closingWindow = window();
    m_closingWindow->installEventFilter(this);
    // An editor the view drops without closing it (its row removed while a
    // refused text kept it open) is forgotten when it goes.
    m_editorLinks.push_back(connect(editor, &QObject::destroyed, this, [this, editor] {
        if (m_editor == editor)
            m_editor = nullptr;
    }));
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        m_editorLinks.push_back(
            connect(combo, &QComboBox::currentIndexChanged, this, [this] { emit ChangeEdit(); }));
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        m_editorLinks.push_back(
            connect(line, &QLineEdit::textEdited, this, [this] { emit ChangeEdit(); }));
    emit EditorCreated(editor, row, col);
}

void Grid::DropEditorLinks() {
    for (const QMetaObject::Connection &link : m_editorLinks)
        disconnect(link);
    m_editorLinks.clear();
    if (m_linkedEditor)
        m_linkedEditor->removeEventFilter(this);
    m_linkedEditor = nullptr;
    if (m_closingWindow)
        m_closingWindow->removeEventFilter(this);
    m_closingWindow = nullptr;
}

bool Grid::CommitEdit() {
    const QPointer<QWidget> editor = m_editor;
    if (!editor)
        return true;
    CommitFromEditor(m_editRow, m_editCol, EditText());
    if (std::exchange(m_editRefused, false) && editor) {
        editor->setFocus();
        return false;
    }
    if (editor && editor == m_editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool Grid::CommitEditsOf(QWidget *window) {
    for (const QPointer<Grid> grid : window->findChildren<Grid *>())
        if (grid && !grid->CommitEdit())
            return false;
    return true;
}

bool Grid::StaysForEdit() {
    const int row = m_editRow, col = m_editCol;
    bool stored = false;
    {
        const QScopedValueRollback closing(m_closing, true);
        stored = CommitEdit();
    }
    if (stored || !m_editor)
        return false;
    bool close = false;
    emit EditKeptAtClose(row, col, &close);
    if (!close || !m_editor)
        return !close;
    // Given up: the cell shows what it holds.
    closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
    return false;
}

bool Grid::ClickOnUntypedEditor(QEvent *event) {
    // An editor the grid opened without a key (Tab's on the next cell, a
    // click's once its wait ran out) still stands for the cell as shown,
    // its whole text selected. A click on it would place the caret inside
    // that text, and the typing would land in the middle of the old value;
    // until a key reaches the editor, the click is the cell's, as on a cell
    // without an editor, and the first key replaces the text. Once the
    // person types, clicks place the caret for a correction.
    auto *line = qobject_cast<QLineEdit *>(m_editor);
    if (!line)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_editTyped || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_clickOnCell = true;
        line->selectAll();
        return true;
    case QEvent::MouseMove:
        // A hand's slight move while pressing would select part of the text.
        return m_clickOnCell;
    case QEvent::MouseButtonRelease:
        return std::exchange(m_clickOnCell, false);
    default:
        return false;
    }
}

bool Grid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_closingWindow && event->type() == QEvent::Close && m_editor &&
        StaysForEdit()) {
        event->ignore();
        return true;
    }
    if (watched == m_editor && ClickOnUntypedEditor(event))
        return true;
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        m_editTyped = m_editTyped || !IsModifierKey(ke->key());
        int code = VbKeyCode(ke);
        if (code != 0) {
            emit KeyDownEdit(m_editRow, m_editCol, &code, VbShift(ke));
            if (code == 0)
                return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void Grid::CommitFromEditor(int row, int col, const QString &text) {
    if (text == TextMatrix(row, col))
        return; // nothing typed: nothing to check or store
    QString stored = text;
    bool cancel = false;
    emit ValidateEdit(row, col, &stored, &cancel);
    if (cancel) {
        m_editRefused = m_editor && row == m_editRow && col == m_editCol;
        return;
    }
    SetTextMatrix(row, col, stored);
}

void Grid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    const int row = m_editRow, col = m_editCol;
    const bool wasOurs = editor == m_editor;
    if (wasOurs && m_editRefused) {
        // The typed text was refused: the editor stays open on its cell with
        // that text, and the cursor does not move on, so the next keys
        // correct the text instead of landing in another cell.
        m_editRefused = false;
        const QModelIndex at = model()->index(row - m_fixedRows, col);
        if (currentIndex() != at)
            setCurrentIndex(at);
        editor->setFocus();
        return;
    }
    m_editor = nullptr;
    if (wasOurs)
        DropEditorLinks(); // the view deletes the editor later, maybe after the grid
    // Tab from the last cell (Shift+Tab from the first) leaves the grid.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if (wasOurs && (next || hint == QAbstractItemDelegate::EditPreviousItem) && AtTabEnd(next)) {
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        LeaveGrid(next);
    } else {
        QTableWidget::closeEditor(editor, hint);
    }
    if (wasOurs)
        emit AfterEdit(row, col);
}

void Grid::ToggleCheck(int row, int col) {
    bool cancel = false;
    emit BeforeEdit(row, col, &cancel);
    if (cancel)
        return;
    SetCellChecked(row, col, CellChecked(row, col) == Checked ? Unchecked : Checked);
    emit AfterEdit(row, col);
}
