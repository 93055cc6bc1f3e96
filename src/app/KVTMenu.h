#pragma once
// The main menu window: the hub from which every task window opens.
#include <QMainWindow>
#include <QMenu>
#include <vector>

class KVTMenu : public QMainWindow {
    Q_OBJECT
public:
    explicit KVTMenu(QWidget *parent = nullptr);

    // The top-level menus, indexes 10 to 60 (mMainMenu_10 ... mMainMenu_60).
    QMenu *mMainMenu(int index) const;
    std::vector<QMenu *> TopMenus() const { return m_menus; }
    void EnableMenus(bool enabled);

private:
    std::vector<QMenu *> m_menus;
};
