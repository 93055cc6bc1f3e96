/*
 * Edits the list of default sales items in a single window and stores it as numbered settings.
 * Loading turns each used slot into a grid row and looks up the item's name and description;
 * accepting writes the rows back from slot 0 upwards, so gaps between slots close. Items chosen
 * elsewhere arrive through AddSalesItemToOpen, which passes them to the open window. A file-level
 * pointer names that window and must be cleared whenever it goes, or later calls would reach a
 * deleted one.
 */
#include "masterdata/frmEditPriceDefaults.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/sfrmCalcC2.h"
#include "masterdata/EditorWindows.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/SharedFormats.h"
#include "shared/sFormUtils.h"
#include "shared/sWebBrowserCode.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Null while no window is open; cleared by Unload and again by the destructor, whichever comes
// first.
frmEditPriceDefaults *g_defaults = nullptr;
// AddSalesItem joins its texts in this order and LoadDefaults lists the headings in it, so a new
// order has to be made in all three places.
constexpr int ColName = 0, ColDescription = 1, ColSerial = 2, ColQuantity = 3;
constexpr int16_t Slots = 10;

QString TooManyItemsMessage(const QString &name) {
    return "The job defaults hold at most " + QString::number(Slots) + " sales items, so \"" +
           name + "\" was not added.  Remove an item first to add another.";
}

// A number read from the start of a text, written back as plain text
// ("2", "1.5"; "0" for a text without a number).
QString LeadingNumberText(const QString &text) {
    return Currency::FromDouble(SharedFormats::Val(text)).ToString();
}
} // namespace

frmEditPriceDefaults *frmEditPriceDefaults::Instance() {
    return EditorWindows::MadeAndRead<frmEditPriceDefaults>(
        g_defaults, [] { return new frmEditPriceDefaults; }, &frmEditPriceDefaults::Load);
}

// Unlike Instance, this makes no window: null tells the caller that it has closed.
frmEditPriceDefaults *frmEditPriceDefaults::Current() {
    return g_defaults;
}

void frmEditPriceDefaults::ShowWindow() {
    // Asked again while its own save waits: shown once the save is over,
    // opened anew when the save closed it.
    if (GivenUpStep::OpensAfterWaitingStep(g_defaults, &ShowWindow))
        return;
    frmEditPriceDefaults *w = Instance();
    w->show();
    w->raise();
}

void frmEditPriceDefaults::AddSalesItemToOpen(const QString &Name, const QString &Description,
                                              int32_t SerialNumber) {
    // The lambda copies the texts and the number, since the call may be held until after the
    // caller's own strings are gone.
    EditorWindows::CallInto<frmEditPriceDefaults>(
        g_defaults, &Current,
        "\"" + Name + "\" was not added to the Job Default Sales Items: that window has closed.",
        [=](frmEditPriceDefaults *w) { w->AddSalesItem(Name, Description, SerialNumber); });
}

frmEditPriceDefaults::frmEditPriceDefaults() : QDialog(nullptr) {
    setObjectName("frmEditPriceDefaults");
    setWindowTitle("Job Default Sales Items");
    // Closing deletes the window, so nothing may use it after Unload.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    vsfgSalesItemDefaults = new Grid(this);
    vsfgSalesItemDefaults->setObjectName("vsfgSalesItemDefaults");
    auto button = [&](QPushButton *&member, const char *name, const char *caption) {
        member = new QPushButton(caption, this);
        member->setObjectName(name);
        Twips::KeepTextRoom(member);
    };
    button(cmdAdd, "cmdAdd", "&Add");
    button(cmdRemove, "cmdRemove", "&Remove");
    button(cmdAccept, "cmdAccept", "Accept");
    button(cmdCancel, "cmdCancel", "Cancel");
    cmdAccept->setDefault(true);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(vsfgSalesItemDefaults, &Grid::BeforeEdit, this, [this](int row, int col, bool *cancel) {
        vsfgSalesItemDefaults_BeforeEdit(row, col, cancel);
    });
    connect(vsfgSalesItemDefaults, &Grid::RowColChange, this, [this] { UpdateButtons(); });
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdRemove})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : {cmdAccept, cmdCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vsfgSalesItemDefaults);
    layout->addLayout(buttons);
    resize(520, 320);

    sFormUtils::SetupGrid(vsfgSalesItemDefaults, true, false);
}

void frmEditPriceDefaults::Load() {
    // Comes first because it creates the four columns; the serial column cannot be hidden before
    // it exists.
    LoadDefaults();
    vsfgSalesItemDefaults->SetColHidden(ColSerial, true);
    UpdateButtons();
    FormUtilsShared::CenterForm(this);
}

frmEditPriceDefaults::~frmEditPriceDefaults() {
    // Unload may have let go of this window already and a new one may have opened since; the test
    // keeps the late destructor from clearing the newer pointer.
    if (g_defaults == this)
        g_defaults = nullptr;
}

void frmEditPriceDefaults::Unload() {
    // Cleared before closing, because Qt deletes a closed window only later; a request in between
    // then opens a new window instead of finding this one.
    if (g_defaults == this)
        g_defaults = nullptr;
    // Hidden first, so that closing does not come back here as a Cancel.
    hide();
    close();
}

