#include "masterdata/GetAny.h"
#include "masterdata/StartEdit.h"
#include "platform/Dialogs.h"
#include "platform/OpeningFocus.h"
#include "platform/Grid.h"
#include "platform/WindowSteps.h"
#include "shared/GivenUpStep.h"
#include "shared/BoundGrid.h"
#include "shared/sWebBrowserCode.h"
#include "shared/FormUtilsShared.h"
#include "shared/ListBanner.h"
#include "shared/sFormUtils.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
GetAny *g_instance = nullptr;
constexpr int FirstIntervalMs = 2500;
constexpr int TypingIntervalMs = 400;
const QColor Highlight = QColor(0x00, 0xFF, 0xFF); // &HFFFF00
} // namespace

GetAny *GetAny::Instance(bool load) {
    if (!g_instance && load)
        g_instance = new GetAny();
    return g_instance;
}

void GetAny::Find(const GetAnySearch::Request &Request) {
    if (GetAny *open = Instance(false)) {
        QPointer<GetAny> aimed(open);
        if (GivenUpStep::OpensAfterWaitingStep(open, [aimed, Request] {
                // Re-targeted now, the search the person typed in for
                // another caller would hand its pick to this one, and that
                // caller's request would be gone without a word.
                GetAny *still = Instance(false);
                if (still && still == aimed &&
                    !GetAnySearch::SameRequest(still->CurrentRequest(), Request)) {
                    Dialogs::MsgBox(GetAnySearch::InUseText(still->CurrentRequest(), Request),
                                    Msg::OKOnly | Msg::Exclamation);
                    still->raise();
                    still->activateWindow();
                    return;
                }
                Find(Request);
            }))
            return;
    }
    GetAny *window = Instance(true);
    window->SetRequest(Request);
    window->show();
    window->raise();
    window->activateWindow();
}

GetAny::GetAny() {
    setObjectName("GetAny");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QString("Label2_%1").arg(i));
        Label2.append(label);
    }
    layout->addWidget(Label2[1]);
    auto *boxes = new QGridLayout();
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString("Text1_%1").arg(i));
        auto *label = new QLabel(this);
        label->setObjectName(QString("Label1_%1").arg(i));
        label->setBuddy(box);
        boxes->addWidget(label, 0, i);
        boxes->addWidget(box, 1, i);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i] { Text1_Change(i); });
        Text1.append(box);
        Label1.append(label);
    }
    layout->addLayout(boxes);
    lblListNotRead = ListBanner::Make(this, "lblListNotRead");
    layout->addWidget(lblListNotRead);
    vsFlexGrid1 = new Grid(this);
    vsFlexGrid1->setObjectName("vsFlexGrid1");
    sFormUtils::SetupGrid(vsFlexGrid1, false, true);
    vsFlexGrid1->SetBackColorSel(Highlight);
    vsFlexGrid1->SetForeColorSel(vsFlexGrid1->ForeColor());
    layout->addWidget(vsFlexGrid1, 1);
    Data1 = new BoundGrid(vsFlexGrid1, this);
    for (const char *field : GetAnySearch::PhoneFields)
        Data1->SetColumnFormat(field, [](const Value &v) {
            return GetAnySearch::FormatPhoneMask(sWebBrowserCode::NullToEmpty(v));
        });
    layout->addWidget(Label2[0]);
    connect(vsFlexGrid1, &Grid::DblClick, this, [this] { Command1_Click(0); });
    connect(vsFlexGrid1, &Grid::RowColChange, this, [this] { MoveHighlight(); });

    auto *buttons = new QHBoxLayout();
    const char *captions[] = {"Accept", "&Add New", "Cancel"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QString("Command1_%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        buttons->addWidget(b);
        Command1.append(b);
    }
    Command1[0]->setDefault(true);
    Command1[0]->setEnabled(false);
    layout->addLayout(buttons);

    for (QLabel **hold : {&HoldTable, &HoldFromWhere, &HoldWhichOne}) {
        *hold = new QLabel(this);
        (*hold)->hide();
    }
    HoldTable->setObjectName("HoldTable");
    HoldFromWhere->setObjectName("HoldFromWhere");
    HoldWhichOne->setObjectName("HoldWhichOne");

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(FirstIntervalMs);
    // The type-ahead tries its read once and says on its banner what it
    // could not read: it goes on behind any box.
    WindowSteps::TicksBehindModalWindows(Timer1);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();
    resize(640, 420);
    FormUtilsShared::CenterForm(this);
}

GetAny::~GetAny() {
    if (g_instance == this)
        g_instance = nullptr;
}

GetAnySearch::Request GetAny::CurrentRequest() const {
    GetAnySearch::Request r;
    r.TableNum = int16_t(HoldTable->text().toInt());
    r.FromWhere = int16_t(HoldFromWhere->text().toInt());
    r.WhichOne = HoldWhichOne->text().toInt();
    return r;
}

