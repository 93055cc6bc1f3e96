/*
 * Builds the controls that choose clients and turns their state into a ClientFilter::PanelState.
 * Two check boxes exclude each other and decide which name boxes, buttons and type options are
 * enabled; with neither ticked, all clients are meant. Open panels are registered by caller code,
 * so a search window can find the boxes its pick belongs in. Picks come back through writer
 * functions that allow for a box that has gone or a window that is waiting. The hidden number
 * label is tied to the first name box: a change of that name clears it, so a writer must set the
 * name before the number.
 */
#include "accounting/ClientSelectionPanel.h"
#include "platform/Twips.h"
#include "shared/GivenUpStep.h"
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <type_traits>

namespace {
constexpr int16_t ClientTable = 105;
// Holds one panel for a caller code, the latest built. The QPointer turns null when its panel is
// destroyed, so a lookup can give null but no dangling pointer.
QHash<int16_t, QPointer<ClientSelectionPanel>> &OpenPanels() {
    static QHash<int16_t, QPointer<ClientSelectionPanel>> panels;
    return panels;
}
template <class W> W *Named(W *w, const QString &name) {
    w->setObjectName(name);
    return w;
}
} // namespace

// The panel and its controls become children of the parent window or of the two frames, so Qt
// deletes them with it. The frames are not placed in a layout here; that is left to the window.
ClientSelectionPanel::ClientSelectionPanel(QWidget *parent, int16_t callerCode,
                                           const QString &holdName, const QString &typeCaption)
    : QObject(parent), m_caller(callerCode) {
    Frame2 = Named(new QGroupBox(QStringLiteral("&Filter Clients"), parent), "Frame2");
    auto *grid = new QGridLayout(Frame2);
    Check1[0] = Named(new QCheckBox(QStringLiteral("Filter by Name"), Frame2), "Check1_0");
    Check1[1] = Named(new QCheckBox(QStringLiteral("One Client Only"), Frame2), "Check1_1");
    grid->addWidget(Check1[0], 0, 0);
    grid->addWidget(Check1[1], 0, 1);
    const QString labels[] = {QStringLiteral("&First Name to Print"),
                              QStringLiteral("&Last Name to Print")};
    for (int i = 0; i < 2; ++i) {
        Label1[i] = Named(new QLabel(labels[i], Frame2), QStringLiteral("Label1_%1").arg(i));
        Text1[i] = Named(new QLineEdit(Frame2), QStringLiteral("Text1_%1").arg(i));
        Label1[i]->setBuddy(Text1[i]);
        // Box 0 takes rows 1 and 2, box 1 rows 3 and 4. The search buttons are set in rows 2 and 4
        // to stand beside their edits.
        grid->addWidget(Label1[i], 1 + 2 * i, 0, 1, 2);
        grid->addWidget(Text1[i], 2 + 2 * i, 0);
        Text1[i]->installEventFilter(this);
        connect(Text1[i], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
    }
    Command1_3 = Named(new QPushButton(QStringLiteral("&Select First Client to Print"), Frame2),
                       "Command1_3");
    Command1_4 =
        Named(new QPushButton(QStringLiteral("Select Last Client to Print"), Frame2), "Command1_4");
    for (QPushButton *b : {Command1_3, Command1_4})
        Twips::KeepTextRoom(b);
    grid->addWidget(Command1_3, 2, 1);
    grid->addWidget(Command1_4, 4, 1);
    connect(Command1_3, &QPushButton::clicked, this, [this] { Command1_Click(3); });
    connect(Command1_4, &QPushButton::clicked, this, [this] { Command1_Click(4); });
    // A text of 0 reads as no client picked, the same as the empty text that Text1_Change leaves.
    HoldNum = Named(new QLabel(QStringLiteral("0"), parent), holdName);
    HoldNum->hide();

    Frame1 = Named(new QGroupBox(typeCaption, parent), "Frame1");
    auto *types = new QVBoxLayout(Frame1);
    const QString options[] = {QStringLiteral("Weekly Clients Only"),
                               QStringLiteral("Monthly Clients Only"),
                               QStringLiteral("Weekly and Monthly")};
    // No option is ticked at the start, which State reads as both weekly and monthly.
    for (int i = 0; i < 3; ++i) {
        Option1[i] =
            Named(new QRadioButton(options[i], Frame1), QStringLiteral("Option1_%1").arg(i));
        types->addWidget(Option1[i]);
    }
    EnableFirstRow(false);
    EnableLastRow(false);
    OpenPanels().insert(m_caller, this);
}

// The entry is removed only while it still points here: a newer panel opened under the same caller
// code has replaced it and must stay reachable.
ClientSelectionPanel::~ClientSelectionPanel() {
    auto &panels = OpenPanels();
    if (panels.value(m_caller) == this)
        panels.remove(m_caller);
}

void ClientSelectionPanel::EnableFirstRow(bool on) {
    Label1[0]->setEnabled(on);
    Text1[0]->setEnabled(on);
    Command1_3->setEnabled(on);
}
void ClientSelectionPanel::EnableLastRow(bool on) {
    Label1[1]->setEnabled(on);
    Text1[1]->setEnabled(on);
    Command1_4->setEnabled(on);
}
void ClientSelectionPanel::EnableType(bool on) {
    Frame1->setEnabled(on);
    for (QRadioButton *o : Option1)
        o->setEnabled(on);
}
// Takes the first row out of its single-client wording and makes the type options usable again,
// since One Client Only disables them.
void ClientSelectionPanel::RestoreFirstRow() {
    Label1[0]->setText(QStringLiteral("&First Client to Print"));
    Command1_3->setText(QStringLiteral("&Select First Client to Print"));
    EnableType(true);
}

void ClientSelectionPanel::Check1_Click(int index) {
    // The other box is cleared below: its own change must not act.
    if (m_changing)
        return;
    // Example: with Filter by Name ticked, ticking One Client Only unticks the first box, whose
    // toggled signal calls back here at once. Without the guard that inner call would disable the
    // first row just enabled. Unticking changes no other box, so the guard is set only for a tick.
    const bool ticked = Check1[index]->isChecked();
    if (ticked) {
        m_changing = true;
        // Must come before the setFocus calls below, because Qt gives no focus to a disabled
        // widget.
        EnableFirstRow(true);
    }
    if (index == 0) {
        if (ticked) {
            Check1[1]->setChecked(false);
            RestoreFirstRow();
            EnableLastRow(true);
            Text1[0]->setFocus();
        } else {
            // The typed names stay in the boxes; with no box ticked State reports AllClients, and
            // the filter then ignores them.
            EnableFirstRow(false);
            EnableLastRow(false);
        }
    } else {
        if (ticked) {
            Check1[0]->setChecked(false);
            Label1[0]->setText(QStringLiteral("Single Client to Print"));
            Command1_3->setText(QStringLiteral("&Select Client to Print"));
            // The last name and the type play no part in the filter for a single client, so both
            // are shut off.
            EnableLastRow(false);
            EnableType(false);
            Text1[0]->setFocus();
        } else {
            RestoreFirstRow();
            EnableFirstRow(false);
        }
    }
    m_changing = false;
}

void ClientSelectionPanel::Command1_Click(int index) {
    // The focus moves first, so it rests on the next field when the pick comes back.
    if (index == 3) {
        // The last name box is enabled only when filtering by name; for a single client the focus
        // goes on to the first date box, if the window has set one.
        if (Text1[1]->isEnabled())
            Text1[1]->setFocus();
        else if (FirstDateBox)
            FirstDateBox->setFocus();
        StartEdit::StartFind(ClientTable, m_caller, 2);
    } else if (index == 4) {
        Option1[0]->setFocus();
        StartEdit::StartFind(ClientTable, m_caller, 3);
    }
}

// A number kept after the name was edited would select the client picked earlier, as the filter
// prefers a held number to the name. setText raises this signal too: writing a picked name clears
// the label, and only then may its number go in.
void ClientSelectionPanel::Text1_Change(int index) {
    if (index == 0)
        HoldNum->setText(QString());
}

bool ClientSelectionPanel::eventFilter(QObject *watched, QEvent *event) {
    // Enter in a name box opens its search; leaving it makes Start Printing
    // the default again.
    for (int i = 0; i < 2; ++i) {
        if (watched != Text1[i])
            continue;
        // In a dialog Enter presses the default button, so moving the default is enough. The event
        // itself is not consumed and still reaches the edit. StartButton is null until
        // AddPrintButtons or the window sets it.
        if (event->type() == QEvent::FocusIn)
            (i == 0 ? Command1_3 : Command1_4)->setDefault(true);
        else if (event->type() == QEvent::FocusOut && StartButton)
            StartButton->setDefault(true);
    }
    return QObject::eventFilter(watched, event);
}

ClientFilter::PanelState ClientSelectionPanel::State() const {
    ClientFilter::PanelState s;
    s.mode = Check1[1]->isChecked()   ? ClientFilter::Mode::OneClient
             : Check1[0]->isChecked() ? ClientFilter::Mode::NameRange
                                      : ClientFilter::Mode::AllClients;
    s.FirstName = Text1[0]->text();
    s.LastName = Text1[1]->text();
    // Empty text or text that is no number gives 0, which makes the filter fall back to the typed
    // name.
    s.HeldNumber = HoldNum->text().trimmed().toInt();
    s.Type = Option1[0]->isChecked()   ? ClientFilter::ClientType::Weekly
             : Option1[1]->isChecked() ? ClientFilter::ClientType::Monthly
                                       : ClientFilter::ClientType::Both;
    return s;
}

StartEdit::ReportSelectorBoxes ClientSelectionPanel::SelectorBoxes(int16_t callerCode) {
    // value gives a null pointer both for an unknown code and for a panel already destroyed.
    ClientSelectionPanel *panel = OpenPanels().value(callerCode);
    if (!panel)
        return {};
    return BoxesOf(panel->Text1[0], panel->HoldNum, panel->Text1[1]);
}

namespace {
// Held while a step of the box's window waits. A name box whose window
// that step closes tells that the pick went nowhere; the number label beside
// it goes with the name, told once.
template <class Box> std::function<void(const QString &)> WriterInto(Box *box) {
    return [box = QPointer<Box>(box)](const QString &text) {
        // The box is tested when the write runs, not when it is asked for, because it may be
        // deleted while the write is held.
        const auto write = [box, text] {
            if (box)
                box->setText(text);
        };
        // Put together now, as the window's title can no longer be read once the window has gone.
        QString ifGone;
        if constexpr (std::is_same_v<Box, QLineEdit>)
            if (box)
                ifGone = "\"" + text + "\" was not put into " + box->window()->windowTitle() +
                         ": the window had closed.";
        // A true result means the write was taken over for later; writing here as well would break
        // into the waiting step.
        if (!GivenUpStep::HeldForWaitingStep(box, write, ifGone))
            write();
    };
}
} // namespace

StartEdit::ReportSelectorBoxes ClientSelectionPanel::BoxesOf(QLineEdit *first, QLabel *number,
                                                             QLineEdit *last) {
    return {WriterInto(first), WriterInto(number), WriterInto(last)};
}

// The returned row has no parent yet; the caller must add it to a layout of the window. click is
// copied into each connection, so the caller's function object need not outlive this call.
QHBoxLayout *ClientSelectionPanel::AddPrintButtons(QWidget *window,
                                                   std::array<QPushButton *, 3> &buttons,
                                                   const std::function<void(int)> &click) {
    auto *row = new QHBoxLayout();
    const QString captions[] = {QStringLiteral("Start Printing"), QStringLiteral("Print Preview"),
                                QStringLiteral("Cancel")};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QPushButton(captions[i], window);
        buttons[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        QObject::connect(buttons[i], &QPushButton::clicked, window, [click, i] { click(i); });
        row->addWidget(buttons[i]);
    }
    buttons[0]->setDefault(true);
    StartButton = buttons[0];
    return row;
}
