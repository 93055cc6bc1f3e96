/*
 * Shows, refreshes and prints the price sheet of one base zone, in a window of which one instance
 * is kept at a time. Opening it reads the zones into the combo; a refresh takes the zone chosen
 * there, has PriceSheet build the lines and lists, and refills the grid. Printing does not build
 * the sheet again: it copies the grid's text for the preview, so the grid links the two steps.
 * Closing deletes the window, and the next show starts with a new one.
 */
#include "masterdata/frmPriceSheet.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "masterdata/DataCombo.h"
#include "masterdata/PriceSheet.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/BoundGrid.h"
#include "shared/GivenUpStep.h"
#include "shared/MousePointer.h"
#include "shared/WindowKeys.h"
#include "shared/sFormUtils.h"
#include "shared/sfrmPPreview.h"
#include <QCloseEvent>

frmPriceSheet *frmPriceSheet::s_instance = nullptr;

namespace {
constexpr int16_t PricesDb = 104;

} // namespace

// s_instance is set before Form_Load runs, so a call arriving during the load finds this window
// instead of making a second one.
frmPriceSheet *frmPriceSheet::Instance() {
    if (!s_instance) {
        s_instance = new frmPriceSheet();
        // Read as a step of the window's own: while the read waits on a
        // held file, the window is taken, and a second show waits for it.
        WindowSteps::Running load(s_instance);
        s_instance->Form_Load();
    }
    return s_instance;
}

void frmPriceSheet::ShowWindow() {
    // One step at a time: while the open window's own step waits (its
    // first read, a save), the show runs once that step has returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, &ShowWindow))
        return;
    sFormUtils::ShowInFront(Instance());
}

