#include "shared/MyMessageBox.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WindowSteps.h"
#include "platform/WindowThread.h"
#include "shared/FormUtilsShared.h"
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

MyMessageBox::MyMessageBox(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("MyMessageBox"));
    setModal(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setTextFormat(Qt::PlainText); // the text exactly as passed

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Twips::SetWidth(Command1, 975);
    Twips::SetHeight(Command1, 375);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void MyMessageBox::Prepare(const QString &text) {
    setWindowTitle(QString::fromLatin1(ProductName));
    Label1->setText(text);
    // The width of the longest line and the height of all lines; a line
    // longer than the screen holds (the box being 1.3 times the text's
    // width, its frame besides) wraps.
    const QFontMetrics metrics(font());
    QRect bounds = metrics.boundingRect(QRect(), Qt::AlignLeft, text);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int widest = screen ? static_cast<int>((screen->availableGeometry().width() - 40) / 1.3) : 0;
    Label1->setWordWrap(widest > 0 && bounds.width() > widest);
    if (Label1->wordWrap()) {
        bounds = metrics.boundingRect(QRect(0, 0, widest, 0), Qt::AlignLeft | Qt::TextWordWrap, text);
        bounds.setHeight(std::max(bounds.height(), Label1->heightForWidth(bounds.width())));
    }
    const int textWidth = Twips::FromPixels(bounds.width());
    const int textHeight = Twips::FromPixels(bounds.height());
    Twips::SetWidth(this, static_cast<int>(1.3 * textWidth));
    Twips::SetHeight(this, static_cast<int>(1.2 * textHeight + 1000));
    Twips::MakeRoomForCaption(this);
    Twips::SetWidth(Label1, textWidth);
    Twips::SetHeight(Label1, textHeight);
    Twips::SetTop(Label1, 0);
    FormUtilsShared::CenterInParent(Label1);
    FormUtilsShared::CenterInParent(Command1);
    Twips::SetTop(Command1, Twips::Height(this) - 900);
    if (parentWidget()) {
        const QPoint centre = parentWidget()->frameGeometry().center();
        move(centre.x() - frameGeometry().width() / 2, centre.y() - frameGeometry().height() / 2);
    }
}

namespace FormUtilsShared {
void ShowMessageBox(const QString &text) {
    // Off the window thread the box is shown there, and the caller goes on.
    WindowThread::Run([text] {
        // It only tells: asked by another window's step while a step waits,
        // it shows by itself, since a modal loop would stand over the
        // waiting step.
        if (WindowSteps::WaitingStepBelow()) {
            auto *box = new MyMessageBox(Dialogs::OwnerOfABox());
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setModal(false);
            box->Prepare(text);
            box->show();
            return;
        }
        MyMessageBox box(QApplication::activeWindow());
        box.Prepare(text);
        box.exec();
    });
}
} // namespace FormUtilsShared
