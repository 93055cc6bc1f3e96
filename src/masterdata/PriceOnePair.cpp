#include "masterdata/PriceOnePair.h"
#include "data/MSAccessLayerKVTLookups.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/EditorWindows.h"
#include "masterdata/FieldUtilities.h"
#include "platform/Currency.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shared/BoundGrid.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/TypeOverBox.h"
#include "shared/sFormUtils.h"

PriceOnePair *PriceOnePair::s_instance = nullptr;

PriceOnePair *PriceOnePair::Instance() {
    if (!s_instance)
        s_instance = new PriceOnePair();
    return s_instance;
}

PriceOnePair::PriceOnePair() : QDialog(nullptr) {
    setObjectName(QStringLiteral("PriceOnePair"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Price One Zone Pair"));
    Twips::MakeRoomForCaption(this);
    setModal(false);
    Twips::SetWidth(this, 4800);
    Twips::SetHeight(this, 3300);
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setFont(bold);
        Twips::SetGeometry(Label1[i], 200, 150 + i * 350, 4400, 300);
    }
    const char *labels[2] = {"Base Service Fee:", "Extra Leg Fee:"};
    QLabel *captions[2];
    for (int i = 0; i < 2; ++i) {
        auto *label = captions[i] = new QLabel(QString::fromLatin1(labels[i]), this);
        Twips::SetGeometry(label, 200, 1350 + i * 450, 1800, 300);
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        TypeOverBox::Install(Text1[i]);
        Twips::SetGeometry(Text1[i], 2100, 1300 + i * 450, 2000, 375);
        sFormUtils::KeepFieldWidth(Text1[i], sFormUtils::ReadableChars);
    }
    const char *buttons[2] = {"Accept", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(buttons[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Twips::SetGeometry(Command1[i], 900 + i * 1700, 2400, 1300, 450);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[0]->setDefault(true);
    Command1[1]->setAutoDefault(false);
    sFormUtils::KeepColumnsApart({{captions[0], captions[1]}, {Text1[0], Text1[1]}}, 100);
    sFormUtils::GrowToHoldControls(this, 200);
}

PriceOnePair::~PriceOnePair() {
    if (s_instance == this)
        s_instance = nullptr;
}

QString PriceOnePair::FeeText(Currency Amount) {
    return Amount == Currency() ? QStringLiteral("Not in Database ")
                                : SharedFormats::PriceText(Amount) + QLatin1Char(' ');
}

void PriceOnePair::Launch(int32_t ZoneA, int32_t ZoneB, int32_t Priority, int32_t CallbackTag) {
    // One step at a time: an open dialog whose own step waits (its save) is
    // given the next pair once that step has returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance,
                                           [=] { Launch(ZoneA, ZoneB, Priority, CallbackTag); }))
        return;
    // Everything is read before the dialog opens or changes: fees that
    // could not be read are not "Not in Database", and an Accept of the one
    // typed would store 0 over the other. Without them it does not open.
    QString priority, zoneA, zoneB;
    Currency price, rtPrice;
    try {
        priority = FieldUtilities::GetPriorityName(Priority);
        zoneA = FieldUtilities::GetZoneName(ZoneA);
        zoneB = FieldUtilities::GetZoneName(ZoneB);
        MSAccessLayerKVT::GetZonePairPrice(price, rtPrice, ZoneA, ZoneB, Priority);
    } catch (const DataError &e) {
        BoundGrid::ReportDataError("The present price of this zone pair could not be read.", e);
        return;
    }
    PriceOnePair *w = Instance();
    w->ZoneA = ZoneA;
    w->ZoneB = ZoneB;
    w->Priority = Priority;
    w->CallbackTag = CallbackTag;
    w->Label1[0]->setText("Priority: " + priority);
    w->Label1[1]->setText("Zone A: " + zoneA);
    w->Label1[2]->setText("Zone B: " + zoneB);
    w->Text1[0]->setText(FeeText(price));
    w->Text1[1]->setText(FeeText(rtPrice));
    sFormUtils::ShowInFront(w);
    // It opens in the base fee: what is typed as it opens is that fee.
    TypeOverBox::OpenIn(w->Text1[0]);
}

void PriceOnePair::Command1_Click(int Index) {
    if (Index == 0)
        Accept();
    else
        close();
}

void PriceOnePair::Accept() {
    // A box still saying the pair has no fee counts as none; any other
    // text must read as an amount ("1O.00" with a letter O is refused).
    const char *names[2] = {"Base Service Fee", "Extra Leg Fee"};
    Currency fees[2];
    for (int i = 0; i < 2; ++i) {
        const QString typed = Text1[i]->text();
        if (typed.trimmed() == FeeText(Currency()).trimmed())
            continue;
        const std::optional<Currency> fee = SHARED_StringUtilities::ReadMoney(typed);
        if (!fee) {
            EditorWindows::TellBadMoney(typed, QString::fromLatin1(names[i]), Text1[i]);
            return;
        }
        fees[i] = *fee;
    }
    const Currency price = fees[0], rtPrice = fees[1];
    if (price == Currency() && rtPrice == Currency()) {
        Dialogs::MsgBox(QStringLiteral("No prices entered, nothing done."), Msg::OKOnly);
        close();
        return;
    }
    try {
        // Find-or-create: a level or pair that another workstation adds at
        // the same moment is found, never made twice.
        const int32_t level = MSAccessLayerKVT::GetPriceLevelSerial(price, rtPrice, 1);
        const int32_t pair = MSAccessLayerKVT::GetZoneGridSerial(ZoneA, ZoneB, 1);
        MSAccessLayerKVT::SetZonePriceLevel(pair, Priority, level);
    } catch (const DataError &e) {
        // The dialog stays open with the typed fees, to try again or cancel.
        BoundGrid::ReportDataError("The price was not saved.", e);
        return;
    }
    if (EditJobLink::PriceZonePairComplete)
        EditJobLink::PriceZonePairComplete(CallbackTag);
    close();
}
