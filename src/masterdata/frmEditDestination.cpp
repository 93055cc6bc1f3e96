/*
 * Runs the destination editor, a modeless dialog that LaunchNew and Launch refuse to open while
 * one is visible. Each launch stores the caller's callback and tag along with the IDSequence being
 * edited, 0 for a new destination. Accept copies the boxes into a DestinationVersions::Entry and
 * saves it; the IDSequence that comes back goes to the callback, then the window unloads. Cancel
 * and Escape unload without calling back.
 */
#include "masterdata/frmEditDestination.h"
#include "data/MSAccessLayerShared.h"
#include "data/RowChangeCheck.h"
#include "masterdata/DestinationVersions.h"
#include "masterdata/JobDataCacheModule.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shared/GivenUpStep.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/TextFieldLength.h"
#include "shared/sFormUtils.h"
#include "shared/sWebBrowserCode.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Set by the constructor itself; cleared by Unload, by the destructor and when Launch finds no
// row.
frmEditDestination *g_instance = nullptr;
} // namespace

frmEditDestination *frmEditDestination::Instance() {
    // Makes no window: the result is null when there is none.
    return g_instance;
}

bool frmEditDestination::Showing() {
    // Both tests are needed, as a window exists for a while before show() is reached.
    return g_instance && g_instance->isVisible();
}

frmEditDestination::frmEditDestination() {
    g_instance = this;
    setObjectName("frmEditDestination");
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed border without a close box: Accept or Cancel close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);

    auto *grid = new QGridLayout(this);
    int row = 0;
    // A box saved to a text field takes no more than the field stores.
    auto addBox = [&](QLineEdit *&box, const char *name, const char *caption, const char *field) {
        box = new QLineEdit(this);
        box->setObjectName(name);
        if (field)
            TextFieldLength::Limit(box, "Destination", field);
        auto *label = new QLabel(caption, this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    };
    addBox(txtFullName, "txtFullName", "FullName:", "FullName");
    addBox(txtAddr1, "txtAddr1", "Addr1:", "Addr1");
    addBox(txtAddr2, "txtAddr2", "Addr2:", "Addr2");
    addBox(txtCity, "txtCity", "City:", "City");
    addBox(txtState, "txtState", "State:", "State");
    addBox(txtZip, "txtZip", "Zip:", "Zip");
    addBox(txtLookup, "txtLookup", "Lookup:", "Lookup");
    addBox(txtPhone, "txtPhone", "Phone:", nullptr);
    // In a Qt mask, n accepts a letter or digit but does not demand one, so an empty or partial
    // number can be left in the box. The part after the semicolon makes the underscore the blank.
    txtPhone->setInputMask("(nnn) nnn-nnnn;_");

    chkActive = new QCheckBox("Active", this);
    chkActive->setObjectName("chkActive");
    grid->addWidget(chkActive, row++, 1);
    cbZone = new QComboBox(this);
    cbZone->setObjectName("cbZone");
    auto *zoneLabel = new QLabel("Zone:", this);
    zoneLabel->setBuddy(cbZone);
    grid->addWidget(zoneLabel, row, 0);
    grid->addWidget(cbZone, row++, 1);

    auto *buttons = new QHBoxLayout();
    cmdAccept = new QPushButton("Accept", this);
    cmdAccept->setObjectName("cmdAccept");
    cmdAccept->setDefault(true);
    cmdClose = new QPushButton("Cancel", this);
    cmdClose->setObjectName("cmdClose");
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, row, 0, 1, 2);
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // The lookup is filled when the first address line or the lookup box
    // is left; the state is upper-cased when its box is left.
    for (QLineEdit *box : {txtAddr1, txtLookup, txtState})
        box->installEventFilter(this);
}

frmEditDestination::~frmEditDestination() {
    // Unload has usually cleared the pointer already, and a newer window may have taken it since;
    // that one must not be lost.
    if (g_instance == this)
        g_instance = nullptr;
}

bool frmEditDestination::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtState)
            txtState->setText(txtState->text().toUpper());
        else
            FillLookupField();
    }
    // Passed on, so the box still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void frmEditDestination::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmEditDestination::reject() {
    // The dialog's own way of closing is led through Unload too, so the position is saved and the
    // callback dropped.
    cmdClose_Click();
}

bool frmEditDestination::RefuseWhenOpen() {
    // True means refused, and the caller must return. A window that exists but is hidden does not
    // refuse; the launches take it over.
    if (!g_instance || !g_instance->isVisible())
        return false;
    Dialogs::MsgBox("You're already editing a Destination!", Msg::OKOnly);
    g_instance->activateWindow();
    g_instance->raise();
    return true;
}

