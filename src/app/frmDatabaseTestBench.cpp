/*
 * Drives a single hand-operated window that opens, edits, updates and closes Job recordsets with
 * chosen cursor and lock settings, logging the steps as they run. The selected slot number decides
 * which of five recordsets the buttons act on, while one connection serves them all. The working
 * order is Open Conn, Create RS, Open RS, Edit RS, Update RS, Close RS. A button used on an empty
 * slot, or an open without a connection, raises a DataError that Logged turns into a log line, so
 * the window stays usable. The combo box numbers travel as Settings through Effective, then
 * CursorOf and LockOf, into Recordset::Open.
 */
#include "app/frmDatabaseTestBench.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "shared/TextFieldLength.h"
#include "shared/sFormUtils.h"
#include "shared/sWebBrowserCode.h"
#include <QCloseEvent>
#include <QLabel>
#include <cmath>

// Set by Instance and cleared by both closeEvent and the destructor; null means that the next
// ShowWindow builds a new window.
frmDatabaseTestBench *frmDatabaseTestBench::s_instance = nullptr;

namespace {
using SHARED_DebugLogModule::LogMessage;

constexpr int ObjectNotSet = ErrNo::ObjectNotSet;
constexpr int ObjectClosed = 3704;
constexpr int ObjectOpen = 3705;
constexpr int ConnectionClosed = 3709;

[[noreturn]] void EmptySlot() {
    throw DataError(ObjectNotSet, "Object variable or With block variable not set");
}

// Runs an operation, logging "<name>: <number> <description>" for any
// failure instead of showing it.
template <class F> void Logged(const QString &name, F f) {
    // Only DataError is caught here. Any other exception, such as the out_of_range of a bad slot
    // index, passes through to the caller.
    try {
        f();
    } catch (const DataError &e) {
        LogMessage(name + ": " + QString::number(e.Number) + " " + e.Description);
    }
}

void Wait(float ms) {
    SharedSubs::Delay(ms);
}

// Keyset (1) and dynamic (2) both become Dynaset. After Effective only 0, 1 and 3 arrive from the
// combo box values, so the default case serves keyset.
Recordset::CursorType CursorOf(int cursorType) {
    switch (cursorType) {
    case 0:
        return Recordset::CursorType::ForwardOnly;
    case 3:
        return Recordset::CursorType::Static;
    default:
        return Recordset::CursorType::Dynaset;
    }
}

// Read only (1) has no case of its own: it takes the default, as would an unknown number, so a
// stray value never yields a writable recordset.
Recordset::LockType LockOf(int lockType) {
    switch (lockType) {
    case 2:
        return Recordset::LockType::Pessimistic;
    case 3:
        return Recordset::LockType::Optimistic;
    case 4:
        return Recordset::LockType::BatchOptimistic;
    default:
        return Recordset::LockType::ReadOnly;
    }
}
} // namespace

frmDatabaseTestBench *frmDatabaseTestBench::Instance() {
    if (!s_instance) {
        s_instance = new frmDatabaseTestBench();
        // The pointer is already set when the load runs, so a nested call to Instance would get
        // this window instead of making a second one.
        s_instance->Form_Load();
    }
    return s_instance;
}

void frmDatabaseTestBench::ShowWindow() {
    // Brought to the front once a step of the window that waits has
    // returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, &ShowWindow))
        return;
    frmDatabaseTestBench *w = Instance();
    w->show();
    w->raise();
}

