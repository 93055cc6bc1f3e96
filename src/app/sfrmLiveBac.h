#pragma once
// "LiveBac Central": while it is open, a live backup pass every 60 seconds
// (counted from the end of the previous pass) and on demand, into backup set
// 1 until a pass completes, then set 2, and so on. One shared instance; a
// window opened again starts afresh with set 1. The passes themselves are
// LiveBackup::RunPass; the window shows their progress and holds the set,
// the row limit and the cancel flag.
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <vector>

class Grid;

class sfrmLiveBac : public QWidget {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }
    // Shows the shared window modeless and brings it to the front (the menu
    // entry and the DOLIVEBACS, DOLIVEBAC and DLB commands).
    static void ShowWindow();

    QTimer *Timer1;
    // Command1_0 "Start LiveBacs Now", Command1_2 "No Delays", Command1_4
    // "Cancel"; 1 and 3 invisible.
    std::vector<QPushButton *> Command1;
    Grid *vsFlexGrid1;

    int16_t CurrentSet = 0;
    int32_t RowLimit = 100;
    bool Busy = false;
    bool CancelFlag = false;

    // One pass into CurrentSet.
    void DoLivebac();
    void Command1_Click(int16_t Index);
    void Timer1_Timer() { DoLivebac(); }

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    friend struct WindowAccess;
    // The shared window, created and loaded when there is none.
    static sfrmLiveBac *Instance();
    sfrmLiveBac();
    ~sfrmLiveBac() override;
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void Yield();

    int m_tableRow = -1; // grid row of the table being copied
    static sfrmLiveBac *s_instance;
};
