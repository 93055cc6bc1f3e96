/*
 * Runs the main window of the application: its menu table, the commands behind the entries, the
 * start-up tick, the exit sequence and a minute check on the web status exchange. The constructor
 * builds the menus from one table of entries and leaves them disabled; Timer1_Timer finishes
 * start-up and then enables them. A click or shortcut goes through Click, which finds the entry
 * again by menu number and index, tests it and runs its action, reporting a DataError under the
 * entry's caption. Closing goes from closeEvent to Form_Unload, which may cancel, and otherwise
 * closes the other windows before the databases. WspMonitor holds the timing rules of the alert
 * apart from the window.
 */
#include "app/KVTMenu.h"
#include "platform/WindowSteps.h"
#include "app/AppVars.h"
#include "app/DataSteps.h"
#include "app/KVTGeneral.h"
#include "app/KVTTargets.h"
#include "app/StartUp.h"
#include "app/frmOwnerDat.h"
#include "data/MSAccessLayerKVT.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Grid.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include "platform/Value.h"
#include "shared/CloseQuery.h"
#include "shared/FormUtilsShared.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "shared/frmReleaseNotes.h"
#include "shared/sFormUtils.h"
#include "shared/sfrmPickDates.h"
#include "shared/sfrmPrinterSetup.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace {
// The name goes into each action's object name and into the list from UnwiredMenuEntries, so entry
// 10 of menu 10 is "mJob_10". Menu 60 has no case of its own and takes the default.
const char *ArrayName(int menu) {
    switch (menu) {
    case 10:
        return "mJob";
    case 20:
        return "mLookup";
    case 30:
        return "mAccount";
    case 40:
        return "mSetup";
    case 50:
        return "mUtil";
    default:
        return "mHelp";
    }
}
// The caption comes in by value, so removing the ampersands leaves the table's text alone: "E&xit
// KVT" gives "Exit KVT" for messages.
QString WithoutAccessKey(QString caption) {
    return caption.remove(u'&');
}
// Tests whether the job editor's target is set yet. It serves as the ready test of the entries
// that load a job, since calling an empty target would fail.
bool IsLoadEditJobSet() {
    return bool(KVTTargets::LoadEditJob);
}

} // namespace

// Builds the window in its idle state: no timer is started here and the menus end up disabled. The
// sizes are in twips, 1440 to the inch, so 5040 is 3.5 inches wide. The position set here is what
// remains when Form_Load finds no saved one.
KVTMenu::KVTMenu(QWidget *parent) : QMainWindow(parent) {
    setObjectName("KVTMenu");
    setWindowTitle("Quorvane");
    Twips::SetWidth(this, 5040);
    Twips::SetHeight(this, 3405);
    Twips::SetLeft(this, 150);
    Twips::SetTop(this, 720);

    // As the central widget with scaled contents, the label stretches the picture to the window's
    // size.
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    setCentralWidget(Image1);

    // A single shot of one millisecond: once started, it fires as soon as the event loop gets to
    // it, so the start-up work in Timer1_Timer runs from the loop and not from inside the window's
    // construction.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(1);
    WindowSteps::StepsMayAsk(Timer1);
    connect(Timer1, &QTimer::timeout, this, &KVTMenu::Timer1_Timer);
    // The interval is set and the timer started at the end of Timer1_Timer, so no minute check
    // runs during start-up.
    MinuteTimer = new QTimer(this);
    MinuteTimer->setObjectName("MinuteTimer");
    // The minute check reads the stamp and shows its alert by itself: a
    // stalled exchange is seen behind any box.
    WindowSteps::TicksBehindModalWindows(MinuteTimer);
    connect(MinuteTimer, &QTimer::timeout, this, &KVTMenu::MinuteTimer_Timer);

    // The menus must be built before EnableMenus, which walks the menus and the entries that
    // BuildMenus creates.
    BuildMenus();
    EnableMenus(false);
}

// The global pointer is cleared only when it still points to this window, so destroying one window
// cannot drop the pointer to another. Form_Unload clears it as well; this covers a window
// destroyed without being closed.
KVTMenu::~KVTMenu() {
    if (KVTGlobals::MainForm == this)
        KVTGlobals::MainForm = nullptr;
}