frmDatabaseTestBench::frmDatabaseTestBench() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmDatabaseTestBench"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Locks Test Bench"));
    Twips::SetWidth(this, 6600);
    Twips::SetHeight(this, 4200);

    int row = 0;
    std::vector<QWidget *> labels, boxes, buttons;
    // Places one label and control pair per call and moves down 450 twips, so the order of the
    // calls is the order on screen. The third pair (row 2) has its control at 120 + 900 = 1020 and
    // its label 30 lower. The control comes back with its own type, so the result can be assigned
    // directly to the member.
    auto labelled = [&](auto *control, const char *name, const QString &label) {
        control->setObjectName(QLatin1String(name));
        auto *l = new QLabel(label, this);
        labels.push_back(l);
        boxes.push_back(control);
        Twips::SetGeometry(l, 120, 150 + 450 * row, 1400, 315);
        Twips::SetGeometry(control, 1560, 120 + 450 * row, 2000, 315);
        ++row;
        return control;
    };
    txtSerialNumber = labelled(new QLineEdit(this), "txtSerialNumber", "SN:");
    txtText = labelled(new QLineEdit(this), "txtText", "Text:");
    // The text is written to the job's Requestor field.
    TextFieldLength::Limit(txtText, "Job", "Requestor");
    cbRecordset = labelled(new QComboBox(this), "cbRecordset", "Record Set");
    cbCursorLocation = labelled(new QComboBox(this), "cbCursorLocation", "Cursor Location");
    cbCursorType = labelled(new QComboBox(this), "cbCursorType", "Cursor Type");
    cbLockType = labelled(new QComboBox(this), "cbLockType", "Lock Type");

    int top = 120;
    // Stacks the buttons in their own column by the same 450 step, starting at 120; the seventh
    // lands at 120 + 6 * 450 = 2820.
    auto button = [&](const char *name, const QString &caption,
                      void (frmDatabaseTestBench::*click)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        Twips::SetGeometry(b, 4200, top, 2000, 375);
        top += 450;
        buttons.push_back(b);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    cmdOpenConnection =
        button("cmdOpenConnection", "Open Conn", &frmDatabaseTestBench::OpenTestConnection);
    cmdCreateRecordset =
        button("cmdCreateRecordset", "Create RS", &frmDatabaseTestBench::cmdCreateRecordset_Click);
    cmdOpenRecordset =
        button("cmdOpenRecordset", "Open RS", &frmDatabaseTestBench::cmdOpenRecordset_Click);
    cmdEditRecordset =
        button("cmdEditRecordset", "Edit RS", &frmDatabaseTestBench::cmdEditRecordset_Click);
    cmdUpdateRecordset =
        button("cmdUpdateRecordset", "Update RS", &frmDatabaseTestBench::cmdUpdateRecordset_Click);
    cmdCloseRecordset =
        button("cmdCloseRecordset", "Close RS", &frmDatabaseTestBench::cmdCloseRecordset_Click);
    cmdDestroyRecordset = button("cmdDestroyRecordset", "Destroy RS",
                                 &frmDatabaseTestBench::cmdDestroyRecordset_Click);
    for (QLineEdit *box : {txtSerialNumber, txtText})
        sFormUtils::KeepFieldWidth(box, sFormUtils::ReadableChars);
    // The three lists must be complete by now, so a control added to the window has to go through
    // the helpers above to take part in this spacing.
    sFormUtils::KeepColumnsApart({labels, boxes, buttons}, 40);
    sFormUtils::GrowToHoldControls(this, 120);
}

frmDatabaseTestBench::~frmDatabaseTestBench() {
    // Deletion after a close comes later than closeEvent, and a new window may exist by then. The
    // comparison keeps the old window from clearing the new one's pointer.
    if (s_instance == this)
        s_instance = nullptr;
}

void frmDatabaseTestBench::closeEvent(QCloseEvent *e) {
    // The slots and the test connection go with the window.
    for (Slot &s : m_slots)
        s.rs.reset();
    // Released after the recordsets that were opened on it.
    m_conn.reset();
    if (s_instance == this)
        s_instance = nullptr;
    e->accept();
}

void frmDatabaseTestBench::Form_Load() {
    // The last argument is a position in the list, not a data value: 1 selects "Client" for the
    // location and "Read Only" for the lock, while 0 selects "Static" for the cursor type.
    auto fill = [](QComboBox *box, std::initializer_list<std::pair<const char *, int>> entries,
                   int selected) {
        for (const auto &[text, data] : entries)
            box->addItem(QString::fromLatin1(text), data);
        box->setCurrentIndex(selected);
    };
    fill(cbCursorLocation, {{"Server", 2}, {"Client", 3}}, 1);
    fill(cbCursorType, {{"Static", 3}, {"Forward Only", 0}, {"Dynamic", 2}, {"Keyset", 1}}, 0);
    fill(cbLockType,
         {{"Pessimistic", 2}, {"Read Only", 1}, {"Optimistic", 3}, {"Batch Optimistic", 4}}, 1);
    fill(cbRecordset, {{"#1", 1}, {"#2", 2}, {"#3", 3}, {"#4", 4}, {"#5", 5}}, 0);
    // Called by hand because the activated signal comes only from a user's choice, not from
    // setCurrentIndex; this brings m_slot in line with the box.
    cbRecordset_Click();
    connect(cbRecordset, &QComboBox::activated, this, &frmDatabaseTestBench::cbRecordset_Click);
    txtSerialNumber->setText(QStringLiteral("2005000001"));
    txtText->clear();
    SHARED_DebugLogModule::ShowAndLogMessage("Test Bench Started");
}

