#pragma once
// Small pieces the master-data editor windows share: a handler for a box
// losing the focus, boxes that upper-case their text on leaving, and the
// place the editors open the search window through.
#include "platform/Value.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QLineEdit;
class QObject;
class QWidget;
class Recordset;

namespace EditorWindows {

// Runs Handler whenever Box loses the focus to another control of the
// program (not when a message box or menu takes it).
void OnLostFocus(QWidget *box, std::function<void()> handler);
// The box's text upper-cased whenever it loses the focus (state, codes).
void UpperCaseOnLeave(QLineEdit *box);

// Shows a list window (raised when it is open already) once its list has
// been read; one just made whose first read was given up (the person was
// told why) is deleted instead, so that it never opens empty as if there
// were nothing to list.
void ShowWhenRead(QWidget *Window, bool ListRead);

// Opens the search window for a table on behalf of an editor (FindFromWhere
// tells the search whom to call back).
void OpenSearch(int16_t TableNum, int16_t FromWhere, int16_t WhichOne);

// The one door of a one-instance editor, for another window's step.
//
// An opener (the search's Edit or New, the job editor's client Edit): while
// the door of Open, the editor open now (null for none), is shut (a step of
// it waits, or it is taken), Again, the same opener, runs once it opens
// (GivenUpStep::OpensAfterWaitingStep); else Launch runs on the one editor
// Make gives, as a step of the editor's own. A read given up (a held file)
// leaves the editor as it was and is told as Step not done, with the
// pointer as it was before: an editor shows the hourglass from its read
// until the row is shown.
bool OpensAfter(QObject *Open, std::function<void()> Again);
void RunOpening(QObject *Editor, const QString &Step, const std::function<void()> &Launch);
template <class W>
void OpenEditor(W *Open, std::function<void()> Again, W *(*Make)(), const QString &Step,
                const std::function<void(W *)> &Launch) {
    if (OpensAfter(Open, std::move(Again)))
        return;
    W *editor = Make();
    RunOpening(editor, Step, [&] { Launch(editor); });
}

// The one window of a kind that reads its data as it opens (the tax and
// the sales-item defaults): Make builds it into Slot, then Load reads as the
// window's own step, so that a request for it while the read waits finds
// the window's door shut and is carried out after, on this window. A read
// that fails leaves no window.
void ReadAsOwnStep(QObject *Window, const std::function<void()> &Load);
template <class W> W *MadeAndRead(W *&Slot, W *(*Make)(), void (W::*Load)()) {
    if (!Slot) {
        W *made = Make();
        Slot = made;
        try {
            ReadAsOwnStep(made, [made, Load] { (made->*Load)(); });
        } catch (...) {
            if (Slot == made)
                Slot = nullptr;
            delete static_cast<QObject *>(made); // the window's own destructor is private
            throw;
        }
    }
    return Slot;
}

// A call-back into Aimed, the editor Open gives when another window calls
// (a rate table copied, a destination picked): Into runs on it as a step of
// the editor's own; nothing when no editor is open (the person closed it).
// While the editor's door is shut the call is held
// (GivenUpStep::HeldForWaitingStep), and runs once the step has returned;
// should that step have closed the editor (Open gives another, or none),
// IfGone tells the person in plain words what was not done.
void CallIntoWindow(QObject *Aimed, std::function<QObject *()> Open, const QString &IfGone,
                    std::function<void()> Into);
template <class W>
void CallInto(W *Aimed, W *(*Open)(), const QString &IfGone, std::function<void(W *)> Into) {
    CallIntoWindow(
        Aimed, [Open]() -> QObject * { return Open(); }, IfGone,
        [Aimed, Into = std::move(Into)] { Into(Aimed); });
}

// The shape of every editor's save: Write does the whole save in one
// transaction, under the busy pointer; a file held by another workstation
// is waited for with the wait window naming it. A database error it raises
// is told as "The <What> was not saved: <reason>" (a held file in the one
// message of HeldFile::Message) and the window stays open with everything
// typed, for another try; the busy pointer is popped either way.
// True when the save was written; false, writing nothing, for a second
// save of the same Window that arrives while one is still running. Another
// window's save meanwhile is a whole step of its own.
bool SaveOrTell(const QObject *Window, const QString &What, const std::function<void()> &Write);

// How one try of a save that checks the row's change number ended.
enum class SaveTry { Written, NotFound, ChangedElsewhere };
// Runs Try(false); when it finds the row changed on another workstation
// (its transaction ended without writing), asks whether to overwrite those
// changes (RowChangeCheck::AskOverwrite for Record) and on Yes runs
// Try(true). A No gives ChangedElsewhere.
SaveTry SaveAskingOverwrite(const QString &Record,
                            const std::function<SaveTry(bool Overwrite)> &Try);
// One try of an editor's save of one row of Table (table number TableNum)
// in the data file DatabaseNumber: Serial names the row, 0 a new one. On a
// connection of its own with the counter file attached, one transaction
// finds the row, checks it still has the change number LoadedChange (unless
// Overwrite), takes its numbers, and writes it with SerialNumber and
// ChangeNumber set and the rest set by Fill. A new row's number is put into
// Serial once written.
SaveTry WriteRow(int16_t DatabaseNumber, const QString &Table, int16_t TableNum, int32_t &Serial,
                 int32_t LoadedChange, bool Overwrite,
                 const std::function<void(Recordset &)> &Fill);

// A row's fields as its editor shows them when Accept is pressed. A save
// that waits on a held file, or runs again whole after its commit was
// refused, writes this, never what the window shows by the time it goes
// on. Texts are stored as a text box's are (SHARED_FieldUtilities::
// SetTextField); Values as they are.
struct ShownRow {
    std::vector<std::pair<QString, QString>> Texts;
    std::vector<std::pair<QString, Value>> Values;
    void Fill(Recordset &rs) const;
};

// Typed money for a box or cell named BoxName: false (the user told, naming
// the box, and the focus put back on Box when given) when it is no amount.
bool MoneyOrTell(const QString &Typed, const QString &BoxName, QWidget *Box = nullptr,
                 bool IsPercent = false);
// The refusal of MoneyOrTell alone, for a text already found to be no amount.
void TellBadMoney(const QString &Typed, const QString &BoxName, QWidget *Box = nullptr);

} // namespace EditorWindows
