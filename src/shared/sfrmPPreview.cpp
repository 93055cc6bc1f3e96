/*
 * Keeps a single print preview window, made on demand, and decides who may use it. A list calls
 * ShowDocument, which draws into the window's document and holds the turn until the window is
 * unloaded; a run holds a Turn, fills the document from TakeDocument, then shows, prints or saves
 * it. g_running names the holder in both cases, so a second report is refused with a message.
 * Printing goes through PrintDocument, which unloads the window only on success.
 */
#include "shared/sfrmPPreview.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include "shared/SharedVars.h"
#include "shared/sFormUtils.h"
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <optional>

namespace {
// The run that has taken the window, until the window is unloaded.
std::optional<WindowSteps::Taken> g_taken;
// What has the turn at the window ("" none), and whether that is a list's
// preview, which keeps it until the window is unloaded.
QString g_running;
bool g_listHasTurn = false;

// Ends a list's turn only. A run's turn outlives the window and ends with its Turn object, so
// unloading the window in the middle of a run does not let another report in.
void EndListTurn() {
    if (!g_listHasTurn)
        return;
    g_listHasTurn = false;
    g_running.clear();
}
} // namespace

sfrmPPreview *sfrmPPreview::s_instance = nullptr;

// When something else has the turn, a list's preview included, Busy tells the user and this object
// stays without it.
sfrmPPreview::Turn::Turn(const QString &Name) {
    if (Busy())
        return;
    g_running = Name;
    m_held = true;
}

sfrmPPreview::Turn::~Turn() {
    // A refused Turn must not clear the name, or it would end the turn of the report still
    // running.
    if (m_held)
        g_running.clear();
}

// Not a silent test: it shows the message whenever the turn is taken. Running gives the name
// without one.
bool sfrmPPreview::Busy() {
    if (g_running.isEmpty())
        return false;
    Dialogs::MsgBox(QStringLiteral("The ") + g_running +
                    QStringLiteral(" is still running. Only one report can run at a time: start "
                                   "this one when it has finished."));
    return true;
}

QString sfrmPPreview::Running() {
    return g_running;
}

sfrmPPreview *sfrmPPreview::Instance() {
    if (!s_instance) {
        // The pointer is set before Form_Load, so a call to Instance during the load finds this
        // window instead of making a second.
        s_instance = new sfrmPPreview();
        s_instance->Form_Load();
    }
    return s_instance;
}

void sfrmPPreview::Unload() {
    sfrmPPreview *w = s_instance;
    if (!w)
        return;
    // Cleared first, so that Instance makes a new window from here on and the destructor of this
    // one, which runs later, leaves the new window's turn alone.
    s_instance = nullptr;
    // Ends the exec that ShowTaken may be waiting in; hiding comes after it for the other cases.
    if (w->isModal() && w->isVisible())
        w->done(QDialog::Rejected);
    w->hide();
    // Deletion waits for the event loop because Unload is also reached from a click on the
    // window's own Close or Print button, whose handler is still running.
    w->deleteLater();
    EndListTurn();
    // What was held for the taker runs now, on a window loaded anew.
    g_taken.reset();
}

void sfrmPPreview::ShowDocument(QWidget *For, const QString &What,
                                std::function<void(::PrintDocument &)> Draw) {
    // Another list's preview gives way to this one; a run's documents never do.
    if (!g_listHasTurn && Busy())
        return;
    // The step may wait while the calling window is destroyed; the QPointer then turns null and
    // the user gets a message instead of a preview. The text and the drawing function are captured
    // by value for the same wait, and the later call to ShowDocument checks the turn afresh.
    const QPointer<QWidget> caller(For);
    if (GivenUpStep::OpensAfterWaitingStep(s_instance, [caller, What, Draw] {
            if (caller)
                ShowDocument(caller, What, Draw);
            else
                Dialogs::MsgBox(QStringLiteral("The Print Preview of ") + What +
                                    QStringLiteral(" was not shown: its window has closed."),
                                Msg::OKOnly | Msg::Exclamation);
        }))
        return;
    sfrmPPreview *w = Instance();
    w->VSPrinter1->setVisible(true);
    ::PrintDocument &doc = w->VSPrinter1->Doc();
    doc.SetPreview(true);
    // The turn is claimed before drawing starts. For a What of "Price List", a run started
    // meanwhile is told "The Print Preview of Price List is still running."
    g_running = QStringLiteral("Print Preview of ") + What;
    g_listHasTurn = true;
    Draw(doc);
    sFormUtils::ShowInFront(w);
}