// The menus. Entries without an action belong to windows built elsewhere;
// the module that builds the window wires its entries with WireMenuEntry
// (see MainOne::WireLaterTargets), and the entry is enabled from then on.
// Entries whose action is built here but calls such a window (the job
// editor, the lookups) are enabled once that window's target in KVTTargets
// is set.
void KVTMenu::BuildMenus() {
    using K = QKeySequence;
    // Turns a member function into an action without arguments. The action holds this window's
    // pointer, so it must not be run after the window is gone.
    auto me = [this](auto fn) { return std::function<void()>([this, fn] { (this->*fn)(); }); };
    // The test is kept as a function and asked again at every refresh and click. An entry
    // therefore becomes usable when the target is set later, without rebuilding the menus.
    auto needsEditor = std::function<bool()>(IsLoadEditJobSet);
    // Returns an action that reads KVTTargets::LoadEditJob when it runs, not when the table is
    // built, so the target may be set afterwards. The mode is what tells the uses apart: 1 edits a
    // job, 2 adds one, 3 erases one and 7 takes a web confirmation number in place of the serial
    // number.
    auto loadEditJob = [](int32_t serial, int16_t mode) {
        return [serial, mode] { KVTTargets::LoadEditJob(serial, 3, mode); };
    };
    // Each row gives menu number, index, caption, shortcut, action and ready test. Menu and index
    // together are the key used by Entry, WireMenuEntry and Click, so the pair must be unique: a
    // second row with the same pair would never be found. ChangesData also decides by these
    // numbers, so renumbering a row or adding one means checking its ranges too.
    m_entries = {
        // Jobs
        {10, 10, "&Add a New Job", K(Qt::Key_F2), loadEditJob(-1, 2), needsEditor},
        {10, 20, "Add a Similar Job", K(Qt::Key_F3), me(&KVTMenu::AddSimilarJob), needsEditor},
        {10, 30, "&Edit Existing Job", K(Qt::Key_F4),
         [this] { AskAndLoadJob("Edit Existing Job", 1); }, needsEditor},
        {10, 34, "Edit Existing Job by &Confirmation Number", K(),
         me(&KVTMenu::EditJobByConfirmationNumber), needsEditor},
        {10, 38, "-", K(), nullptr, nullptr},
        {10, 40, "Add Today's Scheduled Jobs", K(), nullptr, nullptr}, // scheduled jobs
        {10, 43, "Scheduled Jobs List", K(), nullptr, nullptr},        // scheduled jobs list
        {10, 47, "-", K(), nullptr, nullptr},
        // The dispatch board wires this with its own "already in use" test:
        // "The Dispatch Window is already in use.  You must close it first."
        {10, 50, "&Dispatch Screen", K(Qt::SHIFT | Qt::Key_F4), nullptr, nullptr},
        {10, 55, "External (Web) Jobs List", K(Qt::CTRL | Qt::Key_F4), nullptr, nullptr},
        {10, 60, "-", K(), nullptr, nullptr},
        {10, 90, "E&xit KVT", K(Qt::CTRL | Qt::Key_X), [this] { close(); }, nullptr},
        // Lookups
        {20, 10, "By &Client", K(), nullptr, nullptr},      // StartFind (105, 6, 0)
        {20, 20, "By &Driver", K(), nullptr, nullptr},      // StartFind (106, 6, 0)
        {20, 30, "By Des&tination", K(), nullptr, nullptr}, // StartFind (103, 6, 0)
        {20, 40, "By Client &Reference Number", K(), me(&KVTMenu::FindByClientReference),
         [] { return bool(KVTTargets::StartLookupByClientRefrence); }},
        {20, 50, "&All Jobs for Date Range", K(), me(&KVTMenu::AllJobsForDateRange),
         [] { return bool(KVTTargets::StartLookupByDateReleased); }},
        {20, 90, "-", K(), nullptr, nullptr},
        {20, 100, "Review Client's &Jobs", K(), nullptr, nullptr}, // StartClientReportSelection (3)
        // Accounting
        {30, 30, "&Record Payments", K(), nullptr, nullptr}, // RecordPayments (1, 0)
        {30, 40, "Edit Payments", K(), nullptr, nullptr},    // frmSelectInvoices
        {30, 50, "Print Invoices", K(), nullptr, nullptr},   // SelClientsToInvoice
        {30, 55, "Reprint Invoices", K(), nullptr, nullptr}, // ReprintInvoices
        {30, 70, "-", K(), nullptr, nullptr},
        {30, 110, "&Client Statements", K(), nullptr, nullptr}, // StartClientReportSelection (2)
        // StartClientReportSelection (4)
        {30, 115, "Client &Activity Report", K(), nullptr, nullptr},
        {30, 120, "Recei&vables Report", K(), nullptr, nullptr},  // StartClientReportSelection (1)
        {30, 150, "&Driver Reports", K(), nullptr, nullptr},      // SelDriversReport
        {30, 170, "Client Checks Report", K(), nullptr, nullptr}, // SelClientChecksReport
        // Setup
        {40, 10, "Add/Edit &Client", K(), nullptr, nullptr},      // StartFind (105, 2, 0)
        {40, 11, "Add/Edit &Driver", K(), nullptr, nullptr},      // StartFind (106, 2, 0)
        {40, 12, "Add/Edit Des&tination", K(), nullptr, nullptr}, // StartFind (103, 2, 0)
        {40, 13, "Add/Edit &Sales Item", K(), nullptr, nullptr},  // StartFind (120, 2, 0)
        {40, 14, "Add/Edit C&redit Item", K(), nullptr, nullptr}, // StartFind (120, 2, 1)
        {40, 33, "-", K(), nullptr, nullptr},
        {40, 40, "Invoice Message", K(),
         [] { KVTGeneral::EditTextSetting("Invoice Message", "InvMessage", 1, 500, 10); }, nullptr},
        {40, 45, "Printers", K(), me(&KVTMenu::ShowPrinterSetup), nullptr},
        {40, 55, "-", K(), nullptr, nullptr},
        {40, 60, "Zone &Names", K(), nullptr, nullptr},                     // frmZoneNames
        {40, 70, "Price &Levels", K(), nullptr, nullptr},                   // frmPriceLevel
        {40, 100, "&Priority System", K(), nullptr, nullptr},               // frmEditPriority
        {40, 110, "Edit Price &Grid for Zone Pair", K(), nullptr, nullptr}, // frmPriceEdits.Launch
        {40, 115, "Tax Defaults", K(), nullptr, nullptr},                   // frmEditTaxDefaults
        {40, 120, "Job Default Sales Items", K(), nullptr, nullptr},        // frmEditPriceDefaults
        {40, 145, "-", K(), nullptr, nullptr},
        {40, 150, "&Edit Licensee Data", K(), [] { StartEdit::StartEditOwnerData(); }, nullptr},
        // Utilities
        {50, 40, "&LiveBac Central", K(), nullptr, nullptr},              // DataWindows::Wire
        {50, 50, "&Web Services Package Central", K(), nullptr, nullptr}, // frmWSPMain
        {50, 55, "&Price Sheet", K(), nullptr, nullptr},                  // frmPriceSheet
        {50, 60, "Erase Existing Job", K(), [this] { AskAndLoadJob("Erase Existing Job", 3); },
         needsEditor},
        {50, 70, "Special &Functions", K(Qt::Key_F12), me(&KVTMenu::SpecialFunctionsPrompt),
         nullptr},
        {50, 140, "What's New", K(), [] { ShowOnce<frmReleaseNotes>(); }, nullptr},
        // Help
        {60, 20, "&Tutorial", K(), me(&KVTMenu::ShowTutorial), nullptr},
        {60, 30, "-", K(), nullptr, nullptr},
        {60, 50, "Web - Starting KVT from Scratch", K(),
         [this] { ShowHelpPage("/kvthelp/startnew.htm"); }, nullptr},
        {60, 60, "Web - Edit Job Overview", K(), [this] { ShowHelpPage("/kvthelp/editjob.htm"); },
         nullptr},
        {60, 90, "-", K(), nullptr, nullptr},
        {60, 100, "About KVT", K(), me(&KVTMenu::ShowAbout), nullptr},
    };

    // The order fixes the menu numbers: the first title becomes 10, the second 20, up to 60 for
    // Help. Moving a title would put the entries of the table under the wrong heading.
    static const char *const captions[] = {"&Jobs",  "&Lookups",   "&Accounting",
                                           "&Setup", "&Utilities", "&Help"};
    for (int i = 0; i < 6; ++i) {
        QMenu *m = menuBar()->addMenu(captions[i]);
        m->setObjectName(QString("mMainMenu_%1").arg((i + 1) * 10));
        m->menuAction()->setObjectName(QString("mMainMenu_%1_action").arg((i + 1) * 10));
        // The ready tests are asked again just before a menu opens, so a target set since the last
        // refresh shows as enabled.
        connect(m, &QMenu::aboutToShow, this, &KVTMenu::RefreshMenuEntries);
        m_menus.push_back(m);
    }
    // This pass needs the menus made above, because mMainMenu gives null for a number without a
    // menu and the result is used untested. A row's menu number must therefore be one of 10 to 60
    // in tens.
    for (MenuEntry &e : m_entries) {
        QMenu *m = mMainMenu(e.menu);
        e.qaction = e.caption == "-" ? m->addSeparator() : m->addAction(e.caption);
        e.qaction->setObjectName(QString("%1_%2").arg(ArrayName(e.menu)).arg(e.index));
        if (!e.shortcut.isEmpty()) {
            e.qaction->setShortcut(e.shortcut);
            // The shortcuts reach their items from anywhere in the window,
            // also while the menu is closed.
            e.qaction->setShortcutContext(Qt::WindowShortcut);
            addAction(e.qaction);
        }
        // The connection keeps the two numbers and not the entry, so Click looks the row up at the
        // time of the click and runs whatever action WireMenuEntry has put there by then.
        const int menu = e.menu, index = e.index;
        connect(e.qaction, &QAction::triggered, this, [this, menu, index] { Click(menu, index); });
    }
}

