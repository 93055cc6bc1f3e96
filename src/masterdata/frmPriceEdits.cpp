#include "masterdata/frmPriceEdits.h"
#include "data/MSAccessLayerKVTLookups.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "masterdata/EditorWindows.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/BoundGrid.h"
#include "shared/GivenUpStep.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedFormats.h"
#include "shared/WindowKeys.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <set>
#include <utility>

frmPriceEdits *frmPriceEdits::s_instance = nullptr;

namespace {
enum PriceCol {
    ColPriority = 0,
    ColName = 1,
    ColBase = 2,
    ColLeg = 3,
    ColMark = 4,
    ColCopyBase = 5,
    ColCopyLeg = 6
};
const QString SelectBothZones = QStringLiteral("Select both zones first");
const QString NotSaved = QStringLiteral("The prices of this zone pair were not saved.");

// The name of the zone a list's current row stands on.
QString ZoneName(const Grid *list) {
    return list->TextMatrix(list->Row(), 1);
}

// The amount a price cell holds; blank is 0.
bool CellAmount(const QString &text, Currency &amount) {
    amount = Currency();
    return text.trimmed().isEmpty() || SharedFormats::ReadCurrency(text, amount);
}
Currency CellAmount(const QString &text) {
    Currency amount;
    CellAmount(text, amount);
    return amount;
}
QString Seconds(const QElapsedTimer &timer) {
    return QString::number(timer.nsecsElapsed() / 1e9);
}
} // namespace

frmPriceEdits *frmPriceEdits::Instance() {
    if (!s_instance) {
        s_instance = new frmPriceEdits();
        // Read as a step of the window's own: while the read waits on a
        // held file, the window is taken, and a second show waits for it.
        WindowSteps::Running load(s_instance);
        s_instance->Form_Load();
    }
    return s_instance;
}

void frmPriceEdits::Launch() {
    // One step at a time: while the open window's own step waits (its
    // first read, a save), the show runs once that step has returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, &Launch))
        return;
    frmPriceEdits *w = Instance();
    EditorWindows::ShowWhenRead(w, w->m_listsRead);
}

frmPriceEdits::frmPriceEdits() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmPriceEdits"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edit Prices for Zone Pairs"));
    Twips::SetWidth(this, 10500);
    Twips::SetHeight(this, 6000);
    auto makeGrid = [this](const char *name) {
        auto *g = new Grid(this);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };
    vsfgFromZone = makeGrid("vsfgFromZone");
    vsfgToZone = makeGrid("vsfgToZone");
    vsfgPrice = makeGrid("vsfgPrice");
    const char *captions[4] = {"Close Window", "Cancel Changes", "&Copy Prices", "&Paste Prices"};
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Twips::SetGeometry(Command1[i], 100 + i * 1800, 0, 1700, 375);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    lblPairNotRead =
        new QLabel(QStringLiteral("The prices of this zone pair could not be read."), this);
    lblPairNotRead->setObjectName(QStringLiteral("lblPairNotRead"));
    lblPairNotRead->setWordWrap(true);
    lblPairNotRead->hide();
    Command1[0]->setDefault(true);
    WindowKeys::SetDefaultButton(this, Command1[0]); // Esc has its own keyPressEvent
    for (int i = 1; i < 4; ++i)
        Command1[i]->setEnabled(false);
    sFormUtils::KeepRowApart({Command1[0], Command1[1], Command1[2], Command1[3]}, 100);
    sFormUtils::GrowToHoldControls(this, 100, {Command1[3]});

    connect(vsfgFromZone, &Grid::RowColChange, this, [this] { ZoneChanged(vsfgFromZone); });
    connect(vsfgToZone, &Grid::RowColChange, this, [this] { ZoneChanged(vsfgToZone); });
    for (Grid *list : {vsfgFromZone, vsfgToZone})
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list] { ZoneSelectionChanged(list); });
    connect(vsfgPrice, &Grid::BeforeEdit, this, &frmPriceEdits::PriceBeforeEdit);
    connect(vsfgPrice, &Grid::ValidateEdit, this, &frmPriceEdits::PriceValidateEdit);
    connect(vsfgPrice, &Grid::AfterEdit, this, &frmPriceEdits::PriceAfterEdit);
}

frmPriceEdits::~frmPriceEdits() {
    if (s_instance == this)
        s_instance = nullptr;
}

