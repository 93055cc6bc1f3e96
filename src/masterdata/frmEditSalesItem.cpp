/*
 * Opens one SalesItem row, or a blank new one, in a single modeless dialog and writes it back on
 * Accept. Edit and New go through EditorWindows::OpenEditor, which gets Instance as the maker of
 * the window and then Launch or LaunchNew to fill it. The item number and the caller's code travel
 * in two hidden labels, which the later steps read back as numbers. Accept turns the boxes into a
 * fixed set of values, writes them against the change number read at opening, hands a saved item
 * to the window that asked for it, and closes. Unload is the shared way out for Accept, Cancel and
 * an item that is not found.
 */
#include "masterdata/frmEditSalesItem.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/RowChangeCheck.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/EditorWindows.h"
#include "masterdata/MasterDataInput.h"
#include "masterdata/StartEdit.h"
#include "platform/Dialogs.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedField.h"
#include "shared/TextFieldLength.h"
#include "shared/TypeOverBox.h"
#include "shared/sFormUtils.h"
#include "shared/sWebBrowserCode.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The open editor, or null when there is none. Instance sets it; Unload and the destructor clear
// it.
frmEditSalesItem *g_item = nullptr;
constexpr int16_t SalesItemTable = 120, JobsDb = 101;

// The parse's verdict in ok is dropped: callers get whatever number is left in n, which starts at
// 0.
int32_t LeadingNumber(const QString &text) {
    int32_t n = 0;
    bool ok = true;
    SHARED_StringUtilities::TryParseLong(text, n, ok);
    return n;
}
} // namespace

// Once Unload has cleared the pointer, the next call builds a fresh window, even while the closed
// one still waits to be deleted.
frmEditSalesItem *frmEditSalesItem::Instance() {
    if (!g_item)
        g_item = new frmEditSalesItem;
    return g_item;
}

// Unlike Instance, never makes a window, so the result may be null.
frmEditSalesItem *frmEditSalesItem::Current() {
    return g_item;
}

// The first lambda repeats this same call with its arguments copied, so it can still run after
// this call has returned.
void frmEditSalesItem::Edit(int32_t SalesItemNumber, int16_t FromWhere) {
    EditorWindows::OpenEditor<frmEditSalesItem>(
        g_item, [=] { Edit(SalesItemNumber, FromWhere); }, &Instance, "Open Sales Item",
        [&](frmEditSalesItem *w) { w->Launch(SalesItemNumber, FromWhere); });
}

// As in Edit, the repeat lambda captures by copy: Name and Description are references here, and
// the strings they refer to may be gone by the time it runs.
void frmEditSalesItem::New(bool IsCredit, int16_t FromWhere, const QString &Name,
                           const QString &Description) {
    EditorWindows::OpenEditor<frmEditSalesItem>(
        g_item, [=] { New(IsCredit, FromWhere, Name, Description); }, &Instance,
        "Add Sales Item",
        [&](frmEditSalesItem *w) { w->LaunchNew(IsCredit, FromWhere, Name, Description); });
}

frmEditSalesItem::frmEditSalesItem() : QDialog(nullptr) {
    setObjectName("frmEditSalesItem");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // close() also deletes the window, which is why Unload gives up g_item before calling it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // These two labels are never shown; they hold state. The first is the item's number, left
    // empty for a new item, and the second is the code ReportSaved switches on.
    lblSalesItemNumber = new QLabel(this);
    lblSalesItemNumber->setObjectName("lblSalesItemNumber");
    lblSalesItemNumber->hide();
    lblHoldFromWhere = new QLabel(this);
    lblHoldFromWhere->setObjectName("lblHoldFromWhere");
    lblHoldFromWhere->hide();

    auto *form = new QFormLayout;
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");
    TextFieldLength::Limit(txtName, "SalesItem", "Name");
    form->addRow("Name:", txtName);
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName("txtDescription");
    TextFieldLength::Limit(txtDescription, "SalesItem", "Description");
    form->addRow("Description:", txtDescription);
    cbPricingMethod = new QComboBox(this);
    cbPricingMethod->setObjectName("cbPricingMethod");
    form->addRow("&Pricing Method:", cbPricingMethod);
    txtRate = new QLineEdit(this);
    txtRate->setObjectName("txtRate");
    txtRate->setMaxLength(15);
    form->addRow("&Rate:", txtRate);
    chkActive = new QCheckBox("&Active", this);
    chkActive->setObjectName("chkActive");
    chkCredit = new QCheckBox("&Credit", this);
    chkCredit->setObjectName("chkCredit");
    // Not offered to the user, but still the holder of the credit flag: the launch sets it, and
    // Accept reads it for the rate's sign and for the isCredit field.
    chkCredit->setVisible(false);
    chkTaxable = new QCheckBox("&Taxable", this);
    chkTaxable->setObjectName("chkTaxable");
    form->addRow(chkActive);
    form->addRow(chkTaxable);
    EditorWindows::OnLostFocus(txtRate, [this] { ReformatRate(); });
    TypeOverBox::Install(txtRate);
    // activated fires only on a choice made by the user. Code that selects a method itself must
    // call ReformatRate afterwards, as both launches do.
    connect(cbPricingMethod, &QComboBox::activated, this, [this] { ReformatRate(); });

    cmdAccept = new QPushButton("Accept", this);
    cmdAccept->setObjectName("cmdAccept");
    cmdAccept->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    sFormUtils::CascadeForm(this);
    sFormUtils::RestoreFormPosition(this, false);
}

