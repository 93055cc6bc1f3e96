#include "app/sfrmLiveBac.h"
#include "data/LiveBackup.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/OpenWrites.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include "platform/Value.h"
#include "platform/WindowSteps.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/SharedFormats.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>
#include <QCoreApplication>

sfrmLiveBac *sfrmLiveBac::s_instance = nullptr;

namespace {
const QString Caption = QStringLiteral("LiveBac Central");
constexpr int TimerInterval = 60000;
constexpr int StatusRow = 4;

// The shell's wait window in the form the data layer takes it.
void WaitWindow(int action, const QString &text, bool &cont) {
    int16_t a = int16_t(action);
    FormUtilsShared::WaitWindow(a, text, cont);
}
} // namespace

sfrmLiveBac *sfrmLiveBac::Instance() {
    if (!s_instance) {
        s_instance = new sfrmLiveBac();
        s_instance->Form_Load();
    }
    return s_instance;
}

void sfrmLiveBac::ShowWindow() {
    // Brought to the front once a pass that waits for a file another
    // workstation holds has returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, &ShowWindow))
        return;
    sfrmLiveBac *w = Instance();
    w->show();
    w->raise();
    w->activateWindow();
}

sfrmLiveBac::sfrmLiveBac() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("sfrmLiveBac"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption);
    Twips::SetWidth(this, 8000);
    Twips::SetHeight(this, 4500);

    vsFlexGrid1 = new Grid(this);
    vsFlexGrid1->setObjectName(QStringLiteral("vsFlexGrid1"));
    vsFlexGrid1->SetCols(4);
    vsFlexGrid1->SetFixedRows(1);
    vsFlexGrid1->SetFixedCols(1);
    vsFlexGrid1->SetEditable(Grid::EditNone);

    const QString captions[] = {"Start LiveBacs Now", QString(), "No Delays", QString(), "Cancel"};
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QString("Command1_%1").arg(i));
        Twips::SetTop(b, 100 + 500 * i);
        Twips::SetWidth(b, 2000);
        b->setVisible(i % 2 == 0);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(int16_t(i)); });
        Command1.push_back(b);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TimerInterval);
    // A pass tries each file once, passes over what another workstation
    // holds and only tells: the backups go on behind any box.
    WindowSteps::TicksBehindModalWindows(Timer1);
    connect(Timer1, &QTimer::timeout, this, &sfrmLiveBac::Timer1_Timer);
}

sfrmLiveBac::~sfrmLiveBac() {
    if (s_instance == this)
        s_instance = nullptr;
}

