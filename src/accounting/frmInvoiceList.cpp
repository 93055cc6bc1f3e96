#include "accounting/frmInvoiceList.h"
#include "accounting/frmEditInvoice.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/GivenUpStep.h"
#include "shared/MousePointer.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

frmInvoiceList *frmInvoiceList::s_instance = nullptr;

namespace {
const char *const Headings[frmInvoiceList::ColumnCount] = {
    "Client",    "Invoice",      "Date",      "Total",        "UnPaid", "Payment",
    "Date Paid", "Check Number", "IsWeekPay", "ClientNumber", "Slot"};

QString CellText(int col, const Value &v) {
    if (v.IsNull())
        return QString();
    switch (col) {
    case frmInvoiceList::ColDate:
    case frmInvoiceList::ColDatePaid:
        return DayCount::ToDate(v.ToDate()).toString(QStringLiteral("MM/dd/yyyy"));
    case frmInvoiceList::ColTotal:
    case frmInvoiceList::ColPayment:
        return SharedFormats::CurrencyText(v.ToCurrency());
    case frmInvoiceList::ColUnPaid:
    case frmInvoiceList::ColIsWeekPay:
        return v.ToBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.ToText();
    }
}
} // namespace

frmInvoiceList::frmInvoiceList() {
    setObjectName(QStringLiteral("frmInvoiceList"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Invoice List"));
    Twips::SetWidth(this, 11000);
    Twips::SetHeight(this, 7000);
    auto frame = [this](QGroupBox *&f, const char *name, const char *title, int left) {
        f = new QGroupBox(QString::fromLatin1(title), this);
        f->setObjectName(QString::fromLatin1(name));
        Twips::SetGeometry(f, left, 120, 3400, 1080);
    };
    frame(frClient, "frClient", "Client Filter", 150);
    frame(frType, "frType", "Client Type Filter", 3700);
    frame(frDate, "frDate", "Date Filter", 7250);
    auto label = [](QLabel *&l, QWidget *parent, const char *name, const char *text, int left,
                    int top, int width) {
        l = new QLabel(QString::fromLatin1(text), parent);
        l->setObjectName(QString::fromLatin1(name));
        Twips::SetGeometry(l, left, top, width, 255);
    };
    label(lblFirst, frClient, "lblFirst", "First:", 120, 300, 800);
    label(lblClientStart, frClient, "lblClientStart", "", 950, 300, 2350);
    label(lblLast, frClient, "lblLast", "Last:", 120, 660, 800);
    label(lblClientEnd, frClient, "lblClientEnd", "", 950, 660, 2350);
    label(lblWeeklyCaption, frType, "lblWeeklyCaption", "Weekly:", 120, 300, 1000);
    label(lblWeekly, frType, "lblWeekly", "", 1200, 300, 1000);
    label(lblMonthlyCaption, frType, "lblMonthlyCaption", "Monthly:", 120, 660, 1000);
    label(lblMonthly, frType, "lblMonthly", "", 1200, 660, 1000);
    label(lblFromCaption, frDate, "lblFromCaption", "From:", 120, 300, 800);
    label(lblDateStart, frDate, "lblDateStart", "", 950, 300, 1500);
    label(lblThruCaption, frDate, "lblThruCaption", "Thru:", 120, 660, 800);
    label(lblDateEnd, frDate, "lblDateEnd", "", 950, 660, 1500);

    vsfgInvoices = new Grid(this);
    vsfgInvoices->setObjectName(QStringLiteral("vsfgInvoices"));
    sFormUtils::SetupGrid(vsfgInvoices, false, false);
    vsfgInvoices->SetExplorerBar(0); // sorting would tear the merged invoices apart
    vsfgInvoices->SetCols(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        vsfgInvoices->SetTextMatrix(0, c, QString::fromLatin1(Headings[c]));
    for (int c : {int(ColIsWeekPay), int(ColClientNumber), int(ColSlot)})
        vsfgInvoices->SetColHidden(c, true);
    // Every cell stands at the top of its row (a merged client, invoice,
    // date and total at the top of its rows), amounts and check numbers on
    // the right.
    for (int c = 0; c < ColumnCount; ++c)
        vsfgInvoices->SetColAlignment(c, Qt::AlignLeft | Qt::AlignTop);
    for (int c : {int(ColTotal), int(ColPayment), int(ColCheck)})
        vsfgInvoices->SetColAlignment(c, Qt::AlignRight | Qt::AlignTop);
    connect(vsfgInvoices, &Grid::DblClick, this, [this] { Command1_Click(0); });

    const char *captions[3] = {"Edit", "&Refresh", "Close"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Twips::SetWidth(Command1[i], 1200);
        Twips::SetHeight(Command1[i], 375);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[0]->setDefault(true);
}

frmInvoiceList::~frmInvoiceList() {
    if (s_instance == this)
        s_instance = nullptr;
}

void frmInvoiceList::closeEvent(QCloseEvent *e) {
    e->accept();
    if (s_instance == this)
        s_instance = nullptr;
}

void frmInvoiceList::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    sFormUtils::FillParentWidth(vsfgInvoices, 1320, 800);
    sFormUtils::ArrangeButtonRow({Command1[0], Command1[1], Command1[2]}, 500);
}

void frmInvoiceList::Open(const InvoiceListQuery::Filter &f) {
    // The filter of a list whose step waits (its Refresh reading a file
    // another workstation holds) is the one that step reads: the new one is
    // taken once that step has returned.
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, [f] {
            GivenUpStep::Run(QStringLiteral("Edit Payments"), [&] { Open(f); });
        }))
        return;
    // A window already open keeps its rows and labels until Refresh.
    const bool fresh = !s_instance;
    if (fresh)
        s_instance = new frmInvoiceList();
    s_instance->m_filter = f;
    if (fresh) {
        try {
            // The list's first read is a step of its own: while it waits,
            // nothing else changes the list.
            const WindowSteps::Running loading(s_instance);
            s_instance->LoadInvoiceList();
        } catch (const DataError &) {
            // Nothing could be listed (a file another workstation held until
            // the person gave up waiting): no empty window is left behind for
            // the next Open to show as it is.
            delete s_instance;
            throw;
        }
    }
    sFormUtils::ShowInFront(s_instance);
}

void frmInvoiceList::LaunchSingleClient(const QString &ClientNumber, const QString &FromDate,
                                        const QString &ThruDate) {
    InvoiceListQuery::Filter f;
    f.mode = InvoiceListQuery::SingleClient;
    f.ClientNumber = ClientNumber;
    f.FromDate = FromDate;
    f.ThruDate = ThruDate;
    Open(f);
}

void frmInvoiceList::LaunchLikeName(const QString &NamePrefix, const QString &FromDate,
                                    const QString &ThruDate) {
    InvoiceListQuery::Filter f;
    f.mode = InvoiceListQuery::LikeName;
    f.NamePrefix = NamePrefix;
    f.FromDate = FromDate;
    f.ThruDate = ThruDate;
    Open(f);
}

void frmInvoiceList::Launch(const QString &FirstName, const QString &LastName,
                            const QString &FromDate, const QString &ThruDate, int16_t IncludeWeekly,
                            int16_t IncludeMonthly) {
    InvoiceListQuery::Filter f;
    f.mode = InvoiceListQuery::NameRange;
    f.FirstName = FirstName;
    f.LastName = LastName;
    f.FromDate = FromDate;
    f.ThruDate = ThruDate;
    f.IncludeWeekly = IncludeWeekly;
    f.IncludeMonthly = IncludeMonthly;
    Open(f);
}

void frmInvoiceList::LoadInvoiceList() {
    MousePointer::BusyCursor busy;
    // The invoices are read before the list changes: a read given up
    // leaves the list and its labels as they were. The recordset holds its
    // rows once open.
    const bool badDate = InvoiceListQuery::BadDate(m_filter).has_value();
    Recordset rs;
    if (!badDate) {
        const InvoiceListQuery::Statement s = InvoiceListQuery::Build(m_filter);
        MSAccessLayerShared::OpenLinkedRS(rs, s.Sql, s.Params, false, false, true, true);
    }
    for (QLabel *l : {lblFirst, lblLast, lblClientStart, lblClientEnd, lblWeekly, lblMonthly,
                      lblDateStart, lblDateEnd})
        l->clear();
    vsfgInvoices->clearSpans();
    vsfgInvoices->SetRows(1);
    if (badDate) {
        Dialogs::MsgBox(SHARED_DateUtilities::BadDateMessage, Msg::OKOnly | Msg::Exclamation);
        return;
    }
    const InvoiceListQuery::Labels l = InvoiceListQuery::LabelsOf(m_filter);
    lblFirst->setText(l.First);
    lblLast->setText(l.Last);
    lblClientStart->setText(l.ClientStart);
    lblClientEnd->setText(l.ClientEnd);
    lblWeekly->setText(l.Weekly);
    lblMonthly->setText(l.Monthly);
    lblDateStart->setText(l.DateStart);
    lblDateEnd->setText(l.DateEnd);
    MakeRoomForTexts();

    vsfgInvoices->SetRedraw(false);
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = vsfgInvoices->Rows();
        vsfgInvoices->SetRows(r + 1);
        for (int c = 0; c < ColumnCount; ++c)
            vsfgInvoices->SetTextMatrix(r, c, CellText(c, rs.Field(c)));
    }
    rs.Close();
    MergeInvoiceCells();
    // Every column as wide as its heading and its widest text.
    vsfgInvoices->AutoSize(0, ColumnCount - 1);
    vsfgInvoices->SetRedraw(true);
    // The first row is current and marked from the first show on: the row
    // marked is the one Edit and Enter open.
    vsfgInvoices->SetRow(1);
}

