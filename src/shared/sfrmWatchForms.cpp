#include "shared/sfrmWatchForms.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include <QApplication>
#include <QVBoxLayout>

sfrmWatchForms::sfrmWatchForms(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("sfrmWatchForms"));
    setWindowTitle(QStringLiteral("Active Forms List"));
    Twips::MakeRoomForCaption(this);
    setAttribute(Qt::WA_DeleteOnClose);
    Twips::SetWidth(this, 4680);
    Twips::SetHeight(this, 3195);
    Grid1 = new Grid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->SetCols(2);
    Grid1->SetRows(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Every window loaded is listed, a box left open among them: the list
    // reads nothing and asks nothing, so it goes on behind any box.
    WindowSteps::TicksBehindModalWindows(Timer1);
    connect(Timer1, &QTimer::timeout, this, &sfrmWatchForms::Timer1_Timer);
    Timer1->start();
}

void sfrmWatchForms::Timer1_Timer() {
    Grid1->SetRows(1);
    Grid1->SetTextMatrix(0, 0, QStringLiteral("Form Name"));
    Grid1->SetTextMatrix(0, 1, QStringLiteral("Caption"));
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        // Menus, tool tips and the like are not windows of the program.
        // The wait windows are tool windows.
        const Qt::WindowType type = w->windowType();
        if (!w->isWindow() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool))
            continue;
        Grid1->AddItem(w->objectName() + '\t' + w->windowTitle());
    }
    Grid1->AutoSize(0, 1);
}