::PrintDocument &sfrmPPreview::TakeDocument() {
    sfrmPPreview *w = Instance();
    // Taking the document again before Unload keeps the first hold and returns the same document.
    if (!g_taken)
        g_taken.emplace(w);
    ::PrintDocument &doc = w->VSPrinter1->Doc();
    doc.SetPreview(true);
    return doc;
}

void sfrmPPreview::ShowTaken(const std::function<void(sfrmPPreview *)> &Show) {
    sfrmPPreview *w = Instance();
    w->VSPrinter1->setVisible(true);
    // Without a Show function the window runs modally and this call returns only once it is
    // closed; a given function decides for itself how the window is shown.
    if (Show)
        Show(w);
    else
        w->exec();
}

void sfrmPPreview::PrintTaken() {
    // The same path as the Print button: success unloads the window, and without a printer a PDF
    // file is offered.
    Instance()->Command1_Click(3);
}

bool sfrmPPreview::SaveTakenPdf(const QString &Path) {
    return WritePdf(Instance()->VSPrinter1->Doc(), Path);
}

bool sfrmPPreview::WritePdf(const ::PrintDocument &Doc, const QString &Path) {
    QString why;
    // Failure is reported here with its reason, so callers need only act on the result.
    if (DocumentPainter::WritePdf(Doc, Path, why))
        return true;
    Dialogs::MsgBox(QStringLiteral("The file ") + Path + QStringLiteral(" could not be written: ") +
                        why + QLatin1Char('.'),
                    Msg::OKOnly | Msg::Exclamation);
    return false;
}

sfrmPPreview::sfrmPPreview() : QDialog(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("sfrmPPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    sFormUtils::PaintBackground(this, ColorFromBGR(0xC0C0C0));

    VSPrinter1 = new DocumentView(this);
    VSPrinter1->setObjectName(QStringLiteral("VSPrinter1"));
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Twips::SetWidth(Frame1, 7590);
    Twips::SetHeight(Frame1, 450);
    struct Design {
        const char *caption;
        int left;
    };
    // The array index is the number Command1_Click switches on, not the place in the row: Zoom Out
    // is 5 but stands second, at 1434. The last button ends at 6630 + 960 = 7590, the width of the
    // bar.
    const Design design[6] = {{"Zoom &In", 0},  {"&Previous", 2943}, {"&Next", 4392},
                              {"P&rint", 5571}, {"&Close", 6630},    {"Zoom &Out", 1434}};
    for (int i = 0; i < 6; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(design[i].caption), Frame1);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Otherwise Enter could press whichever button has the focus, as dialogs do with
        // auto-default buttons.
        Command1[i]->setAutoDefault(false);
        Twips::SetGeometry(Command1[i], design[i].left, 0, 960, 450);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // Left to right as designed; a button widened for a larger font pushes
    // the ones right of it, and the bar grows to hold them.
    sFormUtils::KeepRowApart(
        {Command1[0], Command1[5], Command1[1], Command1[2], Command1[3], Command1[4]}, 60);
    sFormUtils::GrowToHoldControls(Frame1, 0);

    connect(VSPrinter1, &DocumentView::PageCountChanged, this, &sfrmPPreview::SetNextPrevButtons);
    // Later pages start as far from the top as from the left edge.
    connect(VSPrinter1, &DocumentView::NewPage, this,
            [this] { VSPrinter1->Doc().SetMarginTop(VSPrinter1->Doc().MarginLeft()); });
    connect(VSPrinter1, &DocumentView::PrinterError, this, &sfrmPPreview::VSPrinter1_Error);
}

sfrmPPreview::~sfrmPPreview() {
    // After Unload the pointer is null or names a newer window; only a window deleted without
    // Unload still has its turn to give up here.
    if (s_instance != this)
        return;
    s_instance = nullptr;
    EndListTurn();
}

void sfrmPPreview::Form_Load() {
    FormUtilsShared::StretchFormToWorkArea(this);
    // The width follows from the height, so the height must be settled first: 10000 twips high
    // gives 12000 wide. Centring comes last because it depends on the final size.
    Twips::SetWidth(this, static_cast<int>(1.2 * Twips::Height(this)));
    FormUtilsShared::KeepWithinWorkArea(this);
    FormUtilsShared::CenterForm(this);
    VSPrinter1->Doc().SetMarginLeft(QStringLiteral(".5in"));
    VSPrinter1->Doc().SetMarginRight(QStringLiteral(".5in"));
    SetNextPrevButtons();
}

void sfrmPPreview::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // The load sized the window before it had a frame: once shown, the
    // frame is known, and Print and Close must stay on the screen with it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FormUtilsShared::KeepWithinWorkArea(this);
            sFormUtils::KeepFormOnScreen(this);
        },
        Qt::QueuedConnection);
}

