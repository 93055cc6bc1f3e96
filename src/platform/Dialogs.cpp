#include "platform/Dialogs.h"
#include "platform/DataError.h"
#include "platform/HeldCloses.h"
#include "platform/HeldWords.h"
#include "platform/OpenWrites.h"
#include "platform/RefusedInput.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "platform/WindowThread.h"
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

namespace {
std::shared_ptr<IDialogs> g_current;

QString TitleOr(const QString &t) { return t.isEmpty() ? QString(ProductName) : t; }

// The answer of a box's default button (what Enter gives).
int DefaultAnswer(int style)
{
    int def = Msg::DefaultButton(style) / 256;
    static const int table[6][3] = {{Msg::OK}, {Msg::OK, Msg::Cancel}, {Msg::Abort, Msg::Retry, Msg::Ignore},
                                    {Msg::Yes, Msg::No, Msg::Cancel}, {Msg::Yes, Msg::No}, {Msg::Retry, Msg::Cancel}};
    int b = Msg::Buttons(style);
    if (b > 5) b = 0;
    int a = table[b][def < 3 ? def : 0];
    return a ? a : table[b][0];
}

// A box shown now on the window thread that no one waits for the answer
// of shows without a modal loop: one would stand over a step that waits
// below, or start inside a modal loop a window's timer did not open.
bool ShownWithoutALoop()
{
    return WindowSteps::WaitingStepBelow() || WindowSteps::TimerStep();
}

// Another window's step asks while a step waits: a box that only tells
// shows without a modal loop; anything that needs an answer gives the
// asking step up, named for the file the wait is for, as a step of another
// window that meets that file is given up.
void RefuseAskingOverAWait()
{
    if (!WindowSteps::WaitingStepBelow()) return;
    const QString held = QFileInfo(WindowSteps::WaitedFile()).fileName();
    throw DataError(ErrNo::TableLocked, HeldWords::Named(held), held);
}
} // namespace

namespace Dialogs {
IDialogs &Current()
{
    if (!g_current) g_current = std::make_shared<QtDialogs>();
    return *g_current;
}
std::shared_ptr<IDialogs> Install(std::shared_ptr<IDialogs> d)
{
    auto prev = g_current;
    g_current = std::move(d);
    return prev;
}
int MsgBox(const QString &text, int style, const QString &title)
{
    // Asked off the window thread, the box is shown there as a queued call
    // and the caller goes on at once as if its default button had been
    // pressed: a worker never waits on a person. What a worker must ask,
    // its window asks.
    if (!WindowThread::IsCurrent()) {
        // The worker's answer is given already: its box only tells, also
        // when it arrives while a step waits.
        WindowThread::Run([text, style, shown = TitleOr(title)] {
            if (ShownWithoutALoop())
                Current().Tell(text, style, shown);
            else
                Current().MsgBox(text, style, shown);
        });
        return DefaultAnswer(style);
    }
    OpenWrites::Check("message box \"" + text + "\"");
    // A timer's step asks nothing and starts no modal loop: what it tells
    // shows by itself.
    if (ShownWithoutALoop() && Msg::Buttons(style) == Msg::OKOnly) {
        Current().Tell(text, style, TitleOr(title));
        return Msg::OK;
    }
    RefuseAskingOverAWait();
    const HeldCloses::EventsRun asking; // the asker's code waits below the box
    return Current().MsgBox(text, style, TitleOr(title));
}
QString InputBox(const QString &prompt, const QString &title, const QString &deflt)
{
    OpenWrites::Check("input box \"" + prompt + "\"");
    RefuseAskingOverAWait();
    const HeldCloses::EventsRun asking;
    return Current().InputBox(prompt, TitleOr(title), deflt);
}
QString ChooseFolder(const QString &title, const QString &start)
{
    OpenWrites::Check("folder choice \"" + title + "\"");
    RefuseAskingOverAWait();
    const HeldCloses::EventsRun asking;
    return Current().ChooseFolder(TitleOr(title), start);
}
QString ChooseFile(const QString &title, const QString &preset, const QString &filter, bool mustExist)
{
    OpenWrites::Check("file choice \"" + title + "\"");
    RefuseAskingOverAWait();
    const HeldCloses::EventsRun asking;
    return Current().ChooseFile(TitleOr(title), preset, filter, mustExist);
}
QMessageBox *ShownWaitingStepsQuestion()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w);
            box && box->isVisible() && box->property(WaitingStepsQuestion).toBool())
            return box;
    return nullptr;
}
QWidget *OwnerOfABox()
{
    QWidget *active = QApplication::activeWindow();
    if (active && active == ShownWaitingStepsQuestion()) active = active->parentWidget();
    return active && WindowSteps::StepWaits(active) ? nullptr : active;
}
QString ChooseFileToUse(const QString &title, const QString &preset, const QString &filter,
                        bool mustExist, const QString &acceptLabel)
{
    OpenWrites::Check("file choice \"" + title + "\"");
    RefuseAskingOverAWait();
    const HeldCloses::EventsRun asking;
    return Current().ChooseFileToUse(TitleOr(title), preset, filter, mustExist, acceptLabel);
}
} // namespace Dialogs

