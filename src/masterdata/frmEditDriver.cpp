#include "masterdata/frmEditDriver.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/RowChangeCheck.h"
#include "data/WriteTransaction.h"
#include "masterdata/EditorWindows.h"
#include "masterdata/MasterDataInput.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedField.h"
#include "shared/TextFieldLength.h"
#include "shared/sFormUtils.h"
#include "shared/sWebBrowserCode.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
frmEditDriver *g_driver = nullptr;
constexpr int16_t DriverTable = 106;
constexpr int16_t DriversDb = 106;

// The phone and pager fields hold the ten places of the mask; leading
// blanks (an empty area code) are kept so the number shows as it was typed.
Value PhoneFieldValue(const QLineEdit *box) {
    const QString places =
        SHARED_StringUtilities::RightTrimBlanks(MasterDataInput::PhonePlaces(box));
    return places.isEmpty() ? Value::Null() : Value::Text(places);
}
} // namespace

frmEditDriver *frmEditDriver::Instance() {
    if (!g_driver)
        g_driver = new frmEditDriver;
    return g_driver;
}

frmEditDriver *frmEditDriver::Current() {
    return g_driver;
}

void frmEditDriver::Edit(int32_t DriverNumber) {
    EditorWindows::OpenEditor<frmEditDriver>(
        g_driver, [=] { Edit(DriverNumber); }, &Instance, "Open Driver",
        [&](frmEditDriver *w) { w->Launch(DriverNumber); });
}

void frmEditDriver::New(const QString &Name) {
    EditorWindows::OpenEditor<frmEditDriver>(
        g_driver, [=] { New(Name); }, &Instance, "Add Driver",
        [&](frmEditDriver *w) { w->LaunchNew(Name); });
}

void frmEditDriver::AddSalesItemToOpen(int32_t SalesItemNumber, int16_t RateType, Currency Rate) {
    EditorWindows::CallInto<frmEditDriver>(
        g_driver, &Current,
        "The sales item chosen was not added to the driver's rates: the driver's editor has "
        "closed.",
        [=](frmEditDriver *w) { w->AddSalesItem(SalesItemNumber, RateType, Rate); });
}

void frmEditDriver::CopyRateTableToOpen(int32_t DriverNumber) {
    EditorWindows::CallInto<frmEditDriver>(
        g_driver, &Current,
        QString("The rates copied from driver %1 were not put in: the driver's editor has "
                "closed.")
            .arg(DriverNumber),
        [=](frmEditDriver *w) { w->CopyDriverRateTable(DriverNumber); });
}

