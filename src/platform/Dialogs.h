#pragma once
// Every message box, input box, folder and file choice goes through this
// service. The program installs the Qt implementation; tests install a
// ScriptedDialogs that answers from a queue and records each prompt.
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace Msg {
// Buttons, icons and default buttons combine as in the original message box.
enum : int {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512,
};
// Answers.
enum : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
inline int Buttons(int style) { return style & 0x0F; }
inline int Icon(int style) { return style & 0x70; }
inline int DefaultButton(int style) { return style & 0xF00; }
} // namespace Msg

// The title of a box that gives none of its own.
inline const char *const ProductName = "Quorvane";

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual int MsgBox(const QString &text, int style, const QString &title) = 0;
    // A message that only tells (one OK button), shown without waiting for
    // its OK: asked by another window's step while a step waits, a modal
    // box would stand over the waiting step.
    virtual void Tell(const QString &text, int style, const QString &title) {
        MsgBox(text, style, title);
    }
    // Cancel gives the empty text.
    virtual QString InputBox(const QString &prompt, const QString &title, const QString &deflt) = 0;
    // The chosen folder, or "" on Cancel.
    virtual QString ChooseFolder(const QString &title, const QString &start) = 0;
    // The chosen file, or "" on Cancel. mustExist false accepts a new name.
    virtual QString ChooseFile(const QString &title, const QString &preset, const QString &filter,
                               bool mustExist) = 0;
    // The same with the accept button saying what the choice is for
    // ("Choose" where the user picks where the data is, not "Save").
    virtual QString ChooseFileToUse(const QString &title, const QString &preset,
                                    const QString &filter, bool mustExist,
                                    const QString &acceptLabel) {
        Q_UNUSED(acceptLabel);
        return ChooseFile(title, preset, filter, mustExist);
    }
};

class QMessageBox;
class QWidget;

namespace Dialogs {
IDialogs &Current();
// The property set on the question a waiting step asks ("keep trying?"): a
// box that leaves the keyboard where the person types, so the wait finds it
// by this mark to bring it to the front again.
inline constexpr char WaitingStepsQuestion[] = "waitingStepsQuestion";
// The waiting step's question shown now; null for none.
QMessageBox *ShownWaitingStepsQuestion();
// The window a box shown now without a modal loop belongs to: the active
// window, but neither the waiting step's question, which goes once it is
// answered (its boxes with it) and could not be raised above them, nor a
// window whose step waits, which that step may close: then none.
QWidget *OwnerOfABox();
// Installs a service; returns the previous one (nullptr means the Qt one).
std::shared_ptr<IDialogs> Install(std::shared_ptr<IDialogs> d);

// Conveniences over Current(); an empty title becomes "Quorvane".
//
// Asked by another window's step while a step waits (see
// WindowSteps::WaitingStepBelow), a message that only tells is shown without
// a modal loop (Tell) and answers OK at once; a question, an input box or a
// file choice is not asked: a modal box would stand over the waiting step,
// which could not return until it was answered. The asking step is given up
// instead, with the lock error named for the file the wait is for. A message
// box asked off the window thread answers its default button at once and is
// shown on the window thread; arriving there while a step waits, it too is
// shown without a modal loop.
int MsgBox(const QString &text, int style = Msg::OKOnly, const QString &title = QString());
QString InputBox(const QString &prompt, const QString &title = QString(),
                 const QString &deflt = QString());
QString ChooseFolder(const QString &title, const QString &start = QString());
QString ChooseFile(const QString &title, const QString &preset, const QString &filter,
                   bool mustExist);
QString ChooseFileToUse(const QString &title, const QString &preset, const QString &filter,
                        bool mustExist, const QString &acceptLabel);
} // namespace Dialogs

class QMessageBox;

// The Qt implementation (modal boxes on the active window).
class QtDialogs : public IDialogs {
public:
    // Fills a box as MsgBox shows it (title, text, icon, buttons, default
    // button, room for the title) without showing it.
    static void Prepare(QMessageBox &box, const QString &text, int style, const QString &title);
    int MsgBox(const QString &text, int style, const QString &title) override;
    void Tell(const QString &text, int style, const QString &title) override;
    QString InputBox(const QString &prompt, const QString &title, const QString &deflt) override;
    QString ChooseFolder(const QString &title, const QString &start) override;
    QString ChooseFile(const QString &title, const QString &preset, const QString &filter,
                       bool mustExist) override;
    QString ChooseFileToUse(const QString &title, const QString &preset, const QString &filter,
                            bool mustExist, const QString &acceptLabel) override;
};

// For tests: answers from a queue, records every prompt. An empty queue
// answers a message box with its default button and an input box with "".
class ScriptedDialogs : public IDialogs {
public:
    struct Prompt {
        enum Kind { Message, Input, Folder, File } kind;
        QString text;    // message or prompt text
        int style = 0;   // message box style
        QString title;
        QString deflt;   // input default, folder start or file preset
        bool told = false; // shown without waiting for its OK (Tell)
    };
    std::vector<Prompt> prompts;
    std::deque<int> answers;        // message box answers (Msg::Yes, ...)
    std::deque<QString> texts;      // input, folder and file answers

    int MsgBox(const QString &text, int style, const QString &title) override;
    void Tell(const QString &text, int style, const QString &title) override;
    QString InputBox(const QString &prompt, const QString &title, const QString &deflt) override;
    QString ChooseFolder(const QString &title, const QString &start) override;
    QString ChooseFile(const QString &title, const QString &preset, const QString &filter,
                       bool mustExist) override;

    const Prompt &Last() const { return prompts.back(); }
    // Texts of every message box shown, in order.
    QStringList Messages() const;
};

// Installs a ScriptedDialogs for the life of a test scope.
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs();
    ScriptedDialogs *operator->() { return m_d.get(); }
    ScriptedDialogs &operator*() { return *m_d; }

private:
    std::shared_ptr<ScriptedDialogs> m_d;
    std::shared_ptr<IDialogs> m_prev;
};
