/*
 * Runs the client editor, a modeless dialog reached through one file-level pointer. Edit and New
 * go through EditorWindows::OpenEditor to Launch or LaunchNew, which leave the serial number and
 * the caller's code as text in two hidden labels; an empty serial label stands for a new client.
 * Accept checks the boxes, takes a snapshot of them, saves it with the change number read at load,
 * hands the serial to the job editor if that was the caller, and unloads. Cancel and Escape unload
 * without writing.
 */
#include "masterdata/frmEditClient.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/RowChangeCheck.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/EditorWindows.h"
#include "masterdata/MasterDataInput.h"
#include "platform/Dialogs.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedField.h"
#include "shared/TextFieldLength.h"
#include "shared/sFormUtils.h"
#include "shared/sWebBrowserCode.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Does not own the window: WA_DeleteOnClose deletes it, and both Unload and the destructor clear
// this pointer.
frmEditClient *g_client = nullptr;
constexpr int16_t ClientTable = 105, ClientsDb = 105;
constexpr int16_t FromJobEditor = 4;

// Reads a number back out of a hidden label. The ok flag is not looked at; n starts at 0, which is
// the result when the parse stores nothing.
int32_t LabelNumber(const QLabel *label) {
    int32_t n = 0;
    bool ok = true;
    SHARED_StringUtilities::TryParseLong(label->text(), n, ok);
    return n;
}

// An empty text passes, so a client without a web login can be saved. Lengths 0, 4 and 20 pass; 3
// and 21 are bad.
bool LoginLengthBad(const QString &text) {
    return (text.size() >= 1 && text.size() <= 3) || text.size() > 20;
}
} // namespace

frmEditClient *frmEditClient::Instance() {
    if (!g_client)
        g_client = new frmEditClient;
    return g_client;
}

frmEditClient *frmEditClient::Current() {
    return g_client;
}

void frmEditClient::Edit(int32_t SerialNumber, int16_t FromWhere) {
    // The first lambda copies the arguments because it may run after this call has returned, when
    // an open editor was busy. The last one refers to them and is good only during the call.
    EditorWindows::OpenEditor<frmEditClient>(
        g_client, [=] { Edit(SerialNumber, FromWhere); }, &Instance, "Open Client",
        [&](frmEditClient *w) { w->Launch(SerialNumber, FromWhere); });
}

void frmEditClient::New(int16_t FromWhere, const QString &FirmName) {
    // As in Edit, the retry holds its own copy of FirmName, since the caller's string may be gone
    // by the time it runs.
    EditorWindows::OpenEditor<frmEditClient>(
        g_client, [=] { New(FromWhere, FirmName); }, &Instance, "Add Client",
        [&](frmEditClient *w) { w->LaunchNew(FromWhere, FirmName); });
}