// Compared with this because a newer editor may already stand in g_item when a closed one is
// finally deleted; its pointer must survive.
frmEditSalesItem::~frmEditSalesItem() {
    if (g_item == this)
        g_item = nullptr;
}

void frmEditSalesItem::Unload() {
    sFormUtils::SaveFormPosition(this, false);
    if (g_item == this)
        g_item = nullptr;
    // Hidden first, so that closing does not come back here as a Cancel.
    hide();
    close();
}

// Reads the item number from its label, so the label must be set first. The data beside each text
// is the PricingMethod value that is stored, and zone pricing is offered for item 1 alone.
// Clearing drops the selection, so callers select a method afterwards.
void frmEditSalesItem::FillPricingMethodComboBox() {
    cbPricingMethod->clear();
    cbPricingMethod->addItem("Fixed Amount", 2);
    cbPricingMethod->addItem("Percent of Service Fee", 3);
    if (LeadingNumber(lblSalesItemNumber->text()) == 1)
        cbPricingMethod->addItem("Zone Pricing", 1);
}

void frmEditSalesItem::LaunchNew(bool IsCredit, int16_t FromWhere, const QString &Name,
                                 const QString &Description) {
    m_kind = IsCredit ? "Credit " : "Sales ";
    setWindowTitle("Add New " + m_kind + "Item");
    lblSalesItemNumber->setText(QString());
    lblHoldFromWhere->setText(QString::number(FromWhere));
    FillPricingMethodComboBox();
    // A window reused after showing item 1 has these disabled by Launch.
    for (QWidget *w : std::initializer_list<QWidget *>{chkActive, cbPricingMethod, txtName,
                                                       txtDescription, txtRate})
        w->setEnabled(true);
    TextFieldLength::PutTyped(txtName, Name);
    TextFieldLength::PutTyped(txtDescription, Description);
    SHARED_FieldUtilities::CaretToEnd(txtName);
    chkActive->setChecked(true);
    chkTaxable->setChecked(false);
    chkCredit->setChecked(IsCredit);
    SHARED_FieldUtilities::SelectListItemByData(cbPricingMethod, 2);
    ReformatRate();
    show();
}

void frmEditSalesItem::Launch(int32_t SalesItemNumber, int16_t FromWhere) {
    MousePointer::SetBusyCursorOnce();
    // Read before the window changes: a read given up leaves it on the item
    // it showed, so its Accept never writes that one over this one.
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, " Select * from SalesItem where SerialNumber = ?",
                                      {Value::Long(SalesItemNumber)});
    lblSalesItemNumber->setText(QString::number(SalesItemNumber));
    lblHoldFromWhere->setText(QString::number(FromWhere));
    FillPricingMethodComboBox();
    if (rs.Eof()) {
        Dialogs::MsgBox("Item " + QString::number(SalesItemNumber) + " not found !");
        // The labels already name the missing item, so the window closes rather than stay open
        // over another item's boxes.
        Unload();
        rs.Close();
        MousePointer::PopBusyCursor();
        return;
    }
    // Kept for Accept, which passes it to WriteRow so that a change made elsewhere since this read
    // can be noticed.
    m_loadedChangeNumber = RowChangeCheck::NumberOf(rs.Field("ChangeNumber"));
    const int32_t method = MSAccessLayerShared::NullToZero(rs.Field("PricingMethod")).ToLong();
    Currency rate = MSAccessLayerShared::NullToZero(rs.Field("Rate")).ToCurrency();
    txtName->setText(sWebBrowserCode::NullToEmpty(rs.Field("Name")));
    txtDescription->setText(sWebBrowserCode::NullToEmpty(rs.Field("Description")));
    const std::pair<QCheckBox *, const char *> checks[] = {
        {chkActive, "IsActive"}, {chkCredit, "IsCredit"}, {chkTaxable, "IsTaxable"}};
    for (const auto &[box, field] : checks) {
        RecordsetField fld(rs, field);
        SHARED_FieldUtilities::SetCheckFromField(box, fld, true);
    }
    SHARED_FieldUtilities::SelectListItemByData(cbPricingMethod, method);
    // A credit's rate is stored negative and shown without its sign: -12.50 in the row becomes
    // 12.50 in the box. A null IsCredit counts as a sales item.
    if (!rs.Field("IsCredit").IsNull() && rs.Field("IsCredit").ToBool()) {
        m_kind = "Credit ";
        rate = -rate;
    } else {
        m_kind = "Sales ";
    }
    txtRate->setText(SHARED_StringUtilities::FormatAmountByKind(method, rate));
    ReformatRate();
    show();
    rs.Close();
    // The built-in service fee is priced by zones: only its tax flag is the user's.
    const bool builtIn = SalesItemNumber == 1;
    // Runs for every item, not just the built-in one, so that moving from item 1 to another in the
    // same window enables the boxes again.
    for (QWidget *w : std::initializer_list<QWidget *>{chkActive, chkCredit, cbPricingMethod,
                                                       txtName, txtDescription, txtRate})
        w->setEnabled(!builtIn);
    setWindowTitle("Edit " + m_kind + "Item");
    MousePointer::PopBusyCursor();
}

