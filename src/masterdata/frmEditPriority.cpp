#include "masterdata/frmEditPriority.h"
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
#include "shared/HeldFileWait.h"
#include "shared/SharedFormats.h"
#include "shared/WindowKeys.h"
#include "shared/sFormUtils.h"

frmEditPriority *frmEditPriority::s_instance = nullptr;

namespace {
constexpr int16_t PricesDb = 104;
constexpr int16_t PriorityTable = 114;
const QColor Cyan(0x00, 0xFF, 0xFF); // &HFFFF00
} // namespace

frmEditPriority *frmEditPriority::Instance() {
    if (!s_instance) {
        s_instance = new frmEditPriority();
        // Read as a step of the window's own: while the read waits on a
        // held file, the window is taken, and a second show waits for it.
        WindowSteps::Running load(s_instance);
        s_instance->Form_Load();
    }
    return s_instance;
}

void frmEditPriority::ShowWindow() {
    // One step at a time: while the open window's own step waits (its
    // first read, a save), the show runs once that step has returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, &ShowWindow))
        return;
    frmEditPriority *w = Instance();
    EditorWindows::ShowWhenRead(w, w->m_listRead);
}

frmEditPriority::frmEditPriority() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmEditPriority"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Priority Setup"));
    Twips::SetWidth(this, 10000);
    Twips::SetHeight(this, 5000);
    vsFlexGrid1 = new Grid(this);
    vsFlexGrid1->setObjectName(QStringLiteral("vsFlexGrid1"));
    vsFlexGrid1->SetEditable(Grid::EditKbdMouse);
    Data1 = new BoundGrid(vsFlexGrid1, this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->SetSource(
        PricesDb,
        QStringLiteral("Select * from Priority where SerialNumber > 0 Order by ListOrder"),
        QStringLiteral("SerialNumber"), PriorityTable);
    // The times are spans after a job's release, read as hours and minutes
    // ("0:30"), not as clock times.
    for (const char *span : {"DispatchBy", "WarnBy", "DoneBy", "ConfirmBy"}) {
        Data1->SetColumnFormat(span, [](const Value &v) {
            return v.IsNull() ? QString() : SharedFormats::DurationText(v.ToDate());
        });
        Data1->SetColumnReader(
            span,
            [](const QString &text) -> std::optional<Value> {
                if (const auto day = SharedFormats::ReadDuration(text))
                    return Value::Date(*day);
                return std::nullopt;
            },
            QStringLiteral("hours and minutes, such as 0:30"));
    }
    const char *captions[5] = {"Accept", "&Close", "&Add New", "Move &Up", "Move &Down"};
    for (int i = 0; i < 5; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Twips::SetGeometry(Command1[i], 100 + i * 1400, 0, 1300, 375);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[0]->setVisible(false);
    WindowKeys::SetCancelButton(this, Command1[1]);
    sFormUtils::KeepRowApart({Command1[0], Command1[1], Command1[2], Command1[3], Command1[4]},
                             100);
    sFormUtils::GrowToHoldControls(this, 100, {Command1[4]});
    connect(vsFlexGrid1, &Grid::RowColChange, this, [this] {
        if (m_highlighted != vsFlexGrid1->Row()) {
            // The highlight follows the current row.
            if (m_highlighted >= 1 && m_highlighted < vsFlexGrid1->Rows())
                for (int c = 0; c < vsFlexGrid1->Cols(); ++c)
                    vsFlexGrid1->SetCellBackColor(m_highlighted, c, QColor());
            FormUtilsShared::HighlightGridRow(vsFlexGrid1);
            m_highlighted = vsFlexGrid1->Row();
        }
        SetButtons();
    });
}

frmEditPriority::~frmEditPriority() {
    if (s_instance == this)
        s_instance = nullptr;
}

void frmEditPriority::Form_Load() {
    FormUtilsShared::CenterForm(this);
    vsFlexGrid1->SetSelectionModeValue(Grid::SelByRow);
    vsFlexGrid1->SetAllowSelection(false);
    vsFlexGrid1->SetBackColorSel(Cyan);
    vsFlexGrid1->SetForeColorSel(vsFlexGrid1->ForeColor());
    Requery();
    if (vsFlexGrid1->Rows() > 1)
        vsFlexGrid1->SetRow(1);
    vsFlexGrid1->SetCol(2);
    FormUtilsShared::HighlightGridRow(vsFlexGrid1);
    m_highlighted = vsFlexGrid1->Row();
    SetButtons();
}

void frmEditPriority::Requery() {
    if (Data1->Refresh())
        m_listRead = true;
    m_highlighted = -1;
    if (vsFlexGrid1->Cols() < 5)
        return; // nothing read
    for (int c : {0, 1, 4})
        vsFlexGrid1->SetColHidden(c, true);
    // Every heading and value shows whole.
    vsFlexGrid1->AutoSize(0, vsFlexGrid1->Cols() - 1);
}

void frmEditPriority::SetButtons() {
    const int row = vsFlexGrid1->Row();
    Command1[4]->setEnabled(row >= 1 && row <= vsFlexGrid1->Rows() - 2);
    // The first two rows cannot move up.
    Command1[3]->setEnabled(row >= 3);
}

void frmEditPriority::Command1_Click(int Index) {
    switch (Index) {
    case 1:
        close();
        break;
    case 2:
        AddNew();
        break;
    case 3:
        Move(-1);
        break;
    case 4:
        Move(1);
        break;
    default:
        break;
    }
}

void frmEditPriority::AddNew() {
    // After the listed ones when they are numbered from 1 up; the numbers
    // come from the priority counter inside the row's write.
    const int16_t listOrder = int16_t(vsFlexGrid1->Rows());
    const int row = Data1->AddRow({{"ListOrder", Value::Integer(listOrder)}});
    if (row < 0)
        return;
    vsFlexGrid1->SetRow(row);
    vsFlexGrid1->SetCol(2);
    vsFlexGrid1->setFocus();
}

void frmEditPriority::Move(int step) {
    const int row = vsFlexGrid1->Row(), other = row + step;
    if (row < 1 || other < 1 || other >= vsFlexGrid1->Rows())
        return;
    vsFlexGrid1->SetRedraw(false);
    const Value serial = Data1->Field(row, "SerialNumber");
    // Both rows in one write, each taking its own change number: a move
    // that fails leaves both list orders as they were, never two priorities
    // sharing one by half a move.
    bool moved = false;
    {
        // A file held elsewhere is waited for with the wait window naming it.
        FormUtilsShared::HeldFileWaitShown waitShown;
        moved = GivenUpStep::Run(step < 0 ? "Move Up" : "Move Down", [&] {
            Data1->WriteFields({{other, "ListOrder", Data1->Field(row, "ListOrder")},
                                {row, "ListOrder", Data1->Field(other, "ListOrder")}});
        });
    }
    // A move given up leaves the list as it showed it: reading it again
    // would only wait once more on the file just given up.
    if (moved)
        Requery();
    const int at = Data1->RowOfKey(serial);
    if (at > 0)
        vsFlexGrid1->SetRow(at);
    vsFlexGrid1->SetCol(2);
    FormUtilsShared::HighlightGridRow(vsFlexGrid1);
    m_highlighted = vsFlexGrid1->Row();
    SetButtons();
    vsFlexGrid1->SetRedraw(true);
    vsFlexGrid1->setFocus();
}

void frmEditPriority::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (isMinimized())
        return;
    const int w = Twips::InnerWidth(this), h = Twips::InnerHeight(this);
    Twips::SetGeometry(vsFlexGrid1, 100, 100, std::max(w - 200, 600), std::max(h - 700, 600));
    for (QPushButton *b : Command1)
        Twips::SetTop(b, h - 425);
}