frmEditClient::frmEditClient() : QDialog(nullptr) {
    MousePointer::ResetBusyCursor();
    setObjectName("frmEditClient");
    // CustomizeWindowHint with only a title leaves out the close box, so the person leaves by
    // Accept, Cancel or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Unload counts on this: its close() is what gets the window deleted.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lblHoldSerialNumber = new QLabel(this);
    lblHoldSerialNumber->setObjectName("lblHoldSerialNumber");
    lblHoldSerialNumber->hide();
    lblHoldFromWhere = new QLabel(this);
    lblHoldFromWhere->setObjectName("lblHoldFromWhere");
    lblHoldFromWhere->hide();

    auto *form = new QFormLayout;
    // A box saved to a text field takes no more than the field stores.
    auto box = [&](QLineEdit *&member, const char *name, const char *caption, const char *field) {
        member = new QLineEdit(this);
        member->setObjectName(name);
        // The discount and driver adjustment boxes pass no field, as they hold numbers; CheckInput
        // judges their text instead.
        if (field)
            TextFieldLength::Limit(member, "Client", field);
        form->addRow(caption, member);
    };
    box(txtFirmName, "txtFirmName", "Firm Name:", "FirmName");
    box(txtAddr1, "txtAddr1", "Address Line 1:", "Addr1");
    box(txtAddr2, "txtAddr2", "Address Line 2:", "Addr2");
    box(txtCity, "txtCity", "City:", "City");
    box(txtState, "txtState", "State:", "State");
    box(txtZip, "txtZip", "Zip:", "Zip");
    txtPhone = MasterDataInput::NewPhoneBox(this, "txtPhone");
    form->addRow("Phone:", txtPhone);
    txtFax = MasterDataInput::NewPhoneBox(this, "txtFax");
    form->addRow("Fax:", txtFax);
    box(txtContact, "txtContact", "Contact:", "Contact");
    box(txtEmailAddress, "txtEmailAddress", "Email Address:", "EmailAddress");
    txtEmailAddress->setToolTip("You may enter multiple addresses separated by a semi-colon.");
    box(txtWSPLoginName, "txtWSPLoginName", "WSP Login Name:", "WSPLoginName");
    txtWSPLoginName->setToolTip("Make sure the Login Name is 4 to 20 characters.");
    box(txtWSPPassword, "txtWSPPassword", "WSP Password:", "WSPPassword");
    txtWSPPassword->setToolTip("Passwords must be 4 to 20 characters long.");
    // The password is shown only as stars, and its box offers no copying out.
    txtWSPPassword->setEchoMode(QLineEdit::Password);
    box(txtDiscount, "txtDiscount", "Discount (Decimal)", nullptr);
    box(txtDriverAdjust, "txtDriverAdjust", "Driver Adjust (Decimal)", nullptr);
    EditorWindows::UpperCaseOnLeave(txtState);
    EditorWindows::OnLostFocus(txtWSPLoginName, [this] { ColourLoginBox(txtWSPLoginName); });
    EditorWindows::OnLostFocus(txtWSPPassword, [this] { ColourLoginBox(txtWSPPassword); });

    auto *checks = new QGridLayout;
    auto check = [&](QCheckBox *&member, const char *name, const char *caption, const char *field) {
        member = new QCheckBox(caption, this);
        member->setObjectName(name);
        // Taken before the push, so it is the index of the new box: the fourth box has 3 and lands
        // in row 1, column 1.
        const int at = int(m_flags.size());
        checks->addWidget(member, at / 2, at % 2);
        m_flags.push_back({field, member});
    };
    check(chkReferenceRequired, "chkReferenceRequired", "Reference Required", "IsRefRequired");
    check(chkContactPersonRequired, "chkContactPersonRequired", "Contact Person Sig Req.",
          "IsAcceptedSigRequired");
    check(chkWeeklyBilling, "chkWeeklyBilling", "Weekly Billing", "IsWeekPay");
    check(chkUseDiscountRate, "chkUseDiscountRate", "Use Discount Rate", "IsDiscountRate");
    check(chkDiscountIsAmount, "chkDiscountIsAmount", "Discount is Amount", "IsDiscountAmt");
    check(chkDiscountOnRunOnly, "chkDiscountOnRunOnly", "Discount Service Fee Only",
          "IsDiscountRunOnly");
    check(chkShowDatesOnInvoice, "chkShowDatesOnInvoice", "Show Dates on Invoice",
          "IsDatesOnInvoice");
    check(chkShowContactPersonOnInvoice, "chkShowContactPersonOnInvoice",
          "Show Contact Person on Invoice", "IsAcceptedByOnInvoice");
    check(chkPageBreakOnRefChange, "chkPageBreakOnRefChange", "Page Break on Ref Change",
          "IsPageInvWhenRefChanges");
    check(chkSortInvoiceByRef, "chkSortInvoiceByRef", "Sort Invoice By Ref", "IsSortByRef");
    check(chkCODOnly, "chkCODOnly", "COD Only", "IsCODOnly");
    check(chkEmailOnJobDone, "chkEmailOnJobDone", "Email Notification On Job Done",
          "IsEmailOnJobDone");
    chkEmailOnJobDone->setToolTip("Send e-mail to the client when job is complete.");
    check(chkWebStatusPermitted, "chkWebStatusPermitted", "Web Status Permitted",
          "IsWebStatusPermitted");
    check(chkOnlineOrderEntryPermitted, "chkOnlineOrderEntryPermitted",
          "Online Order Entry Permitted", "IsOnlineOrderEntryPermitted");
    // Hidden but still in m_flags, so its stored value is loaded and written back with the others.
    chkDiscountIsAmount->setVisible(false);
    // Connected to clicked, which setChecked does not emit, so the two handlers cannot set each
    // other off. For the same reason Launch has to call them itself.
    connect(chkPageBreakOnRefChange, &QCheckBox::clicked, this,
            [this] { chkPageBreakOnRefChange_Click(); });
    connect(chkSortInvoiceByRef, &QCheckBox::clicked, this,
            [this] { chkSortInvoiceByRef_Click(); });

    cmdAccept = new QPushButton("Accept", this);
    cmdAccept->setObjectName("cmdAccept");
    // Enter in a box accepts, without the focus first leaving that box.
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
    layout->addLayout(checks);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // At a large font the rows would reach below the screen: they close up
    // (the title bar's height left free) rather than leave Accept off it.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() - 40 : 728;
    // Measured only now, when the form, the checks and the buttons are all in the layout; earlier
    // the hint would be too small.
    if (layout->sizeHint().height() > room) {
        form->setVerticalSpacing(1);
        checks->setVerticalSpacing(0);
        layout->setSpacing(4);
    }
}

