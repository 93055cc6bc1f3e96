#include "masterdata/EditorWindows.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/RowChangeCheck.h"
#include "data/WriteTransaction.h"
#include "masterdata/StartEdit.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/WindowSteps.h"
#include "shared/GivenUpStep.h"
#include "shared/HeldFileWait.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedField.h"
#include "shared/sFormUtils.h"
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>

namespace EditorWindows {

namespace {
class LostFocusFilter : public QObject {
  public:
    LostFocusFilter(QWidget *box, std::function<void()> handler)
        : QObject(box), m_handler(std::move(handler)) {
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_handler();
        }
        return false;
    }

  private:
    std::function<void()> m_handler;
};
} // namespace

void OnLostFocus(QWidget *box, std::function<void()> handler) {
    new LostFocusFilter(box, std::move(handler));
}

void UpperCaseOnLeave(QLineEdit *box) {
    OnLostFocus(box, [box] { box->setText(box->text().toUpper()); });
}

void ShowWhenRead(QWidget *Window, bool ListRead) {
    if (Window->isVisible() || ListRead)
        sFormUtils::ShowInFront(Window);
    else
        delete Window;
}

void OpenSearch(int16_t TableNum, int16_t FromWhere, int16_t WhichOne) {
    StartEdit::StartFind(TableNum, FromWhere, WhichOne);
}

void RunOpening(QObject *Editor, const QString &Step, const std::function<void()> &Launch) {
    const bool idle = MousePointer::CurrentPointer() == 0;
    try {
        WindowSteps::Running step(Editor);
        Launch();
    } catch (const DataError &e) {
        if (idle)
            MousePointer::ResetBusyCursor();
        GivenUpStep::TellNotDone(Step, e);
    }
}

void ReadAsOwnStep(QObject *Window, const std::function<void()> &Load) {
    // The caller (the main menu) goes on meanwhile: asked again, it finds
    // the window's door shut.
    const WindowSteps::Running reading(Window, WindowSteps::Running::Caller::GoesOn);
    Load();
}

bool OpensAfter(QObject *Open, std::function<void()> Again) {
    return GivenUpStep::OpensAfterWaitingStep(Open, std::move(Again));
}

void CallIntoWindow(QObject *Aimed, std::function<QObject *()> Open, const QString &IfGone,
                    std::function<void()> Into) {
    if (!Aimed || Aimed != Open())
        return;
    // Held, it runs on the editor it was aimed at only while that is still
    // the one open: one its save closed is gone, though not yet deleted.
    const QPointer<QObject> aimed(Aimed);
    const auto again = [aimed, Open, IfGone, Into] {
        if (aimed && aimed.data() == Open())
            CallIntoWindow(aimed.data(), Open, IfGone, Into);
        else
            Dialogs::MsgBox(IfGone, Msg::OKOnly | Msg::Exclamation);
    };
    if (GivenUpStep::HeldForWaitingStep(Aimed, again, IfGone))
        return;
    WindowSteps::Running step(Aimed);
    Into();
}

bool SaveOrTell(const QObject *Window, const QString &What, const std::function<void()> &Write) {
    // A question asked during a save runs a loop of its own, in which a
    // second Accept of the same window could arrive: it writes nothing and
    // leaves the window. The guard is the window's own: another editor's
    // save during this one's wait is a step of its own, which tries its own
    // file without waiting.
    static QSet<const QObject *> saving;
    if (saving.contains(Window))
        return false;
    saving.insert(Window);
    struct Saved {
        const QObject *window;
        ~Saved() { saving.remove(window); }
    } saved{Window};
    try {
        MousePointer::BusyCursor busy;
        FormUtilsShared::HeldFileWaitShown waitShown;
        // A write refused at its commit is run again whole (the driver's
        // and its rates'); one that asks between its tries runs each try so
        // itself (WriteRow).
        HeldFile::RunWrite(Write);
        return true;
    } catch (const DataError &e) {
        Dialogs::MsgBox(HeldFile::NotSavedMessage("The " + What + " was not saved", e),
                        Msg::OKOnly | Msg::Exclamation);
        return false;
    }
}

SaveTry SaveAskingOverwrite(const QString &Record, const std::function<SaveTry(bool)> &Try) {
    const SaveTry first = Try(false);
    if (first != SaveTry::ChangedElsewhere || !RowChangeCheck::AskOverwrite(Record))
        return first;
    return Try(true);
}

SaveTry WriteRow(int16_t DatabaseNumber, const QString &Table, int16_t TableNum, int32_t &Serial,
                 int32_t LoadedChange, bool Overwrite,
                 const std::function<void(Recordset &)> &Fill) {
    MSAccessLayerShared::DbPtr db = SqliteDb::Open(MSAccessLayerKVT::DatabasePath(DatabaseNumber));
    SaveTry outcome = SaveTry::Written;
    int32_t newSerial = 0;
    // Run again whole should its commit be refused.
    HeldFile::RunWrite([&] {
        WriteTransaction transaction(*db, WithCounters{});
        Recordset rs;
        if (Serial != 0)
            rs.Open(db, "Select * from " + Table + " where SerialNumber = ?",
                    {Value::Long(Serial)});
        else
            rs.Open(db, "Select * from " + Table + " where SerialNumber=1 AND SerialNumber=2");
        if (Serial != 0 && rs.Eof()) {
            outcome = SaveTry::NotFound;
            return;
        }
        if (Serial != 0 && !Overwrite &&
            !RowChangeCheck::Unchanged(*db, Table, Value::Long(Serial), LoadedChange)) {
            outcome = SaveTry::ChangedElsewhere;
            return;
        }
        // The numbers are taken inside the write: a save that fails gives them back.
        int32_t changeNum = 0;
        MSAccessLayerShared::TakeNumberIn(*db, TableNum, changeNum, newSerial, Serial == 0);
        if (Serial != 0) {
            rs.Edit();
        } else {
            rs.AddNew();
            rs.SetField("SerialNumber", Value::Long(newSerial));
        }
        rs.SetField("ChangeNumber", Value::Long(changeNum));
        Fill(rs);
        rs.Update();
        rs.Close();
        transaction.Commit();
        outcome = SaveTry::Written;
    });
    if (outcome == SaveTry::Written && Serial == 0)
        Serial = newSerial;
    return outcome;
}

void ShownRow::Fill(Recordset &rs) const {
    for (const auto &[field, text] : Texts) {
        RecordsetField fld(rs, field);
        SHARED_FieldUtilities::SetTextField(text, fld);
    }
    for (const auto &[field, value] : Values)
        rs.SetField(field, value);
}

bool MoneyOrTell(const QString &Typed, const QString &BoxName, QWidget *Box, bool IsPercent) {
    if (SHARED_StringUtilities::ReadMoney(Typed, IsPercent))
        return true;
    TellBadMoney(Typed, BoxName, Box);
    return false;
}

void TellBadMoney(const QString &Typed, const QString &BoxName, QWidget *Box) {
    Dialogs::MsgBox(SHARED_StringUtilities::BadMoneyMessage(BoxName, Typed),
                    Msg::OKOnly | Msg::Exclamation);
    if (Box)
        SHARED_FieldUtilities::SafeSetFocus(Box);
}

} // namespace EditorWindows
