/*
 * Carries values between record fields and the controls that show them, turning empty or
 * unreadable input into Null on the way in and Null into empty text, 0 or an unchecked or inverted
 * box on the way out. Lists hold a number as the data of each item, and that number, not the text,
 * is what reaches the field. Id and text rows for arrays and combo lists come through
 * RunIdTextQuery, which a replacement set by SetIdTextQuery can answer instead of the database.
 */
#include "shared/SHARED_FieldUtilities.h"
#include "data/MSAccessLayerShared.h"
#include "platform/DataError.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/sWebBrowserCode.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <cmath>

int RecordsetField::DefinedSize() const {
    return SizeOfDeclType(m_rs.FieldDeclType(m_name));
}

int RecordsetField::SizeOfDeclType(const QString &declType) {
    const QString t = declType.trimmed().toUpper();
    // "TEXT(50)" has 8 characters, so mid(5, 2) yields 50. Digits that do not read give 0.
    if (t.startsWith(QLatin1String("TEXT(")) && t.endsWith(QLatin1Char(')')))
        return t.mid(5, t.size() - 6).toInt();
    if (t.startsWith(QLatin1String("MEMO")))
        return 536870910;
    if (t == QLatin1String("TEXT"))
        return 255;
    struct Size {
        const char *type;
        int size;
    };
    // Matched by prefix, so words after the type do no harm. No entry is a prefix of another, so
    // their order is free.
    static const Size sizes[] = {{"YESNO", 2},  {"BYTE", 1},   {"INTEGER", 2},  {"LONG", 4},
                                 {"SINGLE", 4}, {"DOUBLE", 8}, {"CURRENCY", 8}, {"DATETIME", 8}};
    for (const Size &s : sizes)
        if (t.startsWith(QLatin1String(s.type)))
            return s.size;
    return 0;
}

