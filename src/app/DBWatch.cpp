/*
 * Lists the open databases under their workspaces, with the recordsets open on each, in a grid
 * that a timer and a button refill. ShowWindow goes through Instance, which builds the shared
 * window and has Form_Load place it and start the timer; each tick or click then runs FillList,
 * which copies the lines of WatchLines into the grid. WatchLines is static and works from the data
 * layer's handle tables, so it needs no window.
 */
#include "app/DBWatch.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>

DBWatch *DBWatch::s_instance = nullptr;

namespace {
// The engine's own workspace, always there and always first.
const QString DefaultWorkspace = QStringLiteral("#Default Workspace#");
} // namespace

DBWatch *DBWatch::Instance() {
    if (!s_instance) {
        s_instance = new DBWatch();
        s_instance->Form_Load();
    }
    return s_instance;
}

void DBWatch::ShowWindow() {
    // Brought to the front once a step of the window that waits has
    // returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, &ShowWindow))
        return;
    DBWatch *w = Instance();
    w->show();
    w->raise();
}

DBWatch::DBWatch() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("DBWatch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Open Database Watchlist"));
    Twips::MakeRoomForCaption(this);
    Twips::SetWidth(this, 6000);
    Twips::SetHeight(this, 4500);

    vsFlexGrid1 = new Grid(this);
    vsFlexGrid1->setObjectName(QStringLiteral("vsFlexGrid1"));
    vsFlexGrid1->SetCols(3);
    vsFlexGrid1->SetFixedRows(1);
    vsFlexGrid1->SetEditable(Grid::EditNone);
    vsFlexGrid1->SetRows(1);

    Command1 = new QPushButton(QStringLiteral("Refresh"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Its style's size, never narrower than its text needs.
    Command1->resize(Command1->sizeHint());
    Twips::FitToText(Command1);
    connect(Command1, &QPushButton::clicked, this, &DBWatch::Command1_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    // The list is read from the program's own handles, asking nothing: it
    // stays current behind any box.
    WindowSteps::TicksBehindModalWindows(Timer1);
    connect(Timer1, &QTimer::timeout, this, &DBWatch::Timer1_Timer);
}

DBWatch::~DBWatch() {
    // By now a successor may have been opened, and its pointer must not be cleared.
    if (s_instance == this)
        s_instance = nullptr;
}

void DBWatch::Form_Load() {
    // Into the bottom right corner, pulled back onto the screen.
    Twips::SetTop(this, Twips::ScreenHeight());
    Twips::SetLeft(this, Twips::ScreenWidth());
    sFormUtils::KeepFormOnScreen(this);
    Form_Resize();
    Timer1->start();
}

void DBWatch::Form_Resize() {
    if (isMinimized())
        return;
    // With an inner area of 6000 by 4500 twips the grid is 5800 wide and 3800 high, so it ends at
    // 3900 and leaves 600 below for the button. The limit of 0 keeps a tiny window from asking for
    // a negative size.
    Twips::SetGeometry(vsFlexGrid1, 100, 100, std::max(0, Twips::InnerWidth(this) - 200),
                       std::max(0, Twips::InnerHeight(this) - 700));
    FormUtilsShared::CenterInParent(Command1);
    // Set after the centring, so the button ends 100 twips above the lower edge whatever height
    // the centring gave it.
    Twips::SetTop(Command1, Twips::InnerHeight(this) - Twips::Height(Command1) - 100);
}

void DBWatch::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

// Deletion on close happens later, from the event loop. Stopping the timer and giving up the
// pointer now means no tick refills a closing window, and a ShowWindow in between builds a new one
// instead of raising this one.
void DBWatch::closeEvent(QCloseEvent *e) {
    Timer1->stop();
    if (s_instance == this)
        s_instance = nullptr;
    e->accept();
}

std::vector<DBWatch::Line> DBWatch::WatchLines() {
    using namespace MSAccessLayerShared;
    // The workspace each open database lives in: that of its database
    // number, or the engine's own for a database opened into a handle of
    // its caller (the live backup, the upgrade).
    auto workspaceOf = [](int16_t handle) {
        for (int16_t n = 1; n <= 125; ++n)
            if (DBHandleOfNumber(n) == handle)
                return MSAccessLayerKVT::WorkspaceOf(n);
        return DefaultWorkspace;
    };
    auto recordsetsOn = [](const SqliteDb *db) {
        int count = 0;
        for (int16_t r = 1; r <= RSHandleCount(); ++r) {
            if (!RSHandleInUse(r))
                continue;
            const RecordsetPtr &rs = RSHandles(r);
            // A recordset is counted when it shares the very connection object; comparing paths
            // would mix two handles open on one file.
            if (rs && rs->IsOpen() && rs->Connection().get() == db)
                ++count;
        }
        return count;
    };

    std::vector<Line> lines;
    const QStringList workspaces = QStringList{DefaultWorkspace} + MSAccessLayerKVT::Workspaces();
    for (const QString &ws : workspaces) {
        lines.push_back({"WS " + ws, QString(), true});
        for (int16_t h = 1; h <= DBHandleCount(); ++h) {
            if (!DBHandleInUse(h))
                continue;
            const DbPtr &db = DBHandles(h);
            if (!db || !db->IsOpen() || workspaceOf(h) != ws)
                continue;
            lines.push_back({"  " + db->Path(), QString::number(recordsetsOn(db.get())), false});
        }
    }
    // These are the lengths of the tables, free slots included, not the number of handles in use.
    lines.push_back({"Max DBHandle", QString::number(DBHandleCount()), false});
    lines.push_back({"Max RSHandle", QString::number(RSHandleCount()), false});
    return lines;
}

void DBWatch::FillList() {
    // Setting the interval of a running timer restarts it, so the next refill comes two seconds
    // after this one, also after a click on the button.
    Timer1->setInterval(2000);
    vsFlexGrid1->SetRows(1);
    vsFlexGrid1->SetCols(3);
    vsFlexGrid1->SetTextMatrix(0, 1, QStringLiteral("Database Name"));
    vsFlexGrid1->SetTextMatrix(0, 2, QStringLiteral("Recordsets"));
    for (const Line &line : WatchLines()) {
        // The old row count is the index of the row about to be added: with just the heading it is
        // 1.
        const int row = vsFlexGrid1->Rows();
        vsFlexGrid1->SetRows(row + 1);
        vsFlexGrid1->SetTextMatrix(row, 1, line.name);
        vsFlexGrid1->SetTextMatrix(row, 2, line.count);
        if (line.bold)
            vsFlexGrid1->SetCellFontBold(row, 1, true);
    }
    vsFlexGrid1->AutoSize(0, 2);
}
