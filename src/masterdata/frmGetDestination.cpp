#include "masterdata/frmGetDestination.h"
#include "data/QueryBuilderUtilities.h"
#include "masterdata/frmEditDestination.h"
#include "platform/Grid.h"
#include "platform/OpeningFocus.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/BoundGrid.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/ListBanner.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedSubs.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
frmGetDestination *g_instance = nullptr;
constexpr int LookupIntervalMs = 400;
} // namespace

frmGetDestination *frmGetDestination::Instance() {
    return g_instance;
}

bool frmGetDestination::Showing() {
    return g_instance && g_instance->isVisible();
}

frmGetDestination::Search frmGetDestination::SearchFor(int SearchBox, const QString &Text) {
    const QString field = SearchBox == 0 ? "Lookup" : "Phone";
    // The hundred first matches in the field's order, and any further ones
    // tied with the hundredth.
    Search s;
    s.Sql = "Select IDSequence, [Lookup Field], [Name], [Address Line 1], [Phone Number] from "
            "(Select IDSequence, Lookup as [Lookup Field], FullName as [Name], "
            "Addr1 as [Address Line 1], Phone as [Phone Number], "
            "Rank() over (order by " +
            field + ") as MatchRank from Destination WHERE Active <> 0 AND " +
            (SearchBox == 0 ? QueryBuilderUtilities::FoldedLike(field)
                            : QueryBuilderUtilities::DigitsLike(field)) +
            ") where MatchRank <= 100 order by MatchRank";
    s.Params = {Value(SearchBox == 0 ? QueryBuilderUtilities::SearchTextToLikePattern(Text, true)
                                     : QueryBuilderUtilities::PhoneDigitsPattern(Text))};
    return s;
}

