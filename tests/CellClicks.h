#pragma once
// A grid cell clicked with the mouse and then typed into at a typist's
// pace: the click goes through the window system to whatever lies under
// the pointer (the grid's viewport, or an editor open over the cell), and
// between keys the program's timers run as they do on the screen (the
// view's wait for a double click among them).
#include "Typist.h"
#include "platform/Grid.h"
#include <QTest>

namespace CellClicks {

// The pause between two keys of a typist at an ordinary pace.
constexpr int KeyGapMs = 150;

inline QPoint CellCenter(Grid *grid, int row, int col) {
    return grid->visualRect(grid->model()->index(grid->ModelRow(row), col)).center();
}

// A left click at a point of the grid's viewport.
inline void ClickAt(Grid *grid, QPoint at) {
    QWidget *window = grid->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      grid->viewport()->mapTo(window, at));
}

// A left click on the cell at Row, Col (grid rows: the heading row is 0).
inline void Click(Grid *grid, int row, int col) {
    ClickAt(grid, CellCenter(grid, row, col));
}

// A double click as the window system gives it: a click, then a press that
// comes as a double click, and its release.
inline void DoubleClick(Grid *grid, int row, int col) {
    const QPoint at = CellCenter(grid, row, col);
    QWidget *view = grid->viewport();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
}

// Keys one at a time, KeyGapMs apart, letting timers run in between.
inline void TypeAtPace(const QString &text) {
    for (QChar ch : text) {
        QTest::qWait(KeyGapMs);
        Typist::Text(QString(ch));
    }
}

// Clicks the cell, waits AfterMs, types Text at a typist's pace and Enter;
// then waits until Done says what the keys started has finished (without
// Done, for a test that checks the keys changed nothing, gives them a fixed
// time).
inline void ClickThenType(Grid *grid, int row, int col, int afterMs, const QString &text,
                          const std::function<bool()> &Done = {}) {
    Click(grid, row, col);
    QTest::qWait(afterMs);
    Typist::Text(text.left(1));
    TypeAtPace(text.mid(1));
    QTest::qWait(KeyGapMs);
    Typist::Enter();
    if (Done)
        Typist::Until(Done);
    else
        Typist::Settle();
}

// The waits after the click of repetition I of N: evenly from 0.1 to
// 0.3 seconds, within the time the view waits for a double click.
inline int WaitAfterClick(int i, int n) {
    return 100 + 200 * i / std::max(1, n - 1);
}

} // namespace CellClicks
