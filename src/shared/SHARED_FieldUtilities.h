#pragma once
// Moving values between recordset fields and the controls of the editors, so
// that empty input is stored as Null (never an empty text or a zero date),
// text never overflows its column, and flags that may be Null read alike
// everywhere.
#include "platform/Value.h"
#include "shared/SharedField.h"
#include <QString>
#include <QStringList>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace SHARED_FieldUtilities {

// --- Dates and times -------------------------------------------------------
// Fld = the date of Text when it reads as a date, else Null.
void SetDateFieldFromText(const QString &text, IField &fld);
// Fld = the date of DateText at the time of TimeText; Null when either box is
// empty or unreadable.
void SetDateTimeFieldFromText(IField &fld, const QString &dateText, const QString &timeText);
// The date ("m/d/yyyy") and time ("h:mm am/pm") of Fld in two boxes; both
// empty for Null or a value without a date. A real date at exactly midnight
// shows "12:00 am", so saving the boxes back keeps the value.
void ShowDateTimeField(QLineEdit *dateCtl, QLineEdit *timeCtl, const IField &fld);
// Today and now in the two boxes, from one reading of the clock.
void ShowNowDateTime(QLineEdit *dateCtl, QLineEdit *timeCtl);
// Null for Null or a value that rounds to the zero date; else the date.
Value FieldToDateOrNull(const IField &fld);

// --- Text ------------------------------------------------------------------
// Text without leading and trailing blanks, cut to the field's size; Null
// when nothing is left. A size beyond 32767 raises DataError 6.
void SetTextField(const QString &text, IField &fld);
// "City, State Zip" with the separators only where something stands on both
// sides; each argument is trimmed in place.
QString FormatCityStateZip(QString &city, QString &state, QString &zip);
QString FormatCityStateZipFields(const IField &cityFld, const IField &stateFld,
                                 const IField &zipFld);
// The name, then the non-blank address lines and the city line, CR LF between.
QString FormatAddressBlock(const IField &nameFld, const IField &addr1Fld, const IField &addr2Fld,
                           const IField &cityFld, const IField &stateFld, const IField &zipFld);

// --- Flags and check boxes -------------------------------------------------
// A check box's value as the forms knew it: 0 clear, 1 ticked, 2 greyed.
int CheckValue(const QCheckBox *ctl);
void SetCheckValue(QCheckBox *ctl, int value);
// True when the value, Null as 0, is not 0.
bool FieldIsTrue(const IField &fld);
// Ticks the box when the flag is set (Direct) or clear (not Direct).
void SetCheckFromField(QCheckBox *ctl, const IField &fld, bool direct);
void SetCheckFromBool(QCheckBox *ctl, bool flag);
// Fld = the box's state (a greyed box counts as ticked; reversed when not
// Direct); Null instead of False when NullIfFalse.
void SetBoolFieldFromCheck(const QCheckBox *ctl, IField &fld, bool direct, bool nullIfFalse);
// The value SetBoolFieldFromCheck stores for a direct box (never Null).
Value CheckFieldValue(const QCheckBox *ctl);

// --- Lists (item data under Qt::UserRole) ---------------------------------
void SetFieldFromListItemData(const QComboBox *list, IField &fld);
// The value SetFieldFromListItemData stores for the list's choice.
Value ListItemDataValue(const QComboBox *list);
void SetFieldFromListItemData(const QListWidget *list, IField &fld);
// -1 when nothing is selected.
int32_t GetListItemData(const QComboBox *list);
int32_t GetListItemData(const QListWidget *list);
// Selects the first item holding Data; when none does, adds "Unknown" with it.
void SelectListItemByData(QComboBox *list, int32_t data);
void SelectListItemByData(QListWidget *list, int32_t data);

// Replaces the query the two loaders below run (nullptr restores the shared
// linked connection).
void SetIdTextQuery(IdTextQuery query);
// Arr(id) = txt for each row; Arr starts as one empty element and grows to the
// highest id. An id beyond 32767 raises DataError 6, a negative one DataError 9.
void LoadIdTextArray(const QString &sql, QStringList &arr);
// "#id;txt" items joined by " |" (an empty txt becomes one blank).
QString BuildComboList(const QString &sql);

// --- Focus and selection ---------------------------------------------------
void SelectAllText(QLineEdit *ctl);
void CaretToEnd(QLineEdit *ctl);
// Focus only to a visible and enabled control.
void SafeSetFocus(QWidget *ctl);

} // namespace SHARED_FieldUtilities
