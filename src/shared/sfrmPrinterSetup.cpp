/*
 * Edits the printer settings of six slots and keeps them in the program settings under keys built
 * from the slot number. The constructor builds a frame for each slot, spreads the frames and
 * buttons to fit the font, and then has Form_Load fill them, first with presets and then with
 * stored values. Nothing is written until Accept, which stores the slots one after the other and
 * closes the window only when all are stored. HasCopiesAndTray and HasMargins decide both which
 * boxes are built and which are written, so the two steps must go by the same tests.
 */
#include "shared/sfrmPrinterSetup.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/PrintDocument.h"
#include "platform/Twips.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedSubs.h"
#include "shared/sFormUtils.h"
#include <QLabel>

namespace {
// The index is the slot number that goes into the setting keys. Changing the order would show
// stored values under another caption.
const char *const SlotCaptions[sfrmPrinterSetup::SlotCount] = {
    "&Affidavits (First Copy or Set of Copies)", "&Invoices", "&Field Sheets", "&Other", "Fa&xes",
    "Affidavits (&Second Set of Copies)"};

// A slot that fails this test has null pointers in txtCopies and txtTray, which cmdAccept_Click
// uses without checking them.
bool HasCopiesAndTray(int slot) {
    return slot != 4;
}
bool HasMargins(int slot) {
    return slot == 0 || slot == 5;
}
// Key(0) gives "Printer0" and Key(0, "Copies") gives "Printer0Copies". The plain key is thus the
// beginning of the slot's other keys, which is why the order of writing matters in
// cmdAccept_Click.
QString Key(int slot, const char *suffix = "") {
    return QStringLiteral("Printer") + QString::number(slot) + QLatin1String(suffix);
}
} // namespace

sfrmPrinterSetup::sfrmPrinterSetup(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("sfrmPrinterSetup"));
    setWindowTitle(QStringLiteral("Printer Setup"));
    Twips::SetWidth(this, 8550);
    Twips::SetHeight(this, 6615);
    setFixedSize(size());
    // Two columns and three rows, in twips (1440 to the inch). Slot 5 gets left 120 + 1 * 4200 =
    // 4320 and top 120 + 2 * 1980 = 4080. A frame of 4080 by 1860 leaves a gap of 120 both ways.
    for (int slot = 0; slot < SlotCount; ++slot)
        BuildSlot(slot, 120 + (slot % 2) * 4200, 120 + (slot / 2) * 1980);
    cmdAccept = new QPushButton(QStringLiteral("Accept"), this);
    cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
    cmdAccept->setDefault(true);
    Twips::SetGeometry(cmdAccept, 2640, 6060, 1215, 375);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Twips::SetGeometry(cmdCancel, 4680, 6060, 1215, 375);
    // Slots 0, 2 and 4 stand on the left, 1, 3 and 5 on the right. They are spread only now
    // because BuildSlot may have made a frame larger than its first size.
    std::vector<QWidget *> leftFrames, rightFrames;
    for (int slot = 0; slot < SlotCount; ++slot)
        (slot % 2 ? rightFrames : leftFrames).push_back(fraSlot[slot]);
    sFormUtils::KeepColumnsApart({leftFrames, rightFrames}, 120);
    sFormUtils::GrowToHoldControls(this, 120);
    connect(cmdAccept, &QPushButton::clicked, this, &sfrmPrinterSetup::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &sfrmPrinterSetup::cmdCancel_Click);
    FormUtilsShared::CenterForm(this);
    // Needs the lists and boxes of every slot, so it follows the BuildSlot calls.
    Form_Load();
}

// Positions inside the frame count from the frame's own corner. Boxes the slot does not have are
// left at the nullptr the arrays start with.
void sfrmPrinterSetup::BuildSlot(int slot, int left, int top) {
    auto *frame = new QGroupBox(QString::fromLatin1(SlotCaptions[slot]), this);
    frame->setObjectName(QStringLiteral("fraSlot_%1").arg(slot));
    Twips::SetGeometry(frame, left, top, 4080, 1860);
    fraSlot[slot] = frame;
    auto named = [slot](QWidget *w, const char *name) {
        w->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(slot));
        return w;
    };
    auto label = [frame](const QString &text, int l, int t, int width) {
        auto *lbl = new QLabel(text, frame);
        Twips::SetGeometry(lbl, l, t, width, 285);
        return lbl;
    };
    cboPrinter[slot] = new QComboBox(frame);
    named(cboPrinter[slot], "cboPrinter");
    Twips::SetGeometry(cboPrinter[slot], 120, 300, 3840, 315);
    // Captions and boxes in columns: a caption widened for a larger font
    // pushes the boxes right of it, and the frame grows to hold them.
    std::vector<QWidget *> captions, boxes;
    // Rows that go on to the right of the boxes column. Each begins with the box that is also in
    // that column, so what follows can be kept clear of it after it has moved.
    std::vector<std::vector<QWidget *>> rowEnds;
    if (HasCopiesAndTray(slot)) {
        captions.push_back(label(QStringLiteral("Copies"), 120, 720, 900));
        txtCopies[slot] = new QLineEdit(frame);
        named(txtCopies[slot], "txtCopies");
        Twips::SetGeometry(txtCopies[slot], 1020, 720, 600, 285);
        boxes.push_back(txtCopies[slot]);
        QLabel *tray = label(QStringLiteral("Tray"), 1740, 720, 600); // ends before its box
        txtTray[slot] = new QLineEdit(frame);
        named(txtTray[slot], "txtTray");
        Twips::SetGeometry(txtTray[slot], 2400, 720, 600, 285);
        rowEnds.push_back({txtCopies[slot], tray, txtTray[slot]});
    }
    captions.push_back(label(QStringLiteral("Font Size"), 120, 1110, 900));
    cboFontSize[slot] = new QComboBox(frame);
    named(cboFontSize[slot], "cboFontSize");
    Twips::SetGeometry(cboFontSize[slot], 1020, 1110, 780, 315);
    boxes.push_back(cboFontSize[slot]);
    if (HasMargins(slot)) {
        captions.push_back(label(QStringLiteral("Margins"), 120, 1470, 900));
        txtMargins[slot] = new QLineEdit(frame);
        named(txtMargins[slot], "txtMargins");
        Twips::SetGeometry(txtMargins[slot], 1020, 1470, 780, 285);
        boxes.push_back(txtMargins[slot]);
        QLabel *firstTop = label(QStringLiteral("1st Top"), 1920, 1470, 900);
        txt1stTop[slot] = new QLineEdit(frame);
        named(txt1stTop[slot], "txt1stTop");
        Twips::SetGeometry(txt1stTop[slot], 2820, 1470, 780, 285);
        rowEnds.push_back({txtMargins[slot], firstTop, txt1stTop[slot]});
    }
    // Each box as wide as a readable text in the font.
    for (QLineEdit *box : frame->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        sFormUtils::KeepFieldWidth(box, sFormUtils::ReadableChars);
    // Columns first, then rows, then the frame: each step starts from the positions the one before
    // it left.
    sFormUtils::KeepColumnsApart({captions, boxes}, 0);
    for (const std::vector<QWidget *> &row : rowEnds)
        sFormUtils::KeepRowApart(row, 60);
    sFormUtils::GrowToHoldControls(frame, 120);
}