void frmPriceEdits::Form_Load() {
    QElapsedTimer timer;
    timer.start();
    sFormUtils::SetupGrid(vsfgFromZone, false, false);
    sFormUtils::SetupGrid(vsfgToZone, false, false);
    sFormUtils::SetupGrid(vsfgPrice, true, false);

    std::vector<std::pair<QString, QString>> zones, priorities;
    try {
        Recordset rs;
        MSAccessLayerShared::OpenLinkedRS(rs,
                                          "Select SerialNumber, Name from ZoneName order by Name",
                                          {}, false, false, true, false);
        for (; !rs.Eof(); rs.MoveNext())
            zones.emplace_back(MSAccessLayerShared::NullToZero(rs.Field("SerialNumber")).ToText(),
                               MSAccessLayerShared::NullToEmptyString(rs.Field("Name")).ToText());
        rs.Close();
        MSAccessLayerShared::OpenLinkedRS(
            rs,
            "Select SerialNumber, Name FROM Priority WHERE SerialNumber <> 0 ORDER BY ListOrder",
            {}, false, false, true, false);
        for (; !rs.Eof(); rs.MoveNext())
            priorities.emplace_back(
                MSAccessLayerShared::NullToZero(rs.Field("SerialNumber")).ToText(),
                MSAccessLayerShared::NullToEmptyString(rs.Field("Name")).ToText());
        m_listsRead = true;
    } catch (const DataError &e) {
        BoundGrid::ReportDataError(QStringLiteral("The zones and priorities could not be read."),
                                   e);
    }

    for (Grid *list : {vsfgFromZone, vsfgToZone}) {
        list->SetCols(2);
        list->SetRows(1 + int(zones.size()));
        for (int r = 0; r < int(zones.size()); ++r) {
            list->SetTextMatrix(r + 1, 0, zones[r].first);
            list->SetTextMatrix(r + 1, 1, zones[r].second);
        }
        list->SetColHidden(0, true);
    }
    vsfgFromZone->SetTextMatrix(0, 1, QStringLiteral("From Destination"));
    vsfgToZone->SetTextMatrix(0, 1, QStringLiteral("To Destination"));
    for (Grid *list : {vsfgFromZone, vsfgToZone})
        if (list->Rows() > 1) {
            list->SetRow(1);
            list->SetCol(1);
        }

    vsfgPrice->SetCols(7);
    vsfgPrice->SetRows(1 + int(priorities.size()));
    for (int r = 0; r < int(priorities.size()); ++r) {
        vsfgPrice->SetTextMatrix(r + 1, ColPriority, priorities[r].first);
        vsfgPrice->SetTextMatrix(r + 1, ColName, priorities[r].second);
    }
    for (int c : {ColPriority, ColMark, ColCopyBase, ColCopyLeg})
        vsfgPrice->SetColHidden(c, true);
    vsfgPrice->SetTextMatrix(0, ColName, QStringLiteral("Priority"));
    vsfgPrice->SetTextMatrix(0, ColBase, QStringLiteral("Base Price"));
    vsfgPrice->SetTextMatrix(0, ColLeg, QStringLiteral("RT/Extra Leg"));
    for (int c : {ColBase, ColLeg})
        vsfgPrice->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    vsfgPrice->AutoSize(0, 6);

    FillGrid();
    m_loading = false;
    SHARED_DebugLogModule::LogMessage("frmPriceEdits.Load = " + Seconds(timer));
}

int32_t frmPriceEdits::SelectedZone(const Grid *list) {
    const int row = list->Row();
    if (row < 1 || row >= list->Rows())
        return 0;
    return list->TextMatrix(row, 0).toInt();
}

bool frmPriceEdits::HasMarks() const {
    for (int r = 1; r < vsfgPrice->Rows(); ++r)
        if (vsfgPrice->TextMatrix(r, ColMark) == QLatin1String("1"))
            return true;
    return false;
}

std::array<Currency, 2> frmPriceEdits::RowPrices(int row) const {
    return {CellAmount(vsfgPrice->TextMatrix(row, ColBase)),
            CellAmount(vsfgPrice->TextMatrix(row, ColLeg))};
}

// Only a row whose prices differ from those read is written, so an entry
// that changed nothing never puts back a price another workstation changed.
void frmPriceEdits::MarkRow(int row) {
    const bool changed = RowPrices(row) != m_read[row].shown;
    vsfgPrice->SetTextMatrix(row, ColMark, changed ? QStringLiteral("1") : QString());
    Command1[1]->setEnabled(HasMarks());
}