// Converts a menu number to a position in the list: 30 gives 30 / 10 - 1 = 2, the Accounting menu.
// Numbers that are not multiples of ten, such as 35, and those outside the list, such as 0 or 70,
// give null.
QMenu *KVTMenu::mMainMenu(int index) const {
    int i = index / 10 - 1;
    if (index % 10 != 0 || i < 0 || i >= int(m_menus.size()))
        return nullptr;
    return m_menus[size_t(i)];
}

// Separators are passed over, so their numbers count as unknown and give null. The pointer leads
// into m_entries itself: changes made through it stay, and it is good only while that table is not
// resized.
KVTMenu::MenuEntry *KVTMenu::Entry(int menu, int index) {
    for (MenuEntry &e : m_entries)
        if (e.menu == menu && e.index == index && e.caption != "-")
            return &e;
    return nullptr;
}

QAction *KVTMenu::MenuItem(int menu, int index) const {
    // The cast lets a const method share the search in Entry, which changes nothing itself.
    MenuEntry *e = const_cast<KVTMenu *>(this)->Entry(menu, index);
    return e ? e->qaction : nullptr;
}

// An entry is enabled when the menus as a whole are on, it has an action, and its ready test, if
// it has one, passes. A disabled action ignores its shortcut too, so F2 does nothing until the job
// editor's target is set.
void KVTMenu::UpdateEntry(MenuEntry &e) {
    if (e.caption == "-")
        return;
    bool ready = e.action && (!e.ready || e.ready());
    e.qaction->setEnabled(m_menusEnabled && ready);
}