void sfrmPPreview::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    if (isMinimized())
        return;
    // With an inner height of 9000 the view runs from 100 to 8450 and the 450 high bar starts at
    // 8550, leaving 100 twips between them.
    Twips::SetGeometry(VSPrinter1, 100, 100, Twips::InnerWidth(this) - 200,
                       Twips::InnerHeight(this) - 650);
    FormUtilsShared::CenterInParent(Frame1);
    Twips::SetTop(Frame1, Twips::InnerHeight(this) - Twips::Height(Frame1));
}

void sfrmPPreview::SetNextPrevButtons() {
    const int pages = VSPrinter1->PageCount();
    // No page or a single one leaves nowhere to go. With three pages, page 1 allows only Next,
    // page 2 both and page 3 only Previous.
    if (pages < 2) {
        Command1[1]->setEnabled(false);
        Command1[2]->setEnabled(false);
        return;
    }
    Command1[2]->setEnabled(VSPrinter1->PreviewPage() != pages);
    Command1[1]->setEnabled(VSPrinter1->PreviewPage() != 1);
}

void sfrmPPreview::Command1_Click(int index) {
    switch (index) {
    case 0:
        VSPrinter1->SetZoom(VSPrinter1->Zoom() + VSPrinter1->ZoomStep());
        break;
    case 5:
        VSPrinter1->SetZoom(VSPrinter1->Zoom() - VSPrinter1->ZoomStep());
        break;
    case 1:
        VSPrinter1->SetPreviewPage(VSPrinter1->PreviewPage() - 1);
        SetNextPrevButtons();
        break;
    case 2:
        VSPrinter1->SetPreviewPage(VSPrinter1->PreviewPage() + 1);
        SetNextPrevButtons();
        break;
    case 3:
        PrintDocument();
        break;
    case 4:
        Unload();
        break;
    default:
        break;
    }
}

namespace {
// Kept in the same store as the window positions, so SetPositionStoreFile redirects it too.
const QString LastPdfFolderKey = QStringLiteral("Printing/LastPdfFolder");

// The folder chosen last time while it still exists, else the user's
// documents folder (never the program's own).
QString PdfFolder() {
    const QString last = sFormUtils::PositionStore()->value(LastPdfFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString Remembered(const QString &folder, const QString &answer) {
    // An empty answer means nothing was chosen, and the folder remembered before stays.
    if (!answer.isEmpty())
        sFormUtils::PositionStore()->setValue(LastPdfFolderKey, folder);
    return answer;
}
} // namespace

QString sfrmPPreview::ChoosePdfFile(const QString &documentName) {
    const QString name = documentName.isEmpty() ? QStringLiteral("Document") : documentName;
    const QString path = Dialogs::ChooseFile(
        QStringLiteral("Save as PDF"), QDir(PdfFolder()).filePath(name + QStringLiteral(".pdf")),
        QStringLiteral("PDF files (*.pdf)"), false);
    return Remembered(QFileInfo(path).absolutePath(), path);
}

QString sfrmPPreview::ChoosePdfFolder(const QString &title) {
    const QString folder = Dialogs::ChooseFolder(title, PdfFolder());
    return Remembered(folder, folder);
}

// Prints, or without any printer offers a PDF file instead. Only a document
// that really went out counts as printed; when it did not, the window stays
// open so the user can try again or close it.
void sfrmPPreview::PrintDocument() {
    bool printed = false;
    // The PDF file is offered only when no printer is installed; a failed print job does not lead
    // to it.
    if (!Printers::Names().isEmpty()) {
        printed = VSPrinter1->PrintDoc(); // a failure is reported by VSPrinter1_Error
    } else {
        const QString path = ChoosePdfFile(VSPrinter1->Doc().DocName());
        if (path.isEmpty())
            return;
        printed = WritePdf(VSPrinter1->Doc(), path);
    }
    if (!printed)
        return;
    // Set for whatever document went out from this window, and before Unload, so that steps Unload
    // releases already see it.
    KVTGlobals::InvoicePrinted = true;
    Unload();
}

// Only informs the user; PrintDocument learns of a failure from the result of PrintDoc. Code 7
// passes without a message, and a code not listed, such as 9, is shown by its number.
void sfrmPPreview::VSPrinter1_Error(int code) {
    switch (code) {
    case 3:
        Dialogs::MsgBox(QStringLiteral("The printer is not available."));
        break;
    case 4:
        Dialogs::MsgBox(QStringLiteral("The printer is not responding."));
        break;
    case 7:
        break;
    default:
        Dialogs::MsgBox(
            QStringLiteral("Error ") + QString::number(code) +
            QStringLiteral(" occurred with the Print Preview Control.  Aborting operation."));
        break;
    }
}