frmEditClient::~frmEditClient() {
    // Compared with this because deletion comes late: a new editor may already be in the pointer,
    // and it must stay there.
    if (g_client == this)
        g_client = nullptr;
}

void frmEditClient::Unload() {
    // Cleared at once and not left to the destructor, so a request to open a client that comes
    // before the deletion does not get this closing window.
    if (g_client == this)
        g_client = nullptr;
    // Hidden first, so that closing does not come back here as a Cancel.
    hide();
    // With WA_DeleteOnClose the deletion is put off until control is back in the event loop, so a
    // click handler that called Unload can still finish.
    close();
}

void frmEditClient::LaunchNew(int16_t FromWhere, const QString &FirmName) {
    setWindowTitle("Add a New Client");
    sFormUtils::CascadeForm(this);
    // Left empty for a new client; cmdAccept_Click reads it back through LabelNumber.
    lblHoldSerialNumber->setText(QString());
    lblHoldFromWhere->setText(QString::number(FromWhere));
    TextFieldLength::PutTyped(txtFirmName, FirmName);
    SHARED_FieldUtilities::CaretToEnd(txtFirmName);
    show();
}

void frmEditClient::Launch(int32_t SerialNumber, int16_t FromWhere) {
    // Read before the window changes: a read given up leaves it on the
    // client it showed, so its Accept never writes that one over this one.
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, "Select * from Client where SerialNumber = ?",
                                      {Value::Long(SerialNumber)});
    setWindowTitle("Edit Client");
    sFormUtils::CascadeForm(this);
    lblHoldSerialNumber->setText(QString::number(SerialNumber));
    lblHoldFromWhere->setText(QString::number(FromWhere));
    // The row may have been deleted since the caller listed it. The boxes are not touched and
    // show() is not reached.
    if (rs.Eof()) {
        Dialogs::MsgBox("Client Not Found: " + QString::number(SerialNumber));
        rs.Close();
        Unload();
        return;
    }
    // Kept for the save, which passes it to WriteRow so that a change made elsewhere in the
    // meantime can be noticed.
    m_loadedChangeNumber = RowChangeCheck::NumberOf(rs.Field("ChangeNumber"));
    const std::pair<QLineEdit *, const char *> texts[] = {{txtFirmName, "FirmName"},
                                                          {txtAddr1, "Addr1"},
                                                          {txtAddr2, "Addr2"},
                                                          {txtCity, "City"},
                                                          {txtState, "State"},
                                                          {txtZip, "Zip"},
                                                          {txtContact, "Contact"},
                                                          {txtEmailAddress, "EmailAddress"},
                                                          {txtWSPLoginName, "WSPLoginName"},
                                                          {txtWSPPassword, "WSPPassword"}};
    for (const auto &[ctl, field] : texts)
        ctl->setText(sWebBrowserCode::NullToEmpty(rs.Field(field)));
    MasterDataInput::ShowPhone(txtPhone, sWebBrowserCode::NullToEmpty(rs.Field("Phone")));
    MasterDataInput::ShowPhone(txtFax, sWebBrowserCode::NullToEmpty(rs.Field("Fax")));
    // A Null amount is shown as zero. Going through Currency gives plain number text, which
    // CheckInput and Shown read again on Accept.
    auto plain = [&](const char *field) {
        return MSAccessLayerShared::NullToZero(rs.Field(field)).ToCurrency().ToString();
    };
    txtDiscount->setText(plain("Discount"));
    txtDriverAdjust->setText(plain("DriverAdjust"));
    // The order of m_flags matters here, as page break comes before sort. With page break stored
    // on and sort stored off, the first ticks both boxes, then sort is loaded as off and its
    // handler clears page break, so both end up off.
    for (const FlagBox &f : m_flags) {
        RecordsetField fld(rs, f.field);
        SHARED_FieldUtilities::SetCheckFromField(f.box, fld, true);
        // The two invoice flags keep their rule as they are loaded.
        if (f.box == chkPageBreakOnRefChange)
            chkPageBreakOnRefChange_Click();
        else if (f.box == chkSortInvoiceByRef)
            chkSortInvoiceByRef_Click();
    }
    rs.Close();
    show();
}

