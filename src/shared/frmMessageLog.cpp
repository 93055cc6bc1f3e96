/*
 * Shows log messages in a single shared window that is built on first use. ShowWindow and Log
 * first offer their call to GivenUpStep and go on only if it is not taken over there. Instance
 * constructs the window and then runs Form_Load, which restores the position and measures the
 * offsets that Form_Resize needs to lay out the list and the button row. Both ways of closing just
 * hide the window, so its lines last until Unload deletes it.
 */
#include "shared/frmMessageLog.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedVars.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>

frmMessageLog *frmMessageLog::s_instance = nullptr;

frmMessageLog *frmMessageLog::Instance() {
    if (!s_instance) {
        // The pointer is set before Form_Load runs, so a call to Instance() made during loading
        // finds this window instead of building a second one.
        s_instance = new frmMessageLog();
        s_instance->Form_Load();
    }
    return s_instance;
}

void frmMessageLog::ShowWindow() {
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, [] { ShowWindow(); }))
        return;
    frmMessageLog *log = Instance();
    log->show();
    log->raise();
}

void frmMessageLog::Log(const QString &Entry, bool Show) {
    // The lambda captures by value: Entry is a reference, and the caller's string may be gone by
    // the time the call is repeated.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, [=] { Log(Entry, Show); }))
        return;
    // Instance() in the condition creates the window if needed, so s_instance is set in the next
    // line. Loading also sets MessageLogLoaded, which lets the entry through the test below.
    if (Show && !Instance()->isVisible())
        s_instance->show();
    // A log unloaded meanwhile is loaded again for the entry.
    if (KVTGlobals::MessageLogLoaded)
        Instance()->Add(Entry);
}

void frmMessageLog::Unload() {
    // The position has to be saved while the window still exists. MessageLogLoaded is not reset
    // here, so a later Log builds a new window.
    if (s_instance)
        sFormUtils::SaveFormPosition(s_instance, false);
    delete s_instance;
    s_instance = nullptr;
}

frmMessageLog::frmMessageLog() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmMessageLog"));
    setWindowTitle(QStringLiteral("Message Log"));
    sFormUtils::PaintBackground(this, ColorFromBGR(0xC0C0C0));
    Twips::SetWidth(this, 6330);
    Twips::SetHeight(this, 4335);

    theMessages = new QListWidget(this);
    theMessages->setObjectName(QStringLiteral("theMessages"));
    Twips::SetGeometry(theMessages, 120, 120, 6012, 3375);
    chkLogToFile = new QCheckBox(QStringLiteral("Log To File"), this);
    chkLogToFile->setObjectName(QStringLiteral("chkLogToFile"));
    Twips::SetLeft(chkLogToFile, 240);
    Twips::SetTop(chkLogToFile, 3840);
    auto button = [this](const char *name, const QString &caption, int left) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // The row ends with the list's right edge, not at the window's.
        Twips::SetWidth(b, 960);
        Twips::SetLeft(b, left);
        Twips::SetTop(b, 3840);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral("&Add"), 1920);
    cmdErase = button("cmdErase", QStringLiteral("Erase"), 3000);
    cmdErase->setEnabled(false);
    cmdClear = button("cmdClear", QStringLiteral("Clear"), 4080);
    cmdClose = button("cmdClose", QStringLiteral("Close"), 5160);
    // Needs all five widgets of the row, and runs before Form_Load so that the offsets are
    // measured on the fitted layout.
    FitToFont();

    connect(theMessages, &QListWidget::itemDoubleClicked, this,
            &frmMessageLog::theMessages_DblClick);
    connect(chkLogToFile, &QCheckBox::clicked, this, &frmMessageLog::chkLogToFile_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmMessageLog::cmdAdd_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmMessageLog::cmdClear_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmMessageLog::cmdClose_Click);
}

frmMessageLog::~frmMessageLog() {
    // Clears the shared pointer when the window is destroyed, so that IsLoaded() does not report a
    // dead window.
    if (s_instance == this)
        s_instance = nullptr;
}

void frmMessageLog::Form_Load() {
    sFormUtils::CascadeForm(this);
    sFormUtils::RestoreFormPosition(this, false);
    KVTGlobals::MessageLogLoaded = true;
    // Measured against the inner size: the window manager's frame is not
    // there yet while the window loads, but is once it is shown.
    m_listWidthOffset = Twips::Width(theMessages) - Twips::InnerWidth(this);
    m_listHeightOffset = Twips::Height(theMessages) - Twips::InnerHeight(this);
    m_buttonTopOffset = Twips::Top(cmdAdd) - Twips::InnerHeight(this);
    // Form_Resize does nothing until this is set. The size changes made during construction would
    // otherwise lay out the list and buttons with offsets of 0.
    m_offsetsKnown = true;
    // setChecked does not emit clicked, so chkLogToFile_Click is not run and the setting is not
    // written back.
    if (KVTGlobals::LogToFile)
        chkLogToFile->setChecked(true);
}