// Works in two passes, so that every slot has its presets before the first setting is read and a
// failed read still leaves a usable window.
void sfrmPrinterSetup::Form_Load() {
    const QString defaultPrinter = Printers::DefaultName();
    QStringList printers = Printers::Names();
    printers.sort(Qt::CaseInsensitive);
    for (int slot = 0; slot < SlotCount; ++slot) {
        cboPrinter[slot]->addItems(printers);
        // findText gives -1 when the default printer is not in the list, and the list then shows
        // no printer.
        cboPrinter[slot]->setCurrentIndex(
            cboPrinter[slot]->findText(defaultPrinter, Qt::MatchExactly));
        cboFontSize[slot]->addItems({"9", "10", "11", "12"});
        cboFontSize[slot]->setCurrentText(QStringLiteral("10"));
        // Slot 4 has no such box. Slot 5 starts at 0 copies, the others at 1.
        if (txtCopies[slot])
            txtCopies[slot]->setText(slot == 5 ? QStringLiteral("0") : QStringLiteral("1"));
    }
    for (int slot = 0; slot < SlotCount; ++slot) {
        QString printer;
        try {
            printer = SharedSubs::GetProgramSetting(Key(slot));
        } catch (const DataError &) {
            return; // an unreadable settings file: the presets stay
        }
        // Without a stored printer the slot keeps all its presets, and its other keys are not
        // read.
        if (printer.isEmpty())
            continue;
        // A stored printer that is no longer in the list gives -1, and the default printer stays
        // chosen while the slot's other values are still loaded. Accept then stores the printer
        // shown.
        const int at =
            cboPrinter[slot]->findText(printer, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0)
            cboPrinter[slot]->setCurrentIndex(at);
        // Takes the null pointer of a missing box, so the calls below need no test of the slot. An
        // empty setting leaves the preset in place.
        auto fill = [slot](QLineEdit *box, const char *suffix) {
            if (!box)
                return;
            const QString v = SharedSubs::GetProgramSetting(Key(slot, suffix));
            if (!v.isEmpty())
                box->setText(v);
        };
        fill(txtCopies[slot], "Copies");
        fill(txtTray[slot], "Bin");
        fill(txtMargins[slot], "Margins");
        fill(txt1stTop[slot], "1stTopMargin");
        // A stored size outside the list, such as "14", gives -1 and the preset 10 stays.
        const int size =
            cboFontSize[slot]->findText(SharedSubs::GetProgramSetting(Key(slot, "FontSize")));
        if (size >= 0)
            cboFontSize[slot]->setCurrentIndex(size);
    }
}

// Each slot's printer key goes first: it also matches the lines of the
// slot's own keys, which its write drops and the writes after it put back.
void sfrmPrinterSetup::cmdAccept_Click() {
    // Slots are stored one by one: a failure at slot 3 leaves slots 0 to 2 written. The next
    // Accept starts again from slot 0 and writes them all.
    try {
        for (int slot = 0; slot < SlotCount; ++slot) {
            SharedSubs::SetProgramSetting(Key(slot), cboPrinter[slot]->currentText());
            if (HasCopiesAndTray(slot)) {
                SharedSubs::SetProgramSetting(Key(slot, "Copies"), txtCopies[slot]->text());
                SharedSubs::SetProgramSetting(Key(slot, "Bin"), txtTray[slot]->text());
            }
            if (HasMargins(slot)) {
                SharedSubs::SetProgramSetting(Key(slot, "Margins"), txtMargins[slot]->text());
                SharedSubs::SetProgramSetting(Key(slot, "1stTopMargin"), txt1stTop[slot]->text());
            }
            SharedSubs::SetProgramSetting(Key(slot, "FontSize"), cboFontSize[slot]->currentText());
        }
    } catch (const DataError &e) {
        // The window stays open, so nothing typed is lost.
        Dialogs::MsgBox(e.Description, Msg::Exclamation);
        return;
    }
    accept();
}

void sfrmPrinterSetup::cmdCancel_Click() {
    // Nothing has been stored by typing alone, so there is nothing to undo.
    reject();
}
