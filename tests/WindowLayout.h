#pragma once
// The layout check every window of the program passes: no label, button,
// check box, grid column header or grid cell narrower than its text, no text
// box too narrow to read its field, no visible control
// lying over another, no window larger than the available screen or
// narrower than its title.
//
// Windows are registered with one line each in a table of openers (see
// tests/app/ProgramWindows.h); Problems() walks one open window and
// names each fault as "Window: control: what".
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "shared/TextFieldLength.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <functional>

namespace WindowLayout {

// One window to check: its name in the messages, how to open it (returning
// the window shown), and how to close it again (empty: close()).
struct Opener {
    const char *name;
    std::function<QWidget *()> open;
    std::function<void(QWidget *)> close = {};
};

namespace Detail {
inline QString Plain(QString text) {
    // A mnemonic "&" takes no room; "&&" shows one "&".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline QString Name(const QWidget *w) {
    const QString name = w->objectName().isEmpty() ? QString(w->metaObject()->className())
                                                   : w->objectName();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return name + " \"" + b->text() + "\"";
    if (auto *l = qobject_cast<const QLabel *>(w))
        return name + " \"" + l->text().left(30) + "\"";
    return name;
}

// The controls a user sees and reads: their own children (a combo box's
// line edit, a grid's viewport and editors) are parts of them, not controls.
inline bool IsControl(const QWidget *w) {
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

inline bool InsideControl(const QWidget *w, const QWidget *window) {
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (IsControl(p))
            return true;
    return false;
}

// The part of the control the user can see, in window coordinates.
inline QRect Shown(const QWidget *w, const QWidget *window) {
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r & window->rect();
}

inline int TextWidthIn(const QFontMetrics &metrics, const QString &text) {
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline int TextWidth(const QWidget *w, const QString &text) {
    return TextWidthIn(w->fontMetrics(), text);
}

// The width the control needs to show its whole text, 0 when it has none.
inline int NeededWidth(const QWidget *w) {
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
            return 0;
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        QTextDocument doc;
        doc.setHtml(l->text());
        const QString text = rich ? doc.toPlainText() : Plain(l->text());
        const int margins = 2 * l->margin() + 2 * l->frameWidth() +
                            (l->indent() > 0 ? l->indent() : 0);
        return text.isEmpty() ? 0 : TextWidth(l, text) + margins;
    }
    if (auto *c = qobject_cast<const QCheckBox *>(w))
        return c->text().isEmpty() ? 0 : c->sizeHint().width();
    if (auto *r = qobject_cast<const QRadioButton *>(w))
        return r->text().isEmpty() ? 0 : r->sizeHint().width();
    if (auto *b = qobject_cast<const QPushButton *>(w)) {
        if (b->text().isEmpty())
            return 0;
        // The text with the style's frame and whole button margin on either
        // side, as the program sizes its buttons. A button as narrow as its
        // style's own size hint (half that margin a side) shows its text
        // touching the frame, and cut by it where the text is drawn a pixel
        // wider than measured.
        QStyleOptionButton opt;
        opt.initFrom(b);
        const int side = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b) +
                         b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b);
        return TextWidth(b, Plain(b->text())) + 2 * side;
    }
    return 0;
}

// A line edit's frame and margins: its size hint is 17 "x" widths of its
// font (Qt's count of characters for a box) and these.
inline int BoxChrome(const QLineEdit *line) {
    return std::max(0, line->sizeHint().width() -
                           17 * line->fontMetrics().horizontalAdvance(QLatin1Char('x')));
}

// The width a text box needs to be read: about a dozen characters of its
// font, or its field's length when shorter (a mask: its whole length), in
// "x" widths; 0 for any other control.
inline int BoxNeededWidth(const QWidget *w) {
    constexpr int Dozen = 12;
    const int x = w->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    if (auto *line = qobject_cast<const QLineEdit *>(w)) {
        int length = line->maxLength();
        if (const int stored = TextFieldLength::OfBox(line); stored > 0)
            length = std::min(length, stored);
        const int chars = line->inputMask().isEmpty() ? std::min(Dozen, length) : length;
        return chars * x + BoxChrome(line);
    }
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(w);
        area && (qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)))
        return Dozen * x + 2 * area->frameWidth() + 8; // the document's margins
    return 0;
}

