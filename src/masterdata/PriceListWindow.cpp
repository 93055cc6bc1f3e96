#include "masterdata/PriceListWindow.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "masterdata/EditorWindows.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/BoundGrid.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/SharedFormats.h"
#include "shared/WindowKeys.h"
#include "shared/sFormUtils.h"

namespace {
constexpr int16_t PricesDb = 104;
} // namespace

PriceListWindow::PriceListWindow(const Setup &setup)
    : QWidget(nullptr, Qt::Window), m_tableNum(setup.tableNum) {
    setObjectName(QString::fromLatin1(setup.objectName));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(setup.caption));
    Twips::SetWidth(this, 6500);
    Twips::SetHeight(this, 5000);
    vsFlexGrid1 = new Grid(this);
    vsFlexGrid1->setObjectName(QStringLiteral("vsFlexGrid1"));
    vsFlexGrid1->SetEditable(Grid::EditKbdMouse);
    Data1 = new BoundGrid(vsFlexGrid1, this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->SetSource(PricesDb, QString::fromLatin1(setup.recordSource), "SerialNumber",
                     setup.tableNum);
    const char *captions[5] = {setup.addCaption, "&Refresh List", "", "", "Close"};
    for (int i = 0; i < 5; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Twips::SetGeometry(Command1[i], 0, 100 + i * 500, 2000, 400);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[2]->setVisible(false);
    Command1[3]->setVisible(false);
    WindowKeys::SetCancelButton(this, Command1[4]);
}

void PriceListWindow::Form_Load() {
    sFormUtils::CascadeForm(this);
    RefreshList();
}

void PriceListWindow::RefreshList() {
    if (Data1->Refresh())
        m_listRead = true;
    if (vsFlexGrid1->Cols() < 3)
        return; // nothing read
    vsFlexGrid1->SetColHidden(0, !KVTGlobals::DebugMode);
    vsFlexGrid1->SetColHidden(1, !KVTGlobals::DebugMode);
    // Every column as wide as its heading and its widest text, so none is cut.
    vsFlexGrid1->AutoSize(0, vsFlexGrid1->Cols() - 1);
    FormatColumns();
    vsFlexGrid1->SetCol(2);
    if (isVisible())
        vsFlexGrid1->setFocus();
}

void PriceListWindow::Command1_Click(int Index) {
    switch (Index) {
    case 0: {
        // Its serial and change numbers come from the table's counter.
        const int row = Data1->AddRow({});
        if (row < 0)
            return;
        vsFlexGrid1->SetRow(row);
        vsFlexGrid1->SetCol(2);
        vsFlexGrid1->setFocus();
        break;
    }
    case 1:
        RefreshList();
        break;
    case 4:
        close();
        break;
    default:
        break;
    }
}

void PriceListWindow::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (isMinimized())
        return;
    const int w = Twips::InnerWidth(this), h = Twips::InnerHeight(this);
    // The buttons' column 200 twips from the right edge, as wide as its
    // widest button (one widened for its text included); the grid beside it.
    int widest = 0;
    for (QPushButton *b : Command1)
        widest = std::max(widest, Twips::Width(b));
    const int left = std::max(w - widest - 200, 800);
    Twips::SetGeometry(vsFlexGrid1, 100, 100, std::max(left - 300, 600), std::max(h - 200, 600));
    for (QPushButton *b : Command1)
        Twips::SetLeft(b, left);
}

// ---- Zone Names -------------------------------------------------------------

frmZoneNames *frmZoneNames::s_instance = nullptr;

frmZoneNames::frmZoneNames()
    : PriceListWindow({"frmZoneNames", "Zone Names", "&Add New Zone", 115,
                       "Select * from ZoneName order by Name"}) {}

frmZoneNames::~frmZoneNames() {
    if (s_instance == this)
        s_instance = nullptr;
}

frmZoneNames *frmZoneNames::Instance() {
    if (!s_instance) {
        s_instance = new frmZoneNames();
        // Read as a step of the window's own: while the read waits on a
        // held file, the window is taken, and a second show waits for it.
        WindowSteps::Running load(s_instance);
        s_instance->Form_Load();
    }
    return s_instance;
}

void frmZoneNames::ShowWindow() {
    // One step at a time: while the open window's own step waits (its
    // first read, a save), the show runs once that step has returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, &ShowWindow))
        return;
    frmZoneNames *w = Instance();
    EditorWindows::ShowWhenRead(w, w->ListRead());
}

// ---- Price Level ------------------------------------------------------------

frmPriceLevel *frmPriceLevel::s_instance = nullptr;

frmPriceLevel::frmPriceLevel()
    : PriceListWindow({"frmPriceLevel", "Price Level", "&Add New Price", 116,
                       "Select * from PriceLevel order by Price"}) {}

frmPriceLevel::~frmPriceLevel() {
    if (s_instance == this)
        s_instance = nullptr;
}

frmPriceLevel *frmPriceLevel::Instance() {
    if (!s_instance) {
        s_instance = new frmPriceLevel();
        // Read as a step of the window's own: while the read waits on a
        // held file, the window is taken, and a second show waits for it.
        WindowSteps::Running load(s_instance);
        s_instance->Form_Load();
    }
    return s_instance;
}

void frmPriceLevel::ShowWindow() {
    // One step at a time: while the open window's own step waits (its
    // first read, a save), the show runs once that step has returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, &ShowWindow))
        return;
    frmPriceLevel *w = Instance();
    EditorWindows::ShowWhenRead(w, w->ListRead());
}

void frmPriceLevel::FormatColumns() {
    const auto money = [](const Value &v) {
        return v.IsNull() ? QString() : SharedFormats::PriceText(v.ToCurrency(), true);
    };
    Data1->SetColumnFormat("Price", money);
    Data1->SetColumnFormat("RTPrice", money);
    vsFlexGrid1->SetTextMatrix(0, 2, QStringLiteral("Base Price"));
    vsFlexGrid1->SetTextMatrix(0, 3, QStringLiteral("Each Additional Leg"));
    FormUtilsShared::FitGridColumns(vsFlexGrid1);
}