frmEditDriver::frmEditDriver() : QDialog(nullptr) {
    setObjectName("frmEditDriver");
    setWindowTitle("Add/Edit Driver");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lblDriverNumber = new QLabel(this);
    lblDriverNumber->setObjectName("lblDriverNumber");
    lblDriverNumber->hide();

    auto *form = new QFormLayout;
    // A box saved to a text field takes no more than the field stores.
    auto box = [&](QLineEdit *&member, const char *name, const char *caption, const char *field) {
        member = new QLineEdit(this);
        member->setObjectName(name);
        TextFieldLength::Limit(member, "Driver", field);
        form->addRow(caption, member);
    };
    box(txtName, "txtName", "Name:", "DriverName");
    box(txtAddr1, "txtAddr1", "Addr1:", "Addr1");
    box(txtAddr2, "txtAddr2", "Addr2:", "Addr2");
    box(txtCity, "txtCity", "City:", "City");
    box(txtState, "txtState", "State:", "State");
    box(txtZip, "txtZip", "Zip:", "Zip");
    txtPhone = MasterDataInput::NewPhoneBox(this, "txtPhone");
    form->addRow("Phone:", txtPhone);
    txtPager = MasterDataInput::NewPhoneBox(this, "txtPager");
    form->addRow("Pager:", txtPager);
    box(txtDriverCode, "txtDriverCode", "Driver Code:", "DriverCode");
    box(txtDriversLicense, "txtDriversLicense", "Driver's License:", "License");
    box(txtSocialSecurityNumber, "txtSocialSecurityNumber", "Social Sec. Number:", "SSN");
    // The boxes keep the width their fields need; the rates grid, which
    // grows for its columns, takes the window's room beside them.
    for (QLineEdit *b : {txtName, txtAddr1, txtAddr2, txtCity, txtState, txtZip, txtPhone, txtPager,
                         txtDriverCode, txtDriversLicense, txtSocialSecurityNumber})
        sFormUtils::KeepFieldWidth(b, sFormUtils::UsualBoxChars);
    chkActive = new QCheckBox("Active", this);
    chkActive->setObjectName("chkActive");
    chkAvailable = new QCheckBox("Available", this);
    chkAvailable->setObjectName("chkAvailable");
    form->addRow(chkActive);
    form->addRow(chkAvailable);
    EditorWindows::UpperCaseOnLeave(txtState);
    EditorWindows::UpperCaseOnLeave(txtDriverCode);

    auto *rates = new QGroupBox("Driver Rates", this);
    rates->setObjectName("fraDriverRates");
    vsfgRate = new Grid(rates);
    vsfgRate->setObjectName("vsfgRate");
    sFormUtils::SetupGrid(vsfgRate, true, false);
    connect(vsfgRate, &Grid::CellChanged, this,
            [this](int row, int col) { vsfgRate_CellChanged(row, col); });
    connect(vsfgRate, &Grid::BeforeEdit, this,
            [this](int row, int col, bool *cancel) { vsfgRate_BeforeEdit(row, col, cancel); });
    connect(vsfgRate, &Grid::RowColChange, this, [this] { vsfgRate_AfterRowColChange(); });
    connect(vsfgRate, &Grid::ColumnsRefitted, this, [this] { ShowEveryRateColumn(); });
    auto button = [&](QPushButton *&member, const char *name, const char *caption) {
        member = new QPushButton(caption, this);
        member->setObjectName(name);
    };
    button(cmdAdd, "cmdAdd", "&Add");
    button(cmdCopyDriver, "cmdCopyDriver", "&Copy Driver");
    button(cmdRemove, "cmdRemove", "&Remove");
    button(cmdAccept, "cmdAccept", "Accept");
    button(cmdCancel, "cmdCancel", "Cancel");
    cmdAccept->setDefault(true);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdCopyDriver, &QPushButton::clicked, this, [this] { cmdCopyDriver_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    auto *rateButtons = new QHBoxLayout;
    rateButtons->addWidget(cmdAdd);
    rateButtons->addWidget(cmdCopyDriver);
    rateButtons->addWidget(cmdRemove);
    auto *rateLayout = new QVBoxLayout(rates);
    rateLayout->addWidget(vsfgRate);
    rateLayout->addLayout(rateButtons);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto *top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(rates, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    sFormUtils::CascadeForm(this);
    sFormUtils::RestoreFormPosition(this, false);
}

frmEditDriver::~frmEditDriver() {
    if (g_driver == this)
        g_driver = nullptr;
}

void frmEditDriver::Unload() {
    MousePointer::ResetBusyCursor();
    sFormUtils::SaveFormPosition(this, false);
    if (g_driver == this)
        g_driver = nullptr;
    // Hidden first, so that closing does not come back here as a Cancel.
    hide();
    close();
}

void frmEditDriver::LaunchNew(const QString &Name) {
    MousePointer::SetBusyCursorOnce();
    // Read before the window changes: given up, it still shows what it did.
    Recordset rates;
    OpenRates(rates, -1);
    setWindowTitle("Add New Driver");
    lblDriverNumber->setText(QString());
    TextFieldLength::PutTyped(txtName, Name);
    SHARED_FieldUtilities::CaretToEnd(txtName);
    for (QLineEdit *b : {txtAddr1, txtAddr2, txtCity, txtState, txtZip, txtDriversLicense,
                         txtSocialSecurityNumber, txtDriverCode, txtPhone, txtPager})
        b->clear();
    chkActive->setChecked(true);
    chkAvailable->setChecked(true);
    // The rates before the show: the window opens at the size they give it
    // rather than growing while the window manager frames it.
    ShowRates(rates);
    UpdateRemoveButton();
    show();
    txtName->setFocus();
    MousePointer::PopBusyCursor();
}

void frmEditDriver::Launch(int32_t DriverNumber) {
    MousePointer::SetBusyCursorOnce();
    // The driver and its rates are read before the window changes: a read
    // given up leaves the window on the driver it showed, whose Accept then
    // stores that driver's own fields and rates.
    Recordset rs, rates;
    MSAccessLayerShared::OpenLinkedRS(rs, "Select * from Driver where SerialNumber = ?",
                                      {Value::Long(DriverNumber)});
    if (!rs.Eof())
        OpenRates(rates, DriverNumber);
    setWindowTitle("Edit Driver");
    lblDriverNumber->setText(QString::number(DriverNumber));
    if (rs.Eof()) {
        Dialogs::MsgBox("Driver Number " + QString::number(DriverNumber) + " not found !");
        // Never shown, so it is not left behind hidden to receive call-backs.
        rs.Close();
        Unload();
        MousePointer::PopBusyCursor();
        return;
    }
    m_loadedChangeNumber = RowChangeCheck::NumberOf(rs.Field("ChangeNumber"));
    {
        const std::pair<QLineEdit *, const char *> texts[] = {{txtDriverCode, "DriverCode"},
                                                              {txtName, "DriverName"},
                                                              {txtAddr1, "Addr1"},
                                                              {txtAddr2, "Addr2"},
                                                              {txtCity, "City"},
                                                              {txtState, "State"},
                                                              {txtZip, "Zip"},
                                                              {txtDriversLicense, "License"},
                                                              {txtSocialSecurityNumber, "SSN"}};
        for (const auto &[ctl, field] : texts)
            ctl->setText(sWebBrowserCode::NullToEmpty(rs.Field(field)));
        MasterDataInput::ShowPhone(txtPhone, sWebBrowserCode::NullToEmpty(rs.Field("Phone")));
        MasterDataInput::ShowPhone(txtPager, sWebBrowserCode::NullToEmpty(rs.Field("Pager")));
        RecordsetField active(rs, "Active"), available(rs, "Available");
        SHARED_FieldUtilities::SetCheckFromField(chkActive, active, true);
        SHARED_FieldUtilities::SetCheckFromField(chkAvailable, available, true);
    }
    rs.Close();
    ShowRates(rates);
    UpdateRemoveButton();
    show();
    txtName->setFocus();
    MousePointer::PopBusyCursor();
}

void frmEditDriver::cmdAccept_Click() {
    if (!RatesReadable())
        return;
    int32_t n = 0;
    bool ok = true;
    SHARED_StringUtilities::TryParseLong(lblDriverNumber->text(), n, ok);
    // The driver and its rates as shown now, with the change number it was
    // opened at: what every try of the save writes, however long a held
    // file keeps it.
    const EditorWindows::ShownRow shown = ShownDriver();
    const std::vector<ShownRate> rates = ShownRates();
    const int32_t loadedChange = m_loadedChangeNumber;
    QStringList notFound;
    // Another workstation's change since this window opened is found inside
    // the write's own transaction; the question comes after it rolled back,
    // and a Yes runs the save again without the check.
    bool changedElsewhere = false, overwrite = false;
    // The driver and its rates are one save: a failure leaves nothing
    // written and this window as it was, so a retry adds no second driver.
    const auto save = [&] {
        notFound.clear();
        changedElsewhere = false;
        // A connection of the save's own, the counter file attached to it.
        MSAccessLayerShared::DbPtr db = SqliteDb::Open(MSAccessLayerKVT::DatabasePath(DriversDb));
        WriteTransaction transaction(*db, WithCounters{});
        if (n != 0 && !overwrite &&
            !RowChangeCheck::Unchanged(*db, "Driver", Value::Long(n), loadedChange)) {
            changedElsewhere = true;
            return;
        }
        // The numbers are taken inside the write: a save that fails gives
        // them back.
        int32_t driver = n, changeNum = 0, newSerial = 0;
        MSAccessLayerShared::TakeNumberIn(*db, DriverTable, changeNum, newSerial, n == 0);
        if (n == 0)
            driver = newSerial;
        const std::vector<RateNumbers> rateNumbers = TakeRateNumbers(*db, rates);
        Recordset rs;
        rs.Open(db, " Select * from Driver where SerialNumber = ?", {Value::Long(driver)});
        if (n != 0 && rs.Eof()) {
            // The rates are still written below, for the driver number shown.
            notFound << "Driver " + QString::number(n) + " not found !";
        } else {
            if (n == 0) {
                rs.AddNew();
                rs.SetField("serialNumber", Value::Long(driver));
            } else {
                rs.Edit();
            }
            rs.SetField("ChangeNumber", Value::Long(changeNum));
            shown.Fill(rs);
            rs.Update();
        }
        rs.Close();
        WriteRates(db, driver, rates, rateNumbers, notFound);
        transaction.Commit();
    };
    if (!EditorWindows::SaveOrTell(this, "Driver", save))
        return;
    if (changedElsewhere) {
        // No keeps the window and its typing.
        if (!RowChangeCheck::AskOverwrite("driver"))
            return;
        overwrite = true;
        if (!EditorWindows::SaveOrTell(this, "Driver", save))
            return;
    }
    for (const QString &message : notFound)
        Dialogs::MsgBox(message);
    Unload();
}

EditorWindows::ShownRow frmEditDriver::ShownDriver() const {
    EditorWindows::ShownRow row;
    const std::pair<const char *, QLineEdit *> texts[] = {{"DriverCode", txtDriverCode},
                                                          {"DriverName", txtName},
                                                          {"Addr1", txtAddr1},
                                                          {"Addr2", txtAddr2},
                                                          {"City", txtCity},
                                                          {"State", txtState},
                                                          {"Zip", txtZip},
                                                          {"License", txtDriversLicense},
                                                          {"SSN", txtSocialSecurityNumber}};
    for (const auto &[field, ctl] : texts) {
        // Codes and states are kept in capitals even when Enter saved
        // before the box was left.
        const bool upper = ctl == txtDriverCode || ctl == txtState;
        row.Texts.emplace_back(field, upper ? ctl->text().toUpper() : ctl->text());
    }
    row.Values = {{"Phone", PhoneFieldValue(txtPhone)},
                  {"Pager", PhoneFieldValue(txtPager)},
                  {"Active", SHARED_FieldUtilities::CheckFieldValue(chkActive)},
                  {"Available", SHARED_FieldUtilities::CheckFieldValue(chkAvailable)}};
    return row;
}

void frmEditDriver::cmdCancel_Click() {
    Unload();
}

void frmEditDriver::cmdAdd_Click() {
    EditorWindows::OpenSearch(120, 16, 0);
}

void frmEditDriver::cmdCopyDriver_Click() {
    EditorWindows::OpenSearch(106, 17, 0);
}
