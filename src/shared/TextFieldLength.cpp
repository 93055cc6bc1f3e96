#include "shared/TextFieldLength.h"
#include "data/schema/DBDefinition.h"
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>

namespace TextFieldLength {

namespace {

const char *const LimitProperty = "textFieldLength";

// "Table.Field" -> the characters of each Text field, built once from the
// schema definition.
const QHash<QString, int> &Sizes() {
    static const QHash<QString, int> sizes = [] {
        SchemaDefinition def;
        DBDefinition::BuildSchemaDefinition(def);
        QHash<QString, int> s;
        for (const SchemaFile &file : def.Files)
            for (const SchemaTable &table : file.Tables)
                for (const SchemaField &field : table.Fields)
                    if (field.FieldType == FieldTypeCode::Text)
                        s.insert(table.Name + QLatin1Char('.') + field.Name, field.Size);
        return s;
    }();
    return sizes;
}

// The text of a box as it is stored, and the edits the limit needs, for the
// three kinds of text box.
struct BoxText {
    QWidget *box;
    QLineEdit *line = qobject_cast<QLineEdit *>(box);
    QPlainTextEdit *plain = qobject_cast<QPlainTextEdit *>(box);
    QTextEdit *rich = qobject_cast<QTextEdit *>(box);

    QTextDocument *Document() const {
        return plain ? plain->document() : rich ? rich->document() : nullptr;
    }
    QString Text() const { return line ? line->text() : Document()->toPlainText(); }
    int SelectedLength() const {
        if (line)
            return int(line->selectedText().size());
        const QTextCursor c = plain ? plain->textCursor() : rich->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    // Whether the last change came from the person: the program's own
    // setText / setPlainText leave no undo history to the change.
    bool ChangedByPerson() const {
        return line ? line->isModified() : Document()->availableUndoSteps() > 0;
    }
    // Removes Count characters at At as the person's own edit (undone with
    // the rest of it), the cursor left where the removal was.
    void Remove(int At, int Count) {
        if (line) {
            line->setSelection(At, Count);
            line->del();
            return;
        }
        QTextCursor c(Document());
        c.setPosition(At);
        c.setPosition(At + Count, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        if (plain)
            plain->setTextCursor(c);
        else
            rich->setTextCursor(c);
    }
};

// Watches one box: refuses a typed character that would pass the size and
// cuts whatever else the person put in beyond it (a paste, a drop, input
// composed by an input method) to the room there was.
class Limiter : public QObject {
  public:
    Limiter(QWidget *box, int size) : QObject(box), m_box{box}, m_size(size) {
        m_last = m_box.Text();
        box->installEventFilter(this);
        if (m_box.line)
            connect(m_box.line, &QLineEdit::textChanged, this, [this] { Changed(); });
        else
            connect(m_box.Document(), &QTextDocument::contentsChanged, this, [this] { Changed(); });
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int typed = TypedLength(static_cast<QKeyEvent *>(event));
        if (typed == 0)
            return false;
        const int length = int(m_box.Text().size());
        const int after = length - m_box.SelectedLength() + typed;
        if (after <= m_size || after <= length)
            return false;
        QApplication::beep();
        return true;
    }

  private:
    // The characters a key types into the box; 0 for a key that types none.
    int TypedLength(const QKeyEvent *event) const {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return 0;
        if (!m_box.line && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
            return 1;
        const QString text = event->text();
        for (QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return 0;
        return int(text.size());
    }

    void Changed() {
        if (m_cutting)
            return;
        const QString now = m_box.Text();
        if (now.size() <= m_size || !m_box.ChangedByPerson() || now.size() <= m_last.size()) {
            m_last = now;
            return;
        }
        // What the change put in lies between the text the old and the new
        // text share at their start and at their end.
        const qsizetype shortest = qMin(m_last.size(), now.size());
        qsizetype head = 0;
        while (head < shortest && m_last[head] == now[head])
            ++head;
        qsizetype tail = 0;
        while (tail < shortest - head &&
               m_last[m_last.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
        const qsizetype inserted = now.size() - head - tail;
        const qsizetype room = qMax<qsizetype>(m_size - (now.size() - inserted), 0);
        QApplication::beep();
        m_cutting = true;
        m_box.Remove(int(head + room), int(inserted - room));
        m_cutting = false;
        m_last = m_box.Text();
    }

    BoxText m_box;
    int m_size;
    QString m_last; // the text as it stood after the last change
    bool m_cutting = false;
};

} // namespace

int Of(const QString &Table, const QString &Field) {
    return Sizes().value(Table + QLatin1Char('.') + Field, 0);
}

void Limit(QWidget *Box, const QString &Table, const QString &Field) {
    const int size = Of(Table, Field);
    if (!Box || size <= 0)
        return;
    auto *line = qobject_cast<QLineEdit *>(Box);
    if (line && !line->inputMask().isEmpty())
        return;
    if (!line && !qobject_cast<QPlainTextEdit *>(Box) && !qobject_cast<QTextEdit *>(Box))
        return;
    Box->setProperty(LimitProperty, size);
    new Limiter(Box, size);
}

int OfBox(const QWidget *Box) {
    return Box ? Box->property(LimitProperty).toInt() : 0;
}

void PutTyped(QLineEdit *Box, const QString &Text) {
    const int size = OfBox(Box);
    if (size > 0 && Text.size() > size) {
        QApplication::beep();
        Box->setText(Text.left(size));
        return;
    }
    Box->setText(Text);
}

} // namespace TextFieldLength