void KVTMenu::RefreshMenuEntries() {
    for (MenuEntry &e : m_entries)
        UpdateEntry(e);
}

// Gives an entry its action after the menus are built. Both the action and the ready test are
// replaced, so an empty test removes an earlier one and leaves the entry ready at once. False
// means that the pair is unknown or belongs to a separator, and nothing was changed.
bool KVTMenu::WireMenuEntry(int menu, int index, std::function<void()> action,
                            std::function<bool()> ready) {
    MenuEntry *e = Entry(menu, index);
    if (!e)
        return false;
    e->action = std::move(action);
    e->ready = std::move(ready);
    UpdateEntry(*e);
    return true;
}

// Lists the entries that could not run now even with the menus on: those without an action and
// those whose ready test fails. A line reads like mJob 50 "&Dispatch Screen", with the caption's
// ampersand kept.
QStringList KVTMenu::UnwiredMenuEntries() const {
    QStringList out;
    for (const MenuEntry &e : m_entries)
        if (e.caption != "-" && (!e.action || (e.ready && !e.ready())))
            out << QString("%1 %2 \"%3\"").arg(ArrayName(e.menu)).arg(e.index).arg(e.caption);
    return out;
}

void KVTMenu::EnableMenus(bool enabled) {
    // The flag must be set before the refresh, because UpdateEntry reads it. Disabling the menu
    // titles alone would not be enough: actions with a shortcut are also attached to the window
    // and would still answer their keys.
    m_menusEnabled = enabled;
    for (QMenu *m : m_menus)
        m->menuAction()->setEnabled(enabled);
    RefreshMenuEntries();
}

