#pragma once
// Text boxes that take no more than the text field they are saved to
// stores, so that the person sees what will be stored: a save cuts text to
// its field's size with no word (SHARED_FieldUtilities::SetTextField).
//
// The sizes come from the schema definition of the data files, the one
// place that declares them. What the person types, pastes or drops beyond
// the size is left out, with a beep. Text the program puts in the box (a
// stored row loaded, a box put back) stays whole: cutting it would store
// less than was there without the person having touched it.
#include <QString>

class QLineEdit;
class QWidget;

namespace TextFieldLength {

// The characters the Text field Table.Field stores; 0 (no limit) for a Memo
// field and for a name the schema does not hold.
int Of(const QString &Table, const QString &Field);

// Box (a QLineEdit, QPlainTextEdit or QTextEdit) takes no more characters
// than Table.Field stores; a line break of a multi-line box counts as one,
// as the box's text is stored. Nothing for a Memo field, and nothing for a
// line edit with an input mask, whose mask already bounds it.
void Limit(QWidget *Box, const QString &Table, const QString &Field);

// The characters Box takes by Limit; 0 for a box without that limit.
int OfBox(const QWidget *Box);

// Puts Text into Box as typing would: it is what the person typed
// elsewhere (the search box of an Add New), carried over. What goes beyond
// the size Box takes by Limit is left out, with a beep.
void PutTyped(QLineEdit *Box, const QString &Text);

} // namespace TextFieldLength