namespace SHARED_FieldUtilities {

namespace {
// While set, it answers the id and text queries and no recordset is opened.
IdTextQuery g_idTextQuery;

// Reads the rows on the shared linked connection; the modes are the
// loaders' own (client static optimistic, or forward-only read-only).
IdTextRows RunIdTextQuery(const QString &sql, bool forwardReadOnly) {
    if (g_idTextQuery)
        return g_idTextQuery(sql);
    Recordset rs;
    MSAccessLayerShared::DbPtr conn;
    MSAccessLayerShared::OpenJetADO_RS(rs, sql, false, false, forwardReadOnly, forwardReadOnly,
                                       conn);
    IdTextRows rows;
    // The SQL must name its two columns id and txt.
    for (; !rs.Eof(); rs.MoveNext())
        rows.emplace_back(rs.Field("id"), rs.Field("txt"));
    rs.Close();
    return rows;
}

// A Null id counts as 0.
int16_t IdOf(const Value &id) {
    return Value::Dbl(NullToZero(id)).ToInteger();
}
} // namespace

// --- Dates and times -------------------------------------------------------

void SetDateFieldFromText(const QString &text, IField &fld) {
    const auto date = SharedFormats::ReadDateTime(text);
    fld.SetValue(date ? Value::Date(*date) : Value());
}

void SetDateTimeFieldFromText(IField &fld, const QString &dateText, const QString &timeText) {
    const double x = SHARED_DateUtilities::CombineDateTime(dateText, timeText);
    // CombineDateTime answers 0 for a part it cannot read, but also for midnight of the zero date,
    // so that moment is stored as Null too. The joined text is tested besides, since two boxes may
    // each read alone and still make no date together.
    if (x == 0 || !SharedFormats::IsDate(dateText + QLatin1Char(' ') + timeText))
        fld.SetValue(Value());
    else
        fld.SetValue(Value::Date(x));
}

// Only the whole days decide: 45355.0 shows March 4, 2024 with its midnight, while 0.75, a time
// without a date, empties both boxes as Null does.
void ShowDateTimeField(QLineEdit *dateCtl, QLineEdit *timeCtl, const IField &fld) {
    const Value v = fld.GetValue();
    const double d = v.IsNull() ? 0 : v.ToDate();
    // A value with a date shows its time even at midnight: two empty boxes
    // would be saved back as Null and lose the date.
    if (!v.IsNull() && std::trunc(d) != 0) {
        dateCtl->setText(SharedFormats::ShortDate(d));
        timeCtl->setText(SharedFormats::Time12(d));
    } else {
        dateCtl->clear();
        timeCtl->clear();
    }
}

void ShowNowDateTime(QLineEdit *dateCtl, QLineEdit *timeCtl) {
    // Read once for both boxes: two readings around midnight could pair the old date with the new
    // day's time.
    const double now = DayCount::Now();
    dateCtl->setText(SharedFormats::ShortDate(now));
    timeCtl->setText(SharedFormats::Time12(now));
}

Value FieldToDateOrNull(const IField &fld) {
    const Value v = fld.GetValue();
    if (v.IsNull())
        return Value();
    const double d = v.ToDate();
    // Rounds where ShowDateTimeField truncates: 0.5 becomes 0 and gives Null, but 0.75 becomes 1
    // and is returned as a date.
    if (std::nearbyint(d) == 0)
        return Value(); // half to even: within half a day of the zero date
    return Value::Date(d);
}

// --- Text ------------------------------------------------------------------

void SetTextField(const QString &text, IField &fld) {
    const int size = fld.DefinedSize();
    // A MEMO column reports 536870910 and so ends here, before the field is read or changed.
    if (size > 32767)
        throw DataError(ErrNo::Overflow, QStringLiteral("Overflow"));
    // A text longer than its field that is the very text stored there (put
    // there by another program, and shown whole) is left as it is: cutting
    // it would lose what the person never touched.
    if (size > 0 && text.size() > size) {
        const Value stored = fld.GetValue();
        if (!stored.IsNull() && stored.ToText() == text)
            return;
    }
    // Trimming precedes the cut, so the trimmed blanks take no room in the field. An empty result,
    // which a size of 0 also gives, is stored as Null.
    const QString s = SHARED_StringUtilities::TrimBlanks(text).left(qMax(size, 0));
    fld.SetValue(s.isEmpty() ? Value() : Value::Text(s));
}

// The three arguments are trimmed in place, so the caller's strings change. Separators appear only
// after something: "Austin", "TX", "78701" give "Austin, TX 78701", and without the city "TX
// 78701".
QString FormatCityStateZip(QString &city, QString &state, QString &zip) {
    city = SHARED_StringUtilities::TrimBlanks(city);
    state = SHARED_StringUtilities::TrimBlanks(state);
    zip = SHARED_StringUtilities::TrimBlanks(zip);
    QString line = city;
    if (!state.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral(", ")) + state;
    if (!zip.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + zip;
    return line;
}

QString FormatCityStateZipFields(const IField &cityFld, const IField &stateFld,
                                 const IField &zipFld) {
    QString city = sWebBrowserCode::NullToEmpty(cityFld.GetValue());
    QString state = sWebBrowserCode::NullToEmpty(stateFld.GetValue());
    QString zip = sWebBrowserCode::NullToEmpty(zipFld.GetValue());
    return FormatCityStateZip(city, state, zip);
}

QString FormatAddressBlock(const IField &nameFld, const IField &addr1Fld, const IField &addr2Fld,
                           const IField &cityFld, const IField &stateFld, const IField &zipFld) {
    QString text =
        SHARED_StringUtilities::TrimBlanks(sWebBrowserCode::NullToEmpty(nameFld.GetValue()));
    SHARED_StringUtilities::AppendLine(text, sWebBrowserCode::NullToEmpty(addr1Fld.GetValue()));
    SHARED_StringUtilities::AppendLine(text, sWebBrowserCode::NullToEmpty(addr2Fld.GetValue()));
    SHARED_StringUtilities::AppendLine(text, FormatCityStateZipFields(cityFld, stateFld, zipFld));
    return text;
}

// --- Flags and check boxes -------------------------------------------------

int CheckValue(const QCheckBox *ctl) {
    switch (ctl->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void SetCheckValue(QCheckBox *ctl, int value) {
    // Nothing here turns tristate off again, so after a 2 the person can click the box back to its
    // grey state.
    if (value == 2)
        ctl->setTristate(true);
    ctl->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
}

bool FieldIsTrue(const IField &fld) {
    return Value::Dbl(NullToZero(fld.GetValue())).ToLong() != 0;
}

void SetCheckFromField(QCheckBox *ctl, const IField &fld, bool direct) {
    const int16_t a = Value::Dbl(NullToZero(fld.GetValue())).ToInteger();
    // With direct false the box shows the opposite of the field: 0 or Null checks it.
    SetCheckValue(ctl, (direct && a != 0) || (!direct && a == 0) ? 1 : 0);
}

void SetCheckFromBool(QCheckBox *ctl, bool flag) {
    SetCheckValue(ctl, flag ? 1 : 0);
}

void SetBoolFieldFromCheck(const QCheckBox *ctl, IField &fld, bool direct, bool nullIfFalse) {
    // The grey state counts as checked. Null replaces False after the inversion, so with direct
    // false it is the checked box that stores Null; SetCheckFromField reads that Null as 0 and
    // checks the box again.
    const bool v = direct ? CheckValue(ctl) != 0 : CheckValue(ctl) == 0;
    fld.SetValue(nullIfFalse && !v ? Value() : Value::Bool(v));
}

Value CheckFieldValue(const QCheckBox *ctl) {
    return Value::Bool(CheckValue(ctl) != 0);
}

// --- Lists -----------------------------------------------------------------

namespace {
Value SelectedData(int index, const QVariant &data) {
    // No selection gives Null, but a selected item without data gives 0.
    return index < 0 ? Value() : Value::Long(data.toInt());
}
} // namespace

void SetFieldFromListItemData(const QComboBox *list, IField &fld) {
    fld.SetValue(ListItemDataValue(list));
}

Value ListItemDataValue(const QComboBox *list) {
    return SelectedData(list->currentIndex(), list->currentData());
}

void SetFieldFromListItemData(const QListWidget *list, IField &fld) {
    const int row = list->currentRow();
    // With no current row, item(row) would be a null pointer, hence the test before it.
    fld.SetValue(SelectedData(row, row < 0 ? QVariant() : list->item(row)->data(Qt::UserRole)));
}

int32_t GetListItemData(const QComboBox *list) {
    // Here -1 stands for no selection, so an item whose own data is -1 cannot be told apart;
    // ListItemDataValue answers Null instead.
    return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

int32_t GetListItemData(const QListWidget *list) {
    const int row = list->currentRow();
    return row < 0 ? -1 : list->item(row)->data(Qt::UserRole).toInt();
}

void SelectListItemByData(QComboBox *list, int32_t data) {
    for (int i = 0; i < list->count(); ++i) {
        // An item without data converts to 0, so without the isValid test a search for 0 would
        // stop at it.
        if (list->itemData(i).toInt() == data && list->itemData(i).isValid()) {
            list->setCurrentIndex(i);
            return;
        }
    }
    // The number is kept under "Unknown", so saving the selection writes back the same value. A
    // second call with that number finds this item and adds no other.
    list->addItem(QStringLiteral("Unknown"), data);
    list->setCurrentIndex(list->count() - 1);
}

void SelectListItemByData(QListWidget *list, int32_t data) {
    for (int i = 0; i < list->count(); ++i) {
        const QVariant v = list->item(i)->data(Qt::UserRole);
        if (v.isValid() && v.toInt() == data) {
            list->setCurrentRow(i);
            return;
        }
    }
    // Constructing the item with the list as parent appends it and makes the list its owner.
    auto *item = new QListWidgetItem(QStringLiteral("Unknown"), list);
    item->setData(Qt::UserRole, data);
    list->setCurrentRow(list->count() - 1);
}

void SetIdTextQuery(IdTextQuery query) {
    g_idTextQuery = std::move(query);
}

void LoadIdTextArray(const QString &sql, QStringList &arr) {
    // Slot 0 exists even when the query returns no rows.
    arr = QStringList{QString()};
    const IdTextRows rows = RunIdTextQuery(sql, false);
    for (const auto &[id, txt] : rows) {
        // The id is the position: ids 1 and 3 give four slots, with 0 and 2 empty. A repeated id
        // overwrites the earlier text, and a negative one throws with the rows before it already
        // stored.
        const int16_t i = IdOf(id);
        if (i < 0)
            throw DataError(9, QStringLiteral("Subscript out of range"));
        while (arr.size() <= i)
            arr.append(QString());
        arr[i] = sWebBrowserCode::NullToEmpty(txt);
    }
}

QString BuildComboList(const QString &sql) {
    QStringList items;
    const IdTextRows rows = RunIdTextQuery(sql, true);
    for (const auto &[id, txt] : rows) {
        QString text = sWebBrowserCode::NullToEmpty(txt);
        // A blank keeps an entry without text from ending at its semicolon.
        if (text.isEmpty())
            text = QStringLiteral(" ");
        // Ids 1 and 2 with texts Open and Closed give "#1;Open |#2;Closed" once joined.
        items.append(QLatin1Char('#') + QString::number(IdOf(id)) + QLatin1Char(';') + text);
    }
    return items.join(QStringLiteral(" |"));
}

// --- Focus and selection ---------------------------------------------------

void SelectAllText(QLineEdit *ctl) {
    ctl->setSelection(0, int(ctl->text().size()));
}

void CaretToEnd(QLineEdit *ctl) {
    ctl->setCursorPosition(int(ctl->text().size()));
}

void SafeSetFocus(QWidget *ctl) {
    // isVisible is also false while a parent is hidden, so a control on an unshown window is
    // passed over, as is a null one.
    if (ctl && ctl->isVisible() && ctl->isEnabled())
        ctl->setFocus();
}

} // namespace SHARED_FieldUtilities