namespace {
struct BoxButton {
    QMessageBox::StandardButton button;
    int answer;
};
std::vector<BoxButton> ButtonsOf(int style)
{
    switch (Msg::Buttons(style)) {
    case Msg::OKCancel: return {{QMessageBox::Ok, Msg::OK}, {QMessageBox::Cancel, Msg::Cancel}};
    case Msg::AbortRetryIgnore:
        return {{QMessageBox::Abort, Msg::Abort}, {QMessageBox::Retry, Msg::Retry}, {QMessageBox::Ignore, Msg::Ignore}};
    case Msg::YesNoCancel:
        return {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}, {QMessageBox::Cancel, Msg::Cancel}};
    case Msg::YesNo: return {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}};
    case Msg::RetryCancel: return {{QMessageBox::Retry, Msg::Retry}, {QMessageBox::Cancel, Msg::Cancel}};
    default: return {{QMessageBox::Ok, Msg::OK}};
    }
}
} // namespace

void QtDialogs::Prepare(QMessageBox &box, const QString &text, int style, const QString &title)
{
    box.setWindowTitle(title);
    // The text often holds what a user typed or a file held: shown exactly
    // as passed, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (Msg::Icon(style)) {
    case Msg::Critical: box.setIcon(QMessageBox::Critical); break;
    case Msg::Question: box.setIcon(QMessageBox::Question); break;
    case Msg::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Msg::Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const std::vector<BoxButton> buttons = ButtonsOf(style);
    for (const BoxButton &b : buttons) box.addButton(b.button);
    // Room for the caption: the window manager cuts a title wider than the
    // box ("Quorvane" shown as ".").
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(Twips::CaptionRoom(&box, title), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    size_t def = size_t(Msg::DefaultButton(style) / 256);
    if (def < buttons.size()) box.setDefaultButton(buttons[def].button);
}

namespace {
// Whether the person is at a window other than Owner and those kept in
// front of it (its wait): one they may be typing in now.
bool AtAnotherWindow(const QWidget *owner)
{
    const QWidget *active = QApplication::activeWindow();
    if (!active || !owner || !owner->windowHandle()) return active != nullptr;
    for (const QWindow *w = active->windowHandle(); w; w = w->transientParent())
        if (w == owner->windowHandle()) return false;
    return true;
}

// The question of a waiting step. Keys typed ahead never answer it: a bare
// letter (which a message box takes as its button's access key) and Escape
// are not taken; its answers are a click, Enter or Space on the button that
// has the focus (Tab and the arrow keys move it), and Alt with a button's
// letter.
// A key or click refused at the windows of its step gives it the keyboard;
// from then until it loses the keyboard again, a key refused there is its
// own: the window manager may not yet have moved the keyboard to it, and
// the person already types at it.
class WaitingStepsQuestion : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    void Refused(QEvent *e) {
        const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
        if (key && m_given) {
            TakeKey(static_cast<QKeyEvent *>(e));
            return;
        }
        if (e->type() == QEvent::KeyRelease)
            return;
        TakeTheKeyboard();
    }

    void TakeTheKeyboard() {
        m_given = true;
        raise();
        activateWindow();
    }

protected:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::WindowDeactivate)
            m_given = false;
        return QMessageBox::event(e);
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        const bool bare = !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
        if (e->key() == Qt::Key_Escape || (bare && !e->text().trimmed().isEmpty())) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }

  private:
    // A key as the question would take it had it the keyboard: Alt with a
    // button's letter presses that button, any other key goes to the button
    // that has the focus.
    void TakeKey(const QKeyEvent *e) {
        const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::AltModifier | Qt::ControlModifier |
                                                             Qt::MetaModifier | Qt::ShiftModifier);
        if (mods == Qt::AltModifier) {
            if (e->type() == QEvent::KeyPress)
                for (QAbstractButton *b : buttons())
                    if (QKeySequence::mnemonic(b->text()) ==
                        QKeySequence(QKeyCombination(mods, Qt::Key(e->key())))) {
                        b->click();
                        return;
                    }
            return;
        }
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(),
                       e->count());
        QCoreApplication::sendEvent(focusWidget() ? focusWidget() : this, &copy);
    }

    bool m_given = false;
};

