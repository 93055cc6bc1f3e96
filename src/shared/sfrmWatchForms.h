#pragma once
// A diagnostic list of every window the program has loaded (hidden ones
// included), with its caption, rebuilt every second.
#include "platform/Grid.h"
#include <QTimer>
#include <QWidget>

class sfrmWatchForms : public QWidget {
    Q_OBJECT
  public:
    explicit sfrmWatchForms(QWidget *parent = nullptr);
    void Timer1_Timer();

    Grid *Grid1;
    QTimer *Timer1;
};