frmPriceSheet::frmPriceSheet() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmPriceSheet"));
    // Closing destroys the window and the destructor clears s_instance, so the next show builds a
    // new window and reads the zones again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Price Sheet for One Zone to All Others"));
    Twips::SetWidth(this, 9000);
    Twips::SetHeight(this, 6500);

    Label1 = new QLabel(QStringLiteral("&Base Zone for Price Sheet"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBCombo1 = new DataCombo(this);
    DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    Label1->setBuddy(DBCombo1);
    vsFlexGrid1 = new Grid(this);
    vsFlexGrid1->setObjectName(QStringLiteral("vsFlexGrid1"));
    vsFlexGrid1->SetEditable(Grid::EditNone);
    // Row 0 holds the headings; the two columns are the zone pair, and a refresh adds the price
    // columns after them.
    vsFlexGrid1->SetRows(1);
    vsFlexGrid1->SetCols(2);

    const char *captions[4] = {"&Refresh Grid", "&Print", "", "Close"};
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Twips::SetGeometry(Command1[i], 200 + i * 1500, 0, 1400, 375);
        // The index is captured by value: it is the case number in Command1_Click, so the order of
        // the captions must match that switch.
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[2]->setVisible(false);
    WindowKeys::SetCancelButton(this, Command1[3]);
    Twips::SetGeometry(Label1, 100, 150, 2400, 300);
    Twips::SetGeometry(DBCombo1, 2600, 100, 3000, 375);
    sFormUtils::KeepRowApart({Label1, DBCombo1}, 100);
    sFormUtils::KeepRowApart({Command1[0], Command1[1], Command1[2], Command1[3]}, 100);
    sFormUtils::GrowToHoldControls(this, 100, {DBCombo1, Command1[3]});
}

frmPriceSheet::~frmPriceSheet() {
    // Guards the pointer to the current window: another object's end must not clear it.
    if (s_instance == this)
        s_instance = nullptr;
}

// The combo lists zone names but yields the SerialNumber of the chosen one. If the read fails, the
// window still opens, with the zones added so far, which may be none.
void frmPriceSheet::Form_Load() {
    DBCombo1->SetListField(QStringLiteral("Name"));
    DBCombo1->SetBoundColumn(QStringLiteral("SerialNumber"));
    DataComboList zones;
    zones.Fields = {QStringLiteral("SerialNumber"), QStringLiteral("Name")};
    try {
        const SqliteResult rows =
            MSAccessLayerShared::DBHandles(MSAccessLayerKVT::OpenDB(PricesDb))
                ->Query(QStringLiteral("Select * from ZoneName order by Name"));
        for (size_t i = 0; i < rows.rows.size(); ++i)
            zones.AddRow({rows.At(i, "SerialNumber"), rows.At(i, "Name")});
    } catch (const DataError &e) {
        BoundGrid::ReportDataError(QStringLiteral("The zones could not be read."), e);
    }
    DBCombo1->SetRowSource(zones);
    vsFlexGrid1->SetTextMatrix(0, 0, QStringLiteral("Zone A"));
    vsFlexGrid1->SetTextMatrix(0, 1, QStringLiteral("Zone B"));
}

void frmPriceSheet::Command1_Click(int Index) {
    switch (Index) {
    case 0:
        RefreshGrid();
        break;
    case 1:
        Print();
        break;
    case 3:
        close();
        break;
    default:
        break;
    }
}

void frmPriceSheet::RefreshGrid() {
    const Value chosen = DBCombo1->BoundText();
    // Nothing chosen gives null, which becomes 0; zone number 0 therefore counts as no choice.
    const int32_t zone = chosen.IsNull() ? 0 : chosen.ToLong();
    if (zone == 0) {
        Dialogs::MsgBox(QStringLiteral("No Zone selected!  Please select a zone first."),
                        Msg::OKOnly | Msg::Exclamation);
        return;
    }
    // Everything the sheet shows is read before the grid changes: a read
    // given up leaves the sheet shown before, never level numbers standing
    // in for prices.
    PriceSheet::Sheet sheet;
    QString prices, zones;
    QStringList headings;
    try {
        sheet = PriceSheet::Build(zone);
        prices = PriceSheet::PriceList();
        zones = PriceSheet::ZoneList();
        for (int32_t priority : sheet.Priorities)
            headings << PriceSheet::PriorityHeading(priority);
    } catch (const DataError &e) {
        BoundGrid::ReportDataError(QStringLiteral("The price sheet could not be read."), e);
        return;
    }
    Grid *g = vsFlexGrid1;
    g->SetRedraw(false);
    // Cutting back to one row drops the old lines and keeps the heading row; AddItem then appends
    // below it.
    g->SetRows(1);
    // Two zone columns plus one for each priority: three priorities give five columns, with their
    // headings in columns 2 to 4.
    g->SetCols(2 + int(sheet.Priorities.size()));
    for (int c = 0; c < int(headings.size()); ++c)
        g->SetTextMatrix(0, 2 + c, headings[c]);
    for (const PriceSheet::Line &line : sheet.Lines) {
        // The cells store zone and level numbers, not names or prices; the column lists set by
        // FixPriceColumns pair those numbers with their texts. A level of 0 is left blank, but its
        // empty cell still holds its place between the tabs, so later levels stay under their own
        // priority.
        QStringList cells = {QString::number(line.ZoneA), QString::number(line.ZoneB)};
        for (int32_t level : line.Levels)
            cells << (level == 0 ? QString() : QString::number(level));
        g->AddItem(cells.join('\t'));
    }
    // Comes after SetCols, because it walks the current columns, and before AutoSize, so that
    // lists and headings are in place when widths are measured.
    FixPriceColumns(prices, zones);
    g->AutoSize(0, 1);
    const int zoneWidth = std::max(g->ColWidth(0), g->ColWidth(1));
    g->SetColWidth(0, zoneWidth);
    g->SetColWidth(1, zoneWidth);
    // Without priorities there is no column 2, and the range from 2 to the last column would run
    // backwards. Otherwise all price columns take the width of the widest.
    if (g->Cols() > 2) {
        g->AutoSize(2, g->Cols() - 1);
        int width = 0;
        for (int c = 2; c < g->Cols(); ++c)
            width = std::max(width, g->ColWidth(c));
        for (int c = 2; c < g->Cols(); ++c)
            g->SetColWidth(c, width);
    }
    g->SetRedraw(true);
}

void frmPriceSheet::FixPriceColumns(const QString &Prices, const QString &Zones) {
    Grid *g = vsFlexGrid1;
    for (int c = 2; c < g->Cols(); ++c) {
        g->SetColComboList(c, Prices);
        g->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    g->SetColComboList(0, Zones);
    g->SetColComboList(1, Zones);
    g->SetTextMatrix(0, 0, QStringLiteral("Zone A"));
    g->SetTextMatrix(0, 1, QStringLiteral("Zone B"));
}

// Prints the grid as it stands. Before the first refresh it holds just the heading row, so the
// preview gets no lines.
void frmPriceSheet::Print() {
    const Grid *g = vsFlexGrid1;
    QStringList headings;
    std::vector<double> widths;
    for (int c = 0; c < g->Cols(); ++c) {
        headings << g->TextMatrix(0, c);
        // A narrow column is widened to 1000 for the page; wider ones keep their grid width.
        widths.push_back(std::max(g->ColWidth(c), 1000));
    }
    std::vector<QStringList> rows;
    for (int r = 1; r < g->Rows(); ++r) {
        QStringList cells;
        // Body cells are taken as displayed, since the stored values are zone and level numbers.
        for (int c = 0; c < g->Cols(); ++c)
            cells << g->TextDisplay(r, c);
        rows.push_back(cells);
    }
    QString company;
    try {
        // CompanyName may be unset, and calling an empty std::function would throw. A failed read
        // is reported, and the preview then opens with an empty company name.
        company = CompanyName ? CompanyName() : QString();
    } catch (const DataError &e) {
        BoundGrid::ReportDataError(QStringLiteral("The company name could not be read."), e);
    }
    // The drawing step holds copies of the texts and widths, so it can run later without touching
    // the grid or the combo.
    sfrmPPreview::ShowDocument(this, windowTitle(),
                               [=, level = DBCombo1->currentText()](PrintDocument &doc) {
                                   PriceSheet::Draw(doc, company, level, headings, rows, widths);
                               });
}

void frmPriceSheet::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // A minimized window keeps its last layout.
    if (isMinimized())
        return;
    const int w = Twips::InnerWidth(this), h = Twips::InnerHeight(this);
    // The grid starts below the combo row and leaves room for the buttons. With an inner height of
    // 6500 it is 5150 high and ends at 5750, and the buttons start at 6075. The minimum of 300
    // keeps its size positive in a very small window.
    Twips::SetGeometry(vsFlexGrid1, 100, 600, std::max(w - 200, 300), std::max(h - 1350, 300));
    for (QPushButton *b : Command1)
        Twips::SetTop(b, h - 425);
}

void frmPriceSheet::closeEvent(QCloseEvent *e) {
    MousePointer::ResetBusyCursor();
    e->accept();
}
