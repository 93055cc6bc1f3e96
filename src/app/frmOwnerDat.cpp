#include "app/frmOwnerDat.h"
#include "app/AppVars.h"
#include "app/OwnerRecord.h"
#include "data/HeldFile.h"
#include "data/WriteTransaction.h"
#include "platform/DataError.h"
#include "platform/Twips.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "platform/WindowSteps.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SharedField.h"
#include "shared/TextFieldLength.h"
#include "shared/sFormUtils.h"
#include "shared/sWebBrowserCode.h"
#include <QSpacerItem>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
frmOwnerDat *g_instance = nullptr;

struct Box {
    int index;
    const char *label;
    const char *field;
};
// In the order of the window, top to bottom.
const Box Boxes[] = {
    {0, "Licensee Name:", "IndvName"},
    {1, "Company Name:", "FirmName"},
    {2, "Tax ID Number:", "TaxNum"},
    {3, "Address Line 1:", "Addr1"},
    {4, "Address Line 2:", "Addr2"},
    {5, "City:", "City"},
    {6, "State:", "State"},
    {7, "Zip:", "Zip"},
    {10, "TVN Identifier:", "TVNCode"},
};
const char *const PhoneFields[] = {"Phone", "Fax"};

QString DigitsOf(const QString &text) {
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}
} // namespace

frmOwnerDat *frmOwnerDat::Instance() {
    return g_instance;
}

frmOwnerDat::frmOwnerDat() : QDialog(KVTGlobals::MainForm) {
    g_instance = this;
    setObjectName("frmOwnerDat");
    setWindowTitle("Edit Licensee-Specific Data");
    // A fixed dialog: a title and a close box, no minimise or maximise
    // button (the hints count only with CustomizeWindowHint).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *form = new QFormLayout;
    auto addBox = [&](const QString &label, QLineEdit *box) { form->addRow(label, box); };
    for (const Box &b : Boxes) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString("txtFields_%1").arg(b.index));
        TextFieldLength::Limit(box, "OwnerDat", b.field);
        txtFields[b.index] = box;
        addBox(b.label, box);
        if (b.index == 2) {
            // The phone and fax follow the tax number in the window.
            for (int i = 0; i < 2; ++i) {
                auto *mask = new QLineEdit(this);
                mask->setObjectName(QString("MaskEdBox1_%1").arg(i));
                // Every digit optional, as "(999) 999-9999" of the masked box.
                mask->setInputMask("(000) 000-0000");
                MaskEdBox1 << mask;
                addBox(i == 0 ? "Phone:" : "Fax:", mask);
            }
        }
    }
    auto *buttons = new QHBoxLayout;
    const char *captions[] = {"Accept", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QString("Command1_%1").arg(i));
        Command1 << b;
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[0]->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Wide enough for the whole caption in the title bar.
    layout->addItem(new QSpacerItem(Twips::CaptionRoom(this, windowTitle()), 0,
                                    QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

frmOwnerDat::~frmOwnerDat() {
    Form_Unload();
}

void frmOwnerDat::Bind() {
    MSAccessLayerShared::OpenJetADO_RS(m_rs, OwnerRecord::OwnerQuery, false, false, false, false,
                                       m_conn, KVTGlobals::DataPath + "Defaults.kv3");
    m_newest.clear();
    if (!m_rs.Eof()) {
        m_rs.MoveFirst();
        for (int i = 0; i < m_rs.FieldCount(); ++i)
            m_newest.emplace_back(m_rs.FieldName(i), m_rs.Field(i));
    }
    StartNewRow();
    auto valueOf = [&](const char *field) {
        for (const auto &[name, value] : m_newest)
            if (name.compare(field, Qt::CaseInsensitive) == 0)
                return sWebBrowserCode::NullToEmpty(value);
        return QString();
    };
    for (const Box &b : Boxes) {
        txtFields[b.index]->setText(valueOf(b.field));
        txtFields[b.index]->setCursorPosition(0); // shown from its start
    }
    for (int i = 0; i < 2; ++i)
        MaskEdBox1[i]->setText(DigitsOf(valueOf(PhoneFields[i])));
}

void frmOwnerDat::Command1_Click(int Index) {
    if (Index == 0) {
        try {
            Accept();
        } catch (const DataError &e) {
            // The row stays pending: the user may correct it or cancel.
            Dialogs::MsgBox("Data error event hit err:" + e.Description);
        }
        return;
    }
    if (m_rs.IsOpen() && m_rs.EditState() != Recordset::EditMode::None)
        m_rs.CancelUpdate();
    close();
}

void frmOwnerDat::StartNewRow() {
    m_rs.AddNew();
    // Accept replaces the serial and change numbers.
    for (const auto &[name, value] : m_newest)
        m_rs.SetField(name, value);
}

void frmOwnerDat::Accept() {
    // Run again whole should its commit be refused.
    HeldFile::RunWrite([this] {
        // A row written by a try whose commit was refused went with its
        // rollback: the row starts again from the newest one.
        if (m_rs.EditState() == Recordset::EditMode::None)
            StartNewRow();
        // The numbers are taken inside the row's write: a write that fails
        // gives them back.
        WriteTransaction transaction(*m_conn, WithCounters{});
        int32_t changeNum = 0, serialNum = 0;
        MSAccessLayerShared::TakeNumberIn(*m_conn, OwnerRecord::OwnerTableNum, changeNum,
                                          serialNum, true);
        for (const Box &b : Boxes) {
            RecordsetField fld(m_rs, b.field);
            SHARED_FieldUtilities::SetTextField(txtFields[b.index]->text(), fld);
        }
        for (int i = 0; i < 2; ++i) {
            RecordsetField fld(m_rs, PhoneFields[i]);
            SHARED_FieldUtilities::SetTextField(DigitsOf(MaskEdBox1[i]->text()), fld);
        }
        m_rs.SetField("SerialNumber", Value::Long(serialNum));
        m_rs.SetField("ChangeNumber", Value::Long(changeNum));
        m_rs.SetField("CreateDate", Value::Date(DayCount::Now()));
        m_rs.Update();
        transaction.Commit();
    });
    OwnerRecord::LoadOwnerRecord(true);
    close();
}

void frmOwnerDat::Form_Unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (g_instance == this)
        g_instance = nullptr;
    // A pending row is never saved by closing the window.
    if (m_rs.IsOpen() && m_rs.EditState() != Recordset::EditMode::None)
        m_rs.CancelUpdate();
    m_rs.Close();
    MSAccessLayerShared::CloseJetConnection(m_conn);
}

void frmOwnerDat::closeEvent(QCloseEvent *event) {
    Form_Unload();
    event->accept();
}

void frmOwnerDat::reject() {
    Command1_Click(1);
}

namespace StartEdit {
void StartEditOwnerData() {
    // An editor still reading its row (a file another workstation holds)
    // is already taken, as a shown one is.
    if (frmOwnerDat *open = frmOwnerDat::Instance()) {
        Dialogs::MsgBox("You're already editing the Licensee Data!", Msg::OKOnly);
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
        }
        return;
    }
    auto *w = new frmOwnerDat;
    try {
        // The row's read is a step of the editor: while it waits, nothing
        // else changes the editor. The menu goes on meanwhile, so that a
        // second request is answered in the editor's words.
        const WindowSteps::Running loading(w, WindowSteps::Running::Caller::GoesOn);
        w->Bind();
    } catch (...) {
        delete w;
        throw;
    }
    sFormUtils::CascadeForm(w);
    w->show();
}
} // namespace StartEdit
