#pragma once
// "Priority Setup": the priorities in list order, in a grid bound to the
// Priority table that edits them in place (every edited row takes a fresh
// change number of the table), with buttons to add a priority and to move
// the current one up or down in the list order (the two rows swapped in one
// write).
#include <QPushButton>
#include <QWidget>
#include <array>

class BoundGrid;
class Grid;

class frmEditPriority : public QWidget {
    Q_OBJECT
  public:
    static bool IsLoaded() { return s_instance != nullptr; }
    static void ShowWindow();

    Grid *vsFlexGrid1;
    BoundGrid *Data1;
    // 0 "Accept" (hidden), 1 "Close", 2 "Add New", 3 "Move Up", 4 "Move Down".
    std::array<QPushButton *, 5> Command1;

    void Command1_Click(int Index);
    // Move Up and Move Down for the current row.
    void SetButtons();

  protected:
    void resizeEvent(QResizeEvent *e) override;

  private:
    // The one window, for its own files alone: code outside reaches it
    // through its operations above, each of which asks its door first.
    friend struct WindowAccess;
    static frmEditPriority *Instance();
    frmEditPriority();
    ~frmEditPriority() override;
    void Form_Load();
    void Requery();
    void AddNew();
    void Move(int step);
    int m_highlighted = -1;
    bool m_listRead = false; // the priorities have been read at least once
    static frmEditPriority *s_instance;
};
