#pragma once
// The date-range window: two date boxes, Accept and Cancel. The opener sets
// the prompt and may put codes into the two hidden labels; Accept hands the
// window to the handler the program installs (the follow-up of the date
// range), so this layer never calls up into the windows that use it.
//
// One window serves every caller, so other windows reach it only through
// AskForRange and PickRange: asked while a step of the window waits (its
// Accept reading a held file) or while it is shown for another caller
// (modally, or modeless until it is answered), either runs once that is
// over, as a step of its own, on the window found or opened anew then.
// Never inside the waiting step, where the window takes no answer and a
// modal loop on it could never end; nor, for PickRange, while a step of
// any window waits below, which a modal loop would stand over.
#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

namespace WindowSteps {
class Taken;
}

class QLabel;
class QLineEdit;
class QPushButton;

class sfrmPickDates : public QDialog {
    Q_OBJECT
  public:
    // Shows the window, modeless, with Prompt; FromWhere and WhichReport are
    // kept in the hidden labels for the Accept handler.
    static void AskForRange(const QString &Prompt, const QString &FromWhere,
                            const QString &WhichReport);
    // Shows the window modally with Prompt for a caller that takes the range
    // itself: Then gets whether Accept was pressed and the two dates it left
    // (0 where none). Held as AskForRange is held, Then runs after it.
    static void PickRange(const QString &Prompt,
                          std::function<void(bool Accepted, double Start, double End)> Then);
    // Runs on Accept with the window; it reads the boxes and the hidden
    // labels and unloads the window. Without one, Accept stores the two dates
    // in ReportStartDate and ReportEndDate and unloads the window.
    static void SetAcceptHandler(std::function<void(sfrmPickDates *)> handler);

    QLabel *Label2 = nullptr;
    QList<QLineEdit *> Text1;
    QList<QPushButton *> Command1;
    QLabel *HoldFromWhere = nullptr;
    QLabel *HoldWhichReport = nullptr;

    void Command1_Click(int index);

    // Unloading by Escape or the Cancel button of the dialog.
    void done(int result) override;

  protected:
    // Centred on its owner: the window that was active when it opened.
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    friend struct WindowAccess;
    // The single shared window, loaded on first use (Form_Load runs then).
    static sfrmPickDates *Instance();
    sfrmPickDates();
    ~sfrmPickDates() override;
    void Form_Load();
    // The next opener gets a freshly loaded window, even before this one is deleted.
    void Form_Unload();
    // Shown by AskForRange, the window is its caller's until it is answered:
    // another request runs after.
    std::unique_ptr<WindowSteps::Taken> ShownFor;
};