// While a waiting step's question is up, a modal window shown after it (a
// box another window asks) stands above it until it goes: the person sees
// what takes the keys, and no box opens hidden under the question.
class AroundTheQuestion : public QObject {
  public:
    explicit AroundTheQuestion(const QWidget &question) : m_question(question) {
        qApp->installEventFilter(this);
    }
    ~AroundTheQuestion() override {
        qApp->removeEventFilter(this);
        for (const QPointer<QWidget> &w : m_above)
            if (w && w->windowHandle())
                w->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, false);
    }

  protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (!w->isWindow() || w == &m_question)
            return false;
        switch (e->type()) {
        case QEvent::Show:
            // Before the window system maps it, so that it opens above.
            if (w->isModal() && w->windowHandle() &&
                !(w->windowHandle()->flags() & Qt::WindowStaysOnTopHint)) {
                w->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
                m_above.push_back(w);
            }
            break;
        case QEvent::Hide:
            for (auto a = m_above.begin(); a != m_above.end(); ++a)
                if (*a == w) {
                    if (w->windowHandle())
                        w->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, false);
                    m_above.erase(a);
                    break;
                }
            break;
        default:
            break;
        }
        return false;
    }

  private:
    const QWidget &m_question;
    std::vector<QPointer<QWidget>> m_above;
};

int AnswerOf(const QMessageBox &box, int style)
{
    const std::vector<BoxButton> buttons = ButtonsOf(style);
    auto clicked = box.standardButton(box.clickedButton());
    for (const BoxButton &b : buttons)
        if (b.button == clicked) return b.answer;
    // Closed with Escape or the close box: Cancel where there is one.
    for (const BoxButton &b : buttons)
        if (b.answer == Msg::Cancel) return Msg::Cancel;
    return buttons.back().answer;
}

// A waiting step's question ("keep trying?", and whatever the step asks
// after its wait, before it returns) is its window's own: it stands in front
// of the window that waits (or, for a window not shown yet, the window its
// step was started from), wherever the person has clicked meanwhile, and
// keeps no other window from the person (the window that waits refuses its
// input anyway), so the other windows go on taking their keys and clicks as
// they did through the wait. Raised while the person is at another window,
// it leaves the keyboard there: the keys typed there land there, and none
// of them answers it. With neither window shown (a search closes as the
// editor it picked opens), it belongs to no window, and the person is at
// another window whichever is active. A key or click that a window of its
// step refuses while the question is up, during the wait or after it, says
// the person is at that window: the question takes the keyboard, and is
// answered there by keyboard too, from the first key on. Another step's
// question asked meanwhile takes only what its own step's windows refuse.
// Not modal: a window manager gives the keyboard to a modal box as it maps
// it. Whatever modal window is open, the question stands in front of it,
// so that it can always be answered. It also stays in front of every
// window shown while it is up (a box another window's step tells, the date
// picker), which would otherwise open over it and take the click meant for
// it; a modal box shown meanwhile stands above it (AroundTheQuestion).
int AskForWaitingStep(const QString &text, int style, const QString &title)
{
    QWidget *parent = WindowSteps::AskingWaitingWindow();
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !WindowSteps::PartOfModal(parent, modal)) parent = modal;
    WaitingStepsQuestion box(parent);
    QtDialogs::Prepare(box, text, style, title);
    box.setProperty(Dialogs::WaitingStepsQuestion, true);
    box.setWindowModality(Qt::NonModal);
    box.setAttribute(Qt::WA_ShowWithoutActivating, AtAnotherWindow(parent));
    QEventLoop answered;
    QObject::connect(&box, &QDialog::finished, &answered, &QEventLoop::quit);
    // Answered, it goes at once, also while another step's wait holds the
    // closes of the windows open when it began: the waiting code there does
    // not use the question, and one left shown would look unanswered.
    QObject::connect(&box, &QDialog::finished, &box, &QWidget::hide);
    const WindowSteps::RefusedInputTaker refused([&box](QEvent *e) { box.Refused(e); });
    AroundTheQuestion around(box);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    answered.exec(QEventLoop::DialogExec);
    return AnswerOf(box, style);
}
} // namespace