inline void CheckGrid(const QString &window, QAbstractItemView *view, bool columnsInView,
                      QStringList &out) {
    auto *table = qobject_cast<QTableView *>(view);
    if (!table)
        return;
    QHeaderView *header = table->horizontalHeader();
    const int padding = 8;
    if (header && header->isVisible())
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString text = table->model()->headerData(c, Qt::Horizontal).toString();
            if (!text.isEmpty() &&
                header->sectionSize(c) < TextWidth(header, text) + padding)
                out << window + ": " + Name(view) + ": column header \"" + text +
                           "\" is narrower than its text";
        }
    // Every shown column lies within the grid at its opening size: one past
    // the right edge is seen only by scrolling, if at all.
    if (header && columnsInView)
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            const int right = header->sectionViewportPosition(c) + header->sectionSize(c);
            if (right > table->viewport()->width())
                out << QString("%1: %2: column \"%3\" ends at %4 px, past the grid's right "
                               "edge at %5")
                           .arg(window, Name(view),
                                table->model()->headerData(c, Qt::Horizontal).toString())
                           .arg(right)
                           .arg(table->viewport()->width());
        }
    // Every cell in view, its text as the grid shows it within its column
    // (a merged cell: within the columns it covers). The cell's rect leaves
    // out the grid line already, and the delegate elides a text only when
    // its size hint is wider than that rect.
    const QAbstractItemModel *model = table->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (table->isRowHidden(r) ||
            table->rowViewportPosition(r) >= table->viewport()->height())
            continue;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (table->isColumnHidden(c))
                continue;
            const QModelIndex index = model->index(r, c);
            // A combo column shows the text of the id its cell holds.
            const auto *grid = qobject_cast<const Grid *>(table);
            const QString text = grid ? grid->TextDisplay(r + grid->FixedRows(), c)
                                      : index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // A cell a merged one covers shows nothing of its own.
            const QRect shown = table->visualRect(index);
            if (shown.topLeft() !=
                QPoint(table->columnViewportPosition(c), table->rowViewportPosition(r)))
                continue;
            const int room = shown.width();
            const int hint = table->sizeHintForIndex(index).width();
            int needed = hint;
            // A text that wraps is cut only by a word wider than its column
            // or by more lines than its row holds.
            const QStringList words = Grid::WrapPieces(text);
            if (table->wordWrap() && words.size() > 1 && room < hint) {
                const QVariant font = index.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : table->font());
                const int padding = hint - TextWidthIn(metrics, text);
                int word = 0;
                for (const QString &w : words)
                    word = std::max(word, metrics.horizontalAdvance(w));
                needed = word + padding;
                const int lines =
                    metrics.boundingRect(QRect(0, 0, std::max(1, room - padding), 1 << 20),
                                         Qt::TextWordWrap, text)
                        .height();
                if (room >= needed && shown.height() < lines)
                    out << QString("%1: %2: the cell \"%3\" under \"%4\" is %5 px high, its "
                                   "wrapped text needs %6")
                               .arg(window, Name(view), text,
                                    model->headerData(c, Qt::Horizontal).toString())
                               .arg(shown.height())
                               .arg(lines);
            }
            if (room < needed)
                out << QString("%1: %2: the cell \"%3\" under \"%4\" is %5 px wide, its text "
                               "needs %6")
                           .arg(window, Name(view), text,
                                model->headerData(c, Qt::Horizontal).toString())
                           .arg(room)
                           .arg(needed);
        }
    }
}
} // namespace Detail

