#pragma once
// The banner of a list window: one bold line on pale yellow over the list,
// hidden while there is nothing to say. It tells what the list is doing
// (the dispatch board's refresh) or, while the list's last read was given
// up, that the rows shown are not the stored ones: an empty list, or one
// kept from an earlier read, never passes for a list read whole. A read
// that gets through hides it again.
#include <QString>

class DataError;
class QLabel;
class QWidget;

namespace ListBanner {

// Gives Label the banner's look and hides it. Its text wraps: a window
// that places the banner itself gives it Height.
void SetLook(QLabel *Label);
// The height in pixels the banner needs at Width pixels: one line (240
// twips) or its text's wrapped lines.
int Height(const QLabel *Label, int Width);
// A hidden banner of Window, named ObjectName.
QLabel *Make(QWidget *Window, const QString &ObjectName);

// What a list's banner says while its last read failed: "<NotRead>:
// another workstation is holding the data file Jobs.kv3." for a held file
// ("a data file" when the error names none), else "<NotRead>.".
QString NotReadText(const QString &NotRead, const DataError &e);
// Shows NotReadText on Banner.
void ShowNotRead(QLabel *Banner, const QString &NotRead, const DataError &e);

} // namespace ListBanner