void GetAny::SetRequest(const GetAnySearch::Request &R) {
    HoldTable->setText(QString::number(R.TableNum));
    HoldFromWhere->setText(QString::number(R.FromWhere));
    HoldWhichOne->setText(QString::number(R.WhichOne));
    GetAnySearch::Captions c = GetAnySearch::CaptionsFor(R);
    setWindowTitle(c.Window);
    Label2[1]->setText(c.Heading);
    Label1[0]->setText(c.Box0);
    Label1[1]->setText(c.Box1);
    Label1[1]->setVisible(!c.Box1.isEmpty());
    Text1[1]->setVisible(!c.Box1.isEmpty());
}

void GetAny::Text1_Change(int index) {
    Timer1->setInterval(TypingIntervalMs);
    Timer1->stop();
    m_activeSearchBox = index;
    if (Text1[index]->text().isEmpty())
        return;
    // Emptying the other box is no search edit of its own.
    Text1[1 - index]->clear();
    m_searchPending = true;
    Timer1->start();
}

void GetAny::Timer1_Timer() {
    // A search whose read met a held file stays pending: each tick tries it
    // again, once and asking nothing, until a read gets through.
    if (m_searchPending)
        FillGAList();
}

void GetAny::FillGAList() {
    GetAnySearch::Query q =
        GetAnySearch::QueryFor(CurrentRequest(), m_activeSearchBox, Text1[m_activeSearchBox]->text());
    if (q.Sql.isEmpty())
        return;
    Data1->SetSource(q.DatabaseNumber, q.Sql, q.KeyField, 0, q.Params);
    m_highlightedRow = -1;
    // A tick of the type-ahead says it on the banner alone: a box at every
    // tick would stand in the person's way while the file is held.
    if (!Data1->Refresh(!WindowSteps::TimerStep())) {
        // An empty list, or an earlier search's, would read as "no such
        // client".
        ListBanner::ShowNotRead(lblListNotRead, "The list could not be read",
                                *Data1->ReadFailure());
        return;
    }
    lblListNotRead->hide();
    const int found = Data1->RecordCount();
    vsFlexGrid1->SetColHidden(0, true);
    FormUtilsShared::FitGridColumns(vsFlexGrid1);
    vsFlexGrid1->SetRedraw(false);
    if (found > 0) {
        vsFlexGrid1->SetRow(1);
        vsFlexGrid1->SetCol(1);
        Command1[0]->setEnabled(true);
    } else {
        Command1[0]->setEnabled(false);
    }
    vsFlexGrid1->SetRedraw(true);
    m_searchPending = false;
    Label2[0]->setText("Number of Matches: " + QString::number(found));
}

void GetAny::MoveHighlight() {
    const int row = vsFlexGrid1->Row();
    if (row == m_highlightedRow)
        return;
    if (m_highlightedRow >= 1 && m_highlightedRow < vsFlexGrid1->Rows())
        for (int c = 0; c < vsFlexGrid1->Cols(); ++c)
            vsFlexGrid1->SetCellBackColor(m_highlightedRow, c, QColor());
    m_highlightedRow = row;
    if (row >= 1)
        FormUtilsShared::HighlightGridRow(vsFlexGrid1);
}

void GetAny::Command1_Click(int index) {
    switch (index) {
    case 0:
        Accept();
        break;
    case 1: {
        GetAnySearch::Request r = CurrentRequest();
        const QString box0 = Text1[0]->text(), box1 = Text1[1]->text();
        // The editor opens before the search closes, so that the keyboard
        // goes straight from one to the other.
        GetAnySearch::RouteAddNew(r, box0, box1);
        Unload();
        break;
    }
    default:
        Unload();
        break;
    }
}

void GetAny::Accept() {
    if (m_searchPending)
        FillGAList();
    // A list that could not be read again still shows an older search.
    if (m_searchPending)
        return;
    const int row = vsFlexGrid1->Row();
    if (row < 1 || row >= vsFlexGrid1->Rows())
        return;
    const int32_t serial = int32_t(std::llround(vsFlexGrid1->TextMatrix(row, 0).toDouble()));
    if (serial == 0)
        return;
    GetAnySearch::Request r = CurrentRequest();
    const QString name = vsFlexGrid1->TextMatrix(row, 1);
    const QString description = vsFlexGrid1->Cols() > 2 ? vsFlexGrid1->TextMatrix(row, 2) : QString();
    Unload();
    GetAnySearch::RouteAccept(r, serial, name, description);
}

bool GetAny::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        // Type-ahead: a key that acts on the list first makes it show what
        // was typed, however soon after the typing it comes.
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Accept();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (m_searchPending)
                FillGAList();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            vsFlexGrid1->setFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void GetAny::closeEvent(QCloseEvent *event) {
    Unload();
    event->accept();
}

void GetAny::reject() {
    Unload();
}

void GetAny::Unload() {
    if (g_instance != this)
        return;
    g_instance = nullptr;
    Timer1->stop();
    // An editor chosen here opens first: the search stays until it is active.
    OpeningFocus::CloseOnceOpened(this);
}