// Client with forward only (3, 0) becomes (3, 3), and server with dynamic (2, 2) becomes (2, 1).
// Location and lock type pass through unchanged.
frmDatabaseTestBench::Settings frmDatabaseTestBench::Effective(const Settings &requested) {
    Settings s = requested;
    if (s.location == 3)
        s.cursorType = 3;
    else if (s.cursorType == 2)
        s.cursorType = 1;
    return s;
}

Recordset *frmDatabaseTestBench::SlotRecordset(int slot) const {
    // Slots count from 1 and the array from 0. Slot 0 wraps to a huge index, so at() throws for it
    // just as it does for slot 6.
    return m_slots.at(size_t(slot - 1)).rs.get();
}

frmDatabaseTestBench::Slot &frmDatabaseTestBench::Current() {
    Slot &s = m_slots.at(size_t(m_slot - 1));
    if (!s.rs)
        EmptySlot();
    return s;
}

void frmDatabaseTestBench::cbRecordset_Click() {
    m_slot = cbRecordset->currentData().toInt();
    LogMessage("Recordset " + QString::number(m_slot) + " " + cbRecordset->currentText());
}

void frmDatabaseTestBench::OpenTestConnection() {
    // Dropping the old connection first makes each click a fresh attempt; otherwise the first poll
    // would find it set and return at once.
    m_conn.reset();
    LogMessage("Open Connection");
    const QString path = MSAccessLayerShared::LinkedDBPath();
    // The connection is asked for, then its state polled: open, or ask
    // after every 20 polls whether to go on.
    Wait(10);
    for (;;) {
        for (int poll = 0; poll < 20; ++poll) {
            try {
                // Each try of the connection, and each operation on it,
                // waits for a file another workstation holds only as long
                // as a quick try: the conflict is logged, as every failure
                // is, and the window's thread never stands still on it.
                if (!m_conn)
                    m_conn = MSAccessLayerShared::OpenLinkedConnection(
                        path, [](SqliteDb &db) { db.SetBusyTimeout(HeldFile::QuickTryMs); });
            } catch (const DataError &) {
                // A failed try counts as one poll: the pointer stays null and the loop goes on
                // after the wait.
                m_conn.reset();
            }
            if (m_conn)
                return;
            Wait(50);
        }
        // Yes starts another 20 polls. Any other answer leaves m_conn null, and a later Open RS
        // then logs error 3709.
        if (Dialogs::MsgBox("Having trouble connecting to database, keep trying?", Msg::YesNo,
                            "TEST") != Msg::Yes)
            return;
    }
}