void frmInvoiceList::MakeRoomForTexts() {
    // In each filter frame the values stand right of their captions, each
    // as wide as its text; the frames grow to hold them and keep apart,
    // and the window grows to hold the frames.
    const std::array<std::pair<QGroupBox *, std::array<QLabel *, 4>>, 3> frames = {{
        {frClient, {lblFirst, lblLast, lblClientStart, lblClientEnd}},
        {frType, {lblWeeklyCaption, lblMonthlyCaption, lblWeekly, lblMonthly}},
        {frDate, {lblFromCaption, lblThruCaption, lblDateStart, lblDateEnd}},
    }};
    for (const auto &[frame, labels] : frames) {
        for (QLabel *l : labels)
            Twips::FitToText(l);
        sFormUtils::KeepColumnsApart({{labels[0], labels[1]}, {labels[2], labels[3]}});
        sFormUtils::GrowToHoldControls(frame, 120, {labels.begin(), labels.end()});
    }
    sFormUtils::KeepColumnsApart({{frClient}, {frType}, {frDate}}, 150);
    sFormUtils::GrowToHoldControls(this, 150, {frClient, frType, frDate});
}

// The client's name once over its invoices, and an invoice's number, date
// and total once over its payments (never across two invoices).
void frmInvoiceList::MergeInvoiceCells() {
    const int rows = vsfgInvoices->Rows();
    auto same = [this](int a, int b, int col) {
        return vsfgInvoices->TextMatrix(a, col) == vsfgInvoices->TextMatrix(b, col);
    };
    for (int start = 1; start < rows;) {
        int end = start + 1;
        while (end < rows && same(start, end, ColClient) && same(start, end, ColClientNumber))
            ++end;
        if (end - start > 1)
            vsfgInvoices->SetCellSpan(start, ColClient, end - start, 1);
        for (int inv = start; inv < end;) {
            int invEnd = inv + 1;
            while (invEnd < end && same(inv, invEnd, ColInvoice))
                ++invEnd;
            if (invEnd - inv > 1)
                for (int c : {int(ColInvoice), int(ColDate), int(ColTotal)})
                    vsfgInvoices->SetCellSpan(inv, c, invEnd - inv, 1);
            inv = invEnd;
        }
        start = end;
    }
}

void frmInvoiceList::Command1_Click(int Index) {
    switch (Index) {
    case 0: {
        // With no invoice row there is nothing to edit.
        const int r = vsfgInvoices->Row();
        if (r < 1 || r >= vsfgInvoices->Rows())
            return;
        bool ok = false;
        const double n = vsfgInvoices->TextMatrix(r, ColInvoice).toDouble(&ok);
        if (ok)
            frmEditInvoice::Launch(int32_t(std::lround(n)));
        break;
    }
    case 1:
        GivenUpStep::Run(QStringLiteral("Refresh"), [this] { LoadInvoiceList(); });
        break;
    case 2:
        close();
        break;
    default:
        break;
    }
}
