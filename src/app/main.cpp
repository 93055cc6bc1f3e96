#include "app/KVTMenu.h"
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorvane");
    QApplication::setOrganizationName("Quorvane");
    KVTMenu menu;
    menu.show();
    return app.exec();
}