namespace {
// The entries whose windows change data: none of them opens while the data
// folder cannot be written (the first Accept would only fail).
bool ChangesData(int menu, int index) {
    // The numbers are those of the table in BuildMenus. An index not singled out in menus 10 and
    // 40 counts as changing data, so a new entry there is guarded from the start, while one in
    // menu 50 has to be added here.
    switch (menu) {
    case 10:
        return index != 90; // every job window, not Exit
    case 30:
        // Index 55, Reprint Invoices, is the last one guarded; Client Statements at 110 and the
        // reports after it still open.
        return index <= 55; // payments and invoicing, not the reports
    case 40:
        return index != 45; // every setup window, not the printers
    case 50:
        return index == 60; // erasing a job
    default:
        return false;
    }
}
} // namespace

// The single way from a menu item or shortcut to its action. The tests of UpdateEntry are repeated
// because the state shown may be older than the last change: a shortcut arrives without the menu
// opening and so without a refresh.
void KVTMenu::Click(int menu, int index) {
    MenuEntry *e = Entry(menu, index);
    if (!e || !m_menusEnabled || !e->action || (e->ready && !e->ready()))
        return;
    // Asked before the action runs, so that no window opens for an edit that could not be stored.
    if (ChangesData(menu, index) && DataSteps::RefuseDataEdit())
        return;
    // The action and the name are copied first, so the running command does not depend on the
    // table row, which WireMenuEntry could replace meanwhile.
    std::function<void()> run = e->action;
    const QString name = WithoutAccessKey(e->caption);
    try {
        // Only a DataError is turned into a message here; other exceptions pass through.
        run();
    } catch (const DataError &err) {
        KVTGeneral::ReportCommandError(name, err);
    }
}

// ---- The actions built here -----------------------------------------------

void KVTMenu::AddSimilarJob() {
    // A serial number of 0 stands for no job accessed, so there is nothing to copy from.
    if (KVTGlobals::LastJobSerialNumber == 0) {
        Dialogs::MsgBox("You have to access a job before you can add a job like it.");
        return;
    }
    // Mode 2 is the one used for a new job; the difference is the serial number, which is that of
    // the last job here and -1 for an empty start.
    KVTTargets::LoadEditJob(KVTGlobals::LastJobSerialNumber, 3, 2);
}

// Serves both editing (mode 1) and erasing (mode 3). The prompt is left empty on purpose:
// AskJobSerialNumber fills in its default text, which is why it needs a variable. After a cancel
// the serial is still 0, so the flag has to be tested before loading.
void KVTMenu::AskAndLoadJob(const QString &title, int16_t mode) {
    QString prompt;
    bool cancelled = false;
    int32_t serial = 0;
    KVTGeneral::AskJobSerialNumber(prompt, title, cancelled, serial);
    if (!cancelled)
        KVTTargets::LoadEditJob(serial, 3, mode);
}

void KVTMenu::EditJobByConfirmationNumber() {
    QString answer = Dialogs::InputBox("Enter job web confirmation number",
                                       "Find Job by Web Confirmation Number");
    int32_t number = 0;
    bool ok = false;
    SHARED_StringUtilities::TryParseLong(answer, number, ok);
    // Text that is not a number, zero and negative numbers all end in the same message. The number
    // goes out with mode 7, which marks it as a confirmation number and not a serial number.
    if (ok && number > 0)
        KVTTargets::LoadEditJob(number, 3, 7);
    else
        Dialogs::MsgBox("Invalid Confirmation Number");
}

