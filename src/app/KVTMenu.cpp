#include "app/KVTMenu.h"
#include <QMenuBar>

namespace {
constexpr int TwipsPerPixel = 15;
}

KVTMenu::KVTMenu(QWidget *parent) : QMainWindow(parent)
{
    setObjectName("KVTMenu");
    setWindowTitle("Quorvane");
    resize(5040 / TwipsPerPixel, 3405 / TwipsPerPixel);
    move(150 / TwipsPerPixel, 720 / TwipsPerPixel);

    static const char *const captions[] = {"&Jobs", "&Lookups", "&Accounting", "&Setup", "&Utilities", "&Help"};
    for (int i = 0; i < 6; ++i) {
        QMenu *m = menuBar()->addMenu(captions[i]);
        m->setObjectName(QString("mMainMenu_%1").arg((i + 1) * 10));
        m->menuAction()->setObjectName(QString("mMainMenu_%1_action").arg((i + 1) * 10));
        m_menus.push_back(m);
    }
    EnableMenus(false);
}

QMenu *KVTMenu::mMainMenu(int index) const
{
    int i = index / 10 - 1;
    if (index % 10 != 0 || i < 0 || i >= int(m_menus.size())) return nullptr;
    return m_menus[size_t(i)];
}

void KVTMenu::EnableMenus(bool enabled)
{
    for (QMenu *m : m_menus) m->menuAction()->setEnabled(enabled);
}