void frmEditClient::chkPageBreakOnRefChange_Click() {
    // Keeps the rule that page break implies sort. Clearing page break leaves sort as it is.
    if (chkPageBreakOnRefChange->isChecked())
        chkSortInvoiceByRef->setChecked(true);
}

void frmEditClient::chkSortInvoiceByRef_Click() {
    // The other half of the rule: without the sort there can be no page break. Ticking sort alone
    // does not tick page break.
    if (!chkSortInvoiceByRef->isChecked())
        chkPageBreakOnRefChange->setChecked(false);
}

void frmEditClient::ColourLoginBox(QLineEdit *box) {
    // Only a hint while typing; the refusal itself is made in CheckInput with the same length
    // test.
    SHARED_StringUtilities::SetBackColor(box, LoginLengthBad(box->text())
                                                  ? SHARED_StringUtilities::InvalidBackColor
                                                  : SHARED_StringUtilities::ValidBackColor);
}

// Stops at the first box that fails, tells why and puts the focus there. It has to pass before
// Shown is called, because Shown takes the two decimals for readable.
bool frmEditClient::CheckInput() {
    auto refuse = [](const QString &message, QLineEdit *box) {
        Dialogs::MsgBox(message, Msg::OKOnly);
        SHARED_FieldUtilities::SafeSetFocus(box);
        return false;
    };
    if (LoginLengthBad(txtWSPLoginName->text()))
        return refuse("Login Name must be between 4 and 20 characters!", txtWSPLoginName);
    if (LoginLengthBad(txtWSPPassword->text()))
        return refuse("Password must be between 4 and 20 characters!", txtWSPPassword);
    const std::pair<QLineEdit *, const char *> decimals[] = {
        {txtDiscount, "Discount (Decimal)"}, {txtDriverAdjust, "Driver Adjust (Decimal)"}};
    // DecimalBoxRefusal answers with the reason as text; an empty answer means the box may be
    // saved.
    for (const auto &[box, caption] : decimals)
        if (const QString why = MasterDataInput::DecimalBoxRefusal(caption, box->text());
            !why.isEmpty())
            return refuse(why, box);
    return true;
}

