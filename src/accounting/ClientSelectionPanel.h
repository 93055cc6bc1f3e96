#pragma once
// The client selection panel shared by the windows that choose the clients
// of a run or a report: "Filter by Name" or "One Client Only", a first and
// a last name box each with a button that opens the client search, the
// hidden number of the client picked for the first box, and the client
// type. The panel's state becomes a ClientFilter condition.
//
// The search window writes a picked client back into the open panel of its
// caller code (name first, then for the first box the number), through
// SelectorBoxes, which the program hands to the search.
#include "accounting/ClientFilter.h"
#include "masterdata/StartEdit.h"
#include <QObject>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class ClientSelectionPanel : public QObject {
  public:
    // Builds the controls on Parent. CallerCode names the window to the
    // search (8 invoicing, 10 client reports, 13 check report); HoldName is
    // the hidden label's name ("HoldCliNum" or "HoldNum").
    ClientSelectionPanel(QWidget *Parent, int16_t CallerCode, const QString &HoldName,
                         const QString &TypeCaption);
    ~ClientSelectionPanel() override;

    QGroupBox *Frame2;
    std::array<QCheckBox *, 2> Check1;
    std::array<QLabel *, 2> Label1;
    std::array<QLineEdit *, 2> Text1;
    QPushButton *Command1_3;
    QPushButton *Command1_4;
    QLabel *HoldNum; // the number of the client picked for the first box
    QGroupBox *Frame1;
    std::array<QRadioButton *, 3> Option1;

    // The window's own parts the panel moves the focus to: its first date
    // box and its default "Start Printing" button.
    QWidget *FirstDateBox = nullptr;
    QPushButton *StartButton = nullptr;

    void Check1_Click(int index);
    void Command1_Click(int index); // 3 and 4: the pickers
    void Text1_Change(int index);

    ClientFilter::PanelState State() const;

    // The window's row of print buttons under the panel, "Start Printing"
    // (the default button, which the panel hands back to when a name box is
    // left), "Print Preview" and "Cancel", each calling Click with its index.
    QHBoxLayout *AddPrintButtons(QWidget *Window, std::array<QPushButton *, 3> &Buttons,
                                 const std::function<void(int)> &Click);

    // The boxes of the open panel of a caller code (empty writers when none
    // is open): what the search window writes a picked client into.
    static StartEdit::ReportSelectorBoxes SelectorBoxes(int16_t CallerCode);

    // Writers into a selector's first name box, the hidden number of its
    // first choice and its last name box, for the search window's pick.
    // The pick is a step of the search window: while a step of the
    // selector's window waits (its report reading a file another
    // workstation holds), the text is written once that step has returned,
    // never in the middle of it. A box gone by then is left alone.
    static StartEdit::ReportSelectorBoxes BoxesOf(QLineEdit *First, QLabel *Number,
                                                  QLineEdit *Last);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void RestoreFirstRow();
    void EnableFirstRow(bool on);
    void EnableLastRow(bool on);
    void EnableType(bool on);
    int16_t m_caller;
    bool m_changing = false;
};