void frmEditDestination::FillZones(int32_t SelectedZone) {
    cbZone->clear();
    JobDataCacheModule::FillComboFromCache(cbZone, SelectedZone,
                                           JobDataCacheModule::ZoneNameCache());
}

void frmEditDestination::LaunchNew(DestinationCallback CallbackForm, int32_t CallbackTag,
                                   const QString &Name, const QString &Addr1, const QString &Addr2,
                                   const QString &City, const QString &State, const QString &Zip,
                                   const QString &Phone) {
    if (RefuseWhenOpen())
        return;
    // The zones are read before a window is made or changed: a read given
    // up leaves none half filled behind.
    JobDataCacheModule::RefreshDataCaches();
    auto *f = g_instance ? g_instance : new frmEditDestination();
    // Stored only after the refusal test, so a refused launch cannot replace the callback of the
    // destination being edited.
    f->m_callback = std::move(CallbackForm);
    f->m_callbackTag = CallbackTag;
    f->setWindowTitle("Add a New Destination");
    Twips::MakeRoomForCaption(f);
    // 0 and no change number mark a new destination for the save; both are set in case the window
    // held another one before.
    f->m_editIDSequence = 0;
    f->m_loadedChangeNumber.reset();
    sFormUtils::CascadeForm(f);
    sFormUtils::RestoreFormPosition(f, true);
    // What the person typed for the stop, carried over as typing.
    TextFieldLength::PutTyped(f->txtFullName, Name);
    TextFieldLength::PutTyped(f->txtAddr1, Addr1);
    TextFieldLength::PutTyped(f->txtAddr2, Addr2);
    TextFieldLength::PutTyped(f->txtCity, City);
    TextFieldLength::PutTyped(f->txtState, State);
    TextFieldLength::PutTyped(f->txtZip, Zip);
    // The box has an input mask, so the stored form is converted first. The lookup is not set
    // here: it is filled on leaving the address or on Accept.
    f->txtPhone->setText(DestinationVersions::PhoneForMaskedBox(Phone));
    f->chkActive->setChecked(true);
    f->FillZones(0);
    SHARED_FieldUtilities::CaretToEnd(f->txtFullName);
    f->show();
}

void frmEditDestination::Launch(DestinationCallback CallbackForm, int32_t CallbackTag,
                                int32_t IDSequence) {
    if (RefuseWhenOpen())
        return;
    // Each return below has to pop this cursor, or it stays busy after the launch has ended.
    MousePointer::SetBusyCursorOnce();
    // Everything is read before a window is made or changed: a read given
    // up leaves none half filled behind for the next destination to take.
    Recordset rs;
    std::optional<int32_t> loadedChangeNumber;
    try {
        MSAccessLayerShared::OpenLinkedRS(rs, "Select * from Destination where IDSequence = ?",
                                          {Value::Long(IDSequence)});
        if (!rs.Eof()) {
            // A row without a stored number counts as 0, which keeps it apart from the empty value
            // that LaunchNew uses. Neither this nor the zones are read when the destination is
            // missing.
            loadedChangeNumber =
                RowChangeCheck::Stored(*rs.Connection(), "Destination", rs.Field("SerialNumber"))
                    .value_or(0);
            JobDataCacheModule::RefreshDataCaches();
        }
    } catch (const DataError &e) {
        MousePointer::PopBusyCursor();
        GivenUpStep::TellNotDone(QStringLiteral("Open Destination"), e);
        return;
    } catch (...) {
        // Other errors are not handled here; only the cursor is put back before they go on to the
        // caller.
        MousePointer::PopBusyCursor();
        throw;
    }
    // Another destination may have opened while the read waited: this one
    // is refused in the same words rather than shown over it.
    if (RefuseWhenOpen()) {
        MousePointer::PopBusyCursor();
        return;
    }
    auto *f = g_instance ? g_instance : new frmEditDestination();
    f->m_callback = std::move(CallbackForm);
    f->m_callbackTag = CallbackTag;
    f->setWindowTitle("Edit Destination");
    if (rs.Eof()) {
        rs.Close();
        MousePointer::PopBusyCursor();
        Dialogs::MsgBox("Destination Sequence ID " + QString::number(IDSequence) + " not found !",
                        Msg::OKOnly);
        // The deletion waits for the event loop, so the pointer is cleared at once to keep the
        // next launch from using this window.
        f->deleteLater();
        g_instance = nullptr;
        return;
    }
    f->m_editIDSequence = IDSequence;
    f->m_loadedChangeNumber = loadedChangeNumber;
    auto text = [&rs](const char *field) { return sWebBrowserCode::NullToEmpty(rs.Field(field)); };
    f->txtFullName->setText(text("FullName"));
    f->txtAddr1->setText(text("Addr1"));
    f->txtAddr2->setText(text("Addr2"));
    f->txtCity->setText(text("City"));
    f->txtState->setText(text("State"));
    f->txtZip->setText(text("Zip"));
    f->txtLookup->setText(text("Lookup"));
    f->txtPhone->setText(DestinationVersions::PhoneForMaskedBox(text("Phone")));
    Value active = rs.Field("Active");
    // Null is unticked and every number but 0 is ticked, so 1 and -1 look the same.
    f->chkActive->setChecked(!active.IsNull() && active.ToLong() != 0);
    Value zone = rs.Field("ZoneNumber");
    int32_t zoneNumber = zone.IsNull() ? 0 : zone.ToLong();
    // The fields needed have been copied out by now; the zone number is all that FillZones takes.
    rs.Close();
    f->FillZones(zoneNumber);
    f->show();
    MousePointer::PopBusyCursor();
}

