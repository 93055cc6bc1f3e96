#pragma once
// The search window: finds a destination, client, driver, sales item or
// credit item by the first letters of a field while the user types, and
// hands the accepted row to whoever opened it (GetAnySearch routes it).
// One instance, modeless; opened by StartEdit::StartFind through Find, its
// one door.
#include "masterdata/GetAnySearch.h"
#include <QDialog>
#include <QList>

class BoundGrid;
class Grid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class GetAny : public QDialog {
    Q_OBJECT
  public:
    // Shows the search for Request: opens the window, or re-targets the open
    // one, keeping its boxes and list. While a step of the open search waits
    // (its list's read, a pick handed on), the request is held until that
    // step has returned; the search the person was using then is not taken
    // over for another caller: the request is told not done, and a search
    // closed by that step is opened again for it.
    static void Find(const GetAnySearch::Request &Request);

    QList<QLineEdit *> Text1;
    QList<QLabel *> Label1;
    QList<QLabel *> Label2; // 0 the match count, 1 the heading
    // Over the list while its last read was given up: the rows shown (none,
    // or an earlier search's) are not what was typed.
    QLabel *lblListNotRead = nullptr;
    Grid *vsFlexGrid1 = nullptr;
    BoundGrid *Data1 = nullptr; // binds the list to the search query
    QList<QPushButton *> Command1; // Accept, Add New, Cancel
    QTimer *Timer1 = nullptr;
    // The search request, as decimal text.
    QLabel *HoldTable = nullptr;
    QLabel *HoldFromWhere = nullptr;
    QLabel *HoldWhichOne = nullptr;

    bool SearchPending() const { return m_searchPending; }
    int ActiveSearchBox() const { return m_activeSearchBox; }
    GetAnySearch::Request CurrentRequest() const;

    // Sets the request and the captions (StartFind's steps 1 to 3).
    void SetRequest(const GetAnySearch::Request &R);
    // Runs the search of the active box now.
    void FillGAList();
    void Timer1_Timer();
    void Command1_Click(int index);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

  private:
    friend struct WindowAccess;
    // The open window, loading it when asked to.
    static GetAny *Instance(bool load = false);
    GetAny();
    ~GetAny() override;
    void Text1_Change(int index);
    void Accept();
    void Unload();
    void MoveHighlight();

    bool m_searchPending = false;
    int m_activeSearchBox = 0;
    int m_highlightedRow = -1;
};