void frmDatabaseTestBench::OpenTestRS(const QString &SQL) {
    // Failures end here and are not passed on, so a caller has to check the recordset itself to
    // learn whether the open worked.
    Logged("OpenTestRS", [&] {
        Settings asked{cbCursorLocation->currentData().toInt(), cbCursorType->currentData().toInt(),
                       cbLockType->currentData().toInt()};
        LogMessage("Open Recordset #" + QString::number(m_slot) + " " +
                   cbCursorLocation->currentText() + " " + cbCursorType->currentText() + " " +
                   cbLockType->currentText() + " sel=" + SQL);
        Slot &slot = Current();
        auto disagreements = [&](const Settings &actual) {
            if (actual.location != asked.location)
                LogMessage("Cursor Location Disagreement " + QString::number(actual.location) +
                           " " + QString::number(asked.location));
            if (actual.cursorType != asked.cursorType)
                LogMessage("Curosr Type Disagreement " + QString::number(actual.cursorType) + " " +
                           QString::number(asked.cursorType));
            if (actual.lockType != asked.lockType)
                LogMessage("Lock Type Disagreement " + QString::number(actual.lockType) + " " +
                           QString::number(asked.lockType));
        };
        // Stored before the checks below, so a refused open leaves the requested values in the
        // slot.
        slot.settings = asked;
        disagreements(slot.settings);
        if (!m_conn || !m_conn->IsOpen())
            throw DataError(ConnectionClosed,
                            "The connection cannot be used to perform this operation. It is "
                            "either closed or invalid in this context.");
        if (slot.rs->IsOpen())
            throw DataError(ObjectOpen, "Operation is not allowed when the object is open.");
        const Settings effective = Effective(asked);
        slot.rs->Open(m_conn, SQL, {}, CursorOf(effective.cursorType), LockOf(effective.lockType));
        slot.settings = effective;
        // Logs what Effective changed. Client with keyset, for example, reports the cursor type as
        // 3 against the requested 1.
        disagreements(slot.settings);
    });
}

void frmDatabaseTestBench::cmdCreateRecordset_Click() {
    LogMessage("Create Recordset " + cbRecordset->currentText());
    // Replacing the slot destroys any recordset it held and puts the settings back to their
    // defaults. The new recordset is still closed.
    m_slots.at(size_t(m_slot - 1)) = Slot{std::make_unique<Recordset>(), Settings{}};
}

void frmDatabaseTestBench::cmdOpenRecordset_Click() {
    Logged("Open RS", [&] {
        // The serial as a 32-bit number: the query text holds nothing typed.
        const int32_t serial = Value(SharedFormats::Val(txtSerialNumber->text())).ToLong();
        // Emptied before the open, so a failure does not leave the previous row's text in the box.
        txtText->clear();
        OpenTestRS("Select * from Job where SerialNumber=" + QString::number(serial));
        Recordset &rs = *Current().rs;
        // OpenTestRS has already logged its own failure, so a failed open gives a second line here
        // with 3704. A recordset that was open beforehand passes this test, and its current row is
        // shown.
        if (!rs.IsOpen())
            throw DataError(ObjectClosed, "Operation is not allowed when the object is closed.");
        txtText->setText(rs.Eof() ? QStringLiteral("EOF")
                                  : sWebBrowserCode::NullToEmpty(rs.Field("Requestor")));
        LogMessage("Data = " + txtText->text());
    });
}

void frmDatabaseTestBench::cmdEditRecordset_Click() {
    Logged("Edit RS", [&] {
        LogMessage("Edit Recordset #" + QString::number(m_slot) + " Data=" + txtText->text());
        Recordset &rs = *Current().rs;
        // A second click during a pending edit only replaces the pending value. Nothing is saved
        // until Update RS.
        if (rs.EditState() == Recordset::EditMode::None)
            rs.Edit();
        rs.SetField("Requestor", Value(txtText->text()));
    });
}

void frmDatabaseTestBench::cmdUpdateRecordset_Click() {
    Logged("Update RS", [&] {
        LogMessage("Update Recordset #" + QString::number(m_slot));
        Recordset &rs = *Current().rs;
        if (!rs.IsOpen())
            throw DataError(ObjectClosed, "Operation is not allowed when the object is closed.");
        // Without a pending edit the click is logged and nothing is written.
        if (rs.EditState() != Recordset::EditMode::None)
            rs.Update();
    });
}

void frmDatabaseTestBench::cmdCloseRecordset_Click() {
    Logged("Close RS", [&] {
        LogMessage("Close Recordset #" + QString::number(m_slot));
        Recordset &rs = *Current().rs;
        if (!rs.IsOpen())
            throw DataError(ObjectClosed, "Operation is not allowed when the object is closed.");
        // The closed recordset stays in its slot, so Open RS can use it again without Create RS.
        rs.Close();
    });
}

void frmDatabaseTestBench::cmdDestroyRecordset_Click() {
    LogMessage("Destroy Recordset " + QString::number(m_slot));
    // Leaves the slot with a null recordset, so the other steps raise the empty-slot error until
    // Create RS fills it. Destroying an empty slot is harmless.
    m_slots.at(size_t(m_slot - 1)) = Slot{};
}