std::vector<std::array<Value, 2>> frmPriceEdits::ReadPrices(int32_t from, int32_t to) const {
    std::vector<std::array<Value, 2>> prices(vsfgPrice->Rows());
    const int32_t pair = MSAccessLayerKVT::GetZoneGridSerial(from, to, 0);
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs,
                                      "Select Z.ZoneGrid, Z.Priority, P.Price, P.RTPrice"
                                      " from ZonePriorityPrice Z LEFT JOIN PriceLevel P"
                                      " ON Z.PriceLevel = P.SerialNumber"
                                      " WHERE Z.ZoneGrid = ?",
                                      {Value::Long(pair)}, false, false, true, true);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString priority = MSAccessLayerShared::NullToZero(rs.Field("Priority")).ToText();
        for (int r = 1; r < vsfgPrice->Rows(); ++r)
            if (vsfgPrice->TextMatrix(r, ColPriority) == priority) {
                prices[r] = {rs.Field("Price"), rs.Field("RTPrice")};
                break;
            }
    }
    return prices;
}

void frmPriceEdits::FillGrid() {
    ShowSelectedPair(false);
}

void frmPriceEdits::ShowSelectedPair(bool moving) {
    QElapsedTimer timer;
    timer.start();
    const int32_t from = SelectedZone(vsfgFromZone), to = SelectedZone(vsfgToZone);
    // The prices are read whole before the grid changes.
    std::vector<std::array<Value, 2>> prices(vsfgPrice->Rows());
    bool unread = false;
    if (from != 0 && to != 0) {
        try {
            prices = ReadPrices(from, to);
        } catch (const DataError &e) {
            if (moving) {
                // The lists go back to the pair the grid shows, so a click
                // on the new pair again reads it.
                GiveUpMove(e, false);
                return;
            }
            unread = true;
            BoundGrid::ReportDataError(lblPairNotRead->text(), e);
        }
    }
    Command1[1]->setEnabled(false);
    m_fromZone = from;
    m_toZone = to;
    m_fromRow = vsfgFromZone->Row();
    m_toRow = vsfgToZone->Row();
    m_read.assign(vsfgPrice->Rows(), ReadRow{});
    vsfgPrice->SetRedraw(false);
    for (int r = 1; r < vsfgPrice->Rows(); ++r) {
        vsfgPrice->SetTextMatrix(r, ColMark, QString());
        for (int i = 0; i < 2; ++i) {
            const Value &price = prices[r][i];
            m_read[r].stored[i] = MSAccessLayerShared::NullToZero(price).ToCurrency();
            vsfgPrice->SetTextMatrix(r, i == 0 ? ColBase : ColLeg,
                                     !price.IsNull() && price.ToCurrency() != Currency()
                                         ? SharedFormats::PriceText(price.ToCurrency())
                                         : QString());
        }
        m_read[r].shown = RowPrices(r);
    }
    vsfgPrice->SetRedraw(true);
    if (from != 0 && to != 0)
        Command1[2]->setEnabled(true);
    if (unread != m_pairUnread) {
        m_pairUnread = unread;
        lblPairNotRead->setVisible(unread);
        PlaceControls();
    }
    SHARED_DebugLogModule::LogMessage("frmPriceEdits.FillGrid = " + Seconds(timer));
}

void frmPriceEdits::StoreMarkedRows() {
    if (m_fromZone == 0 || m_toZone == 0)
        return;
    // The pair is made even when no price was edited, so a pair once
    // visited has its row.
    const int32_t pair = MSAccessLayerKVT::GetZoneGridSerial(m_fromZone, m_toZone, 1);
    for (int r = 1; r < vsfgPrice->Rows(); ++r) {
        if (vsfgPrice->TextMatrix(r, ColMark) != QLatin1String("1"))
            continue;
        const std::array<Currency, 2> shown = RowPrices(r);
        // The display keeps two places: an amount not changed goes back
        // as it was read.
        std::array<Currency, 2> prices = shown;
        for (int i = 0; i < 2; ++i)
            if (shown[i] == m_read[r].shown[i])
                prices[i] = m_read[r].stored[i];
        const int32_t level = MSAccessLayerKVT::GetPriceLevelSerial(prices[0], prices[1], 1);
        MSAccessLayerKVT::SetZonePriceLevel(pair, vsfgPrice->TextMatrix(r, ColPriority).toInt(),
                                            level);
        // Stored: a later write of the pair (an exit another window
        // refused) leaves the row alone.
        m_read[r] = {shown, prices};
        vsfgPrice->SetTextMatrix(r, ColMark, QString());
    }
    Command1[1]->setEnabled(false);
}