// Works from the text in the box, not from the stored rate, so it serves typed and loaded rates
// alike.
void frmEditSalesItem::ReformatRate() {
    txtRate->setText(MasterDataInput::FormatSalesItemRate(
        SHARED_FieldUtilities::GetListItemData(cbPricingMethod), txtRate->text()));
}

void frmEditSalesItem::cmdAccept_Click() {
    MousePointer::ResetBusyCursor();
    // A rate typed and accepted with Enter counts in the method's form,
    // as if the box had been left first.
    const int32_t method = SHARED_FieldUtilities::GetListItemData(cbPricingMethod);
    // An empty result means the text is no usable rate: the user is told and nothing is written.
    // The credit flag goes in so that the sign removed by Launch is put back.
    const std::optional<Currency> rate =
        MasterDataInput::SalesItemStoredRate(method, txtRate->text(), chkCredit->isChecked());
    if (!rate) {
        EditorWindows::TellBadMoney(txtRate->text(), "Rate", txtRate);
        return;
    }
    // Left non-const and captured by reference in write, so ReportSaved gets whatever number the
    // write leaves here.
    int32_t serial = LeadingNumber(lblSalesItemNumber->text());
    // The item as shown now, with the change number it was opened at: what
    // every try of the save writes, however long a held file keeps it.
    EditorWindows::ShownRow shown;
    shown.Values = {{"name", Value::Text(txtName->text())},
                    {"description", Value::Text(txtDescription->text())}};
    const std::pair<QCheckBox *, const char *> checks[] = {
        {chkActive, "isActive"}, {chkCredit, "isCredit"}, {chkTaxable, "IsTaxable"}};
    for (const auto &[box, field] : checks)
        shown.Values.emplace_back(field, SHARED_FieldUtilities::CheckFieldValue(box));
    shown.Values.emplace_back("rate", Value::Money(*rate));
    shown.Values.emplace_back("pricingMethod",
                              SHARED_FieldUtilities::ListItemDataValue(cbPricingMethod));
    // A local copy, so that each try compares with the number belonging to the values gathered
    // above, even if the member changes meanwhile.
    const int32_t loadedChange = m_loadedChangeNumber;
    using EditorWindows::SaveTry;
    const auto write = [&](bool overwrite) {
        return EditorWindows::WriteRow(JobsDb, "SalesItem", SalesItemTable, serial, loadedChange,
                                       overwrite, [&](Recordset &rs) { shown.Fill(rs); });
    };
    // SaveOrTell returns only whether the save went through; the lambda keeps the finer result
    // here. It counts only when saved is true.
    SaveTry outcome = SaveTry::Written;
    const bool saved = EditorWindows::SaveOrTell(
        this, "Sales Item", [&] { outcome = EditorWindows::SaveAskingOverwrite("sales item", write); });
    // Nothing written on a No to the question: the window and its typing stay.
    if (!saved || outcome == SaveTry::ChangedElsewhere)
        return;
    // With failure and ChangedElsewhere already gone, any result but Written is told as a missing
    // item. The report comes before Unload because it reads the labels and boxes. Both branches
    // close the window.
    const bool found = outcome == SaveTry::Written;
    if (found)
        ReportSaved(serial);
    else
        Dialogs::MsgBox("Item " + lblSalesItemNumber->text() + " not found !");
    Unload();
}

// Runs after an edit as well as after a new item. Each call-back is tested before use, since it
// may not be set; an unlisted code reports to nobody.
void frmEditSalesItem::ReportSaved(int32_t serial) {
    switch (LeadingNumber(lblHoldFromWhere->text())) {
    case 18:
        if (EditJobLink::AddSalesItem)
            EditJobLink::AddSalesItem(serial, Currency::FromLong(1));
        break;
    // Through the launcher's call-backs: the window may have been closed
    // while the search stayed open, or its own step may be waiting (a save
    // on a held file), and then the item reaches it once that step is over
    // (the person told when that step closed it).
    case 15:
        if (StartEdit::PriceDefaultsAddSalesItem)
            StartEdit::PriceDefaultsAddSalesItem(txtName->text(), txtDescription->text(), serial);
        break;
    case 16:
        if (StartEdit::DriverAddSalesItem)
            StartEdit::DriverAddSalesItem(serial, 2, Currency());
        break;
    default:
        break;
    }
}

// Also reached through reject(), so Escape ends here too. What was typed is dropped without a
// question.
void frmEditSalesItem::cmdCancel_Click() {
    Unload();
}
