#pragma once
// The main menu window: the hub from which every task window opens. Its six
// menus are built once from one table of entries (menu index, item index,
// caption, shortcut, action); an entry whose window belongs to a module not
// built yet has no action and stays disabled until that module wires it with
// WireMenuEntry. A one-shot timer finishes start-up after the window is
// shown; a minute timer watches the web status exchange.
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QTimer;

class KVTMenu : public QMainWindow {
    Q_OBJECT
  public:
    explicit KVTMenu(QWidget *parent = nullptr);
    ~KVTMenu() override;

    // The top-level menus, indexes 10 to 60 (mMainMenu_10 ... mMainMenu_60).
    QMenu *mMainMenu(int index) const;
    std::vector<QMenu *> TopMenus() const { return m_menus; }
    // Enables or disables the six top-level menus, and with them every item
    // that has an action.
    void EnableMenus(bool enabled);
    bool MenusEnabled() const { return m_menusEnabled; }

    // One item of a menu array (mJob, mLookup, mAccount, mSetup, mUtil,
    // mHelp); its QAction is named "<array>_<index>" (mJob_30).
    struct MenuEntry {
        int menu; // 10 ... 60
        int index;
        QString caption; // "-" for a separator
        QKeySequence shortcut;
        std::function<void()> action; // empty: disabled until wired
        // When set, the entry is enabled only while this says so (an entry
        // whose action is built here but calls a module built later).
        std::function<bool()> ready;
        QAction *qaction = nullptr;
    };
    const std::vector<MenuEntry> &MenuEntries() const { return m_entries; }
    QAction *MenuItem(int menu, int index) const;
    // Sets the action of an entry and enables it when the menus are enabled
    // (and, when ready is given, only while ready says so). Returns false
    // when there is no such entry.
    bool WireMenuEntry(int menu, int index, std::function<void()> action,
                       std::function<bool()> ready = nullptr);
    // Re-reads which entries are ready (after a module set its targets).
    void RefreshMenuEntries();
    // Captions of the entries that are still disabled for want of an action.
    QStringList UnwiredMenuEntries() const;

    // The click handlers of the six arrays; an index without an entry or
    // without an action does nothing.
    void mJob_Click(int16_t Index) { Click(10, Index); }
    void mLookup_Click(int16_t Index) { Click(20, Index); }
    void mAccount_Click(int16_t Index) { Click(30, Index); }
    void mSetup_Click(int16_t Index) { Click(40, Index); }
    void mUtil_Click(int16_t Index) { Click(50, Index); }
    void mHelp_Click(int16_t Index) { Click(60, Index); }

    // Life cycle.
    void Form_Load();
    void Timer1_Timer();
    void Form_Unload(bool &Cancel);
    // Closes every other open window; false when one refused (it asked and
    // was answered No), the rest then left as they are.
    bool CloseOtherWindows();
    void ShowAbout();

    // The minute check of the web status exchange.
    void MinuteTimer_Timer() { MonitorWSP(); }
    void MonitorWSP();

    QLabel *Image1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *MinuteTimer = nullptr;

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    void BuildMenus();
    void Click(int menu, int index);
    MenuEntry *Entry(int menu, int index);
    void UpdateEntry(MenuEntry &e);

    // The actions built here.
    void AddSimilarJob();
    // The serial number prompt titled Title, then the job editor in Mode.
    void AskAndLoadJob(const QString &title, int16_t mode);
    void EditJobByConfirmationNumber();
    void FindByClientReference();
    void AllJobsForDateRange();
    void SpecialFunctionsPrompt();
    void ShowPrinterSetup();
    void ShowTutorial();
    void ShowHelpPage(const QString &page);

    std::vector<QMenu *> m_menus;
    std::vector<MenuEntry> m_entries;
    bool m_menusEnabled = false;
};

// Shows the one window of a kind modeless, loading it when there is none.
template <class Window> void ShowOnce() {
    static QPointer<Window> window;
    if (!window) {
        window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
}

namespace WspMonitor {
// Minute boundaries from one day count to another (whole minutes of each,
// subtracted), as the "n" interval of a date difference.
int64_t MinuteBoundaries(double from, double to);
// The rule of the minute check, apart from the window: no alert while
// suppressed, when the stamp is no date and time, or when the stamp or the
// last alert is not more than 15 minute boundaries before now.
bool AlertDue(const QString &lastUpdate, double lastAlertTime, double now, bool suppressed);
QString AlertText(const QString &lastUpdate);
} // namespace WspMonitor
