/*
 * Builds a window for editing one stored text, and checks and saves that text on Accept. Text
 * passes through ToBox on its way into the box and through ToStored on its way out, so limits,
 * case changes and the store function work on CR LF text while the box works on LF. The opener
 * must fill the hidden labels before Accept, which reads the keyword, index and limits from them.
 * Accept cuts, trims and limits the lines in that order, then stores, and closes the window only
 * if storing did not raise a DataError.
 */
#include "shared/frmEditText.h"
#include "platform/DataError.h"
#include "data/sfrmCalcC2.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/WindowKeys.h"
#include "shared/Subs.h"
#include "shared/sWebBrowserCode.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The box holds lines broken by LF (its selections by U+2029); the stored
// text breaks them with CR LF.
QString ToStored(QString text) {
    // Comes first so that the breaks of a selection are also turned into CR LF by the next step.
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    // Expects text without CR: a CR LF already present would come out as CR CR LF.
    return text.replace(QLatin1Char('\n'), kCrLf);
}
QString ToBox(QString text) {
    // The pairs go first; otherwise the CR of each pair would become an LF of its own and every
    // line break would be doubled.
    text.replace(kCrLf, QStringLiteral("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

int LabelNumber(const QLabel *label) {
    return int(SharedFormats::Val(label->text()));
}
} // namespace

frmEditText::frmEditText(StoreFunction store, QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(std::move(store)) {
    // Closing destroys the object, so it must be created with new and not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edit Text"));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    Twips::SetGeometry(lblTitle, 120, 120, 4000, 300);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Twips::SetGeometry(Text1, 120, 500, 4000, 3500);
    // The function reads lblMaxLength when it is called. The label is created further down and
    // filled later by the opener, so the limit cannot be taken as a number here.
    Subs::WireLengthLimit(Text1, [this] { return LabelNumber(lblMaxLength); });

    struct ButtonSpec {
        QPushButton **button;
        const char *name;
        const char *caption;
        void (frmEditText::*handler)();
    };
    const ButtonSpec buttons[] = {
        {&cmdAccept, "cmdAccept", "&Accept", &frmEditText::cmdAccept_Click},
        {&cmdAutoCap, "cmdAutoCap", "Auto &Cap", &frmEditText::cmdAutoCap_Click},
        {&cmdUpperCase, "cmdUpperCase", "&Upper Case", &frmEditText::cmdUpperCase_Click},
        {&cmdCancel, "cmdCancel", "Cancel", &frmEditText::cmdCancel_Click},
    };
    int top = 500;
    // Stacks the buttons 500 twips apart, at 500, 1000, 1500 and 2000. Form_Resize later moves
    // them sideways but leaves these tops alone.
    for (const ButtonSpec &b : buttons) {
        *b.button = new QPushButton(QString::fromLatin1(b.caption), this);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        Twips::SetGeometry(*b.button, 4300, top, 1500, 400);
        connect(*b.button, &QPushButton::clicked, this, b.handler);
        top += 500;
    }
    // Esc alone is wired: Enter has to stay a line break in the text box.
    WindowKeys::SetCancelButton(this, cmdCancel);

    for (auto [label, name] :
         {std::pair{&lblDefaultKeyword, "lblDefaultKeyword"},
          std::pair{&lblDefaultIndex, "lblDefaultIndex"}, std::pair{&lblMaxLength, "lblMaxLength"},
          std::pair{&lblMaxLines, "lblMaxLines"}}) {
        *label = new QLabel(this);
        (*label)->setObjectName(QString::fromLatin1(name));
        (*label)->hide();
    }
    Twips::SetGeometry(this, 1000, 1000, 6300, 5000);
}

QString frmEditText::StoredText() const {
    return ToStored(Text1->toPlainText());
}

void frmEditText::SetStoredText(const QString &text) {
    Text1->setPlainText(ToBox(text));
}

void frmEditText::cmdAccept_Click() {
    const int maxLength = LabelNumber(lblMaxLength);
    // Clamped before the cast, so that a limit of 40000 becomes 32767 instead of wrapping to a
    // negative number.
    const int16_t maxLines = int16_t(qBound(-32768, LabelNumber(lblMaxLines), 32767));

    const QString whole = StoredText();
    // A negative limit counts as 0, since left() returns the whole string for a negative count.
    // The length is that of the stored form, where a line break counts as two: "ab", a break and
    // "cd" make 6.
    QString t = whole.left(qMax(maxLength, 0));
    if (t.size() != whole.size())
        Dialogs::MsgBox(QStringLiteral("Text length exceeded maximum allowed and was truncated."));
    // The helpers change t in place, so a different size afterwards is the sign that something was
    // removed and the user must be told.
    qsizetype before = t.size();
    SHARED_StringUtilities::TrimWhitespace(t);
    if (t.size() != before)
        Dialogs::MsgBox(QStringLiteral("Leading and/or trailing white space was removed."));
    before = t.size();
    SHARED_StringUtilities::TruncateLines(t, maxLines);
    if (t.size() != before)
        Dialogs::MsgBox(QStringLiteral("Number of hard line breaks exceeded maximum allowed.") +
                        QStringLiteral("  Extra lines were removed."));
    const int16_t index = int16_t(LabelNumber(lblDefaultIndex));
    try {
        if (m_store)
            m_store(t, lblDefaultKeyword->text(), index);
        else
            sfrmCalcC2::SetDefault(t, lblDefaultKeyword->text(), index);
    } catch (const DataError &e) {
        // A busy or read-only data file: the window stays open with the
        // typed text, so that Accept can be tried again.
        Dialogs::MsgBox("The text could not be saved." + QStringLiteral("\r\n") + "Error " +
                            QString::number(e.Number) + ": " + e.Description +
                            QStringLiteral("\r\n\r\n") +
                            "Your text is still in the window: please try Accept again later.",
                        Msg::Exclamation | Msg::OKOnly, lblTitle->text());
        return;
    }
    close();
}

// Runs one of two functions, depending on whether text is selected. Both receive CR LF text, and
// their result is converted back for the box.
void frmEditText::Transform(const std::function<QString(const QString &)> &whole,
                            const std::function<QString(const QString &)> &selection) {
    QTextCursor cursor = Text1->textCursor();
    if (cursor.hasSelection()) {
        // Replaces just the selected range and can be undone, whereas setPlainText below resets
        // the cursor and clears the undo history.
        cursor.insertText(ToBox(selection(ToStored(cursor.selectedText()))));
    } else {
        Text1->setPlainText(ToBox(whole(StoredText())));
    }
    Text1->setFocus();
}

void frmEditText::cmdAutoCap_Click() {
    // The two cases differ: the whole text is put in sentence case, a selection in the case of a
    // proper name.
    Transform(sWebBrowserCode::SentenceCase, sWebBrowserCode::ProperCaseName);
}

void frmEditText::cmdUpperCase_Click() {
    auto upper = [](const QString &s) { return s.toUpper(); };
    Transform(upper, upper);
}

void frmEditText::cmdCancel_Click() {
    close();
}

void frmEditText::Form_Resize() {
    if (isMinimized() || m_resizing)
        return;
    // Setting the window's size below can bring resizeEvent back here before this call has
    // finished; the flag makes that inner call return at once.
    m_resizing = true;
    if (Twips::Height(this) < 4000)
        Twips::SetHeight(this, 4000);
    // A narrow window is set to 3000 twips, not to the 4000 it is tested against.
    if (Twips::Width(this) < 4000)
        Twips::SetWidth(this, 3000);
    const int width = Twips::Width(this);
    // The buttons' column is 1500 twips wide, or as wide as its widest
    // caption needs in the font in use.
    int column = 1500;
    for (QPushButton *button : {cmdAccept, cmdAutoCap, cmdUpperCase, cmdCancel})
        column = qMax(column, Twips::Width(button));
    Twips::SetHeight(Text1, qMax(0, Twips::Height(this) - 1500));
    // A width of 6300 with a column of 1500 leaves 4300 for the box and puts the buttons at 4600,
    // so the box, assumed to start at 120, ends 180 short of them.
    Twips::SetWidth(Text1, qMax(0, width - 500 - column));
    for (QPushButton *button : {cmdAccept, cmdAutoCap, cmdUpperCase, cmdCancel})
        Twips::SetLeft(button, width - 200 - column);
    m_resizing = false;
}

void frmEditText::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}