frmGetDestination::frmGetDestination() {
    g_instance = this;
    setObjectName("frmGetDestination");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Get Destination");
    Twips::MakeRoomForCaption(this);
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    lblHeading = new QLabel(this);
    lblHeading->setObjectName("lblHeading");
    layout->addWidget(lblHeading);
    auto *boxes = new QGridLayout();
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString("txtLookup_%1").arg(i));
        auto *label = new QLabel(this);
        label->setObjectName(QString("lblLookup_%1").arg(i));
        label->setBuddy(box);
        boxes->addWidget(label, i, 0);
        boxes->addWidget(box, i, 1);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i] { txtLookup_Change(i); });
        txtLookup.append(box);
        lblLookup.append(label);
    }
    layout->addLayout(boxes);
    lblListNotRead = ListBanner::Make(this, "lblListNotRead");
    layout->addWidget(lblListNotRead);
    vsfgList = new Grid(this);
    vsfgList->setObjectName("vsfgList");
    sFormUtils::SetupGrid(vsfgList, false, false);
    layout->addWidget(vsfgList, 1);
    ListSource = new BoundGrid(vsfgList, this);
    connect(vsfgList, &Grid::DblClick, this, [this] { cmdAccept_Click(); });

    auto *buttons = new QHBoxLayout();
    cmdAccept = new QPushButton("Accept", this);
    cmdAccept->setObjectName("cmdAccept");
    cmdAccept->setDefault(true);
    cmdAddNew = new QPushButton("&Add New", this);
    cmdAddNew->setObjectName("cmdAddNew");
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    for (QPushButton *b : {cmdAccept, cmdAddNew, cmdCancel}) {
        Twips::KeepTextRoom(b);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
    connect(cmdAddNew, &QPushButton::clicked, this, [this] { cmdAddNew_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    tmrLookup = new QTimer(this);
    tmrLookup->setObjectName("tmrLookup");
    // The type-ahead tries its read once and says on its banner what it
    // could not read: it goes on behind any box.
    WindowSteps::TicksBehindModalWindows(tmrLookup);
    connect(tmrLookup, &QTimer::timeout, this, [this] { tmrLookup_Timer(); });

    sFormUtils::CascadeForm(this);
    sFormUtils::RestoreFormPosition(this, true);
    cmdAccept->setEnabled(false);
    m_searchPending = false;
    tmrLookup->setInterval(LookupIntervalMs);
    tmrLookup->start();
}

frmGetDestination::~frmGetDestination() {
    if (g_instance == this)
        g_instance = nullptr;
}

void frmGetDestination::Launch(DestinationCallback CallbackForm, int32_t CallbackTag,
                               const QString &Prompt, const QString &Name, const QString &Addr1,
                               const QString &Addr2, const QString &City, const QString &State,
                               const QString &Zip, const QString &Phone) {
    // One step at a time: an open picker whose own step waits (its list's
    // read, a pick handed on) is given its new caller once that step has
    // returned, so that the pick it is making reaches the one that asked.
    if (GivenUpStep::OpensAfterWaitingStep(g_instance, [=] {
            Launch(CallbackForm, CallbackTag, Prompt, Name, Addr1, Addr2, City, State, Zip, Phone);
        }))
        return;
    auto *f = g_instance ? g_instance : new frmGetDestination();
    f->m_callback = std::move(CallbackForm);
    f->m_callbackTag = CallbackTag;
    f->m_name = Name;
    f->m_addr1 = Addr1;
    f->m_addr2 = Addr2;
    f->m_city = City;
    f->m_state = State;
    f->m_zip = Zip;
    QString phone = Phone;
    f->m_phone = SharedSubs::DigitsOnly(phone);

    QString heading;
    for (const QString &line : {Name, Addr1, Addr2}) {
        SHARED_StringUtilities::AppendLine(heading, line);
    }
    QString city = City, state = State, zip = Zip;
    SHARED_StringUtilities::AppendLine(heading,
                                       SHARED_FieldUtilities::FormatCityStateZip(city, state, zip));
    SHARED_StringUtilities::AppendLine(heading, SharedSubs::FormatPhone(Value(f->m_phone)));
    f->lblHeading->setText(heading.isEmpty() ? Prompt : heading);
    f->lblLookup[0]->setText("&Lookup");
    f->lblLookup[1]->setText("&Phone");
    f->txtLookup[0]->setText(Name);
    SHARED_FieldUtilities::CaretToEnd(f->txtLookup[0]);
    f->m_searchBox = 0;
    f->m_searchPending = true;
    f->show();
    f->raise();
    f->tmrLookup->start();
}

void frmGetDestination::txtLookup_Change(int index) {
    tmrLookup->stop();
    tmrLookup->setInterval(LookupIntervalMs);
    m_searchBox = index;
    if (txtLookup[index]->text().isEmpty())
        return;
    txtLookup[1 - index]->clear();
    m_searchPending = true;
    tmrLookup->start();
}

void frmGetDestination::tmrLookup_Timer() {
    tmrLookup->stop();
    // A search whose read met a held file stays pending: each tick tries it
    // again, once and asking nothing, until a read gets through.
    if (m_searchPending)
        FillList();
    tmrLookup->start();
}

bool frmGetDestination::FillList() {
    const QString text = txtLookup[m_searchBox]->text();
    if (text.isEmpty()) {
        m_searchPending = false;
        return true;
    }
    Search search = SearchFor(m_searchBox, text);
    // The linked tables, as every workstation's lists read them.
    constexpr int16_t LinkedDb = 119;
    ListSource->SetSource(LinkedDb, search.Sql, "IDSequence", 0, search.Params);
    // A tick of the type-ahead says it on the banner alone: a box at every
    // tick would stand in the person's way while the file is held.
    if (!ListSource->Refresh(!WindowSteps::TimerStep())) {
        // The list still shows an older search, under the banner that says
        // so: nothing may be taken from it.
        cmdAccept->setEnabled(false);
        ListBanner::ShowNotRead(lblListNotRead, "The list could not be read",
                                *ListSource->ReadFailure());
        return false;
    }
    m_searchPending = false;
    lblListNotRead->hide();
    vsfgList->SetColHidden(0, true);
    FormUtilsShared::FitGridColumns(vsfgList);
    if (vsfgList->Rows() > 1) {
        vsfgList->SetRow(1);
        vsfgList->SetCol(1);
        cmdAccept->setEnabled(true);
    } else {
        cmdAccept->setEnabled(false);
    }
    return true;
}

void frmGetDestination::cmdAccept_Click() {
    // The row chosen is one of the list of what was typed.
    if (m_searchPending && !FillList())
        return;
    int row = vsfgList->Row();
    int32_t idSequence =
        row >= 1 && row < vsfgList->Rows() ? int32_t(vsfgList->TextMatrix(row, 0).toLongLong()) : 0;
    if (idSequence == 0)
        return;
    DestinationCallback callback = m_callback;
    int32_t tag = m_callbackTag;
    Unload();
    if (callback)
        callback(tag, idSequence);
}

void frmGetDestination::cmdAddNew_Click() {
    QString name = m_name.isEmpty() ? txtLookup[0]->text().trimmed() : m_name;
    QString phone = m_phone.isEmpty() ? txtLookup[1]->text() : m_phone;
    DestinationCallback callback = m_callback;
    int32_t tag = m_callbackTag;
    QString addr1 = m_addr1, addr2 = m_addr2, city = m_city, state = m_state, zip = m_zip;
    // The editor opens before the list closes, so that the keyboard goes
    // straight from one to the other.
    frmEditDestination::LaunchNew(callback, tag, name, addr1, addr2, city, state, zip, phone);
    Unload();
}

void frmGetDestination::cmdCancel_Click() {
    Unload();
}

bool frmGetDestination::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        int index = txtLookup.indexOf(static_cast<QLineEdit *>(watched));
        // Type-ahead: Enter and the keys that move into the list act on
        // the list of what was typed, however soon after the typing.
        const bool toList = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        if (index >= 0 && toList && m_searchPending)
            FillList();
        if (index >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            cmdAccept_Click();
            return true;
        }
        if (index >= 0 && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            bool up = key->key() == Qt::Key_Up;
            if ((index == 0 && up) || (index == 1 && !up))
                vsfgList->setFocus();
            else
                txtLookup[up ? 0 : 1]->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmGetDestination::closeEvent(QCloseEvent *event) {
    Unload();
    event->accept();
}

void frmGetDestination::reject() {
    Unload();
}

void frmGetDestination::Unload() {
    if (g_instance != this)
        return;
    g_instance = nullptr;
    tmrLookup->stop();
    sFormUtils::SaveFormPosition(this, true);
    m_callback = nullptr;
    // An editor chosen here opens first: the search stays until it is active.
    OpeningFocus::CloseOnceOpened(this);
}