bool frmPriceEdits::WriteGrid() {
    try {
        StoreMarkedRows();
    } catch (const DataError &e) {
        BoundGrid::ReportDataError(NotSaved, e);
        return false;
    }
    return true;
}

void frmPriceEdits::ZoneChanged(Grid *list) {
    if (!isVisible() || m_loading || m_restoring)
        return;
    const int shownRow = list == vsfgFromZone ? m_fromRow : m_toRow;
    if (list->Row() == shownRow)
        return; // only the column moved
    const bool typed = HasMarks();
    try {
        StoreMarkedRows();
    } catch (const DataError &e) {
        // The edits stay on the screen with their pair, to be saved later.
        GiveUpMove(e, typed);
        return;
    }
    ShowSelectedPair(true);
}

void frmPriceEdits::GiveUpMove(const DataError &e, bool typed) {
    const QString pair = ZoneName(vsfgFromZone) + " to " + ZoneName(vsfgToZone);
    PutListsBack();
    // With no edits, what stopped is only the move to the other pair.
    if (typed)
        BoundGrid::ReportDataError(NotSaved, e);
    else
        GivenUpStep::TellNotDone("Show the prices of " + pair, e);
}

// A click makes its row current first and highlights it after: when the
// move that the current row began was given up and the lists were put back,
// the click's highlight would show a pair whose prices the grid does not
// hold, and a price then typed would go to the pair shown before.
void frmPriceEdits::ZoneSelectionChanged(Grid *list) {
    if (m_loading || m_restoring)
        return;
    if (list->Row() != (list == vsfgFromZone ? m_fromRow : m_toRow))
        return; // a move under way: its own step decides where the lists stand
    PutListsBack();
}

void frmPriceEdits::PutListsBack() {
    const QScopedValueRollback restoring(m_restoring, true);
    for (auto [list, row] : {std::pair(vsfgFromZone, m_fromRow), std::pair(vsfgToZone, m_toRow)}) {
        if (row < list->FixedRows() || row >= list->Rows())
            continue;
        std::set<int> highlighted;
        for (const QModelIndex &i : list->selectionModel()->selectedIndexes())
            highlighted.insert(i.row());
        if (list->Row() != row || highlighted != std::set<int>{list->ModelRow(row)})
            list->SetRow(row); // the current row again highlights its whole row
    }
}

void frmPriceEdits::PriceBeforeEdit(int row, int col, bool *cancel) {
    Q_UNUSED(row);
    if (col != ColBase && col != ColLeg) {
        *cancel = true;
        return;
    }
    if (m_fromZone == 0 || m_toZone == 0) {
        // Prices without a pair could never be stored.
        *cancel = true;
        Dialogs::MsgBox(SelectBothZones, Msg::OKOnly | Msg::Exclamation);
        return;
    }
    if (!PairRead()) {
        *cancel = true;
        return;
    }
    m_editBefore = vsfgPrice->TextMatrix(row, col);
}

bool frmPriceEdits::PairRead() {
    if (m_pairUnread)
        FillGrid();
    return !m_pairUnread;
}

bool frmPriceEdits::RefuseAmount(int col, const QString &text) {
    Currency amount;
    if (CellAmount(text, amount))
        return false;
    Dialogs::MsgBox(QString("The %1 column takes an amount of money, such as 12.50.")
                        .arg(vsfgPrice->TextMatrix(0, col)),
                    Msg::OKOnly | Msg::Exclamation);
    return true;
}

// A typed price that is no amount keeps its editor open for correction.
void frmPriceEdits::PriceValidateEdit(int row, int col, QString *text, bool *cancel) {
    Q_UNUSED(row);
    if ((col == ColBase || col == ColLeg) && RefuseAmount(col, *text))
        *cancel = true;
}

void frmPriceEdits::PriceAfterEdit(int row, int col) {
    if (col != ColBase && col != ColLeg)
        return;
    const QString text = vsfgPrice->TextMatrix(row, col);
    if (text == m_editBefore)
        return; // given up (Esc, a refused text) or left as it was
    Currency amount;
    if (!CellAmount(text, amount)) {
        RefuseAmount(col, text);
        vsfgPrice->SetTextMatrix(row, col, m_editBefore);
        return;
    }
    vsfgPrice->SetTextMatrix(row, col, SharedFormats::PriceText(amount));
    MarkRow(row);
}