// An answer of nothing but blanks ends the command silently. The lookup target is called without a
// test of its own, because the entry's ready test in Click has already made sure that it is set.
void KVTMenu::FindByClientReference() {
    QString ref = SHARED_StringUtilities::TrimBlanks(
        Dialogs::InputBox("Enter the Client Reference Number to Find"));
    if (!ref.isEmpty())
        KVTTargets::StartLookupByClientRefrence(ref);
}

void KVTMenu::AllJobsForDateRange() {
    // The closing "1" is the text on which KVTGeneral::AfterPickDates starts the lookup by release
    // date; with another text the dates would only be stored. The command therefore returns before
    // any lookup, which follows from the picker's Accept.
    sfrmPickDates::AskForRange(
        "Select the Start and End dates.  All Jobs with a Date Released on or between these "
        "dates will be included.",
        "6", "1");
}

void KVTMenu::ShowPrinterSetup() {
    auto *setup = new sfrmPrinterSetup(this);
    // The window is shown modeless and no pointer to it is kept, so it has to delete itself when
    // closed.
    setup->setAttribute(Qt::WA_DeleteOnClose);
    // Of the six printer slots only the first is in use.
    setup->fraSlot[0]->setTitle("&Tickets");
    for (int slot = 1; slot < sfrmPrinterSetup::SlotCount; ++slot)
        setup->fraSlot[size_t(slot)]->setTitle("Not Used");
    setup->show();
}

void KVTMenu::SpecialFunctionsPrompt() {
    // A blank answer does nothing. An unknown name needs no test here, since RunSpecialFunction
    // reports it.
    QString name = SHARED_StringUtilities::TrimBlanks(
        Dialogs::InputBox("Enter the Special Function requested:", "Special Functions"));
    if (!name.isEmpty())
        KVTGeneral::RunSpecialFunction(name);
}