EditorWindows::ShownRow frmEditClient::Shown() const {
    EditorWindows::ShownRow row;
    // The state is upper-cased again here, because Enter can accept while its box still has the
    // focus and the change on leaving has not happened.
    row.Texts = {{"FirmName", txtFirmName->text()},
                 {"Addr1", txtAddr1->text()},
                 {"Addr2", txtAddr2->text()},
                 {"City", txtCity->text()},
                 {"State", txtState->text().toUpper()},
                 {"Zip", txtZip->text()},
                 {"Phone", MasterDataInput::PhoneMaskedText(txtPhone)},
                 {"Fax", MasterDataInput::PhoneMaskedText(txtFax)},
                 {"Contact", txtContact->text()},
                 {"EmailAddress", txtEmailAddress->text()},
                 {"WSPLoginName", txtWSPLoginName->text()},
                 {"WSPPassword", txtWSPPassword->text()}};
    // The results are dereferenced without a test, which holds only after CheckInput has accepted
    // both texts.
    row.Values = {{"Discount", *MasterDataInput::ReadDecimalBox(txtDiscount->text())},
                  {"DriverAdjust", *MasterDataInput::ReadDecimalBox(txtDriverAdjust->text())}};
    // Appended after the two decimals, in the order in which the constructor made the boxes.
    for (const FlagBox &f : m_flags)
        row.Values.emplace_back(f.field, SHARED_FieldUtilities::CheckFieldValue(f.box));
    return row;
}

void frmEditClient::cmdAccept_Click() {
    if (!CheckInput())
        return;
    // The client as shown now, its number and change number with it: what
    // every try of the save writes, however long a held file keeps it.
    const EditorWindows::ShownRow shown = Shown();
    const int32_t loadedChange = m_loadedChangeNumber;
    // Not const, and captured by reference below: the value it holds after the write is the one
    // given to the job editor.
    int32_t serial = LabelNumber(lblHoldSerialNumber);
    const QString fromWhere = lblHoldFromWhere->text();
    // Only a starting value; the lambda replaces it on each try, and it counts only when
    // SaveOrTell reports success.
    EditorWindows::SaveTry outcome = EditorWindows::SaveTry::Written;
    const bool saved = EditorWindows::SaveOrTell(this, "Client", [&] {
        // SaveAskingOverwrite supplies the overwrite flag, and WriteRow fills the record from the
        // snapshot, not from the boxes, so a repeated try writes the same values.
        outcome = EditorWindows::SaveAskingOverwrite("client", [&](bool overwrite) {
            return EditorWindows::WriteRow(ClientsDb, "Client", ClientTable, serial, loadedChange,
                                           overwrite, [&](Recordset &rs) { shown.Fill(rs); });
        });
    });
    // Nothing written on a No to the question: the window and its typing stay.
    if (!saved || outcome == EditorWindows::SaveTry::ChangedElsewhere)
        return;
    // After this message the flow goes on to Unload, so the window closes as it does after a save.
    if (outcome == EditorWindows::SaveTry::NotFound)
        Dialogs::MsgBox("Client " + QString::number(serial) + " not found !", Msg::OKOnly);
    // The label's text is compared, "4" for the job editor. The hook is tested because it may be
    // unset, and it is called before the window goes.
    if (fromWhere == QString::number(FromJobEditor) && EditJobLink::SetClient)
        EditJobLink::SetClient(serial);
    Unload();
}

void frmEditClient::cmdCancel_Click() {
    // Nothing is asked about unsaved typing. Escape comes here too, through reject().
    Unload();
}