void frmEditDestination::FillLookupField() {
    QString filled =
        DestinationVersions::FilledLookup(txtLookup->text(), txtFullName->text(), txtAddr1->text());
    // The box is touched only when the text differs. The filled text is built from other boxes and
    // may be longer than the field, so it is cut.
    if (filled != txtLookup->text())
        txtLookup->setText(filled.left(TextFieldLength::Of("Destination", "Lookup")));
}

void frmEditDestination::cmdAccept_Click() {
    MousePointer::BusyCursor busy;
    // Enter can accept while the address box still has the focus, before the event filter has
    // filled the lookup.
    FillLookupField();
    DestinationVersions::Entry e;
    e.FullName = txtFullName->text();
    e.Addr1 = txtAddr1->text();
    e.Addr2 = txtAddr2->text();
    e.City = txtCity->text();
    e.State = txtState->text();
    e.Zip = txtZip->text();
    // displayText keeps the mask's brackets and blanks, the form that PhoneFromMaskedBox is given
    // to convert.
    e.Phone = DestinationVersions::PhoneFromMaskedBox(txtPhone->displayText());
    e.Lookup = txtLookup->text();
    e.Active = chkActive->isChecked();
    e.ZoneNumber = SHARED_FieldUtilities::GetListItemData(cbZone);
    int32_t idSequence = 0;
    DestinationVersions::Outcome outcome;
    try {
        // idSequence is filled by the save. The loaded change number lets it answer
        // ChangedElsewhere.
        outcome = DestinationVersions::Save(m_editIDSequence, e, idSequence, m_loadedChangeNumber);
        if (outcome == DestinationVersions::Outcome::ChangedElsewhere) {
            // Nothing was written; No keeps the dialog and its typing.
            if (!RowChangeCheck::AskOverwrite("destination"))
                return;
            // The change number is left out this time, so the save the person has just confirmed
            // is not stopped by it again.
            outcome = DestinationVersions::Save(m_editIDSequence, e, idSequence);
        }
    } catch (const DataError &err) {
        // Nothing typed is lost: the dialog stays open for another try.
        Dialogs::MsgBox("The Destination was not saved: " + err.Description,
                        Msg::OKOnly | Msg::Exclamation);
        return;
    }
    // The dialog stays open with its typing, as it does after a No or a failed save.
    if (outcome == DestinationVersions::Outcome::Refused)
        return;
    if (outcome == DestinationVersions::Outcome::Saved) {
        m_editIDSequence = idSequence;
        // Called before Unload, which clears the callback. The caller gets its own tag back with
        // the new IDSequence.
        if (m_callback)
            m_callback(m_callbackTag, idSequence);
    }
    Unload();
}

void frmEditDestination::cmdClose_Click() {
    MousePointer::ResetBusyCursor();
    Unload();
}

void frmEditDestination::Unload() {
    // Saved while the window is still shown, before hide().
    sFormUtils::SaveFormPosition(this, true);
    MousePointer::ResetBusyCursor();
    // Cleared now because deleteLater acts only once control is back in the event loop; a launch
    // before then makes a new window.
    if (g_instance == this)
        g_instance = nullptr;
    m_callback = nullptr;
    hide();
    deleteLater();
}