void sfrmLiveBac::Form_Load() {
    RowLimit = LiveBackup::DefaultRowLimit;
    sFormUtils::CascadeForm(this);
    vsFlexGrid1->SetRows(3);
    const QString texts[3][4] = {{QString(), "Date", "Time", "Complete?"},
                                 {"Last LiveBac One", QString(), QString(), QString()},
                                 {"Last LiveBac Two", QString(), QString(), QString()}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            vsFlexGrid1->SetTextMatrix(r, c, texts[r][c]);
    vsFlexGrid1->AutoSize(0, 3);
    Form_Resize();
    Timer1->start();
}

void sfrmLiveBac::Form_Resize() {
    if (isMinimized())
        return;
    // The buttons' column is 2000 twips wide, or as wide as its widest
    // caption needs in the font in use.
    int column = 2000;
    for (QPushButton *b : Command1)
        column = std::max(column, Twips::Width(b));
    Twips::SetGeometry(vsFlexGrid1, 100, 100, std::max(0, Twips::InnerWidth(this) - 500 - column),
                       std::max(0, Twips::InnerHeight(this) - 200));
    for (QPushButton *b : Command1)
        Twips::SetLeft(b, Twips::InnerWidth(this) - 200 - column);
    setWindowTitle(Caption);
}

void sfrmLiveBac::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

void sfrmLiveBac::Form_Unload() {
    Timer1->stop();
    // The next opening creates a new window, which starts with set 1.
    if (s_instance == this)
        s_instance = nullptr;
}

void sfrmLiveBac::closeEvent(QCloseEvent *e) {
    if (Busy) {
        // Closing during a pass is the same as Cancel: the pass stops after
        // its current row, and the window closes when it has.
        Command1_Click(4);
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

void sfrmLiveBac::Command1_Click(int16_t Index) {
    switch (Index) {
    case 0:
        DoLivebac();
        break;
    case 2:
        RowLimit = LiveBackup::NoDelaysRowLimit;
        Command1[2]->setEnabled(false);
        break;
    case 4:
        if (Busy) {
            CancelFlag = true;
            Timer1->stop();
        } else {
            close();
        }
        break;
    default:
        break;
    }
}

void sfrmLiveBac::Yield() {
    OpenWrites::RunWindowEvents();
}

void sfrmLiveBac::DoLivebac() {
    if (Busy)
        return;
    Busy = true;
    Command1[0]->setEnabled(false);
    Timer1->stop();

    const int16_t set = CurrentSet == 2 ? 2 : 1;
    CurrentSet = set;

    vsFlexGrid1->SetRows(5);
    for (int c = 0; c < 4; ++c)
        vsFlexGrid1->SetTextMatrix(StatusRow, c, QString());
    vsFlexGrid1->SetTextMatrix(StatusRow, 0, "Working on LB " + QString::number(set));
    vsFlexGrid1->SetCellFontBold(StatusRow, 0, true);
    vsFlexGrid1->AutoSize(0, 3);
    Yield();

    LiveBackup::PassHooks hooks;
    hooks.TableStarted = [this](const QString &table) {
        m_tableRow = vsFlexGrid1->Rows();
        vsFlexGrid1->SetRows(m_tableRow + 1);
        vsFlexGrid1->SetTextMatrix(m_tableRow, 0, table);
    };
    hooks.RowDone = [this](const QString &table, int32_t count) {
        vsFlexGrid1->SetTextMatrix(m_tableRow, 1, QString::number(count));
        if (isMinimized())
            setWindowTitle(table + " " + QString::number(count));
    };
    hooks.TableDone = [this](const QString &, bool reachedEnd) {
        vsFlexGrid1->SetTextMatrix(m_tableRow, 3, reachedEnd ? "Yes" : "No");
    };
    hooks.Yield = [this] { Yield(); };
    hooks.CancelRequested = [this] { return CancelFlag; };
    hooks.RowLimit = [this] { return RowLimit; };
    hooks.Wait = WaitWindow;

    const LiveBackup::PassResult result = LiveBackup::RunPass(set, hooks);
    LiveBackup::PassEnd end = result.End;
    // A Cancel that came after the pass last asked (while a missing set was
    // created, or with no table to walk) still ends it as cancelled.
    if (end == LiveBackup::PassEnd::Normal && CancelFlag)
        end = LiveBackup::PassEnd::Cancelled;

    switch (end) {
    case LiveBackup::PassEnd::Cancelled:
        Dialogs::MsgBox("LiveBacs were Cancelled by User - Not Complete!",
                        Msg::OKOnly | Msg::Critical);
        Busy = false;
        close();
        return;
    case LiveBackup::PassEnd::Stopped:
        // No more passes until the window is opened again: the timer and
        // "Start LiveBacs Now" stay disabled, and Cancel closes the window.
        Busy = false;
        Dialogs::MsgBox(result.Message, Msg::OKOnly | Msg::Critical);
        return;
    case LiveBackup::PassEnd::Normal:
        break;
    }

    Command1[0]->setEnabled(true);
    Command1[2]->setEnabled(true);
    // Started again, so the next pass is a full interval after this one ended.
    Timer1->start();
    RowLimit = LiveBackup::DefaultRowLimit;
    setWindowTitle(Caption);
    const double now = DayCount::Now();
    vsFlexGrid1->SetTextMatrix(set, 1, SharedFormats::ShortDate(now));
    vsFlexGrid1->SetTextMatrix(set, 2, SharedFormats::Time12(now));
    vsFlexGrid1->SetTextMatrix(StatusRow, 0, "LB " + QString::number(set) + " run finished");
    vsFlexGrid1->SetTextMatrix(set, 3, result.Complete ? "Yes" : "No");
    if (result.Complete)
        CurrentSet = set == 1 ? 2 : 1;
    // A file another workstation held is said here, beside the tables, and
    // not in a box: a box would stand the passes still until answered.
    for (const QString &file : result.HeldFiles) {
        const int row = vsFlexGrid1->Rows();
        vsFlexGrid1->SetRows(row + 1);
        vsFlexGrid1->SetTextMatrix(row, 0, file);
        vsFlexGrid1->SetTextMatrix(row, 1, LiveBackup::HeldFileNote);
        vsFlexGrid1->SetTextMatrix(row, 3, "No");
    }
    vsFlexGrid1->AutoSize(0, 3);
    Busy = false;
}