void frmEditPriceDefaults::LoadDefaults() {
    FormUtilsShared::ScopedWaitWindow wait("Loading Defaults");
    Grid *grid = vsfgSalesItemDefaults;
    grid->SetCols(4);
    const char *headers[] = {"Name", "Description", "SerialNumber", "Quantity"};
    for (int c = 0; c < 4; ++c)
        grid->SetTextMatrix(0, c, headers[c]);
    for (int16_t i = 0; i < Slots; ++i) {
        const double item = SharedFormats::Val(sfrmCalcC2::GetDefault("SALESITEM", i));
        // The range is tested before the cast, as converting a double too large for int32_t is
        // undefined. A stored "12" gives 12, while an empty text, "0" or a negative number gives
        // 0, which marks the slot as unused.
        const int32_t n = item >= 1 && item <= 2147483647.0 ? int32_t(std::nearbyint(item)) : 0;
        if (n <= 0)
            continue;
        grid->AddItem(QString());
        const int row = grid->Rows() - 1;
        grid->SetTextMatrix(row, ColSerial, QString::number(n));
        grid->SetTextMatrix(row, ColQuantity,
                            LeadingNumberText(sfrmCalcC2::GetDefault("SALESQTY", i)));
        Recordset rs;
        MSAccessLayerShared::OpenLinkedRS(
            rs, "Select Name, Description  from SalesItem WHERE SerialNumber = ?",
            {Value::Long(n)});
        // An item that no longer exists still gets a row with its number, so the user can see and
        // remove it; if left there, Accept stores it again.
        if (rs.Eof()) {
            grid->SetTextMatrix(row, ColName, "Item " + QString::number(n));
            grid->SetTextMatrix(row, ColDescription, "Not Found!");
        } else {
            grid->SetTextMatrix(row, ColName, sWebBrowserCode::NullToEmpty(rs.Field("Name")));
            grid->SetTextMatrix(row, ColDescription,
                                sWebBrowserCode::NullToEmpty(rs.Field("Description")));
        }
        rs.Close();
    }
    grid->AutoSize(0, grid->Cols() - 1);
}

void frmEditPriceDefaults::UpdateButtons() {
    cmdRemove->setEnabled(vsfgSalesItemDefaults->Row() > 0);
    // The count includes the heading: 10 rows mean nine items and room for one more, 11 rows mean
    // the list is full.
    cmdAdd->setEnabled(vsfgSalesItemDefaults->Rows() <= 10);
}

// Name and description come from the sales item's record, so only the quantity can be typed.
void frmEditPriceDefaults::vsfgSalesItemDefaults_BeforeEdit(int, int Col, bool *Cancel) {
    if (Col != ColQuantity)
        *Cancel = true;
}

void frmEditPriceDefaults::AddSalesItem(const QString &Name, const QString &Description,
                                        int32_t SerialNumber) {
    // The search may still hand over an item once the list is full (a new
    // item saved from it, or a search opened before the tenth was added).
    if (vsfgSalesItemDefaults->Rows() - vsfgSalesItemDefaults->FixedRows() >= Slots) {
        Dialogs::MsgBox(TooManyItemsMessage(Name), Msg::OKOnly | Msg::Exclamation);
        return;
    }
    // Three texts for four columns: the quantity stays empty, and is stored as "0" if nothing is
    // typed before Accept.
    vsfgSalesItemDefaults->AddItem(Name + "\t" + Description + "\t" +
                                   QString::number(SerialNumber));
    vsfgSalesItemDefaults->SetRow(vsfgSalesItemDefaults->Rows() - 1);
    UpdateButtons();
}

void frmEditPriceDefaults::cmdAdd_Click() {
    vsfgSalesItemDefaults->setFocus();
    // Nothing is added here; the search hands its choice back later through AddSalesItemToOpen.
    EditorWindows::OpenSearch(120, 15, 0);
}

void frmEditPriceDefaults::cmdRemove_Click() {
    const int row = vsfgSalesItemDefaults->Row();
    // Row 0 is the heading and must stay.
    if (row > 0)
        vsfgSalesItemDefaults->RemoveItem(row);
    UpdateButtons();
    vsfgSalesItemDefaults->setFocus();
}

void frmEditPriceDefaults::cmdAccept_Click() {
    int16_t k = 0;
    Grid *grid = vsfgSalesItemDefaults;
    // Refuses the whole save rather than dropping the rows past the tenth unseen; the message
    // names the last row.
    if (grid->Rows() - grid->FixedRows() > Slots) {
        Dialogs::MsgBox(TooManyItemsMessage(grid->TextMatrix(grid->Rows() - 1, ColName)),
                        Msg::OKOnly | Msg::Exclamation);
        return;
    }
    // Every slot in one write: a failure midway never leaves the defaults
    // half rewritten.
    std::vector<sfrmCalcC2::Setting> settings;
    // Rows are numbered into slots without gaps: if slots 0 and 2 were filled at loading, their
    // rows are now written to slots 0 and 1.
    for (int r = grid->FixedRows(); r < grid->Rows() && k < Slots; ++r, ++k) {
        settings.push_back({grid->TextMatrix(r, ColSerial), "SALESITEM", k});
        settings.push_back({LeadingNumberText(grid->TextMatrix(r, ColQuantity)), "SALESQTY", k});
    }
    // Unused slots get item "0", which clears what an earlier, longer list left there. Their
    // quantities can stay, because LoadDefaults reads a quantity only for a slot with an item.
    for (int16_t slot = k; slot < Slots; ++slot)
        settings.push_back({"0", "SALESITEM", slot});
    // The window closes only when the save succeeds; otherwise it stays open with its rows as they
    // are.
    if (EditorWindows::SaveOrTell(this, "default sales item list",
                                  [&settings] { sfrmCalcC2::SetDefaults(settings); }))
        Unload();
}

// Closes without writing, so the stored defaults stay as they were. The dialog's reject, which
// Escape triggers, ends here as well.
void frmEditPriceDefaults::cmdCancel_Click() {
    Unload();
}