void KVTMenu::ShowTutorial() {
    // Without a help line the About box's advice stands in for the number.
    const QString phone = StartUp::HelpPhone();
    const QString text =
        QStringList(
            {
                "WARNING!  This tutorial is presently outdated.  So many new and",
                "powerful features have been added to KVT recently, that we have",
                "not yet had a chance to update the tutorial accordingly.  However,",
                "we feel the old tutorial still has some instructive value and thus",
                phone.isEmpty() ? QString("have left it in.  Please ask your system supervisor")
                                : "have left it in.  Please call technical support at " + phone,
                "for any questions you might have regarding how to use KVT.",
            })
            .join("\r\n");
    Dialogs::MsgBox(text, Msg::OKOnly, "WARNING! KVT Tutorial Out of Date!");
    // The name is relative, so the file is looked for in the program's current folder. A missing
    // file and one the desktop cannot open lead to the same message.
    const QString help = QFileInfo("kvt tutorial.hlp").absoluteFilePath();
    if (!QFileInfo::exists(help) || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        Dialogs::MsgBox(
            "The tutorial file \"kvt tutorial.hlp\" cannot be opened on this workstation.");
}

void KVTMenu::ShowHelpPage(const QString &page) {
    // The page is appended as it stands and brings its own leading slash, so the HelpSite setting
    // should end without one.
    const QString site = SharedSubs::GetProgramSetting("HelpSite");
    if (site.isEmpty()) {
        Dialogs::MsgBox("No help site is set for this workstation (the HelpSite key of KVT.INI).");
        return;
    }
    FormUtilsShared::ShowWebPage(site + page);
}

// ---- Life cycle --------------------------------------------------------------

void KVTMenu::Form_Load() {
    // The entries stay off until Timer1_Timer has finished the start-up steps.
    EnableMenus(false);
    QPixmap picture;
    // The picture is optional: when it cannot be loaded, the label simply stays empty.
    if (picture.load("kvt.bmp"))
        Image1->setPixmap(picture);

    const QString top = SharedSubs::GetProgramSetting("MainTop");
    const QString left = SharedSubs::GetProgramSetting("MainLeft");
    // Both values must be present, otherwise the constructor's position stands. They are twips, as
    // Form_Unload stored them.
    if (!top.isEmpty() && !left.isEmpty()) {
        Twips::SetLeft(this, int(SharedFormats::Val(left)));
        Twips::SetTop(this, int(SharedFormats::Val(top)));
    }
    // This has to follow the move, since the saved position may lie on a screen that is no longer
    // there.
    sFormUtils::KeepFormOnScreen(this);

    Seams::Randomize();
    StartUp::FixWorkstationIdentity();
}

void KVTMenu::Timer1_Timer() {
    Timer1->stop();
    try {
        // Set before the step begins, so that an error in it can be reported with the step's name.
        StartUp::CurrentStep = "KVTMenu.ShowAbout";
        ShowAbout();
        StartUp::FinishStartUp();
    } catch (const DataError &e) {
        // A start-up step that fails leaves no usable program: say which one.
        StartUp::EndOnError(e);
    }
    // 60000 milliseconds make the one-minute beat. The menus are enabled last, so no command can
    // start while a start-up step is still running or asking.
    MinuteTimer->setInterval(60000);
    MinuteTimer->start();
    EnableMenus(true);
}

void KVTMenu::ShowAbout() {
    FormUtilsShared::ShowMessageBox(StartUp::AboutText());
}

// Carries out the exit in a fixed order: refuse while status updates run, close the other windows,
// store the position, close the databases, end the event loop. Setting Cancel keeps the program
// running, and that happens only before the databases are touched.
void KVTMenu::Form_Unload(bool &Cancel) {
    // The target may be empty, and calling it then would throw, so it is tested first; the same
    // holds for BringWspToFront below.
    if (KVTTargets::IsWspUpdateRunning && KVTTargets::IsWspUpdateRunning()) {
        Dialogs::MsgBox("Please stop Web Status Updates before trying to exit KVT!", Msg::OKOnly);
        Cancel = true;
        if (KVTTargets::BringWspToFront)
            KVTTargets::BringWspToFront();
        return;
    }
    // The other windows close first: one that asks before closing (unsaved
    // changes) and is answered No keeps the program running.
    if (!CloseOtherWindows()) {
        Cancel = true;
        return;
    }
    // The position of a minimized window is not where the user placed it, so the last stored one
    // is kept.
    if (!isMinimized()) {
        // A settings file that cannot be written must not keep the data
        // files open: the position is lost, the exit goes on.
        try {
            SharedSubs::SetProgramSetting("MainTop", QString::number(Twips::Top(this)));
            SharedSubs::SetProgramSetting("MainLeft", QString::number(Twips::Left(this)));
        } catch (const DataError &e) {
            KVTGeneral::ReportCommandError("Exit KVT", e);
        }
    }
    // This comes after the other windows have closed, because they may still need the data while
    // closing.
    DataSteps::CloseAllDatabases();

    QStringList workspaces = {"#Default Workspace#"};
    workspaces += MSAccessLayerKVT::Workspaces();
    if (KVTGlobals::DebugMode && !workspaces.isEmpty()) {
        QString list = "The following WorkSpaces are open:\r\n";
        for (const QString &w : workspaces)
            list += w + "\r\n";
        Dialogs::MsgBox(list);
    }
    // Every database was closed above, so each workspace is empty here.
    for (qsizetype i = workspaces.size() - 1; i >= 0; --i)
        if (KVTGlobals::DebugMode)
            Dialogs::MsgBox("Closing WorkSpace " + workspaces[i]);

    KVTGlobals::MainForm = nullptr;
    // Ends the event loop with code 0, which lets the application's exec call return.
    if (!KVTGlobals::DebugMode)
        QCoreApplication::exit(0);
}

bool KVTMenu::CloseOtherWindows() {
    // Guarded pointers, because closing one window can delete another in the list; such an entry
    // then turns null instead of dangling. The list is taken beforehand since closing changes the
    // set of top-level windows.
    QList<QPointer<QWidget>> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            open << w;
    // Every window that may refuse answers before any window closes, so a
    // refused exit leaves every window as it was.
    for (const QPointer<QWidget> &w : open)
        if (auto *query = dynamic_cast<CloseQuery *>(w.data());
            query && (!Grid::CommitEditsOf(w) || !query->QueryClose()))
            return false;
    for (const QPointer<QWidget> &w : open) {
        if (!w || !w->isVisible())
            continue; // closed along with an earlier one
        // Windows with a QueryClose gave their answer in the first pass and are closed through
        // CloseAsked; the others get an ordinary close().
        if (auto *query = dynamic_cast<CloseQuery *>(w.data()))
            query->CloseAsked();
        else
            w->close();
        // A window may refuse the close event and hide itself (the job
        // editor's Cancel): only one still showing has refused.
        if (w && w->isVisible())
            return false;
    }
    return true;
}

// Form_Unload decides through cancel, which starts as false. A DataError that gets this far is
// reported, and the close goes on unless cancel had already been set.
void KVTMenu::closeEvent(QCloseEvent *event) {
    bool cancel = false;
    try {
        Form_Unload(cancel);
    } catch (const DataError &e) {
        KVTGeneral::ReportCommandError("Exit KVT", e);
    }
    if (cancel)
        event->ignore();
    else
        event->accept();
}

// ---- The web status exchange's minute check -----------------------------

void KVTMenu::MonitorWSP() {
    // Suppressed: the shared status file is not even read.
    if (KVTGlobals::WspAlertSuppressed)
        return;
    const QString stamp = SharedSubs::GetStatusSetting("LastWSPUpdate");
    // The time is read once, so the moment tested and the moment stored as the last alert are the
    // same.
    const double now = DayCount::Now();
    if (!WspMonitor::AlertDue(stamp, KVTGlobals::LastWspAlertTime, now,
                              KVTGlobals::WspAlertSuppressed))
        return;
    // Stored before the alert is shown, so an alert that fails or stays open also counts and is
    // not repeated at the next minute.
    KVTGlobals::LastWspAlertTime = now;
    const QString text = WspMonitor::AlertText(stamp);
    // The alert is a courtesy: whatever fails while showing it is ignored.
    try {
        // Without a window to show the alert, the text goes to the debug log.
        if (KVTTargets::ShowWspStatusAlert)
            KVTTargets::ShowWspStatusAlert(text);
        else
            SHARED_DebugLogModule::LogMessage(text);
    } catch (...) {
    }
}

namespace WspMonitor {
// Counts how often the clock passes a full minute between two times, not the minutes elapsed:
// 10:00:59 to 10:01:00 gives 1, and 10:00:00 to 10:00:59 gives 0. The result is negative when the
// second time lies in an earlier minute.
int64_t MinuteBoundaries(double from, double to) {
    auto minuteOf = [](double day) {
        QDateTime t = DayCount::ToDateTime(day);
        // Minutes are counted from midnight of 30 December 1899, day zero of the day numbers.
        // Rounding down, not toward zero, keeps times before that day in the right minute: 30
        // seconds earlier is minute -1, not 0.
        return int64_t(std::floor(
            double(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).secsTo(t)) / 60.0));
    };
    return minuteOf(to) - minuteOf(from);
}

bool AlertDue(const QString &lastUpdate, double lastAlertTime, double now, bool suppressed) {
    if (suppressed)
        return false;
    // An empty or unreadable stamp gives no value and so no alert, since its age cannot be told.
    std::optional<double> stamp = SharedFormats::ReadDateTime(lastUpdate);
    if (!stamp)
        return false;
    // More than 15 boundaries are needed: at 10:00 a stamp of 09:45 counts 15 and stays quiet, one
    // of 09:44 counts 16 and goes on. A stamp in the future gives a negative count and raises no
    // alert.
    if (MinuteBoundaries(*stamp, now) <= 15)
        return false;
    // The same limit spaces the alerts: after one at 10:00 the next can come at 10:16 at the
    // earliest. A last alert time of 0 lies in 1899 and holds nothing back.
    if (MinuteBoundaries(lastAlertTime, now) <= 15)
        return false;
    return true;
}

QString AlertText(const QString &lastUpdate) {
    // The stamp appears exactly as stored, not reformatted.
    return "The last WSP Update was at " + lastUpdate +
           ".  Please check the computer running the WSP updates.";
}
} // namespace WspMonitor