void frmPriceEdits::Command1_Click(int Index) {
    switch (Index) {
    case 0:
        close();
        break;
    case 1:
        if (Dialogs::MsgBox(
                QStringLiteral("Are you sure you wish to cancel the edits to this Zone Pair?"),
                Msg::YesNo | Msg::Question | Msg::DefaultButton2,
                QStringLiteral("Cancel Edits to Zone Pair")) == Msg::Yes)
            FillGrid();
        break;
    case 2:
        if (!PairRead())
            break;
        for (int r = 1; r < vsfgPrice->Rows(); ++r) {
            vsfgPrice->SetTextMatrix(r, ColCopyBase,
                                     CellAmount(vsfgPrice->TextMatrix(r, ColBase)).ToString());
            vsfgPrice->SetTextMatrix(r, ColCopyLeg,
                                     CellAmount(vsfgPrice->TextMatrix(r, ColLeg)).ToString());
        }
        Command1[3]->setEnabled(true);
        break;
    case 3: {
        if (m_fromZone == 0 || m_toZone == 0) {
            Dialogs::MsgBox(SelectBothZones, Msg::OKOnly | Msg::Exclamation);
            break;
        }
        if (!PairRead())
            break;
        for (int r = 1; r < vsfgPrice->Rows(); ++r) {
            for (auto [from, to] :
                 {std::pair(ColCopyBase, ColBase), std::pair(ColCopyLeg, ColLeg)}) {
                const Currency copied = CellAmount(vsfgPrice->TextMatrix(r, from));
                if (copied == Currency() || copied == CellAmount(vsfgPrice->TextMatrix(r, to)))
                    continue;
                vsfgPrice->SetTextMatrix(r, to, SharedFormats::PriceText(copied));
            }
            MarkRow(r);
        }
        break;
    }
    default:
        break;
    }
}

// Esc is Cancel Changes while a row holds changed prices, so the edits it
// would drop are asked about and never written; with nothing changed
// Cancel Changes is disabled and Esc closes the window instead.
void frmPriceEdits::keyPressEvent(QKeyEvent *e) {
    if (e->key() != Qt::Key_Escape || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (Command1[1]->isEnabled())
        Command1[1]->click();
    else
        close();
}

void frmPriceEdits::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (isMinimized())
        return;
    PlaceControls();
}

void frmPriceEdits::PlaceControls() {
    const int w = Twips::InnerWidth(this), h = Twips::InnerHeight(this);
    const int listWidth = std::max(w / 4 - 50, 300), height = std::max(h - 700, 300);
    Twips::SetGeometry(vsfgFromZone, 100, 100, listWidth, height);
    Twips::SetGeometry(vsfgToZone, w / 4 + 200, 100, listWidth, height);
    const int priceWidth = std::max(w / 2 - 400, 600), priceLeft = (w / 4 + 100) * 2 + 100;
    // The note that the pair could not be read takes the foot of the
    // prices' column while it shows.
    int noteHeight = 0;
    if (m_pairUnread) {
        noteHeight = Twips::FromPixels(lblPairNotRead->heightForWidth(Twips::ToPixels(priceWidth)));
        Twips::SetGeometry(lblPairNotRead, priceLeft, 100 + height - noteHeight, priceWidth,
                           noteHeight);
        noteHeight += 50;
    }
    Twips::SetGeometry(vsfgPrice, priceLeft, 100, priceWidth, height - noteHeight);
    // The name takes the room the prices leave, but never less than its
    // widest text.
    vsfgPrice->AutoSize(ColName, ColName);
    vsfgPrice->SetColWidth(ColName, std::max({priceWidth - vsfgPrice->ColWidth(ColBase) -
                                                  vsfgPrice->ColWidth(ColLeg) - 400,
                                              300, vsfgPrice->ColWidth(ColName)}));
    for (QPushButton *b : Command1)
        Twips::SetTop(b, h - 425);
}

bool frmPriceEdits::QueryClose() {
    return WriteGrid() || !HasMarks() ||
           BoundGrid::CloseAnyway(QString(), QStringLiteral("the edits to this Zone Pair"));
}

void frmPriceEdits::CloseAsked() {
    m_closeAsked = true;
    close();
}

void frmPriceEdits::closeEvent(QCloseEvent *e) {
    if (!std::exchange(m_closeAsked, false) && !QueryClose()) {
        e->ignore();
        return;
    }
    MousePointer::ResetBusyCursor();
    e->accept();
}