// The faults of one open, shown window. ColumnsInView: also a grid column
// lying past its grid's right edge.
inline QStringList Problems(const QString &name, QWidget *window, bool columnsInView = true) {
    using namespace Detail;
    QStringList out;
    QCoreApplication::processEvents();
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Headless, the screen is 1024 x 768, the smallest desktop the program
    // is laid out for.
    const QRect available = QRect(QPoint(0, 0), screen->availableGeometry().size());
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    if (size.width() > available.width() || size.height() > available.height())
        out << QString("%1: the window (%2 x %3) is larger than the screen (%4 x %5)")
                   .arg(name)
                   .arg(size.width())
                   .arg(size.height())
                   .arg(available.width())
                   .arg(available.height());

    // The window manager cuts a title longer than the title bar.
    if (const int room = Twips::CaptionRoom(window, window->windowTitle());
        !window->windowTitle().isEmpty() && window->width() < room)
        out << QString("%1: the window (%2 px wide) cuts its title \"%3\", which needs %4")
                   .arg(name)
                   .arg(window->width())
                   .arg(window->windowTitle())
                   .arg(room);

    // An opaque panel shown over part of the window hides what lies under it.
    QList<QWidget *> panels;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (!IsControl(w) && w->autoFillBackground() && w->isVisibleTo(window) &&
            w->window() == window)
            panels << w;
    auto covered = [&](const QWidget *w) {
        for (const QWidget *p : panels)
            if (!p->isAncestorOf(w) && Shown(p, window).contains(Shown(w, window)))
                return true;
        return false;
    };
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!IsControl(w) || !w->isVisibleTo(window) || InsideControl(w, window) ||
            w->window() != window || covered(w))
            continue;
        controls << w;
        if (const int needed = NeededWidth(w); needed > 0 && Shown(w, window).width() < needed)
            out << QString("%1: %2 is %3 px wide, its text needs %4")
                       .arg(name, Name(w))
                       .arg(Shown(w, window).width())
                       .arg(needed);
        if (const int needed = BoxNeededWidth(w); Shown(w, window).width() < needed)
            out << QString("%1: %2 is %3 px wide, a box for its field needs %4")
                       .arg(name, Name(w))
                       .arg(Shown(w, window).width())
                       .arg(needed);
        if (auto *l = qobject_cast<QLabel *>(w); l && l->wordWrap() && !l->text().isEmpty())
            if (const int high = l->heightForWidth(l->width()); Shown(w, window).height() < high)
                out << QString("%1: %2 is %3 px high, its wrapped text needs %4")
                           .arg(name, Name(w))
                           .arg(Shown(w, window).height())
                           .arg(high);
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            CheckGrid(name, view, columnsInView, out);
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRect both =
                Shown(controls[i], window) & Shown(controls[j], window);
            if (both.width() > 1 && both.height() > 1)
                out << QString("%1: %2 overlaps %3").arg(name, Name(controls[i]), Name(controls[j]));
        }
    return out;
}

// What one control of an open, shown window does not show whole: its text
// cut (the checks of Problems), or the control itself reaching past the
// window's or a parent's edge.
inline QStringList ProblemsOf(const QString &name, QWidget *window, const QWidget *control) {
    QStringList out = Problems(name, window, false).filter(Detail::Name(control));
    if (const QRect whole(control->mapTo(window, QPoint(0, 0)), control->size());
        Detail::Shown(control, window) != whole)
        out << QString("%1: %2 reaches past the window's edge").arg(name, Detail::Name(control));
    return out;
}

// The application font at another point size for the life of a scope, as
// a desktop with larger text sets it; windows opened meanwhile use it.
class ScopedFontSize {
  public:
    explicit ScopedFontSize(double points) : m_saved(QApplication::font()) {
        QFont f = m_saved;
        f.setPointSizeF(points);
        QApplication::setFont(f);
    }
    ~ScopedFontSize() { QApplication::setFont(m_saved); }
    ScopedFontSize(const ScopedFontSize &) = delete;
    ScopedFontSize &operator=(const ScopedFontSize &) = delete;

  private:
    QFont m_saved;
};

} // namespace WindowLayout