void frmMessageLog::Add(const QString &message) {
    // Tested before the new line is added, so the list settles at 101 lines. takeItem passes
    // ownership of the item to the caller, hence the delete.
    if (theMessages->count() > 100)
        delete theMessages->takeItem(0);
    theMessages->addItem(message);
    theMessages->setCurrentRow(theMessages->count() - 1);
    theMessages->scrollToItem(theMessages->currentItem());
}

void frmMessageLog::theMessages_DblClick() {
    if (QListWidgetItem *item = theMessages->currentItem())
        Dialogs::MsgBox(item->text(), Msg::OKOnly);
}

void frmMessageLog::chkLogToFile_Click() {
    KVTGlobals::LogToFile = chkLogToFile->isChecked();
}

void frmMessageLog::cmdAdd_Click() {
    // An answer that is empty or all spaces adds nothing. Others go through LogMessage like any
    // log message, rather than straight into this list.
    const QString answer = Dialogs::InputBox(QStringLiteral("Message to add to log:"),
                                             QStringLiteral("Add Message"), QString())
                               .trimmed();
    if (!answer.isEmpty())
        SHARED_DebugLogModule::LogMessage(answer);
}

void frmMessageLog::cmdClear_Click() {
    theMessages->clear();
}

void frmMessageLog::cmdClose_Click() {
    hide();
    sFormUtils::SaveFormPosition(this, false);
}

// The close box hides the window as Close does: unloading it would lose the
// lines kept so far, and the next entry would load it again anyway.
void frmMessageLog::closeEvent(QCloseEvent *e) {
    e->ignore();
    cmdClose_Click();
}

void frmMessageLog::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

// At a larger font the row of check box and buttons grows to the right,
// and the list and the window with it. The log lives as long as the
// program, so it fits again when the desktop's font changes.
void frmMessageLog::FitToFont() {
    for (QWidget *w :
         std::initializer_list<QWidget *>{chkLogToFile, cmdAdd, cmdErase, cmdClear, cmdClose})
        Twips::FitToText(w);
    sFormUtils::KeepRowApart({chkLogToFile, cmdAdd, cmdErase, cmdClear, cmdClose}, 120);
    // right() of a Qt rectangle is its left plus its width minus 1, so 1 is added to get the true
    // edge: a button at 10 with width 20 has right() 29 and ends at 30.
    const int rowRight = cmdClose->geometry().right() + 1;
    if (theMessages->geometry().right() + 1 < rowRight)
        theMessages->resize(rowRight - theMessages->x(), theMessages->height());
    // 198 twips is the margin right of the list in the constructor: 6330 - (120 + 6012). The
    // window is widened when it is too narrow for the row and never shrunk here.
    if (const int need = rowRight + Twips::ToPixels(198); width() < need)
        resize(need, height());
}

void frmMessageLog::changeEvent(QEvent *e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        FitToFont();
}

void frmMessageLog::Form_Resize() {
    if (isMinimized() || !m_offsetsKnown || m_resizing)
        return;
    // The minimum sizes set below can trigger another resizeEvent; the flag stops it from starting
    // a nested layout.
    m_resizing = true;
    if (Twips::Height(this) < 2000)
        Twips::SetHeight(this, 2000);
    if (Twips::Width(this) < 3000)
        Twips::SetWidth(this, 3000);
    // Offsets are list size minus inner window size. A list of 6012 in an inner width of 6330
    // gives -318, so an inner width of 8000 makes the list 7682 wide.
    Twips::SetWidth(theMessages, Twips::InnerWidth(this) + m_listWidthOffset);
    Twips::SetHeight(theMessages, Twips::InnerHeight(this) + m_listHeightOffset);
    // The row shares one top, measured from cmdAdd, and so keeps its distance from the bottom
    // edge: 3840 in an inner height of 4335 gives -495, and an inner height of 6000 then puts it
    // at 5505.
    const int top = Twips::InnerHeight(this) + m_buttonTopOffset;
    for (QWidget *w : {static_cast<QWidget *>(chkLogToFile), static_cast<QWidget *>(cmdAdd),
                       static_cast<QWidget *>(cmdErase), static_cast<QWidget *>(cmdClear),
                       static_cast<QWidget *>(cmdClose)})
        Twips::SetTop(w, top);
    m_resizing = false;
}
