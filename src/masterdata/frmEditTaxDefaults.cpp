#include "masterdata/frmEditTaxDefaults.h"
#include "data/sfrmCalcC2.h"
#include "masterdata/EditorWindows.h"
#include "masterdata/MasterDataInput.h"
#include "platform/Dialogs.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SharedFormats.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
frmEditTaxDefaults *g_tax = nullptr;
}

frmEditTaxDefaults *frmEditTaxDefaults::Instance() {
    return EditorWindows::MadeAndRead<frmEditTaxDefaults>(
        g_tax, [] { return new frmEditTaxDefaults; }, &frmEditTaxDefaults::LoadDefaults);
}

frmEditTaxDefaults *frmEditTaxDefaults::Current() {
    return g_tax;
}

void frmEditTaxDefaults::ShowWindow() {
    // Asked again while its own save waits: shown once the save is over,
    // opened anew when the save closed it.
    if (GivenUpStep::OpensAfterWaitingStep(g_tax, &ShowWindow))
        return;
    frmEditTaxDefaults *w = Instance();
    w->show();
    w->raise();
}

frmEditTaxDefaults::frmEditTaxDefaults() : QDialog(nullptr) {
    setObjectName("frmEditTaxDefaults");
    setWindowTitle("Tax Defaults");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    chkApplyTaxOnInvoice = new QCheckBox("Apply Tax On Invoice", this);
    chkApplyTaxOnInvoice->setObjectName("chkApplyTaxOnInvoice");
    txtTaxRate = new QLineEdit(this);
    txtTaxRate->setObjectName("txtTaxRate");
    txtTaxDescription = new QLineEdit(this);
    txtTaxDescription->setObjectName("txtTaxDescription");
    txtTaxDescription->setMaxLength(30);
    cmdAccept = new QPushButton("Accept", this);
    cmdAccept->setObjectName("cmdAccept");
    cmdAccept->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    auto *form = new QFormLayout;
    form->addRow(chkApplyTaxOnInvoice);
    form->addRow("Tax Rate", txtTaxRate);
    form->addRow("Tax Description", txtTaxDescription);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmEditTaxDefaults::LoadDefaults() {
    chkApplyTaxOnInvoice->setChecked(SharedFormats::Val(sfrmCalcC2::GetDefault("TaxOnInvoi")) != 0);
    m_loadedRate = sfrmCalcC2::GetDefault("TaxRate");
    txtTaxRate->setText(m_loadedRate);
    txtTaxDescription->setText(sfrmCalcC2::GetDefault("TaxLabel"));
    // A box narrower than its text shows it from the start, not its end.
    for (QLineEdit *box : {txtTaxRate, txtTaxDescription})
        box->setCursorPosition(0);
    // Centred at the size the layout gives the window, not the size it has
    // before its layout first runs.
    layout()->activate();
    FormUtilsShared::CenterForm(this);
}

frmEditTaxDefaults::~frmEditTaxDefaults() {
    if (g_tax == this)
        g_tax = nullptr;
}

void frmEditTaxDefaults::Unload() {
    if (g_tax == this)
        g_tax = nullptr;
    // Hidden first, so that closing does not come back here as a Cancel.
    hide();
    close();
}

void frmEditTaxDefaults::cmdAccept_Click() {
    // The invoice multiplies by the stored rate: a percentage typed without
    // its sign would tax a hundred times over, so it is refused.
    // The stored rate is rewritten only when it was edited, so a rate kept
    // with more digits than the box shows is never changed by a tick.
    const bool rateEdited = txtTaxRate->text() != m_loadedRate;
    const MasterDataInput::TaxRateEntry rate = MasterDataInput::ReadTaxRate(txtTaxRate->text());
    if (rateEdited && !rate.Ok) {
        Dialogs::MsgBox(rate.Message, Msg::OKOnly | Msg::Exclamation);
        SHARED_FieldUtilities::SafeSetFocus(txtTaxRate);
        return;
    }
    // The three in one write, so that no invoice is taxed by half a change.
    std::vector<sfrmCalcC2::Setting> settings = {
        {chkApplyTaxOnInvoice->isChecked() ? "1" : "0", "TaxOnInvoi", 0},
        {txtTaxDescription->text(), "TaxLabel", 0}};
    if (rateEdited)
        settings.push_back({rate.Stored, "TaxRate", 0});
    if (EditorWindows::SaveOrTell(this, "tax setup",
                                  [&settings] { sfrmCalcC2::SetDefaults(settings); }))
        Unload();
}

void frmEditTaxDefaults::cmdCancel_Click() {
    Unload();
}