int QtDialogs::MsgBox(const QString &text, int style, const QString &title)
{
    if (WindowSteps::AskingForWaitingStep()) return AskForWaitingStep(text, style, title);
    QMessageBox box(QApplication::activeWindow());
    Prepare(box, text, style, title);
    box.exec();
    return AnswerOf(box, style);
}

void QtDialogs::Tell(const QString &text, int style, const QString &title)
{
    auto *box = new QMessageBox(Dialogs::OwnerOfABox());
    Prepare(*box, text, style, title);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Shown by a window's timer, it leaves the keyboard where the person types.
    box->setAttribute(Qt::WA_ShowWithoutActivating, WindowSteps::TimerStep());
    box->show();
    box->raise();
}

QString QtDialogs::InputBox(const QString &prompt, const QString &title, const QString &deflt)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(deflt);
    // The prompt is shown exactly as passed, never read as markup.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString QtDialogs::ChooseFolder(const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
}

QString QtDialogs::ChooseFile(const QString &title, const QString &preset, const QString &filter,
                              bool mustExist)
{
    if (mustExist)
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, preset, filter);
    // A name that does not exist yet is accepted; no overwrite question.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, preset, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtDialogs::ChooseFileToUse(const QString &title, const QString &preset,
                                   const QString &filter, bool mustExist,
                                   const QString &acceptLabel)
{
    QFileDialog dialog(QApplication::activeWindow(), title, preset, filter);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(mustExist ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(preset);
    if (!acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void ScriptedDialogs::Tell(const QString &text, int style, const QString &title)
{
    prompts.push_back({Prompt::Message, text, style, title, {}});
    prompts.back().told = true;
}

int ScriptedDialogs::MsgBox(const QString &text, int style, const QString &title)
{
    prompts.push_back({Prompt::Message, text, style, title, {}});
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    return DefaultAnswer(style);
}

QString ScriptedDialogs::InputBox(const QString &prompt, const QString &title, const QString &deflt)
{
    prompts.push_back({Prompt::Input, prompt, 0, title, deflt});
    if (texts.empty()) return QString();
    QString t = texts.front();
    texts.pop_front();
    return t;
}

QString ScriptedDialogs::ChooseFolder(const QString &title, const QString &start)
{
    prompts.push_back({Prompt::Folder, title, 0, title, start});
    if (texts.empty()) return QString();
    QString t = texts.front();
    texts.pop_front();
    return t;
}

QString ScriptedDialogs::ChooseFile(const QString &title, const QString &preset, const QString &filter,
                                    bool)
{
    prompts.push_back({Prompt::File, filter, 0, title, preset});
    if (texts.empty()) return QString();
    QString t = texts.front();
    texts.pop_front();
    return t;
}

QStringList ScriptedDialogs::Messages() const
{
    QStringList out;
    for (const auto &p : prompts)
        if (p.kind == Prompt::Message) out << p.text;
    return out;
}

ScopedScriptedDialogs::ScopedScriptedDialogs() : m_d(std::make_shared<ScriptedDialogs>())
{
    m_prev = Dialogs::Install(m_d);
}
ScopedScriptedDialogs::~ScopedScriptedDialogs() { Dialogs::Install(m_prev); }
