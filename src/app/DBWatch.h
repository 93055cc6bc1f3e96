#pragma once
// "Open Database Watchlist": the data layer's workspaces, the databases open
// in each with the number of recordsets open on them, and how far the
// handle tables have grown. Refreshes itself every two seconds once the
// first tick (after five) has come. One shared instance, modeless.
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <vector>

class Grid;

class DBWatch : public QWidget {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }
    // Shows the shared window modeless (the DBWATCH command).
    static void ShowWindow();

    // One line of the list below its heading: column 1 and column 2.
    struct Line {
        QString name;
        QString count;
        bool bold = false;
    };
    // What the list shows now: each workspace in bold with its databases
    // under it, then "Max DBHandle" and "Max RSHandle".
    static std::vector<Line> WatchLines();

    Grid *vsFlexGrid1;
    QPushButton *Command1;
    QTimer *Timer1;

    void FillList();
    void Command1_Click() { FillList(); }
    void Timer1_Timer() { FillList(); }

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static DBWatch *Instance();
    DBWatch();
    ~DBWatch() override;
    void Form_Load();
    void Form_Resize();
    static DBWatch *s_instance;
};
